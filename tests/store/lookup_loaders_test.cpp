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

// Each layout must load the same three providers and header. Consecutive separators and line
// breaks collapse into one divider, so "3||Providers" and blank lines add no words. The count word
// is read from its leading digits, as in "3 providers" and "05". Counting past the entries present
// stores only the three that exist.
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
        // The store is reset for each case, so every case starts from an empty table.
        ResetStore();
        WriteFile("providers.txt", c.file);
        LoadProviders();
        EXPECT_EQ(ProviderWords(), (std::vector<std::string>{"1=Aero Net", "2=Bay Wave", "3=Civic Air"})) << c.name;
        EXPECT_EQ(S(ProviderTable.header), "Providers") << c.name;
    }
}

// The count word caps how many entries are stored. A zero, negative or non-numeric count stores
// none. Counts past the entries in the file, including one too large for an int, store the three
// that exist.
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
        // Even a count of 2147483647 or one beyond int range must not reserve that many entries up
        // front.
        EXPECT_LE(ProviderTable.entries.capacity(), 1000u) << c.count;
    }
}

TEST_F(LookupLoadersTest, BlankFieldsAndLinesAreEmptyWords) {
    // A field of blanks is an empty word in its place; a line of blanks is one too.
    WriteFile("providers.txt", "3|h\r\n1|   |2|Bay Wave\r\n   \r\nOrphan\r\n");
    LoadProviders();
    // Trace: the words are 3, h, 1, "" (blanks), 2, Bay Wave, "" (blank line), Orphan. They pair
    // as 1 with "", 2 with Bay Wave, and "" with Orphan.
    EXPECT_EQ(ProviderWords(), (std::vector<std::string>{"1=", "2=Bay Wave", "=Orphan"}));
}

TEST_F(LookupLoadersTest, EveryLineEndReadsAlikeUpToTheLastByte) {
    // A last line of blanks is an entry with an empty id: the file has not ended after the line
    // break behind it, whichever break that is.
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        ResetStore();
        WriteFile("providers.txt", "3|h" + end + "1|Aero Net" + end + "2|Bay Wave" + end + "   " + end);
        LoadProviders();
        // The blank line yields an empty id before the end is reached. The name read then runs
        // into the end and gives "", so the third entry is "=".
        EXPECT_EQ(ProviderWords(), (std::vector<std::string>{"1=Aero Net", "2=Bay Wave", "="}));

        ResetStore();
        WriteFile("states.txt", "3|h" + end + "40|1|Ohio" + end + " |2|Kent" + end);
        LoadStates();
        // Here the third entry's id read runs into the end itself, so only two entries are stored
        // despite the count word of 3. A lone blank still yields an empty id for Kent's entry.
        ASSERT_EQ(StateTable.count, 2);
        EXPECT_EQ(S(StateTable.entries[1].id) + "," + S(StateTable.entries[1].countryId) + "," +
                      S(StateTable.entries[1].name),
                  ",2,Kent");
    }
}

TEST_F(LookupLoadersTest, MissingWordShiftsTheFollowingEntries) {
    WriteFile("providers.txt", "3|h\r\n1\r\n2|Bay Wave\r\n3|Civic Air\r\n");
    LoadProviders();
    // A line with one word does not end its entry: words pair across lines. Here 1 takes 2, Bay
    // Wave takes 3, and Civic Air takes the empty word returned at the end.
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
    // Trimming removes only leading and trailing blanks, so the two inner runs of spaces stay.
    EXPECT_EQ(S(CityTable.entries[0].name), "New  York");
    // Bytes at 0x80 and above are never trimmed or changed.
    EXPECT_EQ(S(CityTable.entries[1].name),
              "Montr\xe9"
              "al\xa0");
}

// States carry three words (id, country id, name); countries and location types carry two. Each
// loader reads only its own file.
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
    // "40" runs into the end, but the entry had already started, so it is stored with empty
    // country id and name.
    EXPECT_EQ(S(CityTable.entries[1].name), "");
}

TEST_F(LookupLoadersTest, MissingOrEmptyFileLeavesOnlyItsTableEmpty) {
    WriteFile("countries.txt", "1|Countries\r\n1|United States (US)\r\n");
    WriteFile("location_types.txt", "");
    // A directory named like the file stands in for an unreadable table. wxLogNull silences wx log
    // output for the block.
    std::filesystem::create_directory("states.txt");
    {
        wxLogNull quiet;
        LoadProviders();
        LoadLocationTypes();
        LoadStates();
        LoadCountries();
    }
    EXPECT_EQ(ProviderTable.count, 0);
    // A table that was never read also keeps an empty header.
    EXPECT_EQ(S(ProviderTable.header), "");
    EXPECT_EQ(LocationTypeTable.count, 0);
    EXPECT_EQ(StateTable.count, 0);
    EXPECT_EQ(CountryTable.count, 1);
}

TEST_F(LookupLoadersTest, PipeInPlaceOfATableReadsAsMissing) {
    // A FIFO opened for reading would wait for a writer. The load must return with an empty table
    // instead.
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
    // Reading "b" consumes its CR LF, yet the end is not reported until the next read finds
    // nothing left. Further reads keep returning "".
    EXPECT_STREQ(reader.ReadWord(), "");
    EXPECT_TRUE(reader.Eof());
    EXPECT_STREQ(reader.ReadWord(), "");

    std::string unterminated = "a|b";
    WordReader atEnd(unterminated.data(), unterminated.size(), '|');
    atEnd.ReadWord();
    // A word that runs to the last byte reports the end on that same read.
    EXPECT_STREQ(atEnd.ReadWord(), "b");
    EXPECT_TRUE(atEnd.Eof());
}

