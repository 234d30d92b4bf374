// Times the loads of a data directory: the lookup tables, then hotspots.txt end to end, or
// unscrambling and parsing alone (--parse-only), or the three centroid tables (--centroids);
// prints peak memory against file size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "centroid_loaders.h"
#include "hotspot_reader.h"
#include "lookup_loaders.h"
#include "scramble_key.h"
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

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) std::filesystem::current_path(argv[1]);
    const std::string mode = argc > 2 ? argv[2] : "";
    const bool parseOnly = mode == "--parse-only";

    if (mode == "--centroids") {
        const struct {
            const char* file;
            void (*load)();
        } tables[] = {{"distancezipctr.txt", LoadPostalDistances},
                      {"distancecityctr.txt", LoadCityDistances},
                      {"distancestatectr.txt", LoadStateDistances}};
        for (const auto& table : tables) {
            const double mib = static_cast<double>(std::filesystem::file_size(table.file)) / (1024.0 * 1024.0);
            const auto start = Clock::now();
            table.load();
            const double seconds = SecondsSince(start);
            std::printf("%s: %.1f MiB in %.3f s, %.0f MB/s\n", table.file, mib, seconds, mib / seconds);
        }
        return 0;
    }
    const double fileMiB = static_cast<double>(std::filesystem::file_size("hotspots.txt")) / (1024.0 * 1024.0);

    if (parseOnly) {
        // The file read happens outside the clock: what remains is unscrambling and parsing.
        const auto size = static_cast<long>(std::filesystem::file_size("hotspots.txt"));
        char* buffer = AllocateTextBuffer(static_cast<size_t>(size) + 1);
        std::ifstream("hotspots.txt", std::ios::binary).read(buffer, size);
        buffer[size] = '\0';
        const auto start = Clock::now();
        UnscrambleBuffer(buffer, CurrentScrambleKey()->c_str(), size);
        ParseLocationData(buffer, size);
        const double seconds = SecondsSince(start);
        std::printf("unscramble+parse: %.3f s, %.0f MB/s (%d locations)\n", seconds, fileMiB / seconds,
                    AllLocations.Count());
        KeepInTextPool(buffer);
        return 0;
    }

    auto start = Clock::now();
    LoadProviders();
    LoadLocationTypes();
    LoadCountries();
    LoadCities();
    LoadStates();
    const double tables = SecondsSince(start);
    start = Clock::now();
    LoadLocationFile();
    const double hotspots = SecondsSince(start);
    const double peak = PeakMiB();
    std::printf("lookup tables: %.3f s\n", tables);
    std::printf("hotspots.txt: %.1f MiB, %d hotspots announced, %d locations\n", fileMiB, HotspotCount,
                AllLocations.Count());
    std::printf("read+unscramble+parse: %.3f s, %.0f MB/s\n", hotspots, fileMiB / hotspots);
    std::printf("peak memory: %.1f MiB (%.2f x the file)\n", peak, peak / fileMiB);
    return 0;
}
