// The start-up load order, in one place: the program's start-up walks it behind its progress
// dialog, and LoadStore walks it without one for the tools and tests that load as it does.
#pragma once

#include <array>
#include <span>

#include <wx/translation.h>

#include "hotspot_reader.h"
#include "lookup_loaders.h"

// One load of the start-up and what the start-up's progress dialog shows once it is done.
struct StartUpLoad {
    const char* file;  // the data file it reads
    void (*load)();
    // How far the progress moves after the load, with the message shown then (before translation);
    // no message: the dialog is not updated.
    int progressStep;
    const char* progressMessage;
};

// The five lookup tables, then the hotspot database. The progress reaches 7 of the dialog's 10 before
// the hotspot database, the longest load, and never its end, so the dialog never hides itself.
inline constexpr std::array<StartUpLoad, 6> StartUpLoads = {{
    {"providers.txt", LoadProviders, 3, wxTRANSLATE("Initializing app...")},
    {"location_types.txt", LoadLocationTypes, 1, wxTRANSLATE("Initializing app...")},
    {"countries.txt", LoadCountries, 1, wxTRANSLATE("Initializing app...")},
    {"cities.txt", LoadCities, 1, wxTRANSLATE("Initializing app...")},
    {"states.txt", LoadStates, 1, wxTRANSLATE("Loading hotspot data...")},
    {"hotspots.txt", LoadLocationFile, 0, nullptr},
}};

// The lookup tables alone: every load before the hotspot database's.
inline constexpr std::span<const StartUpLoad> LookupTableLoads = std::span(StartUpLoads).first(5);
static_assert(StartUpLoads.back().load == LoadLocationFile, "the lookup tables come before the hotspot database");

// Every load of StartUpLoads in order, without progress.
void LoadStore();
