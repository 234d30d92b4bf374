// Times the loads of a data directory and prints the figures with the memory they take.
//   bench_load DIR               the lookup tables, then hotspots.txt end to end; peak memory;
//                                then the name indexes that the main window fills
//   bench_load DIR --parse-only  unscrambling and parsing alone, the file read outside the clock
//   bench_load DIR --centroids   after the start-up load: the location index, each centroid table
//                                and the first postal radius search's store work (location index,
//                                postal table, search), each in a process of its own; and the
//                                postal and city tables with every centre's pairs read
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "centroid_loaders.h"
#include "hotspot_reader.h"
#include "name_indexes.h"
#include "radius_search.h"
#include "scramble_key.h"
#include "store_load.h"
#include "tables.h"
#include "text_pool.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double FileMiB(const char* name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    return error ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

// A line of /proc/self/status in MiB, such as VmRSS or VmHWM.
double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    }
    return 0.0;
}

// Lets the peak resident size start again from the current one, so a step's own peak shows.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs step in a child process that starts from the loaded store, and prints its time and the
// memory it added at its peak.
void InChild(const char* name, const std::function<std::string()>& step) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ResetPeak();
        const double before = StatusMiB("VmRSS");
        const auto start = Clock::now();
        const std::string detail = step();
        const double seconds = SecondsSince(start);
        std::printf("%s: %.3f s, peak +%.1f MiB%s\n", name, seconds, StatusMiB("VmHWM") - before, detail.c_str());
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("%s: failed\n", name);
}

std::string TableDetail(const char* file, double seconds) {
    const double mib = FileMiB(file);
    char text[128];
    std::snprintf(text, sizeof text, " (%s %.1f MiB, %.0f MiB/s)", file, mib, mib / seconds);
    return text;
}

// Times one centroid table's load and describes it.
std::string LoadTable(const char* file, void (*load)()) {
    const auto start = Clock::now();
    load();
    return TableDetail(file, SecondsSince(start));
}

// The centre of the postal table's first line: country id and postal code.
std::pair<std::string, std::string> FirstPostalCentre() {
    std::ifstream in("distancezipctr.txt");
    std::string country, postal;
    std::getline(in, country, ',');
    std::getline(in, postal, ',');
    return {country, postal};
}

// Every centre key of a centroid table of well-formed lines, in order of first appearance:
// the first `keyWords` words of each line, joined as the postal table joins them.
std::vector<std::string> CentreKeys(const char* file, int keyWords) {
    const auto trim = [](std::string word) {
        const size_t first = word.find_first_not_of(" \t");
        const size_t last = word.find_last_not_of(" \t\r");
        return first == std::string::npos ? std::string() : word.substr(first, last - first + 1);
    };
    std::ifstream in(file);
    std::vector<std::string> keys;
    std::string line, last;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second;
        std::getline(words, first, ',');
        std::string key = trim(first);
        if (keyWords == 2) {
            std::getline(words, second, ',');
            key = PostalDistanceMap::CentreKey(key, trim(second));
        }
        if (key != last) keys.push_back(key);
        last = key;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Loads a table, then reads the pairs of every centre, as searches around all of them would; what
// the load alone costs is in the table's own line.
template <class Map>
std::string LoadTableAndReadAll(void (*load)(), const Map& map, const std::vector<std::string>& keys) {
    const auto start = Clock::now();
    load();
    const double loaded = SecondsSince(start);
    const auto readStart = Clock::now();
    size_t pairs = 0;
    for (const std::string& key : keys) pairs += map.Find(key).size();
    char text[160];
    std::snprintf(text, sizeof text, " (load %.3f s, then %zu centres read in %.3f s: %zu of %zu pairs)", loaded,
                  keys.size(), SecondsSince(readStart), pairs, map.RowCount());
    return text;
}

void LoadLookupTables() {
    for (const StartUpLoad& step : LookupTableLoads) step.load();
}

int Centroids() {
    LoadStore();
    std::printf("store loaded: %d locations, %.1f MiB resident\n", AllLocations.Count(), StatusMiB("VmRSS"));
    InChild("location index", [] {
        BuildLocationIndex();
        return std::string();
    });
    InChild("postal table", [] { return LoadTable("distancezipctr.txt", LoadPostalDistances); });
    InChild("city table", [] { return LoadTable("distancecityctr.txt", LoadCityDistances); });
    InChild("state table", [] { return LoadTable("distancestatectr.txt", LoadStateDistances); });
    const std::vector<std::string> postalKeys = CentreKeys("distancezipctr.txt", 2);
    const std::vector<std::string> cityKeys = CentreKeys("distancecityctr.txt", 1);
    InChild("postal table, every centre read",
            [&] { return LoadTableAndReadAll(LoadPostalDistances, ThePostalDistanceMap, postalKeys); });
    InChild("city table, every centre read",
            [&] { return LoadTableAndReadAll(LoadCityDistances, TheCityDistanceMap, cityKeys); });
    InChild("first postal radius search", [] {
        const auto [country, postal] = FirstPostalCentre();
        auto start = Clock::now();
        BuildLocationIndex();
        const double index = SecondsSince(start);
        start = Clock::now();
        LoadPostalDistances();
        const double table = SecondsSince(start);
        start = Clock::now();
        SearchPostalRadius(country, postal, "100", AnyId, AnyId, false);
        const double search = SecondsSince(start);
        char text[200];
        std::snprintf(text, sizeof text, " (index %.3f s, postal table %.3f s, search %.3f s for %d hits)", index,
                      table, search, SearchResults.count);
        return std::string(text);
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) std::filesystem::current_path(argv[1]);
    const std::string mode = argc > 2 ? argv[2] : "";

    if (mode == "--centroids") return Centroids();
    const double fileMiB = FileMiB("hotspots.txt");

    if (mode == "--parse-only") {
        // The file read happens outside the clock: what remains is unscrambling and parsing.
        const auto size = static_cast<long>(std::filesystem::file_size("hotspots.txt"));
        char* buffer = AllocateTextBuffer(static_cast<size_t>(size) + 1);
        std::ifstream("hotspots.txt", std::ios::binary).read(buffer, size);
        buffer[size] = '\0';
        const auto start = Clock::now();
        UnscrambleBuffer(buffer, CurrentScrambleKey()->c_str(), size);
        ParseLocationData(buffer, size);
        const double seconds = SecondsSince(start);
        std::printf("unscramble+parse: %.3f s, %.0f MiB/s (%d locations)\n", seconds, fileMiB / seconds,
                    AllLocations.Count());
        KeepInTextPool(buffer);
        return 0;
    }

    auto start = Clock::now();
    LoadLookupTables();
    const double tables = SecondsSince(start);
    start = Clock::now();
    LoadLocationFile();
    const double hotspots = SecondsSince(start);
    const double peak = PeakMiB();
    start = Clock::now();
    FillNameIndexes();
    const double names = SecondsSince(start);
    std::printf("lookup tables: %.3f s\n", tables);
    std::printf("hotspots.txt: %.1f MiB, %d hotspots announced, %d locations\n", fileMiB, HotspotCount,
                AllLocations.Count());
    std::printf("read+unscramble+parse: %.3f s, %.0f MiB/s\n", hotspots, fileMiB / hotspots);
    std::printf("peak memory: %.1f MiB (%.2f x the file)\n", peak, peak / fileMiB);
    std::printf("name indexes of the main window: %.3f s\n", names);
    return 0;
}
