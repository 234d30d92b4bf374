// The search run: which steps and centre the criteria choose, the one-time loads with their
// progress, the fall-back to the filter search and the count line.
#include "hotspot_search.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include <wx/log.h>

#include "centroid_loaders.h"
#include "failing_allocations.h"
#include "location_builder.h"
#include "name_indexes.h"
#include "tables.h"
#include "test_dir.h"

namespace {

// Unknown names are ignored, a repeated name keeps its last value, and "free" sets freeOnly
// whatever its value; the other names copy their value into the matching field.
SearchCriteria With(std::initializer_list<std::pair<const char*, const char*>> settings) {
    SearchCriteria c;
    for (const auto& [name, value] : settings) {
        const std::string field = name;
        if (field == "country") c.countryId = value;
        if (field == "state") c.stateId = value;
        if (field == "city") c.cityId = value;
        if (field == "provider") c.providerId = value;
        if (field == "type") c.locationTypeId = value;
        if (field == "postal") c.postalCode = value;
        if (field == "radius") c.radius = value;
        if (field == "free") c.freeOnly = true;
    }
    return c;
}

// The cases show the rules of FilterSteps: a city hides state and country, a state hides country,
// a postal code is trimmed of blanks and dropped when nothing is left, "free" becomes payment "2",
// and steps come in the order country, provider, type, postal code, payment.
TEST(FilterStepsTest, CriteriaChooseStepsInOrder) {
    using Steps = std::vector<std::pair<SearchKey, std::string>>;
    const struct {
        SearchCriteria criteria;
        Steps steps;
    } cases[] = {
        {With({}), {}},
        {With({{"country", "1"}, {"state", "40"}, {"city", "301"}}), {{KeyCity, "301"}}},
        {With({{"country", "1"}, {"state", "40"}}), {{KeyState, "40"}}},
        {With({{"country", "2"}}), {{KeyCountry, "2"}}},
        {With({{"country", ""}}), {{KeyCountry, ""}}},  // an empty id is a value, not "any"
        {With({{"postal", "   "}}), {}},
        {With({{"postal", " \t90 "}}), {{KeyPostalCode, "90"}}},
        {With({{"free", ""}}), {{KeyPayment, "2"}}},
        {With({{"country", "1"}, {"provider", "7"}, {"type", "3"}, {"postal", "K1A "}, {"free", ""}}),
         {{KeyCountry, "1"}, {KeyProvider, "7"}, {KeyLocationType, "3"}, {KeyPostalCode, "K1A"}, {KeyPayment, "2"}}},
    };
    for (const auto& c : cases) {
        Steps steps;
        // Steps are flattened to key and value pairs so that a whole list compares and prints with
        // one EXPECT_EQ.
        for (const FilterStep& step : FilterSteps(c.criteria)) steps.emplace_back(step.key, step.value);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(RadiusCentreTest, PostalCodeNeedsCountryThenCityThenState) {
    // A postal code with no country needs one; with a country it wins over the city; a blank one
    // counts as none, so the city is the centre, then the state; a country alone is no centre.
    EXPECT_EQ(RadiusCentre(With({{"postal", "021"}})), CentreKind::CountryRequired);
    EXPECT_EQ(RadiusCentre(With({{"postal", "021"}, {"country", "1"}, {"city", "301"}})), CentreKind::PostalCode);
    EXPECT_EQ(RadiusCentre(With({{"postal", "  "}, {"country", "1"}, {"city", "301"}})), CentreKind::City);
    EXPECT_EQ(RadiusCentre(With({{"country", "1"}, {"state", "40"}})), CentreKind::State);
    EXPECT_EQ(RadiusCentre(With({{"country", "1"}})), CentreKind::None);
    EXPECT_EQ(RadiusCentre(With({})), CentreKind::None);
}

TEST(CountLineTest, NamesCountRadiusAndCentre) {
    SearchOutcome outcome;
    outcome.count = 12;
    EXPECT_EQ(ResultCountLine(outcome), " 12 Locations found.");
    outcome.count = 1;
    EXPECT_EQ(ResultCountLine(outcome), " 1 Location found.");
    outcome.mode = SearchMode::Radius;
    outcome.radius = "5";
    outcome.centreName = "Boston";
    // Only the radius mode names the radius and the centre, and it has no closing full stop.
    EXPECT_EQ(ResultCountLine(outcome), " 1 Location found within 5 mile(s) of center of Boston");
    outcome.count = 3;
    outcome.radius = "50%";
    // Percent signs and "%s" come out as given, so neither the radius nor the centre name is read
    // as a format.
    outcome.centreName = "100% %s";
    EXPECT_EQ(ResultCountLine(outcome), " 3 Locations found within 50% mile(s) of center of 100% %s");
}

// Records what the panel would be told, in order, and where the panel would create its table:
// at the start of a radius search, or once a filter search has reset the result set.
class Recorder : public SearchObserver {
public:
    // A radius search wants its table at once; a filter search only when ResultsReset comes.
    void SearchStarted(SearchMode mode) override {
        events.push_back(mode == SearchMode::Filter ? "start filter" : "start radius");
        if (mode == SearchMode::Radius) CreateTableOnce();
    }
    void ResultsReset() override { CreateTableOnce(); }
    void Progress(int value, SearchMessage message) override {
        events.push_back(std::to_string(value) + " " + SearchMessageText(message));
        values.push_back(value);
    }
    void StepDone() override { events.push_back("step"); }
    void SearchEnded(SearchMode mode) override {
        events.push_back(mode == SearchMode::Filter ? "end filter" : "end radius");
    }
    // The load is recorded by its enumerator's number; in the city searches below, "load 2" is the
    // city distance table, as the out-of-memory test pairs it with LazyLoad::CityDistances.
    void LoadStarted(LazyLoad load) override { events.push_back("load " + std::to_string(static_cast<int>(load))); }

    // needTable is left as it is, so "create table" appears only in the first search of a test.
    void Clear() {
        events.clear();
        values.clear();
    }
    std::vector<std::string> events;
    std::vector<int> values;
    bool needTable = true;

private:
    void CreateTableOnce() {
        if (!needTable) return;
        events.push_back("create table");
        needTable = false;
    }
};

class HotspotSearchTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // id, name, country, state, city, postal, provider, type, payment
        Add("L1", "Zeta", "1", "40", "301", "02134", "7", "3", "2");
        Add("L2", "alpha", "1", "40", "302", "02139", "8", "3", "1");
        Add("L3", "Mid", "1", "41", "303", "90210", "7", "4", "2");
        Add("L4", "beta", "2", "50", "401", "K1A 0B1", "7", "3", "2");
        m_builder.Store();
        // The counts are set apart from the entries because the count, not the array, bounds each
        // table.
        CityTable.entries = {{"301", "40", "1", "Boston"}, {"303", "41", "1", "Beverly Hills"}};
        CityTable.count = 2;
        StateTable.entries = {{"40", "1", "Massachusetts"}, {"41", "1", "California"}};
        StateTable.count = 2;
        FillNameIndexes();
        // Each line is centre id, location id, distance: around 301, radius 5 holds L2 (2.5) and
        // L1 (0.4) in file order; L3 lies 9 from 303, beyond 5 but within 10; L1 lies 10 from
        // state 40.
        WriteFile("distancecityctr.txt", "301,L2,2.5\n301,L1,0.4\n303,L3,9\n");
        WriteFile("distancestatectr.txt", "40,L1,10\n");
        // The postal table starts with the country as well: around 1 and 02134, radius 1 holds L1
        // (0) but not L2 (1.5).
        WriteFile("distancezipctr.txt", "1,02134,L1,0\n1,02134,L2,1.5\n");
    }

    void Add(const char* id, const char* name, const char* country, const char* state, const char* city,
             const char* postal, const char* provider, const char* type, const char* payment) {
        // Every field is copied into the text space; the records reach the store only at
        // m_builder.Store().
        LocationRecord& r = m_builder.Add(id);
        r.name = m_builder.Keep(name);
        r.countryId = m_builder.Keep(country);
        r.stateId = m_builder.Keep(state);
        r.cityId = m_builder.Keep(city);
        r.postalCode = m_builder.Keep(postal);
        r.providerId = m_builder.Keep(provider);
        r.locationTypeId = m_builder.Keep(type);
        r.paymentCode = m_builder.Keep(payment);
    }
    SearchOutcome Run(const SearchCriteria& criteria) {
        // A new HotspotSearch each time, reporting to the same recorder, whose events are cleared
        // but not its needTable.
        recorder.Clear();
        HotspotSearch search(recorder);
        return search.Run(criteria);
    }
    // True when any one of the four lazily loaded parts is present.
    static bool AnythingRadiusLoaded() {
        return LocationIndexBuilt() || ThePostalDistanceMap.Loaded() || TheCityDistanceMap.Loaded() ||
               TheStateDistanceMap.Loaded();
    }
    // True only when all four are present.
    static bool EverythingRadiusLoaded() {
        return LocationIndexBuilt() && ThePostalDistanceMap.Loaded() && TheCityDistanceMap.Loaded() &&
               TheStateDistanceMap.Loaded();
    }
    static std::vector<std::string> ResultIds() {
        std::vector<std::string> ids;
        // SearchResults holds pointers to records; only the first count of them are results.
        for (int32_t i = 0; i < SearchResults.count; ++i) ids.emplace_back(SearchResults.records[i]->id);
        return ids;
    }

    LocationBuilder m_builder;
    Recorder recorder;
};

TEST_F(HotspotSearchTest, NoCriteriaGivesEveryLocationByNameWithOneProgressValue) {
    const SearchOutcome outcome = Run(With({}));
    EXPECT_EQ(outcome.mode, SearchMode::Filter);
    EXPECT_TRUE(outcome.found);
    // Sorted by name without regard to case: alpha, beta, Mid, Zeta; byte order would put Mid and
    // Zeta first.
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L2", "L4", "L3", "L1"}));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"start filter", "create table", "1 Gathering results...", "end filter"}));
    EXPECT_FALSE(recorder.needTable);
    Run(With({{"radius", "  "}}));  // a blank radius is no radius
    // No "create table" the second time: the recorder's table was made by the first search.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start filter", "1 Gathering results...", "end filter"}));
}

TEST_F(HotspotSearchTest, AllFiveCriteriaReportEveryValueUpToSixteen) {
    // Country 1 keeps L1, L2 and L3; provider 7 keeps L1 and L3; type 3 keeps L1; the trimmed
    // postal prefix 021 and payment 2 keep it.
    const SearchOutcome outcome =
        Run(With({{"country", "1"}, {"provider", "7"}, {"type", "3"}, {"postal", " 021 "}, {"free", ""}}));
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L1"}));
    EXPECT_EQ(outcome.count, 1);
    std::vector<int> expected;
    // Five steps of three values each give fifteen; the run reports one more, counted without gaps
    // from 1.
    for (int v = 1; v <= 16; ++v) expected.push_back(v);
    EXPECT_EQ(recorder.values, expected);
    // Each step: sort, value, extract, value, view update, value.
    EXPECT_EQ((std::vector<std::string>(recorder.events.begin() + 2, recorder.events.begin() + 6)),
              (std::vector<std::string>{"1 Gathering results...", "2 Gathering results...", "step",
                                        "3 Gathering results..."}));
}

TEST_F(HotspotSearchTest, CityWithStateAndCountryFiltersByCityOnly) {
    // Only the city step runs, so L1, the one location in city 301, is the result.
    Run(With({{"country", "1"}, {"state", "40"}, {"city", "301"}}));
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L1"}));
    // Country 2 keeps only L4, whose provider is 7, so provider 8 leaves nothing and the results
    // are emptied.
    const SearchOutcome nothing = Run(With({{"country", "2"}, {"provider", "8"}}));
    EXPECT_FALSE(nothing.found);
    EXPECT_EQ(SearchResults.count, 0);
}

TEST_F(HotspotSearchTest, PostalCodeWithoutCountryChangesNothing) {
    // A first search leaves results that the refused one must not touch.
    Run(With({{"country", "2"}}));
    const std::vector<std::string> before = ResultIds();
    const SearchOutcome outcome = Run(With({{"postal", "021"}, {"radius", "5"}}));
    EXPECT_EQ(outcome.mode, SearchMode::CountryRequired);
    // Refused before it starts: the observer hears nothing and no index or table is loaded, even
    // with a radius.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(ResultIds(), before);
    EXPECT_FALSE(AnythingRadiusLoaded());
}

TEST_F(HotspotSearchTest, LazyLoadsRunOnceWithTheirProgress) {
    // The first radius search reports "load 0", then reads the city table ("load 2") with the
    // loading message between.
    const SearchOutcome first = Run(With({{"country", "1"}, {"city", "301"}, {"radius", "5"}}));
    EXPECT_EQ(first.mode, SearchMode::Radius);
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L2", "L1"}));  // centroid order, not by name
    EXPECT_EQ(first.centreName, "Boston");
    EXPECT_EQ(ResultCountLine(first), " 2 Locations found within 5 mile(s) of center of Boston");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start radius", "create table", "load 0",
                                                         "1 Gathering results for radius search...",
                                                         "2 Loading mapping data...please be patient", "load 2",
                                                         "3 Gathering results for radius search...", "end radius"}));

    // Same centre without a country: everything needed is loaded, so no loads and not even
    // progress values are reported.
    Run(With({{"city", "301"}, {"radius", "5"}}));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start radius", "end radius"}));

    const SearchOutcome state = Run(With({{"state", "40"}, {"radius", "10"}}));
    EXPECT_EQ(state.centreName, "Massachusetts");
    // Only the state table is new, and two values are reported instead of three.
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(ResultCountLine(state), " 1 Location found within 10 mile(s) of center of Massachusetts");

    // With a country the postal code is the centre even though a city is given; radius 1 keeps L1
    // (0) and not L2 (1.5), and this load completes all four parts.
    const SearchOutcome postal = Run(With({{"country", "1"}, {"postal", " 02134 "}, {"city", "303"}, {"radius", "1"}}));
    EXPECT_EQ(postal.centreName, "02134");
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L1"}));
    EXPECT_TRUE(EverythingRadiusLoaded());
    EXPECT_FALSE(recorder.needTable);
}

