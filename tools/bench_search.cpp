// Times the searches on a data directory: filter searches by each criterion, radius searches with
// their one-time loads, the one-time ranking, and the plain textbook algorithm for comparison.
// With --synthetic N DIR it first writes a data directory of N hotspots of its own.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/init.h>

#include "centroid_loaders.h"
#include "hotspot_reader.h"
#include "hotspot_search.h"
#include "name_indexes.h"
#include "result_set.h"
#include "scramble_key.h"
#include "store_load.h"
#include "tables.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of this process: what the work cost, however busy the machine is.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- Synthetic data -------------------------------------------------------------------------

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A country-heavy layout like the real one: most locations in country 1, in 50 states.
void WriteSyntheticData(const std::filesystem::path& dir, int hotspots) {
    std::filesystem::create_directories(dir);
    std::mt19937 random(42);
    const int countries = 20, statesPerCountry = 10, usStates = 50, cities = 20000, providers = 200, types = 20;
    const char* words[] = {"Cafe",  "Coffee", "Hotel", "Inn",    "Airport", "Library", "Bar",
                           "Grill", "Plaza",  "Java",  "Bean",   "Books",   "Market",  "Station",
                           "Diner", "Lounge", "Park",  "Center", "Pub",     "Bistro"};
    std::string text = std::to_string(providers) + "|Providers|\n";
    for (int p = 1; p <= providers; ++p) text += std::to_string(p) + "|Provider " + std::to_string(p) + "|\n";
    WriteText(dir / "providers.txt", text);
    text = std::to_string(types) + "|Types|\n";
    for (int t = 1; t <= types; ++t) text += std::to_string(t) + "|" + words[t - 1] + "|\n";
    WriteText(dir / "location_types.txt", text);
    text = std::to_string(countries) + "|Countries|\n1|United States (US)|\n";
    for (int c = 2; c <= countries; ++c) text += std::to_string(c) + "|Country " + std::to_string(c) + "|\n";
    WriteText(dir / "countries.txt", text);

    struct State {
        int country;
    };
    std::vector<State> states;  // index + 1 is the id
    for (int s = 0; s < usStates; ++s) states.push_back({1});
    for (int c = 2; c <= countries; ++c) {
        for (int s = 0; s < statesPerCountry; ++s) states.push_back({c});
    }
    text = std::to_string(states.size()) + "|States|\n";
    for (size_t s = 0; s < states.size(); ++s) {
        text +=
            std::to_string(s + 1) + "|" + std::to_string(states[s].country) + "|State " + std::to_string(s + 1) + "|\n";
    }
    WriteText(dir / "states.txt", text);
    std::vector<int> cityState(cities);
    text = std::to_string(cities) + "|Cities|\n";
    for (int c = 0; c < cities; ++c) {
        // Two thirds of the cities lie in country 1.
        cityState[c] = c % 3 != 2 ? static_cast<int>(random() % usStates)
                                  : usStates + static_cast<int>(random() % (states.size() - usStates));
        text += std::to_string(c + 1) + "|" + std::to_string(cityState[c] + 1) + "|" +
                std::to_string(states[cityState[c]].country) + "|City " + std::to_string(c + 1) + "|\n";
    }
    WriteText(dir / "cities.txt", text);

    // Locations: about 1.25 hotspots each. Postal codes: a few per city.
    struct Location {
        int city;
        std::string postal;
    };
    std::vector<Location> locations;
    std::string body;
    body.reserve(static_cast<size_t>(hotspots) * 130);
    int written = 0;
    for (int id = 1; written < hotspots; ++id) {
        const int city = static_cast<int>(std::pow(static_cast<double>(random()) / random.max(), 2.0) * cities);
        const int state = cityState[city];
        const int country = states[state].country;
        char postal[16];
        if (country == 1) {
            std::snprintf(postal, sizeof postal, "%05d", (city * 5 + static_cast<int>(random() % 5)) % 100000);
        } else {
            std::snprintf(postal, sizeof postal, "%c%d%c %d%c%d", 'A' + city % 26, city % 10,
                          'A' + static_cast<int>(random() % 26), static_cast<int>(random() % 10),
                          'A' + static_cast<int>(random() % 26), static_cast<int>(random() % 10));
        }
        locations.push_back({city, postal});
        const std::string name =
            std::string(words[random() % 20]) + " " + words[random() % 20] + " #" + std::to_string(random() % 5000);
        const int rows = std::min(hotspots - written, random() % 4 == 0 ? 2 : 1);
        for (int r = 0; r < rows; ++r) {
            const int provider = 1 + static_cast<int>(random() % providers);
            const char* payment = random() % 3 == 0 ? "1" : "2";
            body += std::to_string(id) + "|" + name + "|" + std::to_string(1 + random() % types) + "|" +
                    (random() % 2 ? "1" : "0") + "|" + std::to_string(random() % 9999) + " Main St|Near the " +
                    words[random() % 20] + "|" + std::to_string(city + 1) + "|" + std::to_string(state + 1) + "|" +
                    std::to_string(country) + "|" + postal + "|map/" + std::to_string(id) + "|" +
                    std::to_string(provider) + "|$" + std::to_string(random() % 10) + ".95/hour|ssid" +
                    std::to_string(provider) + "|" + payment + "|" + (random() % 2 ? "b" : "g") + "|\r\n";
            ++written;
        }
    }
    std::string hotspotText = std::to_string(hotspots) + "|December 2026|\r\n" + body;
    const std::optional<std::string> key = CurrentScrambleKey();
    UnscrambleBuffer(hotspotText.data(), key->c_str(), static_cast<long>(hotspotText.size()));
    WriteText(dir / "hotspots.txt", hotspotText);

    // Centroid lists: every location of a city under its city (and its neighbour), every location
    // of a state under its state, and every location under its postal code and two nearby ones.
    std::map<int, std::vector<int>> byCity, byState;
    std::map<std::pair<int, std::string>, std::vector<int>> byPostal;
    for (size_t i = 0; i < locations.size(); ++i) {
        const Location& l = locations[i];
        byCity[l.city].push_back(static_cast<int>(i));
        byCity[(l.city + 1) % cities].push_back(static_cast<int>(i));
        byState[cityState[l.city]].push_back(static_cast<int>(i));
        const int country = states[cityState[l.city]].country;
        byPostal[{country, l.postal}].push_back(static_cast<int>(i));
        if (country == 1) {
            for (int d = 1; d <= 2; ++d) {
                char near[16];
                std::snprintf(near, sizeof near, "%05d", (std::atoi(l.postal.c_str()) + d) % 100000);
                byPostal[{country, near}].push_back(static_cast<int>(i));
            }
        }
    }
    auto distance = [&] { return std::to_string(random() % 60) + "." + std::to_string(random() % 100); };
    std::string out;
    for (const auto& [city, ids] : byCity) {
        for (int i : ids) out += std::to_string(city + 1) + "," + std::to_string(i + 1) + "," + distance() + "\n";
    }
    WriteText(dir / "distancecityctr.txt", out);
    out.clear();
    for (const auto& [state, ids] : byState) {
        for (int i : ids) {
            out += std::to_string(state + 1) + "," + std::to_string(i + 1) + "," + std::to_string(random() % 500) +
                   "." + std::to_string(random() % 10) + "\n";
        }
    }
    WriteText(dir / "distancestatectr.txt", out);
    out.clear();
    for (const auto& [centre, ids] : byPostal) {
        for (int i : ids) {
            out += std::to_string(centre.first) + "," + centre.second + "," + std::to_string(i + 1) + "," + distance() +
                   "\n";
        }
    }
    WriteText(dir / "distancezipctr.txt", out);
}

