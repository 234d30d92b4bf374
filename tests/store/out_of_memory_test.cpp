// Running out of memory while loading: every allocation of a load in turn is made to fail, with
// all after it, as when memory is exhausted. The load must report it on stderr, keep a consistent
// store holding a prefix of the file, and return; the program then goes on with what it has.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "centroid_loaders.h"
#include "failing_allocations.h"
#include "hotspot_reader.h"
#include "lookup_loaders.h"
#include "scramble_key.h"
#include "test_dir.h"

namespace {

std::string OutOfMemory(const std::string& file) {
    return "Error:  Not enough memory to read all of " + file + "; what was read before is kept.\n";
}
std::string NotRead(const std::string& file) {
    return "Error:  Not enough memory to read " + file + "; it is read again when it is next needed.\n";
}

using Record = std::vector<std::string>;  // the thirteen location fields, in the store's order

Record Fields(const LocationRecord& r) {
    return {S(r.id),      S(r.name),       S(r.locationTypeId), S(r.certified), S(r.address),
            S(r.detail),  S(r.cityId),     S(r.stateId),        S(r.countryId), S(r.postalCode),
            S(r.mapPath), S(r.providerId), S(r.paymentCode)};
}

// One line of a file as the store should hold it: the key it is filed under and its texts.
struct Row {
    std::string key;
    std::vector<std::string> texts;
    bool startsLocation = false;  // hotspots only
    Record location;              // hotspots only: the location that a starting record makes
};

// The rows of a map under the given keys, grouped by key in arrival order.
template <class Map, class Texts>
std::map<std::string, std::vector<std::vector<std::string>>> Stored(const Map& map, const std::set<std::string>& keys,
                                                                    Texts texts) {
    std::map<std::string, std::vector<std::vector<std::string>>> out;
    for (const std::string& key : keys) {
        for (const auto& row : map.Find(key)) out[key].push_back(texts(row));
    }
    return out;
}

// The map after the first k rows of the file, grouped by key.
std::map<std::string, std::vector<std::vector<std::string>>> FirstRows(const std::vector<Row>& rows, size_t k) {
    std::map<std::string, std::vector<std::vector<std::string>>> out;
    for (size_t i = 0; i < k; ++i) out[rows[i].key].push_back(rows[i].texts);
    return out;
}

size_t RowTotal(const std::map<std::string, std::vector<std::vector<std::string>>>& grouped) {
    size_t n = 0;
    for (const auto& [key, list] : grouped) n += list.size();
    return n;
}

// Checks that a map holds exactly the first rows of the file, whole, and nothing else.
template <class Map, class Texts>
void ExpectPrefixOf(const Map& map, const std::vector<Row>& rows, Texts texts) {
    std::set<std::string> keys;
    for (const Row& r : rows) keys.insert(r.key);
    const auto stored = Stored(map, keys, texts);
    const size_t k = RowTotal(stored);
    ASSERT_LE(k, rows.size());
    EXPECT_EQ(stored, FirstRows(rows, k));
    EXPECT_EQ(map.RowCount(), k);
    EXPECT_EQ(map.KeyCount(), FirstRows(rows, k).size());
}

std::vector<std::string> TextsOf(const ProviderRow& row) {
    return {S(row[RowProviderId]), S(row[RowSsid]), S(row[RowConnection]), S(row[RowPayment]), S(row[RowPricing])};
}
std::vector<std::string> TextsOf(const DistancePair& pair) { return {S(pair.locationId), S(pair.distance)}; }

template <class Entry>
std::vector<std::vector<std::string>> EntriesOf(const LookupTable<Entry>& table) {
    std::vector<std::vector<std::string>> out;
    for (int32_t i = 0; i < table.count; ++i) {
        const Entry& e = table.entries[static_cast<size_t>(i)];
        std::vector<std::string> texts{S(e.id)};
        if constexpr (requires { e.stateId; }) texts.push_back(S(e.stateId));
        if constexpr (requires { e.countryId; }) texts.push_back(S(e.countryId));
        texts.push_back(S(e.name));
        out.push_back(texts);
    }
    return out;
}

// A table after any load: a header text, and a count of exactly the entries stored.
template <class Entry>
void ExpectTableHolds(const LookupTable<Entry>& table) {
    EXPECT_NE(table.header, nullptr);
    EXPECT_EQ(table.count, static_cast<int32_t>(table.entries.size()));
}

// A loader of the sweep: its file, and what stderr may say when memory ran out in it.
struct Load {
    const char* file;
    void (*run)();
    std::vector<std::string> messages;
};

class OutOfMemoryTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        const char* key = std::getenv(ScrambleKeyVariable);
        m_key = key != nullptr ? key : "";
        m_hadKey = key != nullptr;
        ::unsetenv(ScrambleKeyVariable);
    }
    void TearDown() override {
        if (m_hadKey) ::setenv(ScrambleKeyVariable, m_key.c_str(), 1);
        StoreTest::TearDown();
    }

    // Runs the loads with allocation number failFrom and all after it failing (none with
    // NeverFail). Returns the number of allocations that were asked for; checks that nothing
    // escaped and that stderr names exactly the loads that met the failure, in order.
    size_t RunLoads(const std::vector<Load>& loads, size_t failFrom) {
        std::vector<bool> met;
        met.reserve(loads.size());  // nothing of the test itself may allocate while watched
        testing::internal::CaptureStderr();
        AllocationWatch watch(failFrom);
        bool escaped = false;
        for (const Load& load : loads) {
            const size_t before = watch.Allocations();
            try {
                load.run();
            } catch (...) {
                escaped = true;
            }
            met.push_back(watch.Allocations() > std::max(before, failFrom));
        }
        watch.Stop();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(escaped) << "an exception left a loader";

        std::string rest = err;
        for (size_t i = 0; i < loads.size(); ++i) {
            if (!met[i]) continue;
            const auto& accepted = loads[i].messages;
            const auto said = std::find_if(accepted.begin(), accepted.end(),
                                           [&](const std::string& m) { return rest.rfind(m, 0) == 0; });
            if (said == accepted.end()) {
                ADD_FAILURE() << loads[i].file << " did not report running out of memory; stderr:\n" << err;
                return watch.Allocations();
            }
            rest.erase(0, said->size());
        }
        EXPECT_EQ(rest, "") << "stderr said more than one message per load that ran out:\n" << err;
        return watch.Allocations();
    }

    std::string m_key;
    bool m_hadKey = false;
};

