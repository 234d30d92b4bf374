// Loading the five lookup tables with the word reader.
#include "lookup_loaders.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "test_dir.h"
#include "word_reader.h"

namespace {

using LookupLoadersTest = StoreTest;

std::vector<std::string> ProviderWords() {
    std::vector<std::string> words;
    for (int i = 0; i < ProviderTable.count; ++i) {
        words.push_back(S(ProviderTable.entries[i].id) + "=" + S(ProviderTable.entries[i].name));
    }
    return words;
}

TEST_F(LookupLoadersTest, ProviderFileLayoutsThatReadAlike) {
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"CR LF lines", "3|Providers\r\n1|Aero Net\r\n2|Bay Wave\r\n3|Civic Air\r\n"},
        {"no final break", "3|Providers\r\n1|Aero Net\r\n2|Bay Wave\r\n3|Civic Air"},
        {"one line", "3|Providers|1|Aero Net|2|Bay Wave|3|Civic Air"},
        {"bar at line ends", "3|Providers|\r\n1|Aero Net|\r\n2|Bay Wave|\r\n3|Civic Air|\r\n"},
        {"LF and lone CR mixed", "3|Providers\n1|Aero Net\r2|Bay Wave\r\n3|Civic Air\n"},
        {"empty fields and lines", "3||Providers\r\n\r\n1||Aero Net\r\n\n2|Bay Wave\r\n3|Civic Air\r\n\r\n\r\n"},
        {"count word with text behind", "3 providers|Providers\r\n1|Aero Net\r\n2|Bay Wave\r\n3|Civic Air\r\n"},
        {"count word 05 with surplus", "05|Providers\r\n1|Aero Net\r\n2|Bay Wave\r\n3|Civic Air\r\n"},
        {"blanks around words", "  3 |  Providers \r\n 1\t|  Aero Net  \r\n2|Bay Wave\r\n3|Civic Air\r\n"},
    };
    for (const auto& c : cases) {
        ResetStore();
        WriteFile("providers.txt", c.file);
        LoadProviders();
        EXPECT_EQ(ProviderWords(), (std::vector<std::string>{"1=Aero Net", "2=Bay Wave", "3=Civic Air"})) << c.name;
        EXPECT_EQ(S(ProviderTable.header), "Providers") << c.name;
    }
}

TEST_F(LookupLoadersTest, CountWordLimitsTheEntries) {
    const struct {
        std::string count;
        std::vector<std::string> expected;
    } cases[] = {
        {"2", {"1=Aero Net", "2=Bay Wave"}},
        {"0", {}},
        {"-2", {}},
        {"none", {}},
        {"2147483647", {"1=Aero Net", "2=Bay Wave", "3=Civic Air"}},
        {"99999999999999999999", {"1=Aero Net", "2=Bay Wave", "3=Civic Air"}},
    };
    for (const auto& c : cases) {
        ResetStore();
        WriteFile("providers.txt", c.count + "|h\r\n1|Aero Net\r\n2|Bay Wave\r\n3|Civic Air\r\n");
        LoadProviders();
        EXPECT_EQ(ProviderWords(), c.expected) << c.count;
        EXPECT_LE(ProviderTable.entries.capacity(), 1000u) << c.count;
    }
}

TEST_F(LookupLoadersTest, BlankFieldsAndLinesAreEmptyWords) {
    // A field of blanks is an empty word in its place; a line of blanks is one too.
    WriteFile("providers.txt", "3|h\r\n1|   |2|Bay Wave\r\n   \r\nOrphan\r\n");
    LoadProviders();
    EXPECT_EQ(ProviderWords(), (std::vector<std::string>{"1=", "2=Bay Wave", "=Orphan"}));
}

TEST_F(LookupLoadersTest, MissingWordShiftsTheFollowingEntries) {
    WriteFile("providers.txt", "3|h\r\n1\r\n2|Bay Wave\r\n3|Civic Air\r\n");
    LoadProviders();
    EXPECT_EQ(ProviderWords(), (std::vector<std::string>{"1=2", "Bay Wave=3", "Civic Air="}));
}

