// Ids chosen to pile up in one place of a hash table cost about what ordinary ids cost, in every
// load and index that takes ids from a file.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "centroid_loaders.h"
#include "hotspot_reader.h"
#include "lookup_loaders.h"
#include "name_indexes.h"
#include "test_dir.h"

namespace {

// Enough ids that one probe run through all of them costs many times a normal load.
constexpr int IdCount = 50000;
// Far above what a loaded machine makes of equal work, far below what a flooded table costs.
constexpr double MostRatio = 4.0;

double SecondsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class FloodTest : public StoreTest {
protected:
    void Generate(const std::string& name, bool ordinary) {
        const std::string command = std::string("'") + ARDENLO_FLOOD_GENERATOR + "' '" + (m_dir / name).string() +
                                    "' " + std::to_string(IdCount) + (ordinary ? " --ordinary" : "") + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
};

TEST_F(FloodTest, FloodingIdsLoadAndIndexAboutAsFastAsOrdinaryOnes) {
    Generate("flood", false);
    Generate("ordinary", true);
    const struct {
        const char* name;
        std::function<void()> prepare;  // not timed
        std::function<void()> step;
        std::function<size_t()> keys;  // what the step indexed, to show the ids took effect
    } cases[] = {
        {"hotspots.txt load with its provider map", [] {}, LoadLocationFile,
         [] { return TheLocationProviderMap.KeyCount(); }},
        {"location index of the first radius search", LoadLocationFile, BuildLocationIndex,
         [] { return LocationRecordHash.size(); }},
        {"city name index of the main window", LoadCities, FillNameIndexes, [] { return CityNameHash.size(); }},
        {"city centroid table", [] {}, LoadCityDistances, [] { return TheCityDistanceMap.KeyCount(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](const char* dir) {
            ResetStore();
            std::filesystem::current_path(m_dir / dir);
            c.prepare();
            const double seconds = SecondsOf(c.step);
            EXPECT_EQ(c.keys(), static_cast<size_t>(IdCount));
            return seconds;
        };
        // The fastest of a few tries of each, taken in turns: a busy machine only ever slows a try
        // down, and both kinds see the same spells of it.
        double ordinary = run("ordinary");
        double flood = run("flood");
        for (int i = 0; i < 4 && flood > MostRatio * ordinary; ++i) {
            ordinary = std::min(ordinary, run("ordinary"));
            flood = std::min(flood, run("flood"));
        }
        EXPECT_LE(flood, MostRatio * ordinary) << "flooding ids " << flood << " s, ordinary ids " << ordinary << " s";
    }
    std::filesystem::current_path(m_dir);
}

}  // namespace
