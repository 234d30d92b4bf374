// The process-wide tables that hold everything read from the data files, and the result set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "centroid_map.h"
#include "text_hash.h"

// One hotspot location: thirteen references to run-long texts, copied as references only. Each
// reference is a 32-bit offset into the text space that reads as a plain text.
struct LocationRecord {
    TextRef id;
    TextRef name;
    TextRef locationTypeId;
    TextRef certified;
    TextRef address;
    TextRef detail;
    TextRef cityId;
    TextRef stateId;
    TextRef countryId;
    TextRef postalCode;
    TextRef mapPath;
    TextRef providerId;
    TextRef paymentCode;
};

// Records, rows and pairs are what a full database holds millions of.
static_assert(sizeof(LocationRecord) == 13 * sizeof(TextRef));

// A field of LocationRecord, for code that picks the field by key.
using LocationField = TextRef LocationRecord::*;

// One hotspot of a location: provider id, SSID, connection code, payment code, pricing text.
using ProviderRow = std::array<TextRef, 5>;
enum ProviderRowItem { RowProviderId, RowSsid, RowConnection, RowPayment, RowPricing };

static_assert(sizeof(ProviderRow) == 5 * sizeof(TextRef));

struct ProviderEntry {
    Text id;
    Text name;
};
struct LocationTypeEntry {
    Text id;
    Text name;
};
struct CountryEntry {
    Text id;
    Text name;
};
struct StateEntry {
    Text id;
    Text countryId;
    Text name;
};
struct CityEntry {
    Text id;
    Text stateId;
    Text countryId;
    Text name;
};

template <class Entry>
struct LookupTable {
    int32_t count = 0;      // entries stored, never more than the file announced
    Text header = nullptr;  // the file's second word; kept, never shown
    std::vector<Entry> entries;
};

struct LocationArray {
    // Reserved before the first record and filled only during the load, so references into it
    // stay valid once the load is over.
    BigVector<LocationRecord> records;

    int32_t LastIndex() const { return static_cast<int32_t>(records.size()) - 1; }
    int32_t Count() const { return static_cast<int32_t>(records.size()); }
};

// The provider rows of every location, in file order in one array: the rows of a location are
// one range of it, and a location id that comes back later in the file adds its next range.
class LocationProviderMap : public TextMultiMap<ProviderRow> {
public:
    // Texts from outside the text space are copied into it; the row is found by the next lookup.
    void AddProvider(Text locationId, Text providerId, Text ssid, Text connectionCode, Text paymentCode, Text pricing) {
        Add(TextRef(locationId), ProviderRow{TextRef(providerId), TextRef(ssid), TextRef(connectionCode),
                                             TextRef(paymentCode), TextRef(pricing)});
        EnterPending();
    }
    // The same for the hotspot reader, whose texts lie in the text space: its rows are found once
    // the load has ended with EnterPending.
    void AddLoadedProvider(TextRef locationId, TextRef providerId, TextRef ssid, TextRef connectionCode,
                           TextRef paymentCode, TextRef pricing) {
        Add(locationId, ProviderRow{providerId, ssid, connectionCode, paymentCode, pricing});
    }
};

// The centroid maps; their loaders add whole runs of a table's lines, read on lookup (CentroidMap).
// Texts from outside the text space are copied into it.
class PostalDistanceMap : public CentroidMap {
public:
    // The key is the country id, "|" and the postal code, joined unchanged.
    void AddDistance(Text countryId, Text postalCode, Text locationId, Text distance) {
        Add(CentreKey(countryId, postalCode), {TextRef(locationId), TextRef(distance)});
    }
    static std::string CentreKey(std::string_view countryId, std::string_view postalCode);
};

class CityDistanceMap : public CentroidMap {
public:
    void AddDistance(Text cityId, Text locationId, Text distance) {
        Add(cityId, {TextRef(locationId), TextRef(distance)});
    }
};

class StateDistanceMap : public CentroidMap {
public:
    void AddDistance(Text stateId, Text locationId, Text distance) {
        Add(stateId, {TextRef(locationId), TextRef(distance)});
    }
};

// The current result set, or the matches collected by one search step.
struct ResultArray {
    BigVector<const LocationRecord*> records;  // references into AllLocations
    int32_t count = 0;
};

extern int32_t HotspotCount;
extern Text DataDateText;
extern LocationArray AllLocations;

extern LookupTable<ProviderEntry> ProviderTable;
extern LookupTable<LocationTypeEntry> LocationTypeTable;
extern LookupTable<CountryEntry> CountryTable;
extern LookupTable<StateEntry> StateTable;
extern LookupTable<CityEntry> CityTable;

extern LocationProviderMap TheLocationProviderMap;
extern PostalDistanceMap ThePostalDistanceMap;
extern CityDistanceMap TheCityDistanceMap;
extern StateDistanceMap TheStateDistanceMap;

extern TextHash<Text> LocationDistanceHash;
extern TextHash<const LocationRecord*> LocationRecordHash;
extern TextHash<Text> ProviderNameHash;
extern TextHash<Text> CityNameHash;
extern TextHash<Text> StateNameHash;
extern TextHash<Text> LocationTypeNameHash;

extern ResultArray SearchResults;
extern ResultArray MatchBuffer;

// Puts every table back as it is before any load; for tests and tools that load more than once.
void ResetStore();

// Changes with every reset of the store and every load of the hotspot database or a lookup table,
// which replace what they load: whatever keeps references into the tables past a load (the
// windows do) notes it with them and compares before it reads them. The centroid tables and the
// location index only add to the store and leave it as it is.
uint64_t StoreGeneration();
void NextStoreGeneration();