TEST_F(HotspotSearchTest, AnIndexBuiltBeforehandChangesNoProgressAndCentresReadAlikeEachTime) {
    // As the idle-time preparation builds it, a little at a time.
    for (size_t work = 3; !BuildLocationIndexStep(work); work = 3) {
    }
    const SearchCriteria around301 = With({{"city", "301"}, {"radius", "5"}});
    Run(around301);
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L2", "L1"}));
    // The same events, "load 0" included, as when the search built the index itself.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"start radius", "create table", "load 0",
                                                         "1 Gathering results for radius search...",
                                                         "2 Loading mapping data...please be patient", "load 2",
                                                         "3 Gathering results for radius search...", "end radius"}));
    // L3 lies 9 from city 303, within a radius of 10.
    Run(With({{"city", "303"}, {"radius", "10"}}));
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L3"}));
    // Searching another centre in between leaves the 301 results and count line unchanged, twice
    // over, and nothing is loaded again.
    for (int again = 0; again < 2; ++again) {
        const SearchOutcome outcome = Run(around301);
        EXPECT_EQ(ResultCountLine(outcome), " 2 Locations found within 5 mile(s) of center of Boston");
        EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L2", "L1"}));
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"start radius", "end radius"}));
    }
}

TEST_F(HotspotSearchTest, NoCentreOrNothingWithinFallsBackToTheFilterSearch) {
    // Only a country: no centre, the index is built all the same.
    SearchOutcome outcome = Run(With({{"country", "1"}, {"radius", "5"}}));
    EXPECT_EQ(outcome.mode, SearchMode::Filter);
    // The filter search by country 1 sorts by name: alpha (L2), Mid (L3), Zeta (L1).
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L2", "L3", "L1"}));
    EXPECT_EQ(ResultCountLine(outcome), " 3 Locations found.");
    // The radius search ends after "load 0" with no centre table read; the filter search that
    // follows has one step, so values 1 to 4, and no second "create table".
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "start radius", "create table", "load 0", "1 Gathering results for radius search...",
                                   "end radius", "start filter", "1 Gathering results...", "2 Gathering results...",
                                   "step", "3 Gathering results...", "4 Gathering results...", "end filter"}));

    // A postal code missing from its table becomes a prefix filter with the other criteria.
    outcome = Run(With({{"country", "1"}, {"postal", "021"}, {"provider", "8"}, {"radius", "5"}}));
    // Only 02134 is in the postal table, so 021 is no centre; as a prefix it matches L1 and L2,
    // and provider 8 leaves L2.
    EXPECT_EQ(outcome.mode, SearchMode::Filter);
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L2"}));

    // A centre whose locations all lie beyond the radius.
    outcome = Run(With({{"city", "303"}, {"radius", "5"}}));
    // L3 lies 9 from 303, beyond 5, so the filter by city 303 gives it instead.
    EXPECT_EQ(outcome.mode, SearchMode::Filter);
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L3"}));
}

