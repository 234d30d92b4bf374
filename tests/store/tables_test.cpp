// The store's maps and indexes.
#include <array>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

#include <wx/log.h>

#include "centroid_loaders.h"
#include "failing_allocations.h"
#include "hotspot_reader.h"
#include "lookup_loaders.h"
#include "name_indexes.h"
#include "test_dir.h"

namespace {

using TablesTest = StoreTest;

// operator[] on a missing key adds it with an empty value; keys match only exactly, so a trailing
// blank or other case makes four distinct keys, and Find on the prefix "ab" returns null without
// adding one.
TEST_F(TablesTest, IndexSubscriptInsertsTheEmptyValue) {
    EXPECT_EQ(S(CityNameHash["301"]), "");
    EXPECT_EQ(CityNameHash.size(), 1u);
    CityNameHash["301"] = "Boston";
    CityNameHash["301 "] = "Other";
    CityNameHash["abc"] = "lower";
    CityNameHash["ABC"] = "upper";
    EXPECT_EQ(S(CityNameHash["301"]), "Boston");
    EXPECT_EQ(S(CityNameHash["abc"]), "lower");
    EXPECT_EQ(S(CityNameHash["ABC"]), "upper");
    EXPECT_EQ(CityNameHash.size(), 4u);
    EXPECT_EQ(CityNameHash.Find("ab"), nullptr);
}

// The key string dies before 5000 more insertions make the table grow, so the lookup succeeds only
// if the index copied the key.
TEST_F(TablesTest, IndexKeepsItsOwnCopyOfSubscriptKeys) {
    {
        std::string key = "transient";
        StateNameHash[key] = "kept";
    }
    for (int i = 0; i < 5000; ++i) StateNameHash[std::to_string(i)] = "n";
    ASSERT_NE(StateNameHash.Find("transient"), nullptr);
    EXPECT_EQ(S(*StateNameHash.Find("transient")), "kept");
}

// Both identical rows for A are kept; all-empty arguments come back as empty texts, not null,
// which S would print as "<null>". Lookups are case-sensitive.
TEST_F(TablesTest, ProviderRowsKeepArrivalOrderAndDuplicates) {
    TheLocationProviderMap.AddProvider("A", "", "", "", "", "");
    TheLocationProviderMap.AddProvider("B", "1", "s", "2", "1", "p");
    TheLocationProviderMap.AddProvider("A", "", "", "", "", "");
    const auto rows = TheLocationProviderMap.Find("A").ToVector();
    ASSERT_EQ(rows.size(), 2u);
    for (const ProviderRow& row : rows) {
        for (Text item : row) EXPECT_EQ(S(item), "");
    }
    EXPECT_TRUE(TheLocationProviderMap.Find("a").empty());
    EXPECT_TRUE(TheLocationProviderMap.Find("C").empty());
}

TEST_F(TablesTest, DistanceMapsStoreRepeatedPairs) {
    TheCityDistanceMap.AddDistance("301", "A", "1.5");
    TheCityDistanceMap.AddDistance("301", "A", "1.5");
    ThePostalDistanceMap.AddDistance("1", "021", "A", "2");
    EXPECT_EQ(TheCityDistanceMap.Find("301").size(), 2u);
    EXPECT_EQ(ThePostalDistanceMap.Find("1|021").size(), 1u);
    // CentreKey joins country id and postal code with "|", the same key Find takes.
    EXPECT_EQ(PostalDistanceMap::CentreKey("1", "021"), "1|021");
}

TEST_F(TablesTest, DistancePairsAddedAfterALookupJoinTheirCentreInOrder) {
    // Renders a centre's pairs as id@distance in stored order.
    const auto pairsOf = [](const std::string& key) {
        std::vector<std::string> out;
        for (const DistancePair& p : TheCityDistanceMap.Find(key)) out.push_back(S(p.locationId) + "@" + S(p.distance));
        return out;
    };
    TheCityDistanceMap.AddDistance("301", "A", "1");
    TheCityDistanceMap.AddDistance("302", "B", "2");
    EXPECT_EQ(pairsOf("301"), (std::vector<std::string>{"A@1"}));
    EXPECT_EQ(pairsOf("302"), (std::vector<std::string>{"B@2"}));
    // 301's pairs no longer end the read pairs when it grows.
    TheCityDistanceMap.AddDistance("301", "C", "3");
    TheCityDistanceMap.AddDistance("303", "D", "4");
    TheCityDistanceMap.AddDistance("301", "E", "5");
    // RowCount counts every pair added, five here, across three centres.
    EXPECT_EQ(TheCityDistanceMap.RowCount(), 5u);
    EXPECT_EQ(pairsOf("301"), (std::vector<std::string>{"A@1", "C@3", "E@5"}));
    EXPECT_EQ(pairsOf("302"), (std::vector<std::string>{"B@2"}));
    EXPECT_EQ(pairsOf("303"), (std::vector<std::string>{"D@4"}));
    // Pairs of the centre read last end the read pairs and are added behind them in place.
    TheCityDistanceMap.AddDistance("303", "F", "6");
    EXPECT_EQ(pairsOf("303"), (std::vector<std::string>{"D@4", "F@6"}));
    EXPECT_EQ(pairsOf("301"), (std::vector<std::string>{"A@1", "C@3", "E@5"}));
    EXPECT_EQ(TheCityDistanceMap.KeyCount(), 3u);
}

TEST_F(TablesTest, MapKeysDifferingByCaseOrABlankStayApart) {
    // Keys differing only by a leading or trailing blank, a tab or letter case must each get their
    // own entry in all three structures.
    const std::vector<std::string> keys = {"301", "301 ", " 301", "abc", "ABC", "Abc", "abc\t"};
    for (size_t i = 0; i < keys.size(); ++i) {
        TheCityDistanceMap.AddDistance(keys[i].c_str(), std::to_string(i).c_str(), "1");
        TheLocationProviderMap.AddProvider(keys[i].c_str(), std::to_string(i).c_str(), "s", "2", "1", "p");
        CityNameHash.Assign(keys[i].c_str(), keys[i].c_str());
    }
    EXPECT_EQ(TheCityDistanceMap.KeyCount(), keys.size());
    EXPECT_EQ(TheLocationProviderMap.KeyCount(), keys.size());
    EXPECT_EQ(CityNameHash.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        const auto pairs = TheCityDistanceMap.Find(keys[i]).ToVector();
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(S(pairs[0].locationId), std::to_string(i));
        const auto rows = TheLocationProviderMap.Find(keys[i]).ToVector();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(S(rows[0][RowProviderId]), std::to_string(i));
        EXPECT_EQ(S(CityNameHash[keys[i]]), keys[i]);
    }
    // Neither a prefix nor a longer form of an existing key matches.
    EXPECT_TRUE(TheCityDistanceMap.Find("30").empty());
    EXPECT_TRUE(TheCityDistanceMap.Find("3011").empty());
}

TEST_F(TablesTest, RepeatedPairsAreAllKeptInOrderAlsoWhenTheirCentreComesBack) {
    // Lines of a centre that stand apart in the file, a repeated line among them.
    const std::vector<std::pair<std::string, std::string>> lines = {{"1", "A"}, {"1", "A"}, {"2", "B"}, {"1", "C"},
                                                                    {"3", "D"}, {"2", "B"}, {"1", "A"}};
    // The centre text doubles as the distance, and only ids are read; centre 1 receives A, A, C
    // and A in that order, so its ids read "AACA".
    for (const auto& [centre, location] : lines) {
        ThePostalDistanceMap.AddDistance("9", centre.c_str(), location.c_str(), centre.c_str());
    }
    const auto ids = [](const std::string& key) {
        std::string out;
        for (const DistancePair& p : ThePostalDistanceMap.Find(key)) out += S(p.locationId);
        return out;
    };
    EXPECT_EQ(ids("9|1"), "AACA");
    EXPECT_EQ(ids("9|2"), "BB");
    EXPECT_EQ(ids("9|3"), "D");
    EXPECT_EQ(ThePostalDistanceMap.KeyCount(), 3u);
    EXPECT_EQ(ThePostalDistanceMap.RowCount(), lines.size());
}

TEST_F(TablesTest, IndexKeepsEveryKeyThroughItsGrowth) {
    // Enough keys for the table to grow many times, entered one by one and all at once.
    constexpr int Keys = 100000;
    std::vector<std::string> texts;
    // Keys step by 7919: id0, id7919, id15838 and on, so id1 is never entered.
    for (int i = 0; i < Keys; ++i) texts.push_back("id" + std::to_string(i * 7919));
    for (int i = 0; i < Keys; ++i) ProviderNameHash.Assign(texts[static_cast<size_t>(i)].c_str(), "p");
    // 100000 assignments over 50000 distinct keys: indexes i and i + 50000 share a key, the first
    // giving "early" and the second "late".
    StateNameHash.AssignEach(
        Keys, [&](size_t i) { return TextRef(texts[i % (Keys / 2)].c_str()); },
        [&](size_t i) { return i < Keys / 2 ? "early" : "late"; });
    EXPECT_EQ(ProviderNameHash.size(), static_cast<size_t>(Keys));
    EXPECT_EQ(StateNameHash.size(), static_cast<size_t>(Keys / 2));
    for (int i = 0; i < Keys; ++i) {
        const Text* name = ProviderNameHash.Find(texts[static_cast<size_t>(i)]);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(S(*name), "p");
    }
    // A later value of a key replaces the earlier one.
    for (int i = 0; i < Keys / 2; ++i) ASSERT_EQ(S(*StateNameHash.Find(texts[static_cast<size_t>(i)])), "late") << i;
    EXPECT_EQ(ProviderNameHash.Find("id1"), nullptr);
}

TEST_F(TablesTest, KeysEndAtTheirFirstNul) {
    // A text ends at a NUL, so a key read with one behind it is the key before it.
    CityNameHash.Assign("77", "Springfield");
    // The view is seven bytes long but is read only up to its NUL, so it finds "77" and adds no
    // key.
    EXPECT_EQ(S(CityNameHash[std::string_view("77\0junk", 7)]), "Springfield");
    EXPECT_EQ(CityNameHash.size(), 1u);
    TheStateDistanceMap.AddDistance("40", "A", "1");
    EXPECT_EQ(TheStateDistanceMap.Find(std::string_view("40\0", 3)).size(), 1u);
}

TEST(SipHash, MatchesTheAuthorsTestVectors) {
    // Key 00 01 .. 0f; messages 00 01 .. (n - 1): the empty one, and the 15 bytes of the paper's example.
    const HashKey key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    std::string message;
    EXPECT_EQ(SipHash24(key, message), 0x726fdb47dd0e0e31ull);
    // Appends bytes 0 through 14, making the 15-byte message.
    for (int i = 0; i < 15; ++i) message += static_cast<char>(i);
    EXPECT_EQ(SipHash24(key, message), 0xa129ca6149be45e5ull);
}

TEST_F(TablesTest, LookupsAfterALoadAllocateNothing) {
    // The last location id comes back after another: entering its rows links two runs.
    WriteHotspots(
        "3|d|\r\n"
        "A|a|3|1|a||301|40|1|0|m|7|p|one|2|2|\r\n"
        "B|b|3|1|a||301|40|1|0|m|8|p|two|2|2|\r\n"
        "A|a|3|1|a||301|40|1|0|m|9|p|three|2|2|\r\n");
    LoadLocationFile();
    std::array<Text, 4> ssids{};
    size_t rowsOfA = 0, rowsOfB = 0, keys = 0;
    bool threw = false;
    // Allocations from here to Stop are counted; a bad_alloc is caught so it shows as a failed
    // expectation.
    AllocationWatch watch(0);
    try {
        // A's rows come from two runs joined at load, in file order, so the ssids read "one" then
        // "three".
        for (const ProviderRow& row : TheLocationProviderMap.Find("A")) ssids[rowsOfA++ % ssids.size()] = row[RowSsid];
        rowsOfB = TheLocationProviderMap.Find("B").size();
        keys = TheLocationProviderMap.KeyCount();
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    watch.Stop();
    EXPECT_FALSE(threw);
    EXPECT_EQ(watch.Allocations(), 0u);
    ASSERT_EQ(rowsOfA, 2u);
    EXPECT_EQ(S(ssids[0]), "one");
    EXPECT_EQ(S(ssids[1]), "three");
    EXPECT_EQ(rowsOfB, 1u);
    EXPECT_EQ(keys, 2u);
}

TEST_F(TablesTest, RowsThatCannotEnterTheIndexGoAndTheMapStaysWhole) {
    // A map of its own, apart from the global tables; rows added with AddLoadedProvider join the
    // keys only through EnterPending.
    LocationProviderMap map;
    const auto add = [&](const char* id, const char* ssid) {
        const TextRef none;
        map.AddLoadedProvider(TextRef::Copy(id), none, TextRef::Copy(ssid), none, none, none);
    };
    add("A", "one");
    add("B", "two");
    add("A", "three");  // links to A's first run, which takes memory
    {
        const AllocationWatch failing(0);
        // With allocation failing, entering the pending rows throws; the checks below show A's
        // second row is dropped while A and B keep one row each.
        EXPECT_THROW(map.EnterPending(), std::bad_alloc);
    }
    EXPECT_EQ(map.Find("A").size(), 1u);
    EXPECT_EQ(map.Find("B").size(), 1u);
    EXPECT_EQ(map.RowCount(), 2u);
    EXPECT_EQ(map.KeyCount(), 2u);
    // With memory, rows added later join their key.
    add("A", "four");
    map.EnterPending();
    std::vector<std::string> ssids;
    for (const ProviderRow& row : map.Find("A")) ssids.emplace_back(row[RowSsid]);
    // The dropped "three" stays gone, and "four" follows "one".
    EXPECT_EQ(ssids, (std::vector<std::string>{"one", "four"}));
}

TEST_F(TablesTest, StoreGenerationMovesWithEveryResetAndLoadThatReplacesTables) {
    WriteFile("providers.txt", "1|P\r\n7|Seven\r\n");
    WriteFile("location_types.txt", "1|T\r\n3|Cafe\r\n");
    WriteFile("countries.txt", "1|C\r\n1|United States (US)\r\n");
    WriteFile("cities.txt", "1|C\r\n301|40|1|Boston\r\n");
    WriteFile("states.txt", "1|S\r\n40|1|Massachusetts\r\n");
    WriteHotspots("1|d|\r\nA|a|3|1|a||301|40|1|02134|m|7|p|s|2|2|\r\n");
    // The distance files separate fields with commas, the others with "|".
    WriteFile("distancezipctr.txt", "1,02134,A,1\r\n");
    WriteFile("distancecityctr.txt", "301,A,1\r\n");
    WriteFile("distancestatectr.txt", "40,A,1\r\n");
    // Each case runs one loader and states whether the store generation must move: table loads and
    // ResetStore do, index builds and distance loads do not.
    const struct {
        const char* name;
        void (*run)();
        bool moves;
    } cases[] = {
        {"providers", LoadProviders, true},
        {"location types", LoadLocationTypes, true},
        {"countries", LoadCountries, true},
        {"cities", LoadCities, true},
        {"states", LoadStates, true},
        {"hotspots", LoadLocationFile, true},
        {"name indexes", FillNameIndexes, false},
        {"location index", BuildLocationIndex, false},
        {"postal distances", LoadPostalDistances, false},
        {"city distances", LoadCityDistances, false},
        {"state distances", LoadStateDistances, false},
        {"reset", ResetStore, true},
    };
    // The cases run in order on one store, so each later step sees what the earlier ones loaded.
    for (const auto& c : cases) {
        const uint64_t before = StoreGeneration();
        c.run();
        EXPECT_EQ(StoreGeneration() != before, c.moves) << c.name;
    }
}

TEST_F(TablesTest, EmptyStoreBeforeAnyLoad) {
    // StoreTest::SetUp resets the store, so before any load it holds no rows, an empty date,
    // LastIndex -1 and a null country header.
    EXPECT_EQ(HotspotCount, 0);
    EXPECT_EQ(S(DataDateText), "");
    EXPECT_EQ(AllLocations.Count(), 0);
    EXPECT_EQ(AllLocations.LastIndex(), -1);
    EXPECT_EQ(CountryTable.count, 0);
    EXPECT_EQ(CountryTable.header, nullptr);
    EXPECT_EQ(SearchResults.count, 0);
}

}  // namespace
