// The radius searches over the precomputed centroid lists.
#include "radius_search.h"

#include <algorithm>
#include <string>

#include "tables.h"
#include "text_compare.h"

namespace {

void ReleaseMatchBuffer() {
    MatchBuffer.records = {};
    MatchBuffer.count = 0;
}

// Collects the centre's locations that pass; pairs is the centre's list in file order.
template <class Pairs>
bool CollectWithin(const Pairs& pairs, std::string_view radiusText, std::string_view locationTypeId,
                   std::string_view providerId, bool freeOnly) {
    // Room for the centre's list rather than for every location: no list holds more hits, and
    // a fresh array for every location would cost more to map than the search itself.
    MatchBuffer.count = 0;
    MatchBuffer.records.clear();
    MatchBuffer.records.reserve(std::min(pairs.size(), AllLocations.records.size()));
    // Room for every hit before the first is stored: running out of memory half-way through
    // would leave the index with a key but no value.
    LocationDistanceHash.Reserve(LocationDistanceHash.size() + std::min(pairs.size(), AllLocations.records.size()));

    const double radius = ReadDecimal(radiusText);
    const bool anyType = IsAnyId(locationTypeId);
    const bool anyProvider = IsAnyId(providerId);
    bool found = false;
    for (const DistancePair& pair : pairs) {
        // Both tests only skip the pair, so the cheap one goes first.
        if (ReadDecimal(pair.distance) > radius) continue;
        const LocationRecord* const* stored = LocationRecordHash.Find(pair.locationId);
        if (stored == nullptr || *stored == nullptr) continue;
        const LocationRecord& record = **stored;
        if (!anyType && CompareNoCase(locationTypeId, std::string_view(record.locationTypeId)) != 0) continue;
        if (!anyProvider && CompareNoCase(providerId, std::string_view(record.providerId)) != 0) continue;
        if (freeOnly && std::string_view(record.paymentCode) == "1") continue;
        found = true;
        LocationDistanceHash.Assign(pair.locationId, pair.distance);
        MatchBuffer.records.push_back(&record);
        ++MatchBuffer.count;
    }

    SearchResults.records.assign(MatchBuffer.records.begin(), MatchBuffer.records.end());
    SearchResults.records.shrink_to_fit();
    SearchResults.count = MatchBuffer.count;
    ReleaseMatchBuffer();
    return found;
}

template <class Map>
bool SearchAround(const Map& map, std::string_view key, std::string_view radius, std::string_view locationTypeId,
                  std::string_view providerId, bool freeOnly) {
    if (!map.Contains(key)) {
        ReleaseMatchBuffer();
        return false;
    }
    return CollectWithin(map.Find(key), radius, locationTypeId, providerId, freeOnly);
}

}  // namespace

bool IsAnyId(std::string_view id) { return CompareNoCase(id, std::string_view(AnyId)) == 0; }

bool SearchPostalRadius(std::string_view countryId, std::string_view postalCode, std::string_view radius,
                        std::string_view locationTypeId, std::string_view providerId, bool freeOnly) {
    return SearchAround(ThePostalDistanceMap, PostalDistanceMap::CentreKey(countryId, postalCode), radius,
                        locationTypeId, providerId, freeOnly);
}

bool SearchCityRadius(std::string_view cityId, std::string_view radius, std::string_view locationTypeId,
                      std::string_view providerId, bool freeOnly) {
    return SearchAround(TheCityDistanceMap, cityId, radius, locationTypeId, providerId, freeOnly);
}

bool SearchStateRadius(std::string_view stateId, std::string_view radius, std::string_view locationTypeId,
                       std::string_view providerId, bool freeOnly) {
    return SearchAround(TheStateDistanceMap, stateId, radius, locationTypeId, providerId, freeOnly);
}
