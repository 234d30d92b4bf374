// The radius searches over centroid lists: centre keys, the radius, the filters and the order.
#include "radius_search.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "centroid_loaders.h"
#include "location_builder.h"
#include "tables.h"

namespace {

// Each test starts from four stored locations and adds distance lists per centre, so results
// depend only on the lists a test adds and on the search arguments.
class RadiusSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is reset before adding so that locations and distance maps from a previous
        // test cannot appear in results.
        ResetStore();
        // id, location type, provider, payment
        Add("A", "3", "12", "2");
        // B's provider "012" differs from A's "12" only as text, so a provider filter can tell
        // them apart.
        Add("B", "3", "012", "1");
        Add("C", "ab", "7", "0");
        // D's empty payment, like C's "0" and A's "2", survives freeOnly; only B's "1" is dropped.
        Add("D", "4", "7", "");
        m_builder.Store();
        BuildLocationIndex();
    }
    void TearDown() override { ResetStore(); }

    void Add(const char* id, const char* type, const char* provider, const char* payment) {
        LocationRecord& record = m_builder.Add(id);
        record.locationTypeId = m_builder.Keep(type);
        record.providerId = m_builder.Keep(provider);
        record.paymentCode = m_builder.Keep(payment);
    }
    void City(const char* city, const char* id, const char* distance) {
        TheCityDistanceMap.AddDistance(m_builder.Keep(city), m_builder.Keep(id), m_builder.Keep(distance));
    }
    // Only the first count entries are read, since records can hold more pointers than the current
    // result count.
    static std::vector<std::string> ResultIds() {
        std::vector<std::string> ids;
        for (int32_t i = 0; i < SearchResults.count; ++i) ids.emplace_back(SearchResults.records[i]->id);
        return ids;
    }
    static std::string DistanceOf(const char* id) {
        const Text* distance = LocationDistanceHash.Find(id);
        return distance == nullptr ? "<none>" : *distance;
    }

    LocationBuilder m_builder;
};

TEST_F(RadiusSearchTest, PostalCentreKeyJoinsCountryAndCodeExactly) {
    ThePostalDistanceMap.AddDistance(m_builder.Keep("1"), m_builder.Keep("021"), m_builder.Keep("A"),
                                     m_builder.Keep("1"));
    ThePostalDistanceMap.AddDistance(m_builder.Keep("2"), m_builder.Keep("K1A"), m_builder.Keep("C"),
                                     m_builder.Keep("1"));
    EXPECT_TRUE(SearchPostalRadius("1", "021", "5", AnyId, AnyId, false));
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"A"}));

    // An unknown centre changes nothing, not even the previous results.
    EXPECT_FALSE(SearchPostalRadius("2", "k1a", "5", AnyId, AnyId, false));
    // Centre keys match exactly: "21" misses "021" because the leading zero counts, and "k1a"
    // misses "K1A" because case counts.
    EXPECT_FALSE(SearchPostalRadius("1", "21", "5", AnyId, AnyId, false));
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"A"}));
    // A failed search leaves the match buffer empty, as well as leaving the old results in place.
    EXPECT_TRUE(MatchBuffer.records.empty());
    EXPECT_TRUE(SearchPostalRadius("2", "K1A", "5", AnyId, AnyId, false));
}

TEST_F(RadiusSearchTest, RadiusBoundAndNumberReadings) {
    const struct {
        const char* distance;
        const char* radius;
        bool kept;
    } cases[] = {
        {"5", "5", true},     {"5.0", "5", true},       {"5.01", "5", false}, {"4.99 ", " 5", true},
        {"miles", "0", true}, {"", "", true},           {"0.1", "", false},   {"1e1", "10", true},
        {"-2", "0", true},    {"10", "5 miles", false}, {"3", "5.", true},
    };
    for (const auto& c : cases) {
        // The map is cleared each round so that location A has exactly one distance entry.
        TheCityDistanceMap = {};
        City("301", "A", c.distance);
        // Distance and radius are read as numbers. "4.99 " against " 5" is kept, so surrounding
        // spaces are tolerated. Text without digits, such as "miles" or "", reads as 0, so 0
        // within 0 is kept. "0.1" against an empty radius of 0 is dropped. "1e1" reads as 10, and
        // "5 miles" reads as 5.
        EXPECT_EQ(SearchCityRadius("301", c.radius, AnyId, AnyId, false), c.kept)
            << "distance '" << c.distance << "', radius '" << c.radius << "'";
        EXPECT_EQ(SearchResults.count, c.kept ? 1 : 0);
    }
}