// Hotspot records: locations of one to three consecutive records, and one id that comes back.
std::vector<Row> HotspotRows(int locations) {
    std::vector<Row> rows;
    auto add = [&](const std::string& id, int n, int r) {
        Row row;
        row.key = id;
        row.startsLocation = rows.empty() || rows.back().key != id;
        row.location = {id,
                        "Name " + std::to_string(r),
                        "3",
                        "1",
                        "Addr",
                        "",
                        "301",
                        "40",
                        "1",
                        "021" + std::to_string(n),
                        "m",
                        "P" + std::to_string(r),
                        std::to_string(r % 2)};
        row.texts = {"P" + std::to_string(r), "ssid" + std::to_string(r), "2", std::to_string(r % 2),
                     "$" + std::to_string(r)};
        rows.push_back(row);
    };
    int r = 0;
    for (int n = 0; n < locations; ++n) {
        for (int i = 0; i <= n % 3; ++i) add("L" + std::to_string(n), n, r++);
    }
    add("L1", 1, r++);
    return rows;
}

std::string HotspotText(const std::string& count, const std::vector<Row>& rows) {
    std::string text = count + "|Dec 2026|\r\n";
    for (const Row& row : rows) {
        const Record& l = row.location;
        const std::vector<std::string>& p = row.texts;
        // Fields 0 to 10 of the record, then provider id, pricing, SSID, payment and connection.
        for (size_t f = 0; f <= 10; ++f) text += l[f] + "|";
        text += p[0] + "|" + p[4] + "|" + p[1] + "|" + p[3] + "|" + p[2] + "|\r\n";
    }
    return text;
}

// What the store must hold after a hotspot load that stopped anywhere: the records and provider
// rows of one point in the file.
void ExpectHotspotPrefix(const std::vector<Row>& rows, const std::string& count) {
    EXPECT_TRUE(HotspotCount == 0 || std::to_string(HotspotCount) == count) << HotspotCount;
    EXPECT_TRUE(S(DataDateText).empty() || S(DataDateText) == "Dec 2026") << S(DataDateText);
    ExpectPrefixOf(TheLocationProviderMap, rows, [](const ProviderRow& row) { return TextsOf(row); });

    std::set<std::string> keys;
    for (const Row& r : rows) keys.insert(r.key);
    const size_t k =
        RowTotal(Stored(TheLocationProviderMap, keys, [](const ProviderRow& row) { return TextsOf(row); }));
    std::vector<Record> started;
    for (size_t i = 0; i < k; ++i) {
        if (rows[i].startsLocation) started.push_back(rows[i].location);
    }
    // The record after the last stored row may have started its location before memory ran out.
    const size_t m = static_cast<size_t>(AllLocations.Count());
    const bool nextStarts = k < rows.size() && rows[k].startsLocation;
    ASSERT_TRUE(m == started.size() || (nextStarts && m == started.size() + 1)) << m << " locations, " << k << " rows";
    for (size_t i = 0; i < started.size(); ++i) EXPECT_EQ(Fields(AllLocations.records[i]), started[i]) << i;
    if (m > started.size()) {
        // That one may lack the fields it had not reached, but never has a wrong one.
        const Record stored = Fields(AllLocations.records[m - 1]);
        for (size_t f = 0; f < stored.size(); ++f) {
            EXPECT_TRUE(stored[f] == rows[k].location[f] || stored[f].empty()) << "field " << f << ": " << stored[f];
        }
    }
}

