// The start-up load order: lookup tables before the hotspot database.
#include "store_load.h"

#include "hotspot_reader.h"
#include "lookup_loaders.h"

void LoadStore() {
    LoadProviders();
    LoadLocationTypes();
    LoadCountries();
    LoadCities();
    LoadStates();
    LoadLocationFile();
}
