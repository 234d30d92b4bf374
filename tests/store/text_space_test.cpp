// The text space: what a text reference reads, and what happens where the space ends.
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "centroid_loaders.h"
#include "hotspot_reader.h"
#include "test_dir.h"
#include "text_pool.h"

namespace {

// A text becomes a reference only where the code says so: one from outside the space is copied
// into it for the rest of the run.
static_assert(!std::is_convertible_v<Text, TextRef>);
static_assert(std::is_constructible_v<TextRef, Text>);

class TextSpaceTest : public StoreTest {
protected:
    void TearDown() override {
        SetTextSpaceLimitForTesting(0);
        StoreTest::TearDown();
    }
};

TEST_F(TextSpaceTest, ReferencesReadTheirTextAndCopyOnlyTextsFromElsewhere) {
    const Text stored = StoreText("stored");
    const TextRef inSpace(stored);
    EXPECT_EQ(Text(inSpace), stored);  // no copy
    EXPECT_EQ(TextRef::AtOffset(inSpace.Offset()).Offset(), inSpace.Offset());

    std::string transient = "transient";
    const TextRef copied(transient.c_str());
    transient.assign("changed!!");
    EXPECT_NE(Text(copied), transient.c_str());
    EXPECT_EQ(S(copied), "transient");
    EXPECT_TRUE(InTextSpace(copied));

    for (const TextRef empty : {TextRef(), TextRef(nullptr), TextRef(""), TextRef(std::string().c_str())}) {
        EXPECT_EQ(empty.Offset(), 0u);
        EXPECT_EQ(S(empty), "");
    }
    // A copy of a text ends at its first NUL, as the text itself reads.
    EXPECT_EQ(S(StoreText(std::string_view("ab\0cd", 5))), "ab");

    // A named copy is a new text each time; a reference to a stored text is that text.
    const TextRef first = TextRef::Copy("literal");
    const TextRef second = TextRef::Copy("literal");
    EXPECT_NE(first.Offset(), second.Offset());
    EXPECT_EQ(S(first), "literal");
    EXPECT_EQ(S(second), "literal");
    EXPECT_EQ(TextRef(Text(first)).Offset(), first.Offset());
    EXPECT_EQ(TextRef::Copy("").Offset(), 0u);
}

// The program loads once; tests and tools reset the store and load other data, after which a
// reference kept from before would read whatever the new data put at its offset.
TEST_F(TextSpaceTest, AReferenceKeptAcrossAResetIsCaughtInCheckedBuilds) {
    WriteHotspots("1|d|\r\nA|Cafe Alpha|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\n");
    LoadLocationFile();
    ASSERT_EQ(AllLocations.Count(), 1);
    const TextRef kept = AllLocations.records[0].name;
    ASSERT_EQ(S(kept), "Cafe Alpha");
    ResetStore();
    WriteHotspots("1|d|\r\nA|Bakery Zeta|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\n");
    LoadLocationFile();
    ASSERT_EQ(AllLocations.Count(), 1);
    EXPECT_EQ(S(AllLocations.records[0].name), "Bakery Zeta");
    if (!TextChecks) GTEST_SKIP() << "only checked builds (debug, sanitizer) tell dead texts by their offset";
    EXPECT_DEATH(S(kept), "was read after the text pool that held its text was released");
    // So is one from further back, and texts stored since read as they should.
    const TextRef again = AllLocations.records[0].name;
    ResetStore();
    EXPECT_DEATH(S(again), "was read after the text pool");
    EXPECT_EQ(S(TextRef::Copy("after")), "after");
}

TEST_F(TextSpaceTest, BufferThatEndsAtTheLimitFitsAndOneByteMoreDoesNot) {
    SetTextSpaceLimitForTesting(1 << 20);
    const size_t largest = LargestTextBufferForTesting();
    ASSERT_GT(largest, 1u << 19);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AllocateTextBuffer(largest + 1), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("do not fit"), std::string::npos);
    char* buffer = AllocateTextBuffer(largest);
    ASSERT_NE(buffer, nullptr);
    buffer[largest - 1] = '\0';
    EXPECT_LT(TextRef(buffer + largest - 1).Offset(), 1u << 20);
    // Freeing the last buffer gives its room back.
    FreeTextBuffer(buffer);
    EXPECT_EQ(LargestTextBufferForTesting(), largest);
}