TEST_F(OutOfMemoryTest, StartUpLoadKeepsWhatItReadWheneverMemoryRunsOut) {
    const std::string providers = "3|Providers\r\n1|Aero\r\n2|Bay\r\n3|Civic\r\n";
    std::string cities = "40|Cities\r\n";
    for (int i = 0; i < 40; ++i) cities += std::to_string(300 + i) + "|40|1|City " + std::to_string(i) + "\r\n";
    WriteFile("providers.txt", providers);
    WriteFile("location_types.txt", "2|Types\r\n3|Cafe\r\n4|Hotel\r\n");
    WriteFile("countries.txt", "1|Countries\r\n1|United States (US)\r\n");
    WriteFile("states.txt", "1|States\r\n40|1|Massachusetts\r\n");
    WriteFile("cities.txt", cities);
    const std::vector<Row> rows = HotspotRows(150);

    const auto hotspots = std::vector<std::string>{"Error:  Failed to malloc ptr.\n", OutOfMemory("hotspots.txt")};
    const std::vector<Load> loads = {
        {"providers.txt", LoadProviders, {OutOfMemory("providers.txt")}},
        {"location_types.txt", LoadLocationTypes, {OutOfMemory("location_types.txt")}},
        {"countries.txt", LoadCountries, {OutOfMemory("countries.txt")}},
        {"cities.txt", LoadCities, {OutOfMemory("cities.txt")}},
        {"states.txt", LoadStates, {OutOfMemory("states.txt")}},
        {"hotspots.txt", LoadLocationFile, hotspots},
    };

    // An exact count sizes the arrays at once; a count of 1 makes them grow on the way.
    for (const std::string count : {"300", "1"}) {
        SCOPED_TRACE("count " + count);
        WriteHotspots(HotspotText(count, rows));
        ResetStore();
        const size_t total = RunLoads(loads, AllocationWatch::NeverFail);
        ASSERT_EQ(AllLocations.Count(), 151);
        const auto fullCities = EntriesOf(CityTable);
        ASSERT_EQ(fullCities.size(), 40u);
        ExpectHotspotPrefix(rows, count);

        for (size_t failFrom = 0; failFrom < total; ++failFrom) {
            SCOPED_TRACE("allocations fail from number " + std::to_string(failFrom) + " of " + std::to_string(total));
            ResetStore();
            RunLoads(loads, failFrom);
            ExpectTableHolds(ProviderTable);
            ExpectTableHolds(LocationTypeTable);
            ExpectTableHolds(CountryTable);
            ExpectTableHolds(StateTable);
            ExpectTableHolds(CityTable);
            const auto stored = EntriesOf(CityTable);
            ASSERT_LE(stored.size(), fullCities.size());
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), fullCities.begin()));
            EXPECT_TRUE(S(CityTable.header).empty() || S(CityTable.header) == "Cities");
            ExpectHotspotPrefix(rows, count);
            if (HasFailure()) return;
        }
    }
}

