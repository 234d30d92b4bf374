// Loading the centroid tables and building the location index.
#include "centroid_loaders.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "hotspot_reader.h"
#include "location_builder.h"
#include "test_dir.h"

namespace {

using CentroidLoadersTest = DataFileCasesTest;

template <class Map>
std::vector<std::string> PairsOf(const Map& map, const std::string& key) {
    // An unknown key yields an empty vector.
    std::vector<std::string> pairs;
    for (const DistancePair& p : map.Find(key)) pairs.push_back(S(p.locationId) + "@" + S(p.distance));
    return pairs;
}

TEST_F(CentroidLoadersTest, PostalKeyJoinsCountryAndCodeUnchanged) {
    // Blanks around words are trimmed (" 021 " becomes "021"), but the inner blank of "K1A 0B1"
    // stays and case is kept, so the lowercase lookup finds nothing.
    WriteFile("distancezipctr.txt", "1,K1A 0B1,77,3.2\r\n1 , 021 , 78 , 0.5\r\n2,021,79,1\r\n");
    LoadPostalDistances();
    EXPECT_EQ(PairsOf(ThePostalDistanceMap, "1|K1A 0B1"), (std::vector<std::string>{"77@3.2"}));
    EXPECT_EQ(PairsOf(ThePostalDistanceMap, "1|021"), (std::vector<std::string>{"78@0.5"}));
    EXPECT_EQ(PairsOf(ThePostalDistanceMap, "2|021"), (std::vector<std::string>{"79@1"}));
    EXPECT_TRUE(PairsOf(ThePostalDistanceMap, "1|k1a 0b1").empty());
    // 1|021 and 2|021 are separate keys: the country is part of the key.
    EXPECT_EQ(ThePostalDistanceMap.KeyCount(), 3u);
}

TEST_F(CentroidLoadersTest, ScatteredLinesOfOneCentreCollectInFileOrder) {
    WriteFile("distancecityctr.txt", "301,A,0.4\r\n302,B,1\r\n301,C,2.5\r\n301,A,0.4\r\n");
    LoadCityDistances();
    // The pairs of 301 come from the first, third and fourth lines in file order, and the repeated
    // line is kept twice.
    EXPECT_EQ(PairsOf(TheCityDistanceMap, "301"), (std::vector<std::string>{"A@0.4", "C@2.5", "A@0.4"}));
    EXPECT_EQ(PairsOf(TheCityDistanceMap, "302"), (std::vector<std::string>{"B@1"}));
}

TEST_F(CentroidLoadersTest, FileEndsAddNoEmptyPairs) {
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> expected;
    } cases[] = {
        {"final break", "40,A,1\r\n40,B,2\r\n", {"A@1", "B@2"}},
        {"empty lines after", "40,A,1\r\n40,B,2\r\n\r\n\n\r\n", {"A@1", "B@2"}},
        {"no final break", "40,A,1\r\n40,B,2", {"A@1", "B@2"}},
        {"short last line", "40,A,1\r\n40,B", {"A@1", "B@"}},
        {"blank line", "40,A,1\r\n   \r\n40,B,2\r\n", {"A@1"}},
    };
    for (const auto& c : cases) {
        // Only the store needs resetting, since each case writes the file again.
        ResetStore();
        WriteFile("distancestatectr.txt", c.file);
        LoadStateDistances();
        // In "blank line" the spaces form a word of their own, so the groups after it shift and B
        // leaves key 40, which keeps only A@1.
        EXPECT_EQ(PairsOf(TheStateDistanceMap, "40"), c.expected) << c.name;
    }
}

TEST_F(CentroidLoadersTest, EveryLineEndReadsAlikeUpToTheLastByte) {
    // A last line with a blank centre is a group of its own: the file has not ended after the
    // line break behind it, whichever break that is. A last line of blanks only adds nothing.
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        // PrintToString shows the break with its escapes, so the trace tells the three loops
        // apart.
        SCOPED_TRACE(testing::PrintToString(end));
        ResetStore();
        WriteFile("distancestatectr.txt", "40,A,1" + end + " ,B,2" + end);
        // The city file's last line is all blanks, so it must add nothing: one row in all.
        WriteFile("distancecityctr.txt", "301,A,1" + end + "  " + end);
        WriteFile("distancezipctr.txt", "1,021,A,1" + end + " ,021,B,2" + end);
        LoadStateDistances();
        LoadCityDistances();
        LoadPostalDistances();
        EXPECT_EQ(PairsOf(TheStateDistanceMap, "40"), (std::vector<std::string>{"A@1"}));
        EXPECT_EQ(PairsOf(TheStateDistanceMap, ""), (std::vector<std::string>{"B@2"}));
        EXPECT_EQ(TheCityDistanceMap.RowCount(), 1u);
        // A blank country trims to empty, so the key of B is "|021".
        EXPECT_EQ(PairsOf(ThePostalDistanceMap, "|021"), (std::vector<std::string>{"B@2"}));
        EXPECT_EQ(ThePostalDistanceMap.RowCount(), 2u);
    }
}