TEST_F(LookupLoadersTest, InnerBlanksStayAndLatinOneBytesPass) {
    WriteFile("cities.txt",
              "2|Cities\r\n301|40|1|  New  York  \r\n302|41|2|Montr\xe9"
              "al\xa0\r\n");
    LoadCities();
    ASSERT_EQ(CityTable.count, 2);
    EXPECT_EQ(S(CityTable.entries[0].id), "301");
    EXPECT_EQ(S(CityTable.entries[0].stateId), "40");
    EXPECT_EQ(S(CityTable.entries[0].countryId), "1");
    EXPECT_EQ(S(CityTable.entries[0].name), "New  York");
    // Bytes at 0x80 and above are never trimmed or changed.
    EXPECT_EQ(S(CityTable.entries[1].name),
              "Montr\xe9"
              "al\xa0");
}

TEST_F(LookupLoadersTest, EachTableTakesItsOwnWords) {
    WriteFile("states.txt", "1|States\r\n40|1|Massachusetts\r\n");
    WriteFile("countries.txt", "1|Countries\r\n1|United States (US)\r\n");
    WriteFile("location_types.txt", "1|Types\r\n3|Caf\xe9\r\n");
    LoadStates();
    LoadCountries();
    LoadLocationTypes();
    ASSERT_EQ(StateTable.count, 1);
    EXPECT_EQ(
        S(StateTable.entries[0].id) + "," + S(StateTable.entries[0].countryId) + "," + S(StateTable.entries[0].name),
        "40,1,Massachusetts");
    ASSERT_EQ(CountryTable.count, 1);
    EXPECT_EQ(S(CountryTable.entries[0].name), "United States (US)");
    ASSERT_EQ(LocationTypeTable.count, 1);
    EXPECT_EQ(S(LocationTypeTable.entries[0].name), "Caf\xe9");
}

TEST_F(LookupLoadersTest, ShortLastEntryIsStoredWithEmptyWords) {
    WriteFile("cities.txt", "2|Cities\r\n301|40|1|Boston\r\n302|40");
    LoadCities();
    ASSERT_EQ(CityTable.count, 2);
    EXPECT_EQ(S(CityTable.entries[1].stateId), "40");
    EXPECT_EQ(S(CityTable.entries[1].countryId), "");
    EXPECT_EQ(S(CityTable.entries[1].name), "");
}

TEST_F(LookupLoadersTest, MissingOrEmptyFileLeavesOnlyItsTableEmpty) {
    WriteFile("countries.txt", "1|Countries\r\n1|United States (US)\r\n");
    WriteFile("location_types.txt", "");
    std::filesystem::create_directory("states.txt");
    {
        wxLogNull quiet;
        LoadProviders();
        LoadLocationTypes();
        LoadStates();
        LoadCountries();
    }
    EXPECT_EQ(ProviderTable.count, 0);
    EXPECT_EQ(S(ProviderTable.header), "");
    EXPECT_EQ(LocationTypeTable.count, 0);
    EXPECT_EQ(StateTable.count, 0);
    EXPECT_EQ(CountryTable.count, 1);
}

TEST_F(LookupLoadersTest, PipeInPlaceOfATableReadsAsMissing) {
    ASSERT_EQ(::mkfifo("providers.txt", 0600), 0);
    {
        wxLogNull quiet;
        LoadProviders();
    }
    EXPECT_EQ(ProviderTable.count, 0);
}

TEST(WordReader, EndBecomesKnownOnlyWhenAReadRunsIntoIt) {
    std::string text = "a|b\r\n";
    WordReader reader(text.data(), text.size(), '|');
    EXPECT_STREQ(reader.ReadWord(), "a");
    EXPECT_STREQ(reader.ReadWord(), "b");
    EXPECT_FALSE(reader.Eof());
    EXPECT_STREQ(reader.ReadWord(), "");
    EXPECT_TRUE(reader.Eof());
    EXPECT_STREQ(reader.ReadWord(), "");

    std::string unterminated = "a|b";
    WordReader atEnd(unterminated.data(), unterminated.size(), '|');
    atEnd.ReadWord();
    EXPECT_STREQ(atEnd.ReadWord(), "b");
    EXPECT_TRUE(atEnd.Eof());
}

TEST(WordReader, OnlyItsSeparatorAndLineEndsDivideWords) {
    std::string text = "1, two words\t,x|y\r\r\n,\v\f ,z";
    WordReader reader(text.data(), text.size(), ',');
    std::vector<std::string> words;
    while (!reader.Eof()) words.emplace_back(reader.ReadWord());
    // CR CR LF is two line ends; a word of white space only trims to empty.
    EXPECT_EQ(words, (std::vector<std::string>{"1", "two words", "x|y", "", "z"}));
}

}  // namespace
