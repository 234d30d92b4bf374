// What must hold of the store after a reader met arbitrary bytes.
#include "store_checks.h"

#include <string>
#include <unordered_map>

#include "centroid_loaders.h"
#include "fuzz_support.h"

namespace {

// Maps index 0 to 12 onto the record's thirteen texts in this order, which is the column order of
// expected.locations rows; an index of 13 or more would read past the array.
std::string_view Field(const LocationRecord& r, size_t i) {
    const Text fields[13] = {r.id,      r.name,       r.locationTypeId, r.certified, r.address,
                             r.detail,  r.cityId,     r.stateId,        r.countryId, r.postalCode,
                             r.mapPath, r.providerId, r.paymentCode};
    return TextOf(fields[i], "a location field is a non-null text");
}

// For the two-text entries index 0 gives the id and any other index gives the name; state entries
// add countryId at 1, and city entries add stateId and countryId at 1 and 2.
std::string_view EntryField(const ProviderEntry& e, size_t i) { return TextOf(i == 0 ? e.id : e.name, "entry text"); }
std::string_view EntryField(const LocationTypeEntry& e, size_t i) {
    return TextOf(i == 0 ? e.id : e.name, "entry text");
}
std::string_view EntryField(const CountryEntry& e, size_t i) { return TextOf(i == 0 ? e.id : e.name, "entry text"); }
std::string_view EntryField(const StateEntry& e, size_t i) {
    const Text f[3] = {e.id, e.countryId, e.name};
    return TextOf(f[i], "entry text");
}
std::string_view EntryField(const CityEntry& e, size_t i) {
    const Text f[4] = {e.id, e.stateId, e.countryId, e.name};
    return TextOf(f[i], "entry text");
}

}  // namespace

// Compares the globals a hotspot load fills (HotspotCount, DataDateText, AllLocations,
// TheLocationProviderMap) against what the rule-by-rule reader expected of the same bytes.
void CheckHotspots(const ExpectedHotspots& expected, size_t fileLength) {
    Require(HotspotCount == expected.hotspotCount, "HotspotCount is the count field read as a number");
    RequireEqual(TextOf(DataDateText, "DataDateText is a text"), expected.dateText, "DataDateText");

    const auto& records = AllLocations.records;
    Require(AllLocations.LastIndex() == AllLocations.Count() - 1, "last index is the count minus one");
    // A location needs a record, and a last record cut short may still start one.
    Require(records.size() <= expected.rowCount + 1, "no more locations than records read");
    Require(records.size() == expected.locations.size(), "location count");
    // Room is never taken from the announced count alone: at most what the bytes could hold.
    Require(records.capacity() <= std::max(fileLength / 16 + 1, 2 * records.size()),
            "location array room bounded by the file's size");
    // Both sides are indexed by i, which is in range because the sizes were found equal just
    // above.
    for (size_t i = 0; i < records.size(); ++i) {
        for (size_t f = 0; f < 13; ++f) {
            RequireEqual(Field(records[i], f), expected.locations[i][f], "location record field");
        }
    }

    Require(TheLocationProviderMap.KeyCount() == expected.providerRows.size(), "provider map key count");
    Require(TheLocationProviderMap.RowCount() == expected.rowCount, "provider map row count");
    // Find must give a key's rows in the expected order and exactly as many; n is checked before
    // rows[n] is read, so extra rows fail the check rather than index past the expected list.
    for (const auto& [key, rows] : expected.providerRows) {
        size_t n = 0;
        for (const ProviderRow& row : TheLocationProviderMap.Find(key)) {
            Require(n < rows.size(), "provider rows of a location");
            for (size_t item = 0; item < 5; ++item) {
                RequireEqual(TextOf(row[item], "a provider row holds 5 non-null texts"), rows[n][item],
                             "provider row item");
            }
            ++n;
        }
        Require(n == rows.size(), "provider rows of a location");
    }
    // Every location whose first record was complete has its rows.
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        Require(TheLocationProviderMap.Contains(records[i].id), "every location but a cut last one has rows");
    }
}

