// hotspot-query: loads the data files of the working directory as the program does at start-up,
// runs the search that "Find Locations" runs with the given settings, and prints what it loaded
// and found, with timings, as one JSON object. Without the memory for it, or for the centroid
// table that a radius search needs, it says so on stderr and ends with status 3.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/init.h>

#include "hotspot_search.h"
#include "json_writer.h"
#include "name_indexes.h"
#include "result_set.h"
#include "store_load.h"
#include "tables.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
    SearchCriteria criteria;
    int repeat = 1;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: hotspot-query [--country ID] [--state ID] [--city ID] [--provider ID] [--type ID]\n"
                 "                     [--postal TEXT] [--free] [--radius TEXT] [--repeat N]\n"
                 "Run in a data directory; ids default to %s (any). Prints one JSON object on stdout.\n",
                 AnyId);
}

bool ParseOptions(int argc, char** argv, Options& options) {
    SearchCriteria& c = options.criteria;
    const std::pair<const char*, std::string*> texts[] = {
        {"--country", &c.countryId},   {"--state", &c.stateId},       {"--city", &c.cityId},
        {"--provider", &c.providerId}, {"--type", &c.locationTypeId}, {"--postal", &c.postalCode},
        {"--radius", &c.radius},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* text = nullptr;
        for (const auto& [name, target] : texts) {
            if (arg == name) text = target;
        }
        if (text != nullptr && i + 1 < argc) {
            *text = argv[++i];
        } else if (arg == "--free") {
            c.freeOnly = true;
        } else if (arg == "--repeat" && i + 1 < argc) {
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
void Timed(std::vector<std::pair<std::string, double>>& timings, std::string name, Load load) {
    const Clock::time_point start = Clock::now();
    load();
    timings.emplace_back(std::move(name), MillisecondsSince(start));
}

const char* ModeName(SearchMode mode) {
    switch (mode) {
        case SearchMode::Filter: return "filter";
        case SearchMode::Radius: return "radius";
        case SearchMode::CountryRequired: return "country-required";
        case SearchMode::OutOfMemory: return "out-of-memory";
    }
    return "";
}

const char* LoadName(LazyLoad load) {
    switch (load) {
        case LazyLoad::LocationIndex: return "location_index";
        case LazyLoad::PostalDistances: return "postal_distances";
        case LazyLoad::CityDistances: return "city_distances";
        case LazyLoad::StateDistances: return "state_distances";
    }
    return "";
}

// Times the one-time loads as the search runs them; the panel's windows have no stand-in here.
class LoadTimer : public SearchObserver {
public:
    explicit LoadTimer(std::vector<std::pair<std::string, double>>& timings) : m_timings(timings) {}
    void LoadStarted(LazyLoad) override { m_start = Clock::now(); }
    void LoadFinished(LazyLoad load) override { m_timings.emplace_back(LoadName(load), MillisecondsSince(m_start)); }

private:
    std::vector<std::pair<std::string, double>>& m_timings;
    Clock::time_point m_start;
};

constexpr int OutOfMemoryStatus = 3;

int Query(const Options& options);

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        Usage();
        return 2;
    }
    wxInitializer initializer;
    // The program selects the user's default locale at start-up.
    std::setlocale(LC_ALL, "");
    try {
        return Query(options);
    } catch (const std::bad_alloc&) {
        std::fputs("hotspot-query: not enough memory\n", stderr);
        return OutOfMemoryStatus;
    }
}

namespace {

int Query(const Options& options) {
    std::vector<std::pair<std::string, double>> timings;
    // Each load is timed under its file's name without ".txt".
    for (const StartUpLoad& step : StartUpLoads) {
        const std::string_view file = step.file;
        Timed(timings, std::string(file.substr(0, file.rfind('.'))), step.load);
    }
    // What the search panel does once when it is built.
    Timed(timings, "name_indexes", FillNameIndexes);
    // The one-time reading of the sort keys, as the program does when idle; without the memory
    // for it the search does what it needs by itself, as a click before it would.
    try {
        Timed(timings, "sort_keys", PrepareSortKeys);
    } catch (const std::bad_alloc&) {
        ForgetSortKeys();
    }

    LoadTimer timer(timings);
    SearchOutcome outcome;
    std::vector<double> searches;
    for (int run = 0; run < options.repeat; ++run) {
        HotspotSearch search(timer);
        const Clock::time_point start = Clock::now();
        outcome = search.Run(options.criteria);
        searches.push_back(MillisecondsSince(start));
        // The search fell back without its radius: what it found is not what was asked for.
        if (outcome.unreadTable) {
            std::fprintf(stderr, "hotspot-query: not enough memory to read %s for the radius search\n",
                         LazyLoadFile(*outcome.unreadTable));
            return OutOfMemoryStatus;
        }
    }
    if (outcome.mode == SearchMode::OutOfMemory) {
        std::fputs("hotspot-query: not enough memory to complete the search\n", stderr);
        return OutOfMemoryStatus;
    }
    timings.emplace_back("search", searches.front());
    if (searches.size() > 1) {
        std::vector<double> later(searches.begin() + 1, searches.end());
        std::sort(later.begin(), later.end());
        timings.emplace_back("search_later_min", later.front());
        timings.emplace_back("search_later_median", later[later.size() / 2]);
        timings.emplace_back("search_later_max", later.back());
    }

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
    json.Key("mode").String(ModeName(outcome.mode));
    json.Key("result_count").Int(SearchResults.count);
    json.Key("results").BeginArray();
    const bool radius = outcome.mode == SearchMode::Radius;
    for (int32_t i = 0; i < SearchResults.count; ++i) {
        const LocationRecord& record = *SearchResults.records[i];
        json.BeginObject();
        json.Key("index").Int(&record - AllLocations.records.data());
        json.Key("id").String(record.id);
        json.Key("name").String(record.name);
        if (radius) json.Key("distance").String(LocationDistanceHash[record.id]);
        json.EndObject();
    }
    json.EndArray();
    json.Key("timings_ms").BeginObject();
    for (const auto& [name, ms] : timings) json.Key(name).Number(ms);
    json.EndObject();
    json.EndObject();
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace
