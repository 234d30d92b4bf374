// The result set's reset, sort and extraction steps, against the plain algorithm on random data.
#include "result_set.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "location_builder.h"
#include "tables.h"

namespace {

class ResultSetTest : public ::testing::Test {
protected:
    void SetUp() override { ResetStore(); }
    void TearDown() override { ResetStore(); }

    // Stores one location per field value, with that value in the key's field.
    void StoreWith(SearchKey key, const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i) SetField(m_builder.Add(std::to_string(i)), key, values[i]);
        m_builder.Store();
    }
    void SetField(LocationRecord& record, SearchKey key, const std::string& value) {
        const TextRef text = m_builder.Keep(value);
        switch (key) {
            case KeyName: record.name = text; break;
            case KeyProvider: record.providerId = text; break;
            case KeyPostalCode: record.postalCode = text; break;
            case KeyCity: record.cityId = text; break;
            case KeyState: record.stateId = text; break;
            case KeyCountry: record.countryId = text; break;
            case KeyPayment: record.paymentCode = text; break;
            case KeyLocationType: record.locationTypeId = text; break;
        }
    }
    // The key fields of the result set, in its order.
    static std::vector<std::string> Fields(SearchKey key) {
        std::vector<std::string> fields;
        for (int32_t i = 0; i < SearchResults.count; ++i) fields.emplace_back(KeyField(*SearchResults.records[i], key));
        return fields;
    }
    // Puts the locations into the result set in the order of their positions in AllLocations.
    static void SetResults(const std::vector<int>& positions) {
        SearchResults.records.clear();
        for (int p : positions) SearchResults.records.push_back(&AllLocations.records[p]);
        SearchResults.count = static_cast<int32_t>(positions.size());
    }
    static std::vector<long> Positions() {
        std::vector<long> positions;
        for (int32_t i = 0; i < SearchResults.count; ++i) {
            positions.push_back(SearchResults.records[i] - AllLocations.records.data());
        }
        return positions;
    }

    LocationBuilder m_builder;
};

// The extraction as written: every match is appended and the window closes over it.
void LiteralExtractMatches(const char* value, SearchKey key) {
    MatchBuffer = {};
    MatchBuffer.records.reserve(AllLocations.records.size());
    int32_t lo = 0;
    int32_t hi = SearchResults.count - 1;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int r = CompareKey(value, KeyField(*SearchResults.records[mid], key), CompareModeOf(key));
        if (r == 0) {
            AppendMatch(SearchResults.records[mid]);
            RemoveResult(mid, hi);
            --hi;
        } else if (r < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    SearchResults.count = MatchBuffer.count;
    std::copy(MatchBuffer.records.begin(), MatchBuffer.records.end(), SearchResults.records.begin());
}

TEST_F(ResultSetTest, ResetGivesEveryLocationInStoredOrderAfterAnySearch) {
    StoreWith(KeyCity, {"5", "3", "5", "1"});
    ResetResults();
    SortResults(KeyCity);
    ExtractMatches("5", KeyCity);
    ASSERT_EQ(SearchResults.count, 2);
    ResetResults();
    EXPECT_EQ(Positions(), (std::vector<long>{0, 1, 2, 3}));
    EXPECT_EQ(SearchResults.records.size(), 4u);
}

TEST_F(ResultSetTest, WithoutLocationsEverythingStaysEmpty) {
    ResetResults();
    EXPECT_EQ(SearchResults.count, 0);
    for (SearchKey key : {KeyName, KeyPostalCode, KeyCity}) {
        SortResults(key);
        ExtractMatches("", key);
        EXPECT_EQ(SearchResults.count, 0);
    }
}

TEST_F(ResultSetTest, NumericSortReadsIdsAsNumbers) {
    StoreWith(KeyCity, {"10", "9", "007", "7", " 8", "-1", "x", "11a"});
    ResetResults();
    SortResults(KeyCity);
    const std::vector<std::string> fields = Fields(KeyCity);
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], "-1");
    EXPECT_EQ(fields[1], "x");  // no digits: 0
    EXPECT_TRUE((fields[2] == "007" && fields[3] == "7") || (fields[2] == "7" && fields[3] == "007"));
    EXPECT_EQ((std::vector<std::string>(fields.begin() + 4, fields.end())),
              (std::vector<std::string>{" 8", "9", "10", "11a"}));
}