TEST_F(RadiusSearchTest, FiltersCompareIdsAsTextAndFreeOnlyDropsOnlyPay) {
    // Every location is at distance 1, well inside radius 5, so only the filters decide what is
    // kept.
    for (const char* id : {"A", "B", "C", "D"}) City("301", id, "1");
    const struct {
        const char* type;
        const char* provider;
        bool freeOnly;
        std::vector<std::string> ids;
    } cases[] = {
        {AnyId, AnyId, false, {"A", "B", "C", "D"}},
        {AnyId, "12", false, {"A"}},  // 012 is not 12 as text
        {AnyId, "012", false, {"B"}},
        {"AB", AnyId, false, {"C"}},  // ignoring case
        {"03", AnyId, false, {}},
        {AnyId, AnyId, true, {"A", "C", "D"}},
        {"3", AnyId, true, {"A"}},
    };
    for (const auto& c : cases) {
        const bool found = SearchCityRadius("301", "5", c.type, c.provider, c.freeOnly);
        EXPECT_EQ(found, !c.ids.empty());
        EXPECT_EQ(ResultIds(), c.ids) << "type " << c.type << ", provider " << c.provider;
    }
}

TEST_F(RadiusSearchTest, KeepsListOrderRecordsDistancesAndSkipsUnknownIds) {
    City("9", "B", "2.5");
    City("9", "Z", "0.1");  // no such location
    City("9", "A", "0.4");
    City("9", "C", "7");    // beyond the radius
    City("9", "B", "1.5");  // B again: listed twice, the later distance stays
    ASSERT_TRUE(SearchCityRadius("9", "3", AnyId, AnyId, false));
    // Results follow the list order, so B appears twice. Z is skipped because no such location is
    // stored, and C is skipped because 7 exceeds 3.
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"B", "A", "B"}));
    // The later entry for B, 1.5, overwrites the earlier 2.5.
    EXPECT_EQ(DistanceOf("B"), "1.5");
    EXPECT_EQ(DistanceOf("A"), "0.4");
    EXPECT_EQ(DistanceOf("C"), "<none>");
    EXPECT_EQ(DistanceOf("Z"), "<none>");
    EXPECT_TRUE(MatchBuffer.records.empty());
}

TEST_F(RadiusSearchTest, CentreWithNothingWithinEmptiesResultsAndKeepsDistances) {
    City("1", "A", "1");
    City("2", "A", "9");
    City("2", "D", "8");
    ASSERT_TRUE(SearchCityRadius("1", "5", AnyId, AnyId, false));
    const size_t distances = LocationDistanceHash.size();
    // Centre 2's locations are at 9 and 8, both beyond 5, so nothing is added. The distances from
    // the first search remain, including A's "1" rather than "9".
    EXPECT_FALSE(SearchCityRadius("2", "5", AnyId, AnyId, false));
    EXPECT_EQ(SearchResults.count, 0);
    EXPECT_EQ(LocationDistanceHash.size(), distances);
    EXPECT_EQ(DistanceOf("A"), "1");
}

TEST_F(RadiusSearchTest, StateSearchUsesTheStateMap) {
    TheStateDistanceMap.AddDistance(m_builder.Keep("40"), m_builder.Keep("D"), m_builder.Keep("12"));
    City("40", "A", "1");
    // The city entry under the same key "40" is ignored here; only the state map supplies D.
    EXPECT_TRUE(SearchStateRadius("40", "25", AnyId, AnyId, false));
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"D"}));
    EXPECT_FALSE(SearchStateRadius("41", "25", AnyId, AnyId, false));
}

}  // namespace
