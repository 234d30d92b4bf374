// hotspot-query: loads the data files of the working directory as the program does at start-up
// and prints what it loaded, with timings, as one JSON object.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <wx/init.h>

#include "hotspot_reader.h"
#include "json_writer.h"
#include "lookup_loaders.h"
#include "tables.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
    int repeat = 1;
};

void Usage() {
    std::fputs(
        "usage: hotspot-query [--repeat N]\n"
        "Run in a data directory; prints one JSON object on stdout.\n",
        stderr);
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) {
            options.repeat = std::atoi(argv[++i]);
            if (options.repeat < 1) options.repeat = 1;
        } else {
            std::fprintf(stderr, "hotspot-query: unknown or incomplete option '%s'\n", arg.c_str());
            return false;
        }
    }
    return true;
}

// Runs one loader and records its time under name.
template <class Load>
void Timed(std::vector<std::pair<std::string, double>>& timings, const char* name, Load load) {
    const Clock::time_point start = Clock::now();
    load();
    timings.emplace_back(name, MillisecondsSince(start));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    wxInitializer initializer;
    // The program selects the user's default locale at start-up; case folding follows it.
    std::setlocale(LC_ALL, "");

    std::vector<std::pair<std::string, double>> timings;
    Timed(timings, "providers", LoadProviders);
    Timed(timings, "location_types", LoadLocationTypes);
    Timed(timings, "countries", LoadCountries);
    Timed(timings, "cities", LoadCities);
    Timed(timings, "states", LoadStates);
    Timed(timings, "hotspots", LoadLocationFile);

    std::string out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("hotspot_count").Int(HotspotCount);
    json.Key("location_count").Int(AllLocations.Count());
    json.Key("date").String(DataDateText);
    json.Key("provider_count").Int(ProviderTable.count);
    json.Key("location_type_count").Int(LocationTypeTable.count);
    json.Key("country_count").Int(CountryTable.count);
    json.Key("state_count").Int(StateTable.count);
    json.Key("city_count").Int(CityTable.count);
    json.Key("timings_ms").BeginObject();
    for (const auto& [name, ms] : timings) json.Key(name).Number(ms);
    json.EndObject();
    json.EndObject();
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