// Later assignments overwrite earlier ones, so last keeps each id's highest index: ids a, b, a
// give a to 2 and b to 1, and the index must hold exactly those 2 entries.
void CheckLocationIndex() {
    BuildLocationIndex();
    const auto& records = AllLocations.records;
    std::unordered_map<std::string_view, size_t> last;
    for (size_t i = 0; i < records.size(); ++i) last[records[i].id] = i;
    Require(LocationRecordHash.size() == last.size(), "one index entry per distinct location id");
    for (const auto& [id, index] : last) {
        const LocationRecord* const* found = LocationRecordHash.Find(id);
        Require(found != nullptr && *found != nullptr, "every location id is indexed");
        // Checking that the pointer lies inside the array comes before the exact match, so a
        // pointer into freed or other memory fails with its own message.
        Require(*found >= records.data() && *found < records.data() + records.size(),
                "the index points at a record of AllLocations");
        Require(*found == &records[index], "a repeated id leads to its last record");
    }
}

template <class Entry>
void CheckLookupTable(const LookupTable<Entry>& table, const ExpectedTable& expected, size_t fileLength,
                      const char* name) {
    // count is signed, so it is checked non-negative before the cast below turns it into a size,
    // and it may be below the announced count but never above it.
    Require(table.count >= 0 && table.count <= expected.announced, name);
    Require(static_cast<size_t>(table.count) == table.entries.size(), name);
    Require(table.entries.size() == expected.entries.size(), name);
    // A table's room is bounded by half the file's length plus one, whatever count its header
    // announces.
    Require(table.entries.capacity() <= fileLength / 2 + 1, "table room bounded by the file's size");
    RequireEqual(TextOf(table.header, "header text"), expected.header, name);
    for (size_t i = 0; i < table.entries.size(); ++i) {
        // The expected row's width decides how many fields of each entry are compared.
        for (size_t f = 0; f < expected.entries[i].size(); ++f) {
            RequireEqual(EntryField(table.entries[i], f), expected.entries[i][f], name);
        }
    }
}

// The template is defined here rather than in the header, so each of the five entry types it is
// used with is instantiated explicitly.
template void CheckLookupTable(const LookupTable<ProviderEntry>&, const ExpectedTable&, size_t, const char*);
template void CheckLookupTable(const LookupTable<LocationTypeEntry>&, const ExpectedTable&, size_t, const char*);
template void CheckLookupTable(const LookupTable<CountryEntry>&, const ExpectedTable&, size_t, const char*);
template void CheckLookupTable(const LookupTable<StateEntry>&, const ExpectedTable&, size_t, const char*);
template void CheckLookupTable(const LookupTable<CityEntry>&, const ExpectedTable&, size_t, const char*);

void CheckCentroids(const CentroidMap& map, const ExpectedCentroids& expected) {
    // An input of the fuzzers always fits in memory: its table is read, and counts as loaded.
    Require(map.Loaded(), "a table that was read is loaded");
    Require(map.KeyCount() == expected.pairs.size(), "centroid key count");
    Require(map.RowCount() == expected.pairCount, "centroid pair count");
    // The first pass reads each centre's pairs out of the table; the second finds whether reading
    // the later centres spoilt the texts of those read before.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [key, pairs] : expected.pairs) {
            size_t n = 0;
            for (const DistancePair& pair : map.Find(key)) {
                Require(n < pairs.size(), "pairs of a centre");
                RequireEqual(TextOf(pair.locationId, "location id text"), pairs[n].first, "pair location id");
                RequireEqual(TextOf(pair.distance, "distance text"), pairs[n].second, "pair distance");
                ++n;
            }
            Require(n == pairs.size(), "pairs of a centre");
        }
    }
    // The map reads a centre's pairs from the buffer when a lookup first asks for them; the pair
    // count must come out of both passes unchanged.
    Require(map.RowCount() == expected.pairCount, "centroid pair count after the lookups");
}