TEST_F(CentroidLoadersTest, EachCentreReadsItsOwnPairsWheneverItIsFirstAskedFor) {
    using Pairs = std::vector<std::string>;
    const std::string wide(60, 'x');  // centre words that cross a block of 64 bytes
    // In "groups run across line ends", the words 301 A 1 301 B 2 302 C 3 make the groups
    // (301,A,1), (301,B,2) and (302,C,3). The NUL case builds its string with a length, so the
    // NULs a plain literal would stop at stay in the file.
    const struct {
        const char* name;
        bool postal;
        std::string file;
        std::vector<std::pair<std::string, Pairs>> lookups;  // in this order, then in reverse
        size_t keys;
        size_t pairs;
    } cases[] = {
        {"centres come back after others",
         false,
         "301,A,1\n302,B,2\n303,C,3\n301,D,4\n302,E,5\n",
         {{"302", {"B@2", "E@5"}}, {"301", {"A@1", "D@4"}}, {"303", {"C@3"}}},
         3,
         5},
        {"keys differing in case or by an inner blank stay apart; outer blanks are trimmed",
         false,
         "abc,A,1\n abc\t,B,2\nABC,C,3\nab c,D,4\nabc,E,5\n",
         {{"abc", {"A@1", "B@2", "E@5"}}, {"ABC", {"C@3"}}, {"ab c", {"D@4"}}, {"abc ", {}}, {"Abc", {}}},
         3,
         5},
        {"groups run across line ends three words at a time",
         false,
         "301,A\n1,301\nB,2\n302,C,3",
         {{"301", {"A@1", "B@2"}}, {"302", {"C@3"}}},
         2,
         3},
        {"postal groups run across line ends four words at a time",
         true,
         "1,021,A\n1\n1,021,B,2\n2,021,C,3\n1,021,D,4\n",
         {{"1|021", {"A@1", "B@2", "D@4"}}, {"2|021", {"C@3"}}, {"1|21", {}}},
         2,
         4},
        {"long postal keys differing in one middle byte",
         true,
         "1,ABCDEFGHIJ,A,1\n1,ABCDEFGXIJ,B,2\n1,ABCDEFGHIJ,C,3\n1,ABCDEFGHIJ ,D,4\n",
         {{"1|ABCDEFGXIJ", {"B@2"}}, {"1|ABCDEFGHIJ", {"A@1", "C@3", "D@4"}}},
         2,
         4},
        {"no line end at the end", false, "301,A,1\n302,B,2", {{"302", {"B@2"}}, {"301", {"A@1"}}}, 2, 2},
        {"lone CRs", false, "301,A,1\r302,B,2\r", {{"302", {"B@2"}}, {"301", {"A@1"}}}, 2, 2},
        {"CR LF", false, "301,A,1\r\n302,B,2\r\n\r\n", {{"302", {"B@2"}}, {"301", {"A@1"}}}, 2, 2},
        {"a last group with a blank first word and a line end is kept",
         false,
         "301,A,1\n ,B,2\n",
         {{"", {"B@2"}}, {"301", {"A@1"}}},
         2,
         2},
        {"a last group with a blank first word that the end cuts off is dropped",
         false,
         "301,A,1\n301,C,3\n ,B,2",
         {{"", {}}, {"301", {"A@1", "C@3"}}},
         1,
         2},
        {"a short last group with a blank first word is dropped", false, "301,A,1\n ,B", {{"301", {"A@1"}}}, 1, 1},
        {"a short last group keeps its centre", false, "301,A,1\n302,B", {{"302", {"B@"}}, {"301", {"A@1"}}}, 2, 2},
        {"NUL bytes end keys and words",
         false,
         std::string("30\0a,A\0x,1\n30\0b,B,2\n301,C,3\n", 28),
         {{"301", {"C@3"}}, {"30", {"A@1", "B@2"}}},
         2,
         3},
        {"words that cross blocks",
         false,
         "3," + wide + ",1\n" + wide + ",A,1\n" + wide + "  ,B,2\n301," + std::string(70, ' ') + "C,3\n",
         {{wide, {"A@1", "B@2"}}, {"3", {wide + "@1"}}, {"301", {"C@3"}}},
         3,
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStore();
        WriteFile(c.postal ? "distancezipctr.txt" : "distancecityctr.txt", c.file);
        c.postal ? LoadPostalDistances() : LoadCityDistances();
        // The cast gives both branches of the conditional one type, so either table is checked
        // through the same reference.
        const CentroidMap& map = c.postal ? static_cast<const CentroidMap&>(ThePostalDistanceMap) : TheCityDistanceMap;
        EXPECT_EQ(map.KeyCount(), c.keys);
        // Both counts are known straight after loading, before any centre's pairs are asked for.
        EXPECT_EQ(map.RowCount(), c.pairs);
        // A list taken before other centres are read still reads its pairs afterwards.
        const auto first = map.Find(c.lookups.front().first);
        // Keys are asked first in table order, then in reverse, so every centre is read both
        // before and after the others.
        for (const auto& [key, pairs] : c.lookups) EXPECT_EQ(PairsOf(map, key), pairs) << "key " << key;
        for (auto it = c.lookups.rbegin(); it != c.lookups.rend(); ++it) {
            EXPECT_EQ(PairsOf(map, it->first), it->second) << "key " << it->first << ", asked again";
            // Contains must agree with Find, and it is false for the keys that only differ by a
            // trailing blank or by case.
            EXPECT_EQ(map.Contains(it->first), !it->second.empty()) << "key " << it->first;
        }
        Pairs firstPairs;
        for (const DistancePair& p : first) firstPairs.push_back(S(p.locationId) + "@" + S(p.distance));
        // The list taken before any other lookup still gives its pairs after every other centre
        // has been read.
        EXPECT_EQ(firstPairs, c.lookups.front().second);
        EXPECT_EQ(map.KeyCount(), c.keys);
        // Reading centres on demand adds no keys or pairs.
        EXPECT_EQ(map.RowCount(), c.pairs);
    }
}

TEST_F(CentroidLoadersTest, MissingWordShiftsTheFollowingGroups) {
    WriteFile("distancecityctr.txt", "301,A\r\n301,B,2\r\n");
    LoadCityDistances();
    // The words 301 A 301 B 2 group as (301,A,301) and (B,2,): 301 gets A@301, and B becomes a
    // centre whose pair has an empty distance.
    EXPECT_EQ(PairsOf(TheCityDistanceMap, "301"), (std::vector<std::string>{"A@301"}));
    EXPECT_EQ(PairsOf(TheCityDistanceMap, "B"), (std::vector<std::string>{"2@"}));
}

TEST_F(CentroidLoadersTest, MissingTableLeavesOnlyItsMapEmpty) {
    WriteFile("distancezipctr.txt", "1,02134,A,1\r\n");
    WriteFile("distancecityctr.txt", "301,A,1\r\n");
    {
        // The wx log is silenced only around the load of the missing state table.
        wxLogNull quiet;
        LoadStateDistances();
    }
    LoadPostalDistances();
    LoadCityDistances();
    EXPECT_EQ(TheStateDistanceMap.KeyCount(), 0u);
    EXPECT_EQ(ThePostalDistanceMap.KeyCount(), 1u);
    // Only the state map is empty; the other two load as usual.
    EXPECT_EQ(TheCityDistanceMap.KeyCount(), 1u);
}

TEST_F(CentroidLoadersTest, ATableThatCannotBeHeldIsDroppedAndSaidWhileAMissingOneCountsAsLoaded) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool loaded;
        const char* log;     // in the error log
        const char* stderr;  // on the standard error stream
    } cases[] = {
        {"missing", [](const std::filesystem::path&) {}, true, "can't open file 'distancezipctr.txt'", ""},
        {"a directory", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, true,
         "can't open file 'distancezipctr.txt'", ""},
        {"empty", [](const std::filesystem::path& f) { std::ofstream{f}; }, true, "", ""},
        // 4 GiB and one byte, sparse: more than a 32-bit offset reaches.
        {"beyond the text space",
         [](const std::filesystem::path& f) {
             std::ofstream{f};
             // resize_file gives an empty file a length of 4294967297 bytes.
             std::filesystem::resize_file(f, (uint64_t{1} << 32) + 1);
         },
         false, "", "Error:  Not enough memory to read distancezipctr.txt; it is read again when it is next needed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.make(m_dir / "distancezipctr.txt");
        testing::internal::CaptureStderr();
        LoadPostalDistances();
        const std::string errors = testing::internal::GetCapturedStderr();
        // Missing, a directory and empty all count as loaded with no rows; only the oversized file
        // is left unloaded.
        EXPECT_EQ(ThePostalDistanceMap.Loaded(), c.loaded);
        EXPECT_EQ(ThePostalDistanceMap.RowCount(), 0u);
        EXPECT_EQ(ThePostalDistanceMap.KeyCount(), 0u);
        EXPECT_NE(m_log.text.find(c.log), std::string::npos) << m_log.text;
        // Only the end is compared, because the "do not fit" text comes before the final error
        // line.
        EXPECT_TRUE(errors.ends_with(c.stderr)) << errors;
        if (!c.loaded) {
            EXPECT_NE(errors.find("do not fit"), std::string::npos) << errors;
        }

        // Once the file can be read, the next load reads it whole.
        std::filesystem::remove_all(m_dir / "distancezipctr.txt");
        WriteFile("distancezipctr.txt", "1,02134,A,1\r\n1,02134,B,2\r\n");
        // The three cases that count as loaded are not read again and keep no pairs; only the
        // oversized case reads the new file and finds two.
        if (!ThePostalDistanceMap.Loaded()) LoadPostalDistances();
        EXPECT_TRUE(ThePostalDistanceMap.Loaded());
        EXPECT_EQ(PairsOf(ThePostalDistanceMap, "1|02134").size(), c.loaded ? 0u : 2u);
    }
}

