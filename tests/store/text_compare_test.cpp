// Whole-number, decimal and case-insensitive readings, also under a locale with a decimal comma.
#include "text_compare.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "centroid_loaders.h"
#include "location_builder.h"
#include "radius_search.h"
#include "result_set.h"
#include "test_locales.h"

namespace {

// Each row pairs an input with the value expected. Leading ASCII white space is skipped, and a
// sign counts only when digits follow it directly, so "- 3" reads 0. Reading stops at the first
// non-digit, so "3 4" reads 3. Text with no digits reads 0. Values out of range stop at INT64_MAX
// or INT64_MIN instead of wrapping.
TEST(WholeNumberTest, ReadsTheLeadingInteger) {
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"7", 7},
        {"07", 7},
        {"  7", 7},
        {"\t\n\v\f\r7", 7},
        {"7a", 7},
        {"", 0},
        {"abc", 0},
        {"-3", -3},
        {"+4", 4},
        {"- 3", 0},
        {"3 4", 3},
        {"1000000", 1000000},
        {"-0", 0},
        {"\xa0"
         "5",
         0},  // only ASCII white space is skipped
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
    };
    // The input goes into the failure message, so a failing row shows its text.
    for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << "'" << c.text << "'";
}

// Only a point separates the decimals, so "1,5" reads 1. An exponent counts only with digits after
// it, so "1e+" reads 1. Hex, inf and nan read 0, and a second point ends the number, so "1.2.3"
// reads 1.2. EXPECT_EQ compares exactly, so long and tiny inputs must give the same double as
// their literals.
TEST(DecimalTest, ReadsTheLongestLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"5", 5},
        {"5.0", 5},
        {"5.01", 5.01},
        {" 3.2", 3.2},
        {"2.5 miles", 2.5},
        {"abc", 0},
        {"", 0},
        {".5", 0.5},
        {"5.", 5},
        {"-1.5", -1.5},
        {"+2", 2},
        {"1e2", 100},
        {"1e", 1},
        {"1e+", 1},
        {"1.5E-1", 0.15},
        {"2e+3x", 2000},
        {"0x10", 0},
        {"inf", 0},
        {"nan", 0},
        {"1,5", 1},
        {".", 0},
        {"-.", 0},
        {"\t0.4", 0.4},
        {"007.50", 7.5},
        {"1.2.3", 1.2},
        {"123456789012345678901234.5", 123456789012345678901234.5},
        {"0.0000000000000000000000000001", 1e-28},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << "'" << c.text << "'";
}

// The numeric locale is set to C first, so strtod reads a point and can serve as the reference.
// The fixed seed 5 gives the same 20000 inputs on every run.
TEST(DecimalTest, AgreesWithTheCLibraryOnRandomDecimals) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        // Each text has up to eight integer digits. Half get a fraction, and one in eight gets an
        // exponent from -20 to 19, since the cast makes 0..39 minus 20.
        std::string text = std::to_string(random() % 100000000);
        if (random() % 2) text += "." + std::to_string(random() % 1000000000);
        if (random() % 8 == 0) text += "e" + std::to_string(static_cast<int>(random() % 40) - 20);
        // ASSERT stops at the first mismatch and prints its text.
        ASSERT_EQ(ReadDecimal(text), std::strtod(text.c_str(), nullptr)) << text;
    }
}

// The C locale is selected so that only ASCII letters fold.
TEST(CaseInsensitiveTest, FoldsLettersAndComparesBytes) {
    SelectCLocale();
    EXPECT_EQ(CompareNoCase("cafe", "CAFE"), 0);
    EXPECT_LT(CompareNoCase("caf", "CAFE"), 0);
    EXPECT_LT(CompareNoCase("_x", "a"), 0);
    // Letters fold to lower case before the bytes are compared. So '_' (0x5F) sorts below 'A',
    // which is compared as 'a' (0x61), even though 'A' itself is 0x41.
    EXPECT_LT(CompareNoCase("_x", "A"), 0);
    EXPECT_LT(CompareNoCase("Z", "\xe9"), 0);  // bytes above 0x7F compare as unsigned
    EXPECT_EQ(CompareNoCase(std::string_view("New York"), std::string_view("NEW YORK")), 0);
    // When one text is a prefix of the other, the longer one compares greater.
    EXPECT_GT(CompareNoCase(std::string_view("ab"), std::string_view("a")), 0);
    EXPECT_TRUE(StartsWithNoCase("K1A 0B1", "k1a"));
    // An empty prefix matches any text, and a prefix longer than the text never matches.
    EXPECT_TRUE(StartsWithNoCase("abc", ""));
    EXPECT_FALSE(StartsWithNoCase("k1", "k1a"));
}