TEST(WordReader, NoLineEndEndsTheInputBeforeAReadRunsIntoIt) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        std::string text = "a|b" + end;
        WordReader reader(text.data(), text.size(), '|');
        EXPECT_STREQ(reader.ReadWord(), "a");
        EXPECT_STREQ(reader.ReadWord(), "b");
        EXPECT_FALSE(reader.Eof()) << testing::PrintToString(end);
        EXPECT_STREQ(reader.ReadWord(), "");
        EXPECT_TRUE(reader.Eof());
    }
}

TEST(WordReader, OnlyItsSeparatorAndLineEndsDivideWords) {
    // Vertical tab, form feed and space are not dividers. So "\v\f " forms a word of its own,
    // which trims to "". "z" then reaches the end.
    std::string text = "1, two words\t,x|y\r\r\n,\v\f ,z";
    WordReader reader(text.data(), text.size(), ',');
    std::vector<std::string> words;
    while (!reader.Eof()) words.emplace_back(reader.ReadWord());
    // CR CR LF is two line ends; a word of white space only trims to empty.
    EXPECT_EQ(words, (std::vector<std::string>{"1", "two words", "x|y", "", "z"}));
}

// The reading rules one byte at a time: what the word reader's block-wise scan must agree with.
std::vector<std::string> WordsByteByByte(const std::string& text, char separator, std::vector<bool>* ended) {
    // Only the separator, CR and LF end a word. Tabs and other blanks stay inside it until
    // trimming.
    const auto divides = [&](char c) { return c == separator || c == '\r' || c == '\n'; };
    // The same six bytes that isspace accepts in the C locale.
    const auto trimmed = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    std::vector<std::string> words;
    size_t pos = 0;
    bool end = false;
    // Each pass yields one word and whether the input ended on that read.
    while (!end) {
        while (pos < text.size() && divides(text[pos])) ++pos;
        std::string word;
        // Only dividers were left, so this read runs into the end and yields an empty word.
        if (pos == text.size()) {
            end = true;
        } else {
            const size_t start = pos;
            while (pos < text.size() && !divides(text[pos])) ++pos;
            word = text.substr(start, pos - start);
            if (pos == text.size()) {
                end = true;
            } else if (text[pos++] == '\r' && pos < text.size() && text[pos] == '\n') {
                ++pos;
            }
            while (!word.empty() && trimmed(word.back())) word.pop_back();
            while (!word.empty() && trimmed(word.front())) word.erase(0, 1);
            // The reader hands back C strings, so a word stops at its first NUL byte.
            word = word.substr(0, word.find('\0'));
        }
        words.push_back(word);
        // Records the Eof value the reader must show right after returning this word.
        ended->push_back(end);
    }
    return words;
}

TEST(WordReader, AgreesWithAByteByByteReadingAcrossBlockEdges) {
    // Short alphabets make dividers, runs of them and line ends fall on every position, around
    // the edges of the blocks that the reader scans at once.
    const std::string alphabets[] = {"a,\r\n", "ab ,,\r\n\t", "a|\r", "aaaaaaa,\n", std::string("a,\0\r\n \x85", 7)};
    // A fixed seed makes every run check the same texts.
    uint32_t seed = 12345;
    for (const std::string& alphabet : alphabets) {
        for (size_t length = 0; length <= 200; ++length) {
            for (int variant = 0; variant < 6; ++variant) {
                std::string text(length, 'a');
                for (char& c : text) {
                    seed = seed * 1664525u + 1013904223u;
                    // Takes the high bits of the linear congruential step, because its low bits
                    // repeat with short periods.
                    c = alphabet[(seed >> 16) % alphabet.size()];
                }
                // Variant 1 ends the text with a lone CR. Variant 2 puts a run of separators
                // before a word. Variant 3 puts a long word before CR LF. The rest stay random.
                if (variant == 1 && length > 0) text.back() = '\r';
                if (variant == 2) text = std::string(length, ',') + "word";
                if (variant == 3) text = std::string(length, 'w') + "\r\n";
                for (const char separator : {',', '|'}) {
                    std::vector<bool> ended;
                    const std::vector<std::string> expected = WordsByteByByte(text, separator, &ended);
                    std::string buffer = text + '\n';  // the spare byte: a line end the reader must not see
                    // The size excludes the spare newline, so the reader must stop at text.size().
                    WordReader reader(buffer.data(), text.size(), separator);
                    for (size_t i = 0; i < expected.size(); ++i) {
                        ASSERT_EQ(reader.ReadWord(), expected[i]) << testing::PrintToString(text) << " word " << i;
                        ASSERT_EQ(reader.Eof(), ended[i]) << testing::PrintToString(text) << " word " << i;
                    }
                    // Past the last word, reads keep giving "" with Eof set.
                    ASSERT_STREQ(reader.ReadWord(), "");
                    ASSERT_TRUE(reader.Eof());
                }
            }
        }
    }
}

}  // namespace