TEST_F(HotspotSearchTest, MissingCentroidFileIsNotTriedAgain) {
    std::filesystem::remove(m_dir / "distancestatectr.txt");
    EXPECT_EQ(Run(With({{"state", "40"}, {"radius", "10"}})).mode, SearchMode::Filter);
    // A missing file still leaves the map counted as loaded, empty.
    EXPECT_TRUE(TheStateDistanceMap.Loaded());
    WriteFile("distancestatectr.txt", "40,L1,10\n");
    EXPECT_EQ(Run(With({{"state", "40"}, {"radius", "10"}})).mode, SearchMode::Filter);
    // The rewritten file is not read: the map still holds no key.
    EXPECT_EQ(TheStateDistanceMap.KeyCount(), 0u);
}

TEST_F(HotspotSearchTest, RadiusSearchesAfterAResetAndANewLoadReadTheNewTables) {
    const SearchCriteria searches[] = {
        With({{"country", "1"}, {"postal", "02134"}, {"radius", "5"}}),
        With({{"city", "301"}, {"radius", "5"}}),
        With({{"state", "40"}, {"radius", "10"}}),
    };
    // Each kind of centre is loaded once before the reset.
    for (const SearchCriteria& criteria : searches) ASSERT_EQ(Run(criteria).mode, SearchMode::Radius);
    ASSERT_TRUE(EverythingRadiusLoaded());

    // Other data, as a test or tool loads it: other locations at the same centres.
    ResetStore();
    EXPECT_FALSE(AnythingRadiusLoaded());
    Add("M1", "Moon", "1", "40", "301", "02134", "7", "3", "2");
    Add("M2", "Mars", "1", "40", "301", "02134", "7", "3", "2");
    m_builder.Store();
    CityTable.entries = {{"301", "40", "1", "Boston"}};
    CityTable.count = 1;
    StateTable.entries = {{"40", "1", "Massachusetts"}};
    StateTable.count = 1;
    FillNameIndexes();
    // Around 1 and 02134 only M2 (1); around 301, M1 (2) and M2 (3) in file order; M1 lies 4 from
    // state 40.
    WriteFile("distancezipctr.txt", "1,02134,M2,1\n");
    WriteFile("distancecityctr.txt", "301,M1,2\n301,M2,3\n");
    WriteFile("distancestatectr.txt", "40,M1,4\n");

    const struct {
        std::vector<std::string> ids;
        std::vector<int> progress;  // the index on the first search, then each kind's table
    } expected[] = {{{"M2"}, {1, 2, 3}}, {{"M1", "M2"}, {1, 2}}, {{"M1"}, {1, 2}}};
    // The old files named only L1, L2 and L3, so finding M1 and M2 shows each table was read
    // again.
    for (size_t i = 0; i < std::size(searches); ++i) {
        SCOPED_TRACE(i);
        const SearchOutcome outcome = Run(searches[i]);
        EXPECT_EQ(outcome.mode, SearchMode::Radius);
        EXPECT_EQ(ResultIds(), expected[i].ids);
        EXPECT_EQ(recorder.values, expected[i].progress);
    }
    EXPECT_TRUE(EverythingRadiusLoaded());
}