// Switches to German with Latin-1 bytes for one test: a decimal comma and folding of accented
// letters. Built with localedef when the system lacks it.
class GermanLocaleTest : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp keeps the test body from running when the locale cannot be had, so the
    // test is skipped instead of failing.
    void SetUp() override {
        if (!SelectLatin1Locale()) GTEST_SKIP() << "no German Latin-1 locale: none installed and localedef failed";
    }
    // Restores C, so tests that run later in the process do not read with a decimal comma or fold
    // Latin-1 bytes.
    void TearDown() override { SelectCLocale(); }
};

TEST_F(GermanLocaleTest, DecimalsReadWithAPointWhateverTheLocale) {
    // strtod stops at the point under this locale, which shows the locale is active. ReadDecimal
    // still reads the point and stops at the comma.
    EXPECT_EQ(std::strtod("5.5", nullptr), 5.0);  // the locale really reads a comma
    EXPECT_EQ(ReadDecimal("5.5"), 5.5);
    EXPECT_EQ(ReadDecimal("1,5"), 1.0);
    EXPECT_EQ(ReadDecimal("5.01"), 5.01);
    EXPECT_EQ(ReadDecimal("1.5e3"), 1500.0);
    EXPECT_EQ(ReadDecimal("123456789012345678901234.5"), 123456789012345678901234.5);
}

TEST_F(GermanLocaleTest, FoldingIsTheLatin1LocalesOwn) {
    // Called through pointers: the compiler's built-in knowledge of these assumes the C locale.
    int (*volatile lowerOf)(int) = &::tolower;
    // The volatile pointers make each call go through the library at run time, under the current
    // locale.
    int (*volatile upperOf)(int) = &::toupper;
    // Precondition: without this fold, the loop below would show nothing about the locale.
    ASSERT_EQ(lowerOf(0xC9), 0xE9) << "the locale folds Latin-1 letters";
    // Every pair of nonzero bytes is checked, 255 × 255 pairs. Zero is left out because it would
    // end the one-byte string. Equality must agree with tolower, and prefix matching with toupper.
    for (int c = 1; c < 256; ++c) {
        for (int d = 1; d < 256; ++d) {
            const char a[2] = {static_cast<char>(c), '\0'};
            const char b[2] = {static_cast<char>(d), '\0'};
            ASSERT_EQ(CompareNoCase(a, b) == 0, lowerOf(c) == lowerOf(d)) << c << " " << d;
            ASSERT_EQ(StartsWithNoCase(a, b), upperOf(c) == upperOf(d)) << c << " " << d;
        }
    }
}

// Case folding under the locales the program meets: the C locale, a UTF-8 desktop locale and the
// Latin-1 locale the data was made on. The data files are Latin-1, so all three fold alike.
enum class Locale { C, Utf8, Latin1 };

// Runs once for each of the three locales. The store is reset before the locale is chosen and
// again in TearDown, so each case starts with empty tables.
class Latin1FoldingTest : public ::testing::TestWithParam<Locale> {
protected:
    void SetUp() override {
        ResetStore();
        switch (GetParam()) {
            case Locale::C: SelectCLocale(); break;
            case Locale::Utf8:
                if (!SelectUtf8Locale()) GTEST_SKIP() << "no UTF-8 locale: none installed and localedef failed";
                break;
            case Locale::Latin1:
                if (!SelectLatin1Locale()) GTEST_SKIP() << "no Latin-1 locale: none installed and localedef failed";
                break;
        }
    }
    void TearDown() override {
        SelectCLocale();
        ResetStore();
    }

    // The Latin-1 rule written out: A to Z and the capitals from 0xC0 to 0xDE, except the
    // multiplication sign, are the capitals of the letters 0x20 above them.
    static int Fold(int c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c; }

    // Copies the names of the first count records of SearchResults, in their current order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < SearchResults.count; ++i) names.emplace_back(SearchResults.records[i]->name);
        return names;
    }

    LocationBuilder m_builder;
};

