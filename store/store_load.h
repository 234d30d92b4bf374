// The start-up load order, in one place: the program's start-up walks it behind its progress
// dialog, and LoadStore walks it without one for the tools and tests that load as it does.
#pragma once

#include <array>
#include <span>

#include "hotspot_reader.h"
#include "lookup_loaders.h"

// One load of the start-up.
struct StartUpLoad {
    const char* file;  // the data file it reads
    void (*load)();
};

// The five lookup tables, then the hotspot database.
inline constexpr std::array<StartUpLoad, 6> StartUpLoads = {{
    {"providers.txt", LoadProviders},
    {"location_types.txt", LoadLocationTypes},
    {"countries.txt", LoadCountries},
    {"cities.txt", LoadCities},
    {"states.txt", LoadStates},
    {"hotspots.txt", LoadLocationFile},
}};

// The lookup tables alone: every load before the hotspot database's.
inline constexpr std::span<const StartUpLoad> LookupTableLoads = std::span(StartUpLoads).first(5);
static_assert(StartUpLoads.back().load == LoadLocationFile, "the lookup tables come before the hotspot database");

// Every load of StartUpLoads in order, without progress.
void LoadStore();