TEST_F(HotspotSearchTest, ATableThatCannotBeHeldIsSaidAndReadByTheNextSearchAMissingOneNot) {
    const SearchCriteria aroundPostal = With({{"country", "1"}, {"postal", "02134"}, {"radius", "1"}});
    const SearchCriteria aroundState = With({{"state", "40"}, {"radius", "10"}});
    // More than the text space holds: 4 GiB and one byte, sparse.
    {
        // An empty file is created, then resize_file gives it the full size without writing the
        // bytes.
        std::ofstream{m_dir / "distancezipctr.txt"};
        std::filesystem::resize_file(m_dir / "distancezipctr.txt", (uint64_t{1} << 32) + 1);
    }
    // The state table is missing instead, so that a table that is not there is compared with one
    // that cannot be held.
    std::filesystem::remove(m_dir / "distancestatectr.txt");
    // The message goes to stderr, captured here, while wxLogNull silences the library log during
    // the search.
    testing::internal::CaptureStderr();
    SearchOutcome outcome;
    {
        wxLogNull quiet;
        outcome = Run(aroundPostal);
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Not enough memory to read distancezipctr.txt"), std::string::npos) << errors;
    // Loaded, searched and fallen back as ever, and the outcome names the table.
    EXPECT_EQ(outcome.mode, SearchMode::Filter);
    ASSERT_TRUE(outcome.unreadTable.has_value());
    EXPECT_EQ(*outcome.unreadTable, LazyLoad::PostalDistances);
    // The first three values come from the radius search, as in a first city search; then 1 to 7
    // are the filter search's two steps, country and postal prefix, three each and one more.
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 2, 3, 1, 2, 3, 4, 5, 6, 7}));
    // Country 1 and prefix 02134 keep L1 alone.
    EXPECT_EQ(ResultCountLine(outcome), " 1 Location found.");
    // Not counted as loaded, so the next postal search tries the file again.
    EXPECT_FALSE(ThePostalDistanceMap.Loaded());

    // A missing table is loaded as empty: no centre, and not tried again.
    {
        wxLogNull quiet;
        outcome = Run(aroundState);
    }
    EXPECT_EQ(outcome.mode, SearchMode::Filter);
    // A missing file is not an unread table: the outcome names none.
    EXPECT_FALSE(outcome.unreadTable.has_value());
    EXPECT_TRUE(TheStateDistanceMap.Loaded());

    // Both files are written again; only the postal one is read by the next search.
    WriteFile("distancezipctr.txt", "1,02134,L1,0\n1,02134,L2,1.5\n");
    WriteFile("distancestatectr.txt", "40,L1,10\n");
    outcome = Run(aroundPostal);
    EXPECT_EQ(outcome.mode, SearchMode::Radius);
    EXPECT_FALSE(outcome.unreadTable.has_value());
    EXPECT_EQ(ResultIds(), (std::vector<std::string>{"L1"}));
    // Two values, as a radius search reports when only its table is new.
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 2}));
    // The state table stays as it was loaded: no load, the filter search's one step and its sort.
    EXPECT_EQ(Run(aroundState).mode, SearchMode::Filter);
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(HotspotSearchTest, NameIndexesKeepTheLaterOfTwoEqualIds) {
    // A second city 301 after Boston; the count is raised to cover it.
    CityTable.entries.push_back({"301", "40", "1", "Boston Two"});
    CityTable.count = 3;
    ProviderTable.entries = {{"7", "Seven"}};
    ProviderTable.count = 1;
    LocationTypeTable.entries = {{"3", "Cafe"}, {"4", "Hotel"}};
    LocationTypeTable.count = 1;  // the count, not the array, bounds the table
    FillNameIndexes();
    EXPECT_STREQ(CityNameHash["301"], "Boston Two");
    EXPECT_STREQ(ProviderNameHash["7"], "Seven");
    EXPECT_STREQ(LocationTypeNameHash["3"], "Cafe");
    // Hotel lies past the count of 1, so it is not indexed.
    EXPECT_EQ(LocationTypeNameHash.Find("4"), nullptr);
    // State names from the fixture are indexed as well.
    EXPECT_STREQ(StateNameHash["41"], "California");
}