// The same exhaustive pairs as above, but checked against the written rule in every locale. The
// answer must not depend on which locale is active, for the pointer and the string_view overloads
// alike.
TEST_P(Latin1FoldingTest, EveryByteFoldsByTheLatin1Rule) {
    for (int c = 1; c < 256; ++c) {
        for (int d = 1; d < 256; ++d) {
            const char a[2] = {static_cast<char>(c), '\0'};
            const char b[2] = {static_cast<char>(d), '\0'};
            ASSERT_EQ(CompareNoCase(a, b) == 0, Fold(c) == Fold(d)) << c << " " << d;
            ASSERT_EQ(CompareNoCase(std::string_view(a), std::string_view(b)) == 0, Fold(c) == Fold(d));
            ASSERT_EQ(StartsWithNoCase(a, b), Fold(c) == Fold(d)) << c << " " << d;
        }
    }
    EXPECT_LT(CompareNoCase("\xd7", "\xf7"), 0);  // multiplication and division signs stay apart
    EXPECT_EQ(CompareNoCase("\xdf\xb5\xff", "\xdf\xb5\xff"), 0);
}

// After folding, 0xC9 compares as 0xE9. So "\xe9a" comes before "\xc9b" because 'a' < 'b', and
// both come after "Zoo" because the bytes are compared unsigned. "\xd1a" folds to 0xF1 and comes
// last.
TEST_P(Latin1FoldingTest, SortingAndPrefixesFoldAccentedCapitals) {
    for (const char* name : {"Zoo",
                             "\xc9"
                             "b",
                             "\xd1"
                             "a",
                             "\xe9"
                             "a"}) {
        m_builder.Add(name).name = m_builder.Keep(name);
    }
    for (const char* postal : {"\xc9T1", "ET1", "\xe9t2", "\xc8T"}) {
        m_builder.Add(postal).postalCode = m_builder.Keep(postal);
    }
    m_builder.Store();
    ResetResults();
    SortResults(KeyName);
    // The postal-code records have empty names and sort first.
    const std::vector<std::string> names = Names();
    // Four name records and four postal-code records make eight.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ((std::vector<std::string>(names.begin() + 4, names.end())), (std::vector<std::string>{"Zoo",
                                                                                                    "\xe9"
                                                                                                    "a",
                                                                                                    "\xc9"
                                                                                                    "b",
                                                                                                    "\xd1"
                                                                                                    "a"}));

    ResetResults();
    SortResults(KeyPostalCode);
    // The prefix "\xe9t" keeps "\xc9T1" and "\xe9t2". "ET1" starts with a plain E, and 0xC8 folds
    // to 0xE8, so those two stay out.
    ExtractMatches("\xe9t", KeyPostalCode);
    std::vector<std::string> kept;
    for (int32_t i = 0; i < SearchResults.count; ++i) kept.emplace_back(SearchResults.records[i]->postalCode);
    // The results are sorted so the check does not depend on the order ExtractMatches leaves them
    // in.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"\xc9T1", "\xe9t2"}));
}

// The stored type "\xc9" "1" matches a search for "\xe9" "1", and the provider "\xe0" "B" matches
// "\xc0" "b", since both letters fold. A plain "E1" does not match.
TEST_P(Latin1FoldingTest, RadiusFiltersCompareIdsWithAccentsFolded) {
    LocationRecord& record = m_builder.Add("A");
    record.locationTypeId = m_builder.Keep(
        "\xc9"
        "1");
    record.providerId = m_builder.Keep(
        "\xe0"
        "B");
    m_builder.Store();
    BuildLocationIndex();
    // Puts location A in city 9's distance list with distance "1", inside the radius of 5 used
    // below.
    TheCityDistanceMap.AddDistance(m_builder.Keep("9"), m_builder.Keep("A"), m_builder.Keep("1"));
    EXPECT_TRUE(SearchCityRadius("9", "5",
                                 "\xe9"
                                 "1",
                                 AnyId, false));
    EXPECT_TRUE(SearchCityRadius("9", "5", AnyId,
                                 "\xc0"
                                 "b",
                                 false));
    EXPECT_FALSE(SearchCityRadius("9", "5", "E1", AnyId, false));
}

INSTANTIATE_TEST_SUITE_P(Locales, Latin1FoldingTest, ::testing::Values(Locale::C, Locale::Utf8, Locale::Latin1),
                         [](const ::testing::TestParamInfo<Locale>& locale) {
                             // Names each instance after its locale, so test names end in C, Utf8
                             // or Latin1.
                             switch (locale.param) {
                                 case Locale::C: return "C";
                                 case Locale::Utf8: return "Utf8";
                                 case Locale::Latin1: return "Latin1";
                             }
                             // Reached only for a value outside the three enumerators.
                             return "";
                         });

}  // namespace
