// Definitions of the process-wide tables, in the order in which they must be constructed.
#include "tables.h"

#include "centroid_loaders.h"
#include "result_set.h"
#include "text_pool.h"

int32_t HotspotCount = 0;
Text DataDateText = EmptyText;
LocationArray AllLocations;

LookupTable<ProviderEntry> ProviderTable;
LookupTable<LocationTypeEntry> LocationTypeTable;
LookupTable<CountryEntry> CountryTable;
LookupTable<StateEntry> StateTable;
LookupTable<CityEntry> CityTable;

LocationProviderMap TheLocationProviderMap;
PostalDistanceMap ThePostalDistanceMap;
CityDistanceMap TheCityDistanceMap;
StateDistanceMap TheStateDistanceMap;
TextHash<Text> LocationDistanceHash(EmptyText);
TextHash<const LocationRecord*> LocationRecordHash(nullptr);
TextHash<Text> ProviderNameHash(EmptyText);
TextHash<Text> CityNameHash(EmptyText);
TextHash<Text> StateNameHash(EmptyText);
TextHash<Text> LocationTypeNameHash(EmptyText);

ResultArray SearchResults;
ResultArray MatchBuffer;

// Reserves the exact length before joining, so the appends never reallocate: country "DE" and
// postal code "10115" reserve 2 + 1 + 5 = 8 characters for "DE|10115".
std::string PostalDistanceMap::CentreKey(std::string_view countryId, std::string_view postalCode) {
    std::string key;
    key.reserve(countryId.size() + 1 + postalCode.size());
    key.append(countryId).append(1, '|').append(postalCode);
    return key;
}

void ResetStore() {
    HotspotCount = 0;
    DataDateText = EmptyText;
    AllLocations = {};
    ProviderTable = {};
    LocationTypeTable = {};
    CountryTable = {};
    StateTable = {};
    CityTable = {};
    TheLocationProviderMap = {};
    ThePostalDistanceMap = {};
    TheCityDistanceMap = {};
    TheStateDistanceMap = {};
    // Each hash is rebuilt with the same value it was constructed with above.
    LocationDistanceHash = TextHash<Text>(EmptyText);
    ForgetLocationIndex();
    ProviderNameHash = TextHash<Text>(EmptyText);
    CityNameHash = TextHash<Text>(EmptyText);
    StateNameHash = TextHash<Text>(EmptyText);
    LocationTypeNameHash = TextHash<Text>(EmptyText);
    SearchResults = {};
    MatchBuffer = {};
    ForgetSortKeys();
    // The text pool is released only after every table above has been emptied, so none is left
    // holding references into it.
    ReleaseTextPool();
    // The generation moves on last, once the store is fully reset, so whatever compares it
    // afterwards sees a store that has changed.
    NextStoreGeneration();
}

namespace {
// Starts at 0 and, being in an unnamed namespace, changes only through NextStoreGeneration.
uint64_t Generation = 0;
}

uint64_t StoreGeneration() { return Generation; }

void NextStoreGeneration() { ++Generation; }