TEST_F(CentroidLoadersTest, LocationIndexLeadsToTheLastRecordOfAnId) {
    WriteHotspots(
        "3|d|\r\n"
        "A|first|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\n"
        "B|b|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\n"
        "A|second|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\n");
    LoadLocationFile();
    BuildLocationIndex();
    ASSERT_EQ(LocationRecordHash.size(), 2u);
    // The third record, the later one of A, wins over the first.
    EXPECT_EQ(LocationRecordHash["A"], &AllLocations.records[2]);
    EXPECT_EQ(LocationRecordHash["B"], &AllLocations.records[1]);
    // Subscripting an unknown id yields null and enters the id.
    EXPECT_EQ(LocationRecordHash["C"], nullptr);
    // The lookup of C added a null entry, so the index now holds three ids.
    EXPECT_EQ(LocationRecordHash.size(), 3u);
}

TEST_F(CentroidLoadersTest, LocationIndexBuiltInStepsLeadsWhereAWholeBuildDoes) {
    // Ids that come back, so that the later record of an id must win in every way of building.
    LocationBuilder builder;
    // The ids L0 to L2499 come once, then L0 to L499 again, so records 2500 to 2999 repeat the ids
    // of the first 500.
    for (int i = 0; i < 3000; ++i) builder.Add("L" + std::to_string(i % 2500));
    builder.Store();
    const auto expectIndexOfAllLocations = [](const char* how) {
        SCOPED_TRACE(how);
        const auto& records = AllLocations.records;
        ASSERT_EQ(LocationRecordHash.size(), 2500u);
        for (size_t i = 0; i < records.size(); ++i) {
            // For i below 500 the later copy must win: record 3 (L3) must lead to record 2503.
            const size_t last = i < 500 ? i + 2500 : i;
            const LocationRecord* const* found = LocationRecordHash.Find(records[i].id);
            ASSERT_NE(found, nullptr) << records[i].id;
            ASSERT_EQ(*found, &records[last]) << records[i].id;
        }
    };

    size_t steps = 0;
    // Each step gets a fresh budget of 7, and a step returns true once the index is complete.
    for (size_t work = 7;; work = 7) {
        ++steps;
        if (BuildLocationIndexStep(work)) break;
        // Bounds the loop, so a step that never reports completion fails the test instead of
        // running on.
        ASSERT_LT(steps, 100000u);
    }
    // More than 428 steps (3000 / 7) are required, so a step cannot index far beyond its budget.
    EXPECT_GT(steps, 3000u / 7);
    expectIndexOfAllLocations("in steps");
    // A whole build on a finished index must leave the same result.
    BuildLocationIndex();
    expectIndexOfAllLocations("whole build after the steps");

    // A whole build finishes what steps began.
    ForgetLocationIndex();
    for (int i = 0; i < 50; ++i) {
        size_t work = 7;
        // Fifty steps of 7 leave the index part-built before the whole build.
        BuildLocationIndexStep(work);
    }
    BuildLocationIndex();
    expectIndexOfAllLocations("whole build after some steps");

    // Records that moved are entered again where they now stand.
    auto moved = AllLocations.records;
    // Copying the records and moving the copy back puts them at new addresses, so every index
    // entry must be entered again.
    AllLocations.records = std::move(moved);
    BuildLocationIndex();
    expectIndexOfAllLocations("records moved");

    // New locations replace the index.
    for (int i = 0; i < 3000; ++i) builder.Add("L" + std::to_string(i % 2500));
    builder.Store();
    size_t none = 0;
    // After new locations are stored, a step with a budget of 0 does not report the index
    // complete.
    EXPECT_FALSE(BuildLocationIndexStep(none));
    BuildLocationIndex();
    expectIndexOfAllLocations("new locations");
}

}  // namespace