TEST_F(OutOfMemoryTest, CentroidTablesThatRunOutOfMemoryAreDroppedWholeAndReadAgain) {
    // Centres that come back after others, so keys, runs and rows all grow on the way.
    std::vector<Row> postal, city;
    std::string postalText, cityText;
    for (int i = 0; i < 300; ++i) {
        const std::string code = "0" + std::to_string(2100 + (i * 7) % 130);
        const std::string location = "L" + std::to_string(i);
        const std::string miles = std::to_string(i % 10) + ".5";
        postal.push_back({"1|" + code, {location, miles}, false, {}});
        postalText += "1," + code + "," + location + "," + miles + "\r\n";
        const std::string cityId = std::to_string(300 + (i * 11) % 140);
        city.push_back({cityId, {location, miles}, false, {}});
        cityText += cityId + ", " + location + " ," + miles + "\n";
    }
    WriteFile("distancezipctr.txt", postalText);
    WriteFile("distancecityctr.txt", cityText);
    WriteFile("distancestatectr.txt", "40,L1,2\r\n");
    const std::vector<Load> loads = {
        {"distancezipctr.txt", LoadPostalDistances, {NotRead("distancezipctr.txt")}},
        {"distancecityctr.txt", LoadCityDistances, {NotRead("distancecityctr.txt")}},
        {"distancestatectr.txt", LoadStateDistances, {NotRead("distancestatectr.txt")}},
    };
    const auto texts = [](const DistancePair& p) { return TextsOf(p); };
    const std::vector<std::pair<CentroidMap*, const std::vector<Row>*>> maps = {
        {&ThePostalDistanceMap, &postal}, {&TheCityDistanceMap, &city}, {&TheStateDistanceMap, nullptr}};
    // A map holds its whole table and is loaded, or is empty and not loaded.
    const auto expectWholeOrNothing = [&] {
        for (const auto& [map, rows] : maps) {
            if (!map->Loaded()) {
                EXPECT_EQ(map->RowCount(), 0u);
                EXPECT_EQ(map->KeyCount(), 0u);
            } else if (rows != nullptr) {
                ExpectPrefixOf(*map, *rows, texts);
                EXPECT_EQ(map->RowCount(), rows->size());
            } else {
                EXPECT_EQ(map->Find("40").size(), 1u);
            }
        }
    };

    const size_t total = RunLoads(loads, AllocationWatch::NeverFail);
    expectWholeOrNothing();
    ASSERT_TRUE(ThePostalDistanceMap.Loaded() && TheCityDistanceMap.Loaded() && TheStateDistanceMap.Loaded());

    size_t dropped = 0;
    for (size_t failFrom = 0; failFrom < total; ++failFrom) {
        SCOPED_TRACE("allocations fail from number " + std::to_string(failFrom) + " of " + std::to_string(total));
        ResetStore();
        RunLoads(loads, failFrom);
        expectWholeOrNothing();
        // With memory again, each table that was dropped is read whole by its next load.
        for (size_t i = 0; i < loads.size(); ++i) {
            if (maps[i].first->Loaded()) continue;
            ++dropped;
            loads[i].run();
        }
        expectWholeOrNothing();
        EXPECT_TRUE(ThePostalDistanceMap.Loaded() && TheCityDistanceMap.Loaded() && TheStateDistanceMap.Loaded());
        if (HasFailure()) return;
    }
    EXPECT_GE(dropped, total);  // every sweep drops at least the table it failed in
}

TEST_F(OutOfMemoryTest, ACentreThatRunsOutOfMemoryWhileReadReadsWholeLater) {
    // Centres that come back, so that a lookup reads several runs.
    std::string cityText;
    std::map<std::string, std::vector<std::vector<std::string>>> expected;
    for (int i = 0; i < 200; ++i) {
        const std::string cityId = std::to_string(300 + (i * 7) % 13);
        const std::string location = "L" + std::to_string(i);
        const std::string miles = std::to_string(i % 10) + ".5";
        cityText += cityId + "," + location + "," + miles + "\r\n";
        expected[cityId].push_back({location, miles});
    }
    WriteFile("distancecityctr.txt", cityText);
    const auto pairsOf = [](const std::string& key) {
        std::vector<std::vector<std::string>> out;
        for (const DistancePair& p : TheCityDistanceMap.Find(key)) out.push_back(TextsOf(p));
        return out;
    };
    const auto expectEveryCentre = [&] {
        for (const std::string key : {"305", "301", "312", "305"}) EXPECT_EQ(pairsOf(key), expected[key]) << key;
        EXPECT_EQ(TheCityDistanceMap.RowCount(), 200u);
    };
    size_t failFrom = 0;
    for (;; ++failFrom) {
        SCOPED_TRACE("allocations fail from number " + std::to_string(failFrom));
        ResetStore();
        LoadCityDistances();
        bool threw = false;
        AllocationWatch watch(failFrom);
        try {
            TheCityDistanceMap.Find("305");
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        watch.Stop();
        EXPECT_EQ(threw, watch.Failed());
        expectEveryCentre();
        if (!watch.Failed() || HasFailure()) break;
    }
    EXPECT_GT(failFrom, 0u) << "the lookup never allocated";

    // No room for every pair at once, but for the centre's own: the lookup makes do with that.
    ResetStore();
    LoadCityDistances();
    {
        const AllocationWatch bigFails = AllocationWatch::FailingFromSize(100 * sizeof(DistancePair));
        EXPECT_EQ(pairsOf("305"), expected["305"]);
        EXPECT_TRUE(bigFails.Failed());
    }
    expectEveryCentre();
}

}  // namespace