// ---- The textbook algorithm, for comparison -------------------------------------------------

RecordComparator g_compare;
int CompareForQsort(const void* a, const void* b) {
    return g_compare(**static_cast<const LocationRecord* const*>(a), **static_cast<const LocationRecord* const*>(b));
}

// Sorts with the comparator on every comparison and extracts by closing the gap after each match.
struct PlainTimes {
    double sort = 0, extract = 0;
    int matches = 0;
};
PlainTimes PlainFilterStep(std::vector<const LocationRecord*>& records, SearchKey key, const char* value) {
    PlainTimes times;
    g_compare = ComparatorOf(key);
    auto start = Clock::now();
    std::qsort(records.data(), records.size(), sizeof(records[0]), CompareForQsort);
    times.sort = MsSince(start);
    start = Clock::now();
    std::vector<const LocationRecord*> matches;
    matches.reserve(records.size());
    int64_t lo = 0, hi = static_cast<int64_t>(records.size()) - 1;
    const int mode = CompareModeOf(key);
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        const int r = CompareKey(value, KeyField(*records[mid], key), mode);
        if (r == 0) {
            matches.push_back(records[mid]);
            std::memmove(&records[mid], &records[mid + 1], static_cast<size_t>(hi - mid) * sizeof(records[0]));
            --hi;
        } else if (r < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    times.extract = MsSince(start);
    times.matches = static_cast<int>(matches.size());
    records = matches;
    return times;
}

// ---- Measuring ------------------------------------------------------------------------------

class Timer : public SearchObserver {
public:
    void LoadStarted(LazyLoad) override { m_start = Clock::now(); }
    void LoadFinished(LazyLoad load) override { loads[static_cast<int>(load)] = MsSince(m_start); }
    double loads[4] = {-1, -1, -1, -1};

private:
    Clock::time_point m_start;
};

bool g_needIndex = true, g_needPostal = true, g_needCity = true, g_needState = true;
SearchFlags g_flags{g_needIndex, g_needPostal, g_needCity, g_needState};

struct Timed {
    double first = 0, min = 0, median = 0;
    double cpuFirst = 0, cpuMedian = 0;
    SearchOutcome outcome;
};

Timed TimeSearch(const SearchCriteria& criteria, int runs, Timer& timer) {
    std::vector<double> times, cpu;
    Timed result;
    for (int i = 0; i < runs; ++i) {
        HotspotSearch search(g_flags, timer);
        const double cpuStart = CpuMs();
        const auto start = Clock::now();
        result.outcome = search.Run(criteria);
        times.push_back(MsSince(start));
        cpu.push_back(CpuMs() - cpuStart);
    }
    result.first = times.front();
    result.cpuFirst = cpu.front();
    std::sort(cpu.begin(), cpu.end());
    result.cpuMedian = cpu[cpu.size() / 2];
    std::sort(times.begin(), times.end());
    result.min = times.front();
    result.median = times[times.size() / 2];
    return result;
}

// The most frequent value of a field among all locations: the hardest single criterion.
std::string MostCommon(const std::function<const char*(const LocationRecord&)>& field) {
    std::unordered_map<std::string, int> counts;
    for (const LocationRecord& r : AllLocations.records) {
        const char* value = field(r);
        if (*value != '\0') ++counts[value];
    }
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

template <class Map>
std::string LongestCentre(const Map& map, const std::vector<std::string>& candidates) {
    std::string best;
    size_t most = 0;
    for (const std::string& c : candidates) {
        const size_t n = map.Find(c).size();
        if (n > most) most = n, best = c;
    }
    return best;
}

double FileMB(const char* name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    return error ? 0.0 : static_cast<double>(size) / 1e6;
}

void Report(const char* what, const Timed& t, const char* target) {
    std::printf("  %-40s %8.2f ms first, %7.2f min, %7.2f median; cpu %7.2f first, %6.2f median (%d, %s) %s\n", what,
                t.first, t.min, t.median, t.cpuFirst, t.cpuMedian, t.outcome.count,
                t.outcome.mode == SearchMode::Radius        ? "radius"
                : t.outcome.mode == SearchMode::Filter      ? "filter"
                : t.outcome.mode == SearchMode::OutOfMemory ? "out of memory"
                                                            : "country-required",
                target);
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    std::setlocale(LC_ALL, "");
    int argi = 1;
    if (argc > 3 && std::string(argv[1]) == "--synthetic") {
        const auto start = Clock::now();
        WriteSyntheticData(argv[3], std::atoi(argv[2]));
        std::printf("wrote synthetic data (%s hotspots) to %s in %.1f s\n", argv[2], argv[3], MsSince(start) / 1000);
        return 0;
    }
    if (argc <= argi) {
        std::fputs("usage: bench_search DATA_DIR [RUNS] | bench_search --synthetic HOTSPOTS DIR\n", stderr);
        return 2;
    }
    std::filesystem::current_path(argv[argi]);
    const int runs = argc > argi + 1 ? std::max(2, std::atoi(argv[argi + 1])) : 7;

    auto start = Clock::now();
    LoadStore();
    std::printf("load: %.0f ms, %d hotspots, %d locations\n", MsSince(start), HotspotCount, AllLocations.Count());
    FillNameIndexes();

    // Three times over, since other work on the machine makes single figures wander.
    std::vector<double> prepared, preparedCpu;
    for (int i = 0; i < 3; ++i) {
        ForgetSortKeys();
        const double cpuStart = CpuMs();
        start = Clock::now();
        PrepareSortKeys();
        prepared.push_back(MsSince(start));
        preparedCpu.push_back(CpuMs() - cpuStart);
    }
    std::printf(
        "one-time preparation (ranks of names and postal codes, numbers, scratch): %.1f ms first, then %.1f and "
        "%.1f; cpu %.1f, %.1f, %.1f  [target < 500 ms]\n",
        prepared[0], prepared[1], prepared[2], preparedCpu[0], preparedCpu[1], preparedCpu[2]);
    // The same in the steps that idle time takes; the longest is what a click may wait for.
    for (const size_t work : {size_t{2048}, size_t{8192}}) {
        ForgetSortKeys();
        std::vector<double> steps, stepsCpu;
        for (bool done = false; !done;) {
            const double cpuStart = CpuMs();
            start = Clock::now();
            done = PrepareSortKeysStep(work);
            steps.push_back(MsSince(start));
            stepsCpu.push_back(CpuMs() - cpuStart);
        }
        double total = 0;
        for (double s : steps) total += s;
        const auto longest = std::max_element(steps.begin(), steps.end()) - steps.begin();
        std::sort(stepsCpu.begin(), stepsCpu.end());
        std::printf(
            "  in steps of %zu records: %zu steps, %.1f ms in all; longest %.2f ms (step %ld), cpu longest %.2f, "
            "median %.3f\n",
            work, steps.size(), total, steps[longest], static_cast<long>(longest), stepsCpu.back(),
            stepsCpu[stepsCpu.size() / 2]);
    }

    const std::string country = MostCommon([](auto& r) { return r.countryId; });
    const std::string state = MostCommon([](auto& r) { return r.stateId; });
    const std::string city = MostCommon([](auto& r) { return r.cityId; });
    const std::string provider = MostCommon([](auto& r) { return r.providerId; });
    const std::string type = MostCommon([](auto& r) { return r.locationTypeId; });
    // The postal code must lie in the chosen country for the postal-code radius search.
    const std::string postal =
        MostCommon([&](auto& r) { return country == Text(r.countryId) ? Text(r.postalCode) : ""; });
    const std::string prefix = postal.substr(0, 2);

    Timer timer;
    std::printf("filter searches (%d runs each; the most frequent value of each field):  [target <= 150 ms]\n", runs);
    SearchCriteria c;
    Report("no criteria", TimeSearch(c, runs, timer), "");
    c = {};
    c.countryId = country;
    Report(("country " + country).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.stateId = state;
    Report(("state " + state).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.cityId = city;
    Report(("city " + city).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.providerId = provider;
    Report(("provider " + provider).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.locationTypeId = type;
    Report(("location type " + type).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.postalCode = prefix;
    Report(("postal prefix " + prefix).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.freeOnly = true;
    Report("free only", TimeSearch(c, runs, timer), "");
    c = {};
    c.countryId = country;
    c.providerId = provider;
    c.locationTypeId = type;
    c.postalCode = prefix;
    c.freeOnly = true;
    Report("all five (country, provider, type, prefix, free)", TimeSearch(c, runs, timer), "");

    std::printf(
        "radius searches (first: with its one-time loads; later: another centre, loads done):  "
        "[target <= 5 ms later; loads >= 300 MB/s]\n");
    struct Kind {
        const char* name;
        const char* file;
        LazyLoad load;
    };
    std::vector<std::string> cityIds, stateIds;
    for (int32_t i = 0; i < CityTable.count; ++i) cityIds.emplace_back(CityTable.entries[i].id);
    for (int32_t i = 0; i < StateTable.count; ++i) stateIds.emplace_back(StateTable.entries[i].id);

    // Postal: the first search around the most frequent postal code of the most frequent country.
    c = {};
    c.countryId = country;
    c.postalCode = postal;
    c.radius = "25";
    Timed first = TimeSearch(c, 1, timer);
    std::printf("  location index built: %.1f ms\n", timer.loads[static_cast<int>(LazyLoad::LocationIndex)]);
    const double postalMs = timer.loads[static_cast<int>(LazyLoad::PostalDistances)];
    std::printf("  postal centroid load: %.1f ms, %.1f MB, %.0f MB/s\n", postalMs, FileMB("distancezipctr.txt"),
                FileMB("distancezipctr.txt") / (postalMs / 1000));
    Report(("postal " + postal + " first").c_str(), first, "");
    // A later one: another postal code of that country.
    for (const LocationRecord& r : AllLocations.records) {
        if (country == Text(r.countryId) && postal != Text(r.postalCode)) {
            c.postalCode = r.postalCode;
            break;
        }
    }
    Report(("postal " + c.postalCode + " later").c_str(), TimeSearch(c, runs, timer), "");

    c = {};
    c.cityId = city;
    c.radius = "25";
    first = TimeSearch(c, 1, timer);
    const double cityMs = timer.loads[static_cast<int>(LazyLoad::CityDistances)];
    std::printf("  city centroid load: %.1f ms, %.1f MB, %.0f MB/s\n", cityMs, FileMB("distancecityctr.txt"),
                FileMB("distancecityctr.txt") / (cityMs / 1000));
    Report(("city " + city + " first").c_str(), first, "");
    c.cityId = LongestCentre(TheCityDistanceMap, cityIds);
    c.radius = "1000";
    Report(("city " + c.cityId + " later (longest list, all within)").c_str(), TimeSearch(c, runs, timer), "");

    c = {};
    c.stateId = state;
    c.radius = "100";
    first = TimeSearch(c, 1, timer);
    const double stateMs = timer.loads[static_cast<int>(LazyLoad::StateDistances)];
    std::printf("  state centroid load: %.1f ms, %.1f MB, %.0f MB/s\n", stateMs, FileMB("distancestatectr.txt"),
                FileMB("distancestatectr.txt") / (stateMs / 1000));
    Report(("state " + state + " first").c_str(), first, "");
    c.stateId = LongestCentre(TheStateDistanceMap, stateIds);
    c.radius = "100000";
    Report(("state " + c.stateId + " later (longest list, all within)").c_str(), TimeSearch(c, runs, timer), "");

    // The textbook algorithm on the first 20,000 locations (and 40,000 to show its growth),
    // filtering by the most frequent country, projected to the whole set.
    std::printf("textbook algorithm (comparator sort, extraction closing the gap per match), country %s:\n",
                country.c_str());
    const double total = AllLocations.Count();
    for (const int size : {20000, 40000}) {
        if (size > AllLocations.Count()) break;
        std::vector<const LocationRecord*> records;
        for (int i = 0; i < size; ++i) records.push_back(&AllLocations.records[i]);
        const PlainTimes t = PlainFilterStep(records, KeyCountry, country.c_str());
        const double sortProjected = t.sort * (total * std::log2(total)) / (size * std::log2(size));
        const double extractProjected = t.extract * (total / size) * (total / size);
        std::printf(
            "  %d locations: sort %.1f ms, extract %.1f ms (%d matches); projected at %d: sort %.0f ms, "
            "extract %.0f s\n",
            size, t.sort, t.extract, t.matches, AllLocations.Count(), sortProjected, extractProjected / 1000);
    }
    // The same step with the store's own code at full size, for the comparison.
    ResetResults();
    start = Clock::now();
    SortResults(KeyCountry);
    const double sortMs = MsSince(start);
    start = Clock::now();
    ExtractMatches(country.c_str(), KeyCountry);
    std::printf("  this store at %d locations: sort %.1f ms, extract %.1f ms (%d matches)\n", AllLocations.Count(),
                sortMs, MsSince(start), SearchResults.count);
    return 0;
}
