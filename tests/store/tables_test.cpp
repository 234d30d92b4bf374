// The store's maps and indexes.
#include <gtest/gtest.h>
#include <string>

#include "test_dir.h"

namespace {

using TablesTest = StoreTest;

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

TEST_F(TablesTest, IndexKeepsItsOwnCopyOfSubscriptKeys) {
    {
        std::string key = "transient";
        StateNameHash[key] = "kept";
    }
    for (int i = 0; i < 5000; ++i) StateNameHash[std::to_string(i)] = "n";
    ASSERT_NE(StateNameHash.Find("transient"), nullptr);
    EXPECT_EQ(S(*StateNameHash.Find("transient")), "kept");
}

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
    EXPECT_EQ(PostalDistanceMap::CentreKey("1", "021"), "1|021");
}

TEST_F(TablesTest, EmptyStoreBeforeAnyLoad) {
    EXPECT_EQ(HotspotCount, 0);
    EXPECT_EQ(S(DataDateText), "");
    EXPECT_EQ(AllLocations.Count(), 0);
    EXPECT_EQ(AllLocations.LastIndex(), -1);
    EXPECT_EQ(CountryTable.count, 0);
    EXPECT_EQ(CountryTable.header, nullptr);
    EXPECT_EQ(SearchResults.count, 0);
}

}  // namespace
