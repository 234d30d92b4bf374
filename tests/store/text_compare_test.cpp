// Whole-number, decimal and case-insensitive readings, also under a locale with a decimal comma.
#include "text_compare.h"

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "location_builder.h"
#include "result_set.h"

namespace {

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
    for (const auto& c : cases) EXPECT_EQ(ReadWholeNumber(c.text), c.value) << "'" << c.text << "'";
}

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

TEST(DecimalTest, AgreesWithTheCLibraryOnRandomDecimals) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(random() % 100000000);
        if (random() % 2) text += "." + std::to_string(random() % 1000000000);
        if (random() % 8 == 0) text += "e" + std::to_string(static_cast<int>(random() % 40) - 20);
        ASSERT_EQ(ReadDecimal(text), std::strtod(text.c_str(), nullptr)) << text;
    }
}

TEST(CaseInsensitiveTest, FoldsLettersAndComparesBytes) {
    std::setlocale(LC_CTYPE, "C");
    RefreshCaseTables();
    EXPECT_EQ(CompareNoCase("cafe", "CAFE"), 0);
    EXPECT_LT(CompareNoCase("caf", "CAFE"), 0);
    EXPECT_LT(CompareNoCase("_x", "a"), 0);
    EXPECT_LT(CompareNoCase("_x", "A"), 0);
    EXPECT_LT(CompareNoCase("Z", "\xe9"), 0);  // bytes above 0x7F compare as unsigned
    EXPECT_EQ(CompareNoCase(std::string_view("New York"), std::string_view("NEW YORK")), 0);
    EXPECT_GT(CompareNoCase(std::string_view("ab"), std::string_view("a")), 0);
    EXPECT_TRUE(StartsWithNoCase("K1A 0B1", "k1a"));
    EXPECT_TRUE(StartsWithNoCase("abc", ""));
    EXPECT_FALSE(StartsWithNoCase("k1", "k1a"));
}

// A private directory with German in Latin-1 built by localedef, made once per test run.
const char* GeneratedLocaleDir() {
    // Never destroyed, so the removal at exit still finds its name.
    static const std::string* dir = new std::string([] {
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return std::string();
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("ardenlo-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] { std::filesystem::remove_all(GeneratedLocaleDir()); });
        const std::string command =
            "localedef -i de_DE -f ISO-8859-1 '" + (path / "de_DE.ISO-8859-1").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 && !std::filesystem::exists(path / "de_DE.ISO-8859-1")) {
            return std::string();
        }
        return path.string();
    }());
    return dir->c_str();
}

// Switches to German with Latin-1 bytes for one test: a decimal comma and folding of accented
// letters. Built with localedef when the system lacks it.
class GermanLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Select()) GTEST_SKIP() << "no German locale available";
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        RefreshCaseTables();
    }

    static bool Select() {
        for (const char* name : {"de_DE.ISO-8859-1", "de_DE.iso88591", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && Usable()) return true;
        }
        if (*GeneratedLocaleDir() == '\0') return false;
        setenv("LOCPATH", GeneratedLocaleDir(), 1);
        return std::setlocale(LC_ALL, "de_DE.ISO-8859-1") != nullptr && Usable();
    }
    static bool Usable() { return std::string(std::localeconv()->decimal_point) == ","; }
};

TEST_F(GermanLocaleTest, DecimalsReadWithAPointWhateverTheLocale) {
    EXPECT_EQ(std::strtod("5.5", nullptr), 5.0);  // the locale really reads a comma
    EXPECT_EQ(ReadDecimal("5.5"), 5.5);
    EXPECT_EQ(ReadDecimal("1,5"), 1.0);
    EXPECT_EQ(ReadDecimal("5.01"), 5.01);
    EXPECT_EQ(ReadDecimal("1.5e3"), 1500.0);
    EXPECT_EQ(ReadDecimal("123456789012345678901234.5"), 123456789012345678901234.5);
}

TEST_F(GermanLocaleTest, AccentedLettersFoldAndTheNameRanksFollow) {
    RefreshCaseTables();
    if (CurrentCaseTables().lower[0xC9] != 0xE9) GTEST_SKIP() << "locale does not fold Latin-1 letters";
    // Ranked once in the C locale, where the accented capital sorts first by its byte value.
    std::setlocale(LC_CTYPE, "C");
    ResetStore();
    LocationBuilder builder;
    builder.Add("1").name = builder.Keep("\xc9z");
    builder.Add("2").name = builder.Keep(
        "\xe9"
        "a");
    builder.Store();
    ResetResults();
    SortResults(KeyName);
    EXPECT_STREQ(SearchResults.records[0]->id, "1");

    std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1");
    ResetResults();
    SortResults(KeyName);  // notices the new folding by itself
    EXPECT_STREQ(SearchResults.records[0]->id, "2");
    EXPECT_EQ(CompareNoCase("\xe9t\xe9", "\xc9T\xc9"), 0);
    EXPECT_TRUE(StartsWithNoCase("\xe9tage", "\xc9T"));
    ResetStore();
}

}  // namespace