// Runs the search with every allocation after the first `successes` failing.
struct FailedRun {
    SearchOutcome outcome;
    // How many allocations the watch failed while the search ran.
    size_t failures = 0;
};

TEST_F(HotspotSearchTest, RunningOutOfMemoryAnywhereEmptiesTheResultsAndTheNextSearchWorks) {
    // The centroid tables loaded beforehand: those whose load runs out of memory are the next test's.
    Run(With({{"country", "1"}, {"postal", "02134"}, {"radius", "1"}}));
    Run(With({{"city", "301"}, {"radius", "5"}}));
    Run(With({{"state", "40"}, {"radius", "10"}}));
    // A plain search, five filter steps, a radius search that finds, and a radius search that
    // falls back.
    const SearchCriteria searches[] = {
        With({}), With({{"country", "1"}, {"provider", "7"}, {"type", "3"}, {"postal", " 021 "}, {"free", ""}}),
        With({{"country", "1"}, {"city", "301"}, {"radius", "5"}}),
        With({{"city", "303"}, {"radius", "5"}}),  // nothing within: the filter search follows
    };
    // The search is built before the watch, so only the allocations made by Run are counted and
    // failed; Failures is read while the watch is alive, and it ends on return, before ResultIds
    // allocates.
    const auto failedRun = [&](const SearchCriteria& criteria, size_t successes) {
        recorder.Clear();
        HotspotSearch search(recorder);
        const AllocationWatch failing(successes);
        FailedRun run;
        run.outcome = search.Run(criteria);
        run.failures = failing.Failures();
        return run;
    };
    size_t failedRuns = 0;
    for (const SearchCriteria& criteria : searches) {
        // A run with memory gives the mode and ids that every failed run is compared with.
        const SearchOutcome expected = Run(criteria);
        const std::vector<std::string> expectedIds = ResultIds();
        // With the sort keys read beforehand, and read inside the search.
        for (const bool prepared : {true, false}) {
            size_t successes = 0;
            // successes is the number of allocations allowed before the watch fails the rest.
            for (;; ++successes) {
                if (prepared) {
                    // PrepareSortKeys reads the keys before the watch starts, so their allocations
                    // cannot fail; ForgetSortKeys makes the search read them under the watch.
                    PrepareSortKeys();
                } else {
                    ForgetSortKeys();
                }
                const FailedRun run = failedRun(criteria, successes);
                // A failure may also go unnoticed where it costs nothing (a shrink that does not
                // happen); then the search found what it always finds.
                if (run.outcome.mode != SearchMode::OutOfMemory) {
                    EXPECT_EQ(run.outcome.mode, expected.mode) << "allocation " << successes;
                    EXPECT_EQ(ResultIds(), expectedIds) << "allocation " << successes;
                    // No failure at all means the search made no more than successes allocations:
                    // each of them has been made to fail once, and the loop ends.
                    if (run.failures == 0) break;
                    continue;
                }
                ++failedRuns;
                EXPECT_GT(run.failures, 0u);
                // The results are emptied rather than left half built.
                EXPECT_EQ(SearchResults.count, 0);
                EXPECT_FALSE(run.outcome.found);
                // With memory again, the same search finds what it always finds.
                const SearchOutcome again = Run(criteria);
                EXPECT_EQ(again.mode, expected.mode) << "allocation " << successes;
                EXPECT_EQ(ResultIds(), expectedIds) << "allocation " << successes;
            }
        }
    }
    // Reading the sort keys alone allocates several times per search; a warm search may need nothing.
    EXPECT_GT(failedRuns, 20u);
}

