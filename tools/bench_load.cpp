// Times the loads of a data directory and prints the figures with the memory they take.
//   bench_load DIR               the lookup tables, then hotspots.txt end to end; peak memory;
//                                then the name indexes that the main window fills
//   bench_load DIR --parse-only  unscrambling and parsing alone, the file read outside the clock
//   bench_load DIR --centroids   after the start-up load: the location index, each centroid table
//                                and the first postal radius search's store work (location index,
//                                postal table, search), each in a process of its own
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
