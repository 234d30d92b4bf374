// The process-wide tables that hold everything read from the data files, and the result set.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "text_hash.h"

// One hotspot location: thirteen references to run-long texts, copied as references only.
struct LocationRecord {
    Text id = EmptyText;
    Text name = EmptyText;
    Text locationTypeId = EmptyText;
    Text certified = EmptyText;
    Text address = EmptyText;
    Text detail = EmptyText;
    Text cityId = EmptyText;
    Text stateId = EmptyText;
    Text countryId = EmptyText;
    Text postalCode = EmptyText;
    Text mapPath = EmptyText;
    Text providerId = EmptyText;
    Text paymentCode = EmptyText;
};

// One hotspot of a location: provider id, SSID, connection code, payment code, pricing text.
using ProviderRow = std::array<Text, 5>;
enum ProviderRowItem { RowProviderId, RowSsid, RowConnection, RowPayment, RowPricing };

struct DistancePair {
    Text locationId;
    Text distance;
};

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

class LocationProviderMap : public TextMultiMap<ProviderRow> {
public:
    // All texts must live for the whole run (pool texts or literals).
    void AddProvider(Text locationId, Text providerId, Text ssid, Text connectionCode, Text paymentCode, Text pricing) {
        Add(locationId, ProviderRow{providerId, ssid, connectionCode, paymentCode, pricing});
    }
};

class PostalDistanceMap : public TextMultiMap<DistancePair> {
public:
    // The key is the country id, "|" and the postal code, joined unchanged.
    void AddDistance(Text countryId, Text postalCode, Text locationId, Text distance);
    static std::string CentreKey(std::string_view countryId, std::string_view postalCode);

private:
    TextArena m_keyTexts;
    Text m_lastCountry = nullptr;
    Text m_lastPostal = nullptr;
    Text m_lastKey = nullptr;
};

class CityDistanceMap : public TextMultiMap<DistancePair> {
public:
    void AddDistance(Text cityId, Text locationId, Text distance) { Add(cityId, {locationId, distance}); }
};

class StateDistanceMap : public TextMultiMap<DistancePair> {
public:
    void AddDistance(Text stateId, Text locationId, Text distance) { Add(stateId, {locationId, distance}); }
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