TEST_F(HotspotSearchTest, AnIndexOrTableThatRanOutOfMemoryIsDroppedWholeAndLoadedAgain) {
    const SearchCriteria aroundCity = With({{"city", "301"}, {"radius", "5"}});
    const std::vector<std::string> found = {"L2", "L1"};
    size_t unreadRuns = 0;
    // Each pass allows one allocation more, until a search meets no failure.
    for (size_t successes = 0;; ++successes) {
        if (successes > 0) {
            // A fresh store and directory each pass, so the index and the city table are built
            // from nothing under the watch.
            TearDown();
            SetUp();
        }
        SearchOutcome outcome;
        size_t failures = 0;
        {
            recorder.Clear();
            HotspotSearch search(recorder);
            // The watch ends with this block, before the checks below allocate.
            const AllocationWatch failing(successes);
            outcome = search.Run(aroundCity);
            failures = failing.Failures();
        }
        if (failures == 0) {
            EXPECT_EQ(ResultIds(), found);
            EXPECT_FALSE(outcome.unreadTable);
            EXPECT_GT(successes, 5u);  // the index and the table allocate
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(successes));
        // Any failure keeps the search from ending as a radius search.
        EXPECT_NE(outcome.mode, SearchMode::Radius);
        // The index is there whole or not at all; the table is read whole, or dropped and said.
        EXPECT_EQ(LocationRecordHash.size(), LocationIndexBuilt() ? AllLocations.records.size() : 0u);
        const bool tableRead = TheCityDistanceMap.Loaded();
        if (tableRead) {
            EXPECT_FALSE(outcome.unreadTable);
            // The three lines of distancecityctr.txt, all of them.
            EXPECT_EQ(TheCityDistanceMap.RowCount(), 3u);
        } else {
            EXPECT_EQ(TheCityDistanceMap.RowCount(), 0u);
            EXPECT_EQ(TheCityDistanceMap.KeyCount(), 0u);
            if (outcome.unreadTable) {
                ++unreadRuns;
                EXPECT_EQ(*outcome.unreadTable, LazyLoad::CityDistances);
                EXPECT_STREQ(LazyLoadFile(*outcome.unreadTable), "distancecityctr.txt");
            }
        }

        // With memory again the next search loads what is missing and finds every location.
        const SearchOutcome again = Run(aroundCity);
        EXPECT_EQ(again.mode, SearchMode::Radius);
        EXPECT_FALSE(again.unreadTable);
        EXPECT_EQ(ResultIds(), found);
        EXPECT_TRUE(LocationIndexBuilt() && TheCityDistanceMap.Loaded());
        EXPECT_EQ(LocationRecordHash.size(), AllLocations.records.size());
        // The city table is read again, as "load 2", exactly when the failed run left it unloaded.
        const bool reread =
            std::find(recorder.events.begin(), recorder.events.end(), "load 2") != recorder.events.end();
        EXPECT_EQ(reread, !tableRead);
    }
    // At least one pass must have failed inside the city table's load and had it named in the
    // outcome.
    EXPECT_GT(unreadRuns, 0u);
}

}  // namespace