TEST_F(ResultSetTest, NameSortIgnoresCaseAndPutsPunctuationBeforeLetters) {
    StoreWith(KeyName, {"b", "CAFE", "a", "_x", "cafe", "Cafe au lait", "[", "caf"});
    ResetResults();
    SortResults(KeyName);
    const std::vector<std::string> fields = Fields(KeyName);
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], "[");
    EXPECT_EQ(fields[1], "_x");
    EXPECT_EQ(fields[2], "a");
    EXPECT_EQ(fields[3], "b");
    EXPECT_EQ(fields[4], "caf");
    EXPECT_EQ(CompareByName(*SearchResults.records[5], *SearchResults.records[6]), 0);  // cafe, CAFE
    EXPECT_EQ(fields[7], "Cafe au lait");
}

TEST_F(ResultSetTest, ExtractionKeepsExactlyTheMatches) {
    const struct {
        SearchKey key;
        const char* value;
        std::vector<std::string> fields;
        std::vector<std::string> kept;
    } cases[] = {
        {KeyPayment, "2", {"2", "02", " 2", "2x", "12", "20", "", "1"}, {"2", "02", " 2", "2x"}},
        {KeyProvider, "abc", {"", "0", "abc", "x1", "1", "00", "-0"}, {"", "0", "abc", "x1", "00", "-0"}},
        {KeyPostalCode, "90", {"90", "904", "90A", "9", "951", "890", " 90"}, {"90", "904", "90A"}},
        {KeyPostalCode, "k1a", {"K1A 0B1", "K1B", "k1", "k1a"}, {"K1A 0B1", "k1a"}},
        {KeyPostalCode, "", {"1", "", "b"}, {"1", "", "b"}},
        {KeyName, "cafe", {"Cafe", "CAFE", "cafe ", "caf", "cafe"}, {"Cafe", "CAFE", "cafe"}},
        {KeyCountry, "1", {"2", "3"}, {}},
    };
    for (const auto& c : cases) {
        ResetStore();
        StoreWith(c.key, c.fields);
        ResetResults();
        SortResults(c.key);
        ExtractMatches(c.value, c.key);
        std::vector<std::string> kept = Fields(c.key);
        std::vector<std::string> expected = c.kept;
        std::sort(kept.begin(), kept.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(kept, expected) << "value " << c.value;
    }
}

TEST_F(ResultSetTest, ExtractionLeavesMatchesInProbeOrder) {
    StoreWith(KeyPayment, {"1", "1", "1", "2", "2", "2", "2", "3", "3", "3"});
    SetResults({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ExtractMatches("2", KeyPayment);
    EXPECT_EQ(Positions(), (std::vector<long>{4, 5, 3, 6}));

    ResetStore();
    StoreWith(KeyPostalCode, {"851", "901", "903", "904", "905", "907", "930", "951"});
    SetResults({0, 1, 2, 3, 4, 5, 6, 7});
    ExtractMatches("90", KeyPostalCode);
    EXPECT_EQ(Fields(KeyPostalCode), (std::vector<std::string>{"904", "905", "903", "907", "901"}));
}

TEST_F(ResultSetTest, ExtractionWithoutMatchEmptiesTheResultSet) {
    StoreWith(KeyState, {"4", "5", "6"});
    ResetResults();
    SortResults(KeyState);
    ExtractMatches("7", KeyState);
    EXPECT_EQ(SearchResults.count, 0);
    ExtractMatches("4", KeyState);
    EXPECT_EQ(SearchResults.count, 0);
}

TEST_F(ResultSetTest, RemoveResultMovesOnlyUpToLast) {
    StoreWith(KeyCity, {"0", "1", "2", "3", "4"});
    SetResults({0, 1, 2, 3, 4});
    RemoveResult(1, 3);
    EXPECT_EQ(Positions(), (std::vector<long>{0, 2, 3, 3, 4}));
}

// Field values chosen to collide often: numbers in several spellings, case variants, prefixes.
const std::vector<std::string> NumberPool = {"", "0", "1", "01", " 1", "1a", "2", "02", "-1", "abc", "10", "3", "99"};
const std::vector<std::string> TextPool = {
    "", "a", "A", "ab", "aB", "abc", "b", "_", "[x", "90", "904", "90A", "9", "951", "k1a", "K1A 0", "\xe9", "\xc9t",
    // Long texts that agree on sixteen or more bytes, ending at and around those boundaries.
    "Station Library ", "station library", "Station Library #12", "STATION LIBRARY #12", "Station Library #3",
    "abcdefghijklmnopqrstuvwxyz012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "abcdefghijklmnopqrstuvwxyz0123456",
    "abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz012345_", "abcdefghijklmnopqrstuvwxyz012345a",
    "The same seventy bytes of text, in two spellings, and then one more letter: a",
    "THE SAME SEVENTY BYTES OF TEXT, IN TWO SPELLINGS, AND THEN ONE MORE LETTER: B",
    "the same seventy bytes of text, in two spellings, and then one more letter: a"};

std::string RandomField(std::mt19937& random, bool numeric) {
    const std::vector<std::string>& pool = numeric ? NumberPool : TextPool;
    if (random() % 8 == 0) {  // now and then something outside the pool
        std::string text;
        for (unsigned n = random() % 4; n > 0; --n) text.push_back("09aAz_ "[random() % 7]);
        return text;
    }
    return pool[random() % pool.size()];
}

TEST_F(ResultSetTest, FastExtractionMatchesThePlainAlgorithmOnRandomData) {
    std::mt19937 random(20261214);
    const SearchKey keys[] = {KeyName,  KeyProvider, KeyPostalCode, KeyCity,
                              KeyState, KeyCountry,  KeyPayment,    KeyLocationType};
    int casesWithMatches = 0;
    for (int round = 0; round < 4000; ++round) {
        ResetStore();
        const SearchKey key = keys[round % 8];
        const bool numeric = CompareModeOf(key) == CompareNumber;
        // Mostly small sets, some up to 300; a few all-equal sets put the block at both edges.
        const size_t size = round % 10 == 0 ? random() % 301 : random() % 40;
        const bool allEqual = round % 17 == 0;
        const std::string common = RandomField(random, numeric);
        std::vector<std::string> fields;
        for (size_t i = 0; i < size; ++i) fields.push_back(allEqual ? common : RandomField(random, numeric));
        StoreWith(key, fields);
        ResetResults();
        // Mostly sorted input as the searches give it; now and then unsorted, which the fast
        // version must follow probe for probe just the same.
        if (round % 5 != 0) {
            SortResults(key);
        } else {
            std::shuffle(SearchResults.records.begin(), SearchResults.records.end(), random);
        }
        const std::string value =
            size > 0 && random() % 4 != 0 ? fields[random() % size] : RandomField(random, numeric);
        const ResultArray input = SearchResults;

        LiteralExtractMatches(value.c_str(), key);
        const std::vector<const LocationRecord*> expected(SearchResults.records.begin(),
                                                          SearchResults.records.begin() + SearchResults.count);
        SearchResults = input;
        ExtractMatches(value.c_str(), key);
        const std::vector<const LocationRecord*> actual(SearchResults.records.begin(),
                                                        SearchResults.records.begin() + SearchResults.count);
        ASSERT_EQ(actual, expected) << "round " << round << ", key " << key << ", value '" << value << "'";
        EXPECT_EQ(MatchBuffer.count, SearchResults.count);
        if (!expected.empty()) ++casesWithMatches;
    }
    EXPECT_GT(casesWithMatches, 2000);  // the comparison saw real work, not only empty results
}

TEST_F(ResultSetTest, SortOrdersByTheComparatorOnRandomData) {
    std::mt19937 random(7);
    const SearchKey keys[] = {KeyName,  KeyProvider, KeyPostalCode, KeyCity,
                              KeyState, KeyCountry,  KeyPayment,    KeyLocationType};
    for (int round = 0; round < 800; ++round) {
        ResetStore();
        const SearchKey key = keys[round % 8];
        std::vector<std::string> fields;
        for (size_t i = random() % 200; i > 0; --i) fields.push_back(RandomField(random, CompareModeOf(key) == 1));
        StoreWith(key, fields);
        ResetResults();
        std::shuffle(SearchResults.records.begin(), SearchResults.records.end(), random);
        // Sorting a part of the set leaves the rest alone.
        SearchResults.count = static_cast<int32_t>(SearchResults.records.size() * 3 / 4);
        std::vector<const LocationRecord*> before(SearchResults.records.begin(), SearchResults.records.end());
        SortResults(key);
        const RecordComparator compare = ComparatorOf(key);
        for (int32_t i = 1; i < SearchResults.count; ++i) {
            ASSERT_LE(compare(*SearchResults.records[i - 1], *SearchResults.records[i]), 0) << "round " << round;
        }
        EXPECT_TRUE(std::is_permutation(SearchResults.records.begin(),
                                        SearchResults.records.begin() + SearchResults.count, before.begin()));
        EXPECT_TRUE(std::equal(SearchResults.records.begin() + SearchResults.count, SearchResults.records.end(),
                               before.begin() + SearchResults.count));
    }
}

TEST_F(ResultSetTest, SortsFollowLocationsReplacedInPlace) {
    // (id, name, city): sorted by name or city, the second record comes first...
    auto store = [&](const char* id0, const char* name0, const char* city0, const char* id1, const char* name1,
                     const char* city1) {
        LocationRecord& a = m_builder.Add(id0);
        a.name = m_builder.Keep(name0);
        a.cityId = m_builder.Keep(city0);
        LocationRecord& b = m_builder.Add(id1);
        b.name = m_builder.Keep(name1);
        b.cityId = m_builder.Keep(city1);
        m_builder.Store();
    };
    store("p", "b", "2", "q", "a", "1");
    ResetResults();
    SortResults(KeyName);
    EXPECT_STREQ(SearchResults.records[0]->id, "q");
    SortResults(KeyCity);
    EXPECT_STREQ(SearchResults.records[0]->id, "q");
    // ...then new locations in the same array, the store not reset in between: now the first.
    const LocationRecord* before = AllLocations.records.data();
    store("x", "a", "1", "y", "b", "2");
    ASSERT_EQ(AllLocations.records.data(), before);
    ResetResults();
    SortResults(KeyName);
    EXPECT_STREQ(SearchResults.records[0]->id, "x");
    ResetResults();
    SortResults(KeyCity);
    EXPECT_STREQ(SearchResults.records[0]->id, "x");
}

TEST_F(ResultSetTest, SortOfRecordsOutsideTheStoreStillOrders) {
    // Records the tables never held take the comparator path.
    LocationBuilder own;
    std::vector<LocationRecord> records(3);
    records[0].name = own.Keep("b");
    records[1].name = own.Keep("C");
    records[2].name = own.Keep("a");
    SearchResults.records = {&records[0], &records[1], &records[2]};
    SearchResults.count = 3;
    SortResults(KeyName);
    EXPECT_EQ(Fields(KeyName), (std::vector<std::string>{"a", "b", "C"}));
}

// Every sort and extraction, each key with a value taken from the data, as the searches run them.
struct Operation {
    SearchKey key;
    std::string value;
};

class SortKeyTest : public ResultSetTest {
protected:
    // Locations whose names share long beginnings (past the thirty-two bytes ranked at a time), in
    // several spellings, with accented capitals, and ids that read as the same number.
    void StoreVaried(size_t count, unsigned seed) {
        std::mt19937 random(seed);
        const char* beginnings[] = {"", "Station Library Annex of the Northern District ", "CAF\xc9 ", "caf\xe9 ", "_"};
        for (size_t i = 0; i < count; ++i) {
            LocationRecord& r = m_builder.Add(std::to_string(i));
            std::string name = beginnings[random() % 5];
            for (unsigned n = random() % 4; n > 0; --n) name.push_back("aAbB\xe9\xc9 z"[random() % 8]);
            r.name = m_builder.Keep(name);
            r.postalCode = m_builder.Keep(std::to_string(random() % 50) + (random() % 2 ? "a" : "A"));
            r.cityId = m_builder.Keep((random() % 3 == 0 ? "0" : "") + std::to_string(random() % 40));
            r.stateId = m_builder.Keep(std::to_string(random() % 9));
            r.countryId = m_builder.Keep(std::to_string(random() % 3));
            r.providerId = m_builder.Keep(std::to_string(random() % 12));
            r.locationTypeId = m_builder.Keep(std::to_string(random() % 6));
            r.paymentCode = m_builder.Keep(random() % 4 == 0 ? " 2" : std::to_string(random() % 3));
        }
        m_builder.Store();
    }

    static std::vector<Operation> Operations() {
        std::vector<Operation> operations;
        for (SearchKey key : {KeyCountry, KeyState, KeyCity, KeyProvider, KeyLocationType, KeyPayment, KeyPostalCode}) {
            operations.push_back({key, KeyField(AllLocations.records[AllLocations.records.size() / 2], key)});
        }
        operations.push_back({KeyPostalCode, "1"});
        return operations;
    }

    // The ids of the result set after each operation, each starting from every location and
    // ending sorted by name, as a filter search of one step does.
    static std::vector<std::vector<std::string>> Run(const std::vector<Operation>& operations) {
        std::vector<std::vector<std::string>> results;
        const auto keep = [&] {
            std::vector<std::string>& ids = results.emplace_back();
            for (int32_t i = 0; i < SearchResults.count; ++i) ids.emplace_back(SearchResults.records[i]->id);
        };
        for (const Operation& operation : operations) {
            ResetResults();
            SortResults(operation.key);
            ExtractMatches(operation.value.c_str(), operation.key);
            SortResults(KeyName);
            keep();
        }
        ResetResults();
        SortResults(KeyName);
        keep();
        return results;
    }
};

TEST_F(SortKeyTest, PreparingBetweenASortAndItsExtractionKeepsTheSortedKeys) {
    // Enough locations that the scratch arrays are mapped on their own, which the preparation
    // then grows: the extraction must not read the sort's keys from an array that moved.
    StoreVaried(40000, 3);
    const std::function<void()> between[] = {
        [] { PrepareSortKeys(); },
        [] { PrepareSortKeysStep(5000); },
        [] {
            while (!PrepareSortKeysStep(3000)) {
            }
        },
        [] { ForgetSortKeys(); },
    };
    for (const auto& interleave : between) {
        ForgetSortKeys();
        ResetResults();
        SearchResults.count /= 2;  // a part of the set, as after an earlier step
        SortResults(KeyCity);
        const ResultArray sorted = SearchResults;
        interleave();
        ExtractMatches("7", KeyCity);
        const std::vector<const LocationRecord*> actual(SearchResults.records.begin(),
                                                        SearchResults.records.begin() + SearchResults.count);
        SearchResults = sorted;
        LiteralExtractMatches("7", KeyCity);
        ASSERT_GT(SearchResults.count, 0);
        EXPECT_EQ(actual, std::vector<const LocationRecord*>(SearchResults.records.begin(),
                                                             SearchResults.records.begin() + SearchResults.count));
    }
}

TEST_F(SortKeyTest, SearchesAreTheSameWhereverThePreparationStopped) {
    StoreVaried(3000, 11);
    const std::vector<Operation> operations = Operations();
    ForgetSortKeys();
    const auto expected = Run(operations);  // every key read on first need

    // Small steps cut every phase: loading, block sorts, merges, long runs, rank assignment.
    size_t steps = 0;
    for (ForgetSortKeys(); !PrepareSortKeysStep(7);) ++steps;
    ASSERT_GT(steps, 1000u);
    EXPECT_TRUE(SortKeysPrepared());
    EXPECT_EQ(Run(operations), expected);

    std::vector<size_t> cuts = {0, 1, 2, steps - 1, steps};
    for (size_t cut = 3; cut < steps; cut = cut * 3 / 2 + 1) cuts.push_back(cut);
    for (size_t cut : cuts) {
        ForgetSortKeys();
        for (size_t i = 0; i < cut; ++i) PrepareSortKeysStep(7);
        // How many steps the scratch arrays take depends on what earlier sorts left there.
        if (cut <= steps / 2) {
            EXPECT_FALSE(SortKeysPrepared()) << cut;
        }
        EXPECT_EQ(Run(operations), expected) << "searched after " << cut << " steps";
        // The preparation goes on after the searches and ends with the same keys.
        while (!PrepareSortKeysStep(7)) {
        }
        EXPECT_EQ(Run(operations), expected) << "prepared after searching at " << cut << " steps";
    }
}

TEST_F(SortKeyTest, ALoadOrResetDuringThePreparationStartsItAfresh) {
    StoreVaried(3000, 5);
    for (int i = 0; i < 400; ++i) PrepareSortKeysStep(7);
    ResetStore();
    EXPECT_TRUE(PrepareSortKeysStep(7));  // nothing left of the old locations to go on with

    StoreVaried(2500, 6);
    const std::vector<Operation> operations = Operations();
    ForgetSortKeys();
    const auto expected = Run(operations);
    ForgetSortKeys();
    for (int i = 0; i < 400; ++i) PrepareSortKeysStep(7);
    // Another data set in its place, half-way through.
    ResetStore();
    StoreVaried(2500, 6);
    while (!PrepareSortKeysStep(7)) {
    }
    EXPECT_EQ(Run(operations), expected);
}

TEST_F(SortKeyTest, LocationsReplacedWithoutBeingToldAreNeverReadPast) {
    // A caller that forgot ForgetSortKeys: the keys may be wrong, but nothing reads past the
    // locations, and the sorts still hold every record once.
    StoreVaried(3000, 8);
    for (int i = 0; i < 900; ++i) PrepareSortKeysStep(7);
    AllLocations.records.resize(1000);
    while (!PrepareSortKeysStep(7)) {
    }
    ResetResults();
    SortResults(KeyName);
    EXPECT_EQ(SearchResults.count, 1000);
    const RecordComparator compare = ComparatorOf(KeyName);
    for (int32_t i = 1; i < SearchResults.count; ++i)
        ASSERT_LE(compare(*SearchResults.records[i - 1], *SearchResults.records[i]), 0);
}

}  // namespace
