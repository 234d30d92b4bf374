// The text space: what a text reference reads, and what happens where the space ends.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "big_allocator.h"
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

constexpr size_t MiB = size_t{1} << 20;

// The bytes of address space that the process holds.
size_t AddressSpaceInUse() {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// In a process whose space is not reserved yet: sets an address-space limit, then makes buffers of
// the sizes that a start-up and the later distance tables take, with texts between them, and
// takes the limit away around them. What went wrong, one a line; empty when everything held.
std::string LoadUnderALimit() {
    if (text_space::size != 1) return "the space was reserved before the limit was set\n";
    const size_t limit = AddressSpaceInUse() + 512 * MiB;
    const rlimit rl{limit, limit};
    if (::setrlimit(RLIMIT_AS, &rl) != 0) return "no limit could be set\n";
    const size_t inUseBefore = AddressSpaceInUse();

    std::string problems;
    const auto problem = [&problems](const std::string& what) { problems += what + "\n"; };
    const TextRef early(StoreText("stored before the loads"));
    struct Load {
        size_t bytes;
        char fill;
    };
    const Load loads[] = {{1000, 'p'}, {3 * MiB, 'h'}, {40 * MiB, 'z'}, {7 * MiB, 'c'}, {100, 's'}};
    std::vector<std::pair<const char*, Load>> held;
    size_t total = 0;
    for (const Load& load : loads) {
        char* buffer = AllocateTextBuffer(load.bytes);
        if (buffer == nullptr) {
            problem("no buffer of " + std::to_string(load.bytes) + " bytes");
            continue;
        }
        std::memset(buffer, load.fill, load.bytes);
        held.emplace_back(buffer, load);
        total += load.bytes;
        // What it holds and a few huge pages to spare, never a share of what the limit leaves.
        if (text_space::size > total + 16 * MiB) {
            problem("the space spans " + std::to_string(text_space::size / MiB) + " MiB for " +
                    std::to_string(total / MiB) + " MiB of texts");
        }
    }
    const auto textsStayed = [&] {
        for (const auto& [buffer, load] : held) {
            if (!InTextSpace(buffer) || !InTextSpace(buffer + load.bytes - 1))
                problem("a buffer lies outside the space");
            if (std::string_view(buffer, load.bytes).find_first_not_of(load.fill) != std::string_view::npos)
                problem("a buffer changed");
        }
        if (S(early) != "stored before the loads") problem("the first text changed");
    };
    textsStayed();

    // The rest of the limit is left to the rest of the program: it maps in one piece.
    const size_t rest = limit - inUseBefore - total - 24 * MiB;
    void* others = ::mmap(nullptr, rest, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (others == MAP_FAILED) return problems + "the limit less the texts does not map\n";
    ::munmap(others, rest);

    // With little left, the big allocations take only what leaves the rest of the program its room;
    // what was stored stays.
    const size_t taken = limit - AddressSpaceInUse() - RoomLeftUnderAddressLimit - 32 * MiB;
    others = ::mmap(nullptr, taken, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (others == MAP_FAILED) return problems + "the limit less the room does not map\n";
    if (void* big = AllocateBigArray(48 * MiB)) {
        problem("an array took the room left to the rest of the program");
        FreeBigArray(big);
    }
    if (AllocateTextBuffer(48 * MiB) != nullptr) problem("a buffer took the room left to the rest of the program");
    textsStayed();
    if (AllocateTextBuffer(8 * MiB) == nullptr) problem("no buffer that leaves the room");
    void* array = AllocateBigArray(8 * MiB);
    if (array == nullptr) problem("no array that leaves the room");
    FreeBigArray(array);
    // Once room comes free, the space grows again.
    ::munmap(others, taken);
    const char* again = AllocateTextBuffer(64 * MiB);
    if (again == nullptr || !InTextSpace(again + 64 * MiB - 1)) problem("the space did not grow once room came free");
    textsStayed();
    return problems;
}

// Under an address-space limit every reserved byte is one that the windows and the toolkit's
// threads cannot have: the space takes what its texts need and grows in place as more come, and
// the big allocations leave the rest of the program its room.
TEST_F(TextSpaceTest, UnderAnAddressSpaceLimitTheSpaceTakesWhatItsTextsNeed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#endif
    // The space is reserved once per process: the test program starts again for a fresh one.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problems = LoadUnderALimit();
            std::fputs(problems.c_str(), stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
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