TEST_F(TextSpaceTest, CopiesFillTheSpaceToItsEndThenThrow) {
    SetTextSpaceLimitForTesting(64 << 10);
    std::vector<std::pair<TextRef, std::string>> kept;
    try {
        for (int i = 0;; ++i) {
            const std::string text = "text " + std::to_string(i) + std::string(90, 'x');
            kept.emplace_back(TextRef(StoreText(text)), text);
        }
    } catch (const std::bad_alloc&) {
    }
    ASSERT_GT(kept.size(), 100u);
    for (const auto& [ref, text] : kept) ASSERT_EQ(S(ref), text);
    EXPECT_LE(kept.back().first.Offset() + kept.back().second.size() + 1, size_t{64} << 10);
    // Then the last bytes, with the shortest texts there are.
    try {
        for (;;) StoreText("x");
    } catch (const std::bad_alloc&) {
    }
    // An index that cannot copy a new key stays as it was.
    CityNameHash.Assign(kept[0].first, "first");
    EXPECT_THROW(CityNameHash["a key that no longer fits anywhere"], std::bad_alloc);
    EXPECT_EQ(CityNameHash.size(), 1u);
    EXPECT_EQ(CityNameHash.Find("a key that no longer fits anywhere"), nullptr);
    EXPECT_EQ(S(CityNameHash[kept[0].second]), "first");
    // A reset of the store gives the room back.
    ResetStore();
    EXPECT_EQ(S(StoreText("again")), "again");
}

TEST_F(TextSpaceTest, DataBeyondTheSpaceIsReportedAndWhatWasStoredStays) {
    // A database and a centroid table that together need more than the space holds: the one that
    // does not fit stores nothing and says why, and the program goes on with the other.
    SetTextSpaceLimitForTesting(1 << 20);
    std::string records;
    for (int i = 0; records.size() < 600000; ++i) {
        records += "L" + std::to_string(i) + "|Cafe|3|1|1 Main St||301|40|1|02134|m|7|Free|ssid|2|2|\r\n";
    }
    WriteHotspots("9000|d|\r\n" + records);
    std::string centroids;
    while (centroids.size() < 600000) centroids += "301,L1,0.5\r\n";
    WriteFile("distancecityctr.txt", centroids);

    LoadLocationFile();
    const int32_t locations = AllLocations.Count();
    EXPECT_GT(locations, 5000);
    testing::internal::CaptureStderr();
    {
        wxLogNull quiet;
        LoadCityDistances();
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("do not fit in the 1 MiB"), std::string::npos);
    EXPECT_EQ(TheCityDistanceMap.KeyCount(), 0u);
    EXPECT_EQ(AllLocations.Count(), locations);
    EXPECT_EQ(S(AllLocations.records[0].name), "Cafe");

    // A database bigger than the whole space is not read at all.
    ResetStore();
    WriteHotspots("9000|d|\r\n" + records + records);
    testing::internal::CaptureStderr();
    LoadLocationFile();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("do not fit in the 1 MiB"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Error:  Failed to malloc ptr.\n"), std::string::npos) << errors;
    EXPECT_EQ(AllLocations.Count(), 0);
    EXPECT_EQ(HotspotCount, 0);

    // With the full space the same files load.
    SetTextSpaceLimitForTesting(0);
    LoadLocationFile();
    LoadCityDistances();
    EXPECT_EQ(AllLocations.Count(), 2 * locations);  // the second half repeats the first's ids
    EXPECT_EQ(TheCityDistanceMap.KeyCount(), 1u);
}

TEST_F(TextSpaceTest, ResetStoreEmptiesEveryTableAndTheSameFilesLoadAgain) {
    WriteHotspots("3|d|\r\nA|n|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\nB|n|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\n");
    WriteFile("distancecityctr.txt", "301,A,1\r\n301,B,2\r\n");
    const auto load = [] {
        LoadLocationFile();
        LoadCityDistances();
        BuildLocationIndex();
        LocationDistanceHash["A"] = "1";
        CityNameHash["301"] = "Boston";
    };
    load();
    ResetStore();
    EXPECT_EQ(HotspotCount, 0);
    EXPECT_EQ(S(DataDateText), "");
    EXPECT_EQ(AllLocations.Count(), 0);
    EXPECT_EQ(TheLocationProviderMap.KeyCount(), 0u);
    EXPECT_EQ(TheLocationProviderMap.RowCount(), 0u);
    EXPECT_EQ(TheCityDistanceMap.KeyCount(), 0u);
    EXPECT_EQ(LocationRecordHash.size(), 0u);
    EXPECT_EQ(LocationDistanceHash.size(), 0u);
    EXPECT_EQ(CityNameHash.size(), 0u);
    EXPECT_TRUE(TheLocationProviderMap.Find("A").empty());
    load();
    EXPECT_EQ(AllLocations.Count(), 2);
    EXPECT_EQ(TheLocationProviderMap.Find("B").size(), 1u);
    EXPECT_EQ(TheCityDistanceMap.Find("301").size(), 2u);
    EXPECT_EQ(*LocationRecordHash.Find("B"), &AllLocations.records[1]);
    EXPECT_EQ(S(CityNameHash["301"]), "Boston");
}

}  // namespace
