// Hostile data files: what each reader leaves in the store, and says, for broken or absurd input.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/log.h>

#include "centroid_loaders.h"
#include "hotspot_reader.h"
#include "lookup_loaders.h"
#include "radius_search.h"
#include "scramble_key.h"
#include "test_dir.h"

namespace {

using namespace std::string_literals;

// The store's hotspot data in one line, so a case states all of it at once.
std::string DescribeHotspots() {
    // Each location is listed with the number of provider rows found under its id, so a repeated
    // id shows the full total at every occurrence, as in "A:3 B:1 A:3" for three records of A and
    // one of B.
    std::string out = "count " + std::to_string(HotspotCount) + ", date \"" + S(DataDateText) + "\", locations [";
    for (const LocationRecord& r : AllLocations.records) {
        // The first record is told apart by its address, not by its id, so no space leads the list
        // even when ids repeat or are empty.
        out += (&r == AllLocations.records.data() ? "" : " ") + S(r.id);
        out += ":" + std::to_string(TheLocationProviderMap.Find(r.id).size());
    }
    out += "], rows " + std::to_string(TheLocationProviderMap.RowCount());
    return out;
}

template <class Entry>
std::string DescribeTable(const LookupTable<Entry>& table) {
    std::string out = "count " + std::to_string(table.count) + ", header \"" + S(table.header) + "\", entries [";
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const Entry& e = table.entries[i];
        out += i == 0 ? "" : "; ";
        out += S(e.id) + " " + S(e.name);
        // The requires-expressions add state and country only for entry types that have those
        // members, so one template describes both the two-word provider entries and the city
        // entries printed as "1 b sa c2".
        if constexpr (requires { e.stateId; }) out += " s" + S(e.stateId);
        if constexpr (requires { e.countryId; }) out += " c" + S(e.countryId);
    }
    return out + "]";
}

// The pairs under the given centre keys, and how many keys and pairs the map holds in all.
std::string DescribeCentroids(const CentroidMap& map, const std::vector<std::string>& keys) {
    // A key with no pairs adds only "key:" to the text, so keys the map lacks still show in the
    // output, with nothing after them.
    std::string out = std::to_string(map.KeyCount()) + " keys, " + std::to_string(map.RowCount()) + " pairs";
    for (const std::string& key : keys) {
        out += " | " + key + ":";
        for (const DistancePair& p : map.Find(key)) out += " (" + S(p.locationId) + "," + S(p.distance) + ")";
    }
    return out;
}

// One complete hotspot record with the given id, name and provider.
std::string Record(const std::string& id, const std::string& name = "n", const std::string& provider = "7") {
    // Sixteen fields, each closed by a bar, then CR LF; the id is the first field and the provider
    // the twelfth.
    return id + "|" + name + "|3|1|addr|det|301|40|1|02134|map|" + provider + "|price|ssid|2|1|\r\n";
}

// Deterministic bytes of every value, NUL, CR, LF and "|" among them.
std::string Noise(size_t length, uint32_t seed) {
    std::string bytes(length, '\0');
    for (char& c : bytes) {
        // A linear congruential step in unsigned arithmetic, which wraps modulo 2^32, so a given
        // seed always yields the same bytes.
        seed = seed * 1664525u + 1013904223u;
        // Only the top eight bits of the state become the byte, so every value from 0 to 255 can
        // appear, separators and NUL among them.
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// The using-declarations and Dir() make WriteFile, WriteHotspots and the data directory public,
// because the case lambdas outside the class get the fixture only by reference.
class BadInputTest : public DataFileCasesTest {
public:
    using StoreTest::WriteFile;
    using StoreTest::WriteHotspots;
    const std::filesystem::path& Dir() const { return m_dir; }

protected:
    // The scramble-key variable is cleared before every test, so each load uses the built-in key
    // unless a test sets the variable itself and clears it again.
    void SetUp() override {
        DataFileCasesTest::SetUp();
        ::unsetenv(ScrambleKeyVariable);
    }

    // Runs a reader with stderr captured and returns what it wrote there.
    std::string StderrOf(const std::function<void()>& reader) {
        // Only stderr is captured; messages sent through the wx log land in m_log instead, which
        // some tests check separately.
        testing::internal::CaptureStderr();
        reader();
        return testing::internal::GetCapturedStderr();
    }
};

struct HotspotCase {
    const char* name;
    std::function<void(BadInputTest&)> write;  // puts hotspots.txt (or its absence) in place
    // Exactly what the reader must print on stderr; empty when it must print nothing.
    std::string stderrText;
    // The DescribeHotspots text expected after the load.
    std::string store;
};

TEST_F(BadInputTest, HotspotDatabase) {
    // The store as Fresh leaves it, before anything is loaded.
    const std::string unchanged = "count 0, date \"\", locations [], rows 0";
    const std::string noOpen = "Error:  Could not open file.\n";
    // Each helper returns a closure that holds its own copy of the bytes. plain goes through
    // WriteHotspots, raw writes hotspots.txt byte for byte, which is how the two one-byte bar
    // cases differ.
    auto plain = [](std::string text) { return [text](BadInputTest& t) { t.WriteHotspots(text); }; };
    auto raw = [](std::string bytes) { return [bytes](BadInputTest& t) { t.WriteFile("hotspots.txt", bytes); }; };

    // Counts are clamped to 32 bits: 99999999999999999999 is stored as 2147483647 and its negative
    // as -2147483648. The count never limits the records, so "count 0" still keeps both A and B.
    const std::vector<HotspotCase> cases = {
        {"missing file", [](BadInputTest&) {}, noOpen, unchanged},
        {"a directory in its place",
         [](BadInputTest& t) { std::filesystem::create_directory(t.Dir() / "hotspots.txt"); }, noOpen, unchanged},
        {"0 bytes", raw(""), "Error:  Input file has no length.\n", unchanged},
        {"one byte, a bar once unscrambled", plain("|"), "", unchanged},
        {"one byte, a digit with no bar", plain("7"), "", unchanged},
        {"one byte, a bar as stored", raw("|"), "", unchanged},
        // A NUL where a field would begin ends the text; one inside a field cuts only that text.
        {"NUL as the first byte", plain("\0"s + "2|d|" + Record("A")), "", unchanged},
        {"NUL inside the count", plain("2\0x9|d|"s + Record("A")), "", "count 2, date \"d\", locations [A:1], rows 1"},
        {"NUL inside the date", plain("2|Dec\0 2026|"s + Record("A")), "",
         "count 2, date \"Dec\", locations [A:1], rows 1"},
        {"NUL beginning the date", plain("2|\0d|"s + Record("A")), "", "count 2, date \"\", locations [], rows 0"},
        {"NUL inside two ids that agree up to it", plain("2|d|" + Record("A\0x"s) + Record("A\0y"s) + Record("B")), "",
         "count 2, date \"d\", locations [A:2 B:1], rows 3"},
        {"NUL beginning a record after CR LF", plain("2|d|" + Record("A") + "\0"s + Record("B")), "",
         "count 2, date \"d\", locations [A:1], rows 1"},
        {"NUL beginning a field inside a record", plain("2|d|A|\0name|3|"s + Record("B")), "",
         "count 2, date \"d\", locations [A:0], rows 0"},
        {"NUL as the last byte", plain("2|d|" + Record("A") + "\0"s), "",
         "count 2, date \"d\", locations [A:1], rows 1"},
        {"count 0", plain("0|d|" + Record("A") + Record("B")), "", "count 0, date \"d\", locations [A:1 B:1], rows 2"},
        {"count -1", plain("-1|d|" + Record("A") + Record("B")), "",
         "count -1, date \"d\", locations [A:1 B:1], rows 2"},
        {"count 2147483647", plain("2147483647|d|" + Record("A")), "",
         "count 2147483647, date \"d\", locations [A:1], rows 1"},
        {"count 99999999999999999999", plain("99999999999999999999|d|" + Record("A")), "",
         "count 2147483647, date \"d\", locations [A:1], rows 1"},
        {"count -99999999999999999999", plain("-99999999999999999999|d|" + Record("A")), "",
         "count -2147483648, date \"d\", locations [A:1], rows 1"},
        // Cut short: an unterminated rest is no field; a record without its 16th field adds no row.
        {"cut inside the count", plain("12"), "", unchanged},
        {"cut after the count", plain("12|Dec 20"), "", "count 12, date \"\", locations [], rows 0"},
        {"cut in the middle of a record", plain("2|d|" + Record("A") + "B|Cafe|3|1|Mai"), "",
         "count 2, date \"d\", locations [A:1 B:0], rows 1"},
        {"cut right after a record's id", plain("2|d|" + Record("A") + "B|"), "",
         "count 2, date \"d\", locations [A:1 B:0], rows 1"},
        {"CR-only line ends",
         plain("2|d|\rA|n|3|1|a|d|301|40|1|021|m|7|p|s|2|1|\rB|n|3|1|a|d|301|40|1|021|m|7|p|s|2|1|\r"), "",
         "count 2, date \"d\", locations [A:1 B:1], rows 2"},
        {"blank lines make ids of their own", plain("2|d|\r\n\r\n" + Record("A")), "",
         "count 2, date \"d\", locations [\r\nA:1], rows 1"},
        {"repeated ids, adjacent and apart", plain("3|d|" + Record("A") + Record("A") + Record("B") + Record("A")), "",
         "count 3, date \"d\", locations [A:3 B:1 A:3], rows 4"},
        {"ids differing in case or blanks", plain("3|d|" + Record("A") + Record("a") + Record(" A")), "",
         "count 3, date \"d\", locations [A:1 a:1  A:1], rows 3"},
        {"empty first id continues nothing", plain("1|d|" + Record("") + Record("A")), "",
         "count 1, date \"d\", locations [A:1], rows 2"},
    };

    for (const HotspotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh must clear the written files as well as the store, since the case that puts a
        // directory at hotspots.txt is followed by ones that write it as a file.
        Fresh();
        c.write(*this);
        // Only failing to open the file and an empty file print anything; the other cases, however
        // malformed, expect silence.
        EXPECT_EQ(StderrOf(LoadLocationFile), c.stderrText);
        // In "blank lines make ids of their own" the reader passes over one CR LF after the date,
        // and the second stays at the front of the next id, which prints as "\r\nA".
        EXPECT_EQ(DescribeHotspots(), c.store);
        // Even in records the input cut short, fields never reached must be texts, not nulls.
        for (const LocationRecord& r : AllLocations.records) {
            for (Text t : {r.id, r.name, r.locationTypeId, r.certified, r.address, r.detail, r.cityId, r.stateId,
                           r.countryId, r.postalCode, r.mapPath, r.providerId, r.paymentCode}) {
                ASSERT_NE(t, nullptr);
            }
        }
    }
}

TEST_F(BadInputTest, HotspotFieldsCutByNulAndByTheEnd) {
    // The NULs cut A's name to "Ca" and its address to "Main", yet the later fields of A still
    // line up. Record B ends after "El" with no closing bar.
    WriteHotspots("2|d|A|Ca\0fe|3|1|Main\0 St||301|40|1|021|m|7|p|s|2|1|B|Bar|4|0|El"s);
    LoadLocationFile();
    // B is kept as a location although it stops short; as "cut in the middle of a record" shows,
    // it only adds no provider row.
    ASSERT_EQ(AllLocations.Count(), 2);
    EXPECT_EQ(S(AllLocations.records[0].name), "Ca");
    EXPECT_EQ(S(AllLocations.records[0].address), "Main");
    EXPECT_EQ(S(AllLocations.records[1].name), "Bar");
    EXPECT_EQ(S(AllLocations.records[1].certified), "0");
    // The fields the cut record never reached are empty texts, not missing ones.
    EXPECT_EQ(S(AllLocations.records[1].address), "");
    EXPECT_EQ(S(AllLocations.records[1].paymentCode), "");
}

TEST_F(BadInputTest, HotspotAbsurdCountsTakeNoRoomOfTheirOwn) {
    // 2000000000 fits in 32 bits and is not clamped, so this also checks that a valid but huge
    // count reserves nothing.
    for (const char* count : {"2147483647", "99999999999999999999", "2000000000"}) {
        SCOPED_TRACE(count);
        Fresh();
        WriteHotspots(std::string(count) + "|d|" + Record("A") + Record("B"));
        LoadLocationFile();
        // Two records are kept, whatever count the file announces.
        EXPECT_EQ(AllLocations.Count(), 2);
        // Room for more records than the file's bytes could hold would be memory thrown away.
        EXPECT_LE(AllLocations.records.capacity(), 64u);
    }
}

TEST_F(BadInputTest, HotspotsScrambledWithAnotherKey) {
    const char* otherKey = "Zz0Yy1Xx2Ww3Vv4U";
    const std::string text = "2|Dec 2026|" + Record("A", "Cafe") + Record("B", "Bar");
    // The file holds the text as it would be stored under otherKey, not under the built-in key.
    WriteFile("hotspots.txt", Scrambled(text, otherKey));

    // With the built-in key the bytes read as noise: no id or name of the file comes through.
    LoadLocationFile();
    EXPECT_NE(S(DataDateText), "Dec 2026");
    for (const LocationRecord& r : AllLocations.records) {
        EXPECT_NE(S(r.name), "Cafe");
        EXPECT_NE(S(r.name), "Bar");
    }
    // The garbled bytes may still contain bars, so some records may appear; the check only bounds
    // them by the two written.
    EXPECT_LE(AllLocations.Count(), 2);

    // The key is a setting: naming the file's key reads it as written.
    Fresh();
    WriteFile("hotspots.txt", Scrambled(text, otherKey));
    ::setenv(ScrambleKeyVariable, otherKey, 1);
    LoadLocationFile();
    ::unsetenv(ScrambleKeyVariable);
    EXPECT_EQ(DescribeHotspots(), "count 2, date \"Dec 2026\", locations [A:1 B:1], rows 2");
}

TEST_F(BadInputTest, HotspotBinaryNoise) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Fresh();
        const std::string bytes = Noise(256 * 1024, seed);
        WriteFile("hotspots.txt", bytes);
        // Noise is read without a word on stderr, whatever bytes it holds.
        EXPECT_EQ(StderrOf(LoadLocationFile), "");
        // Noise has a bar every 256 bytes or so: a few records, each location one of them.
        const size_t bars = std::count(bytes.begin(), bytes.end(), '|');
        // A complete record needs sixteen bars, so with about 1024 bars in 262144 bytes there are
        // at most 65 locations: 64 complete plus one partial. Only complete records add a provider
        // row, hence bars / 16 for the rows.
        EXPECT_LE(static_cast<size_t>(AllLocations.Count()), bars / 16 + 1);
        EXPECT_LE(TheLocationProviderMap.RowCount(), bars / 16);
        // For 262144 bytes the records array may hold at most 16385 slots, so no count parsed from
        // the noise sizes it.
        EXPECT_LE(AllLocations.records.capacity(), bytes.size() / 16 + 1);
    }
}

TEST_F(BadInputTest, HotspotFiftyMegabyteField) {
    const std::string big(50 * 1024 * 1024, 'x');
    WriteHotspots("1|d|" + Record("A", big) + Record("B"));
    EXPECT_EQ(StderrOf(LoadLocationFile), "");
    ASSERT_EQ(AllLocations.Count(), 2);
    // strlen runs over the whole name: 52428800 bytes, so the field was not cut to any fixed
    // length. Record B after it still reads normally.
    EXPECT_EQ(std::strlen(AllLocations.records[0].name), big.size());
    EXPECT_EQ(S(AllLocations.records[1].name), "n");
}

struct TableCase {
    const char* name;
    std::string bytes;  // written to providers.txt and cities.txt
    // The DescribeTable text expected for the provider table.
    std::string providers;
    // The DescribeTable text expected for the city table.
    std::string cities;
};

TEST_F(BadInputTest, LookupTables) {
    // A table as it stands after Fresh, or after a load that read nothing.
    const std::string empty = "count 0, header \"\", entries []";
    // The stored count is the number of entries actually begun, up to the announced count:
    // 2147483647 or an overlong number over 1|a|2|b gives two providers, while 0, -1 or a count
    // word that a NUL empties reads none.
    const std::vector<TableCase> cases = {
        {"0 bytes", "", empty, empty},
        {"one byte", "7", "count 0, header \"\", entries []", "count 0, header \"\", entries []"},
        {"count 0", "0|h|1|a|2|b|", "count 0, header \"h\", entries []", "count 0, header \"h\", entries []"},
        {"count -1", "-1|h|1|a|2|b|", "count 0, header \"h\", entries []", "count 0, header \"h\", entries []"},
        {"count 2147483647", "2147483647|h|1|a|2|b|", "count 2, header \"h\", entries [1 a; 2 b]",
         "count 1, header \"h\", entries [1 b sa c2]"},
        {"count 99999999999999999999", "99999999999999999999|h|1|a|2|b|", "count 2, header \"h\", entries [1 a; 2 b]",
         "count 1, header \"h\", entries [1 b sa c2]"},
        {"NUL inside words", "2|h\0x|1\0z|Bo\0ingo|2|\0|"s, "count 2, header \"h\", entries [1 Bo; 2 ]",
         "count 1, header \"h\", entries [1  sBo c2]"},
        {"NUL words around a line", "\0\n2|h\n7|x"s, "count 0, header \"2\", entries []",
         "count 0, header \"2\", entries []"},
        {"cut in the middle of an entry", "3|h|1|a|2", "count 2, header \"h\", entries [1 a; 2 ]",
         "count 1, header \"h\", entries [1  sa c2]"},
        {"CR-only line ends", "2|h\r1|a\r2|b\r", "count 2, header \"h\", entries [1 a; 2 b]",
         "count 1, header \"h\", entries [1 b sa c2]"},
        {"repeated ids", "3|h\n5|a\n5|a\n5|b\n", "count 3, header \"h\", entries [5 a; 5 a; 5 b]",
         "count 2, header \"h\", entries [5 a sa c5; 5  sb c]"},
        {"binary noise without separators", "\x01\x02\xff\xfe\x7f\x80", "count 0, header \"\", entries []",
         "count 0, header \"\", entries []"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Both files get the same bytes, so each case shows how the same words split into two-word
        // providers and four-word cities.
        WriteFile("providers.txt", c.bytes);
        WriteFile("cities.txt", c.bytes);
        EXPECT_EQ(StderrOf([] {
                      LoadProviders();
                      LoadCities();
                  }),
                  "");
        // Cities take four words per entry, so 1|a|2|b is one city printed as id 1, name b, state
        // a and country 2. A trailing half entry is kept with empty texts.
        EXPECT_EQ(DescribeTable(ProviderTable), c.providers);
        EXPECT_EQ(DescribeTable(CityTable), c.cities);
        // Bad content in a lookup file logs nothing either.
        EXPECT_EQ(m_log.text, "");
        // The announced count never sizes the array beyond what the bytes could fill.
        EXPECT_LE(ProviderTable.entries.capacity(), c.bytes.size() / 2 + 1);
        // Each word needs at least one byte plus a separator, hence half the file size; for the
        // twelve bytes of "0|h|1|a|2|b|" that is at most 7 slots.
        EXPECT_LE(CityTable.entries.capacity(), c.bytes.size() / 2 + 1);
    }
}

TEST_F(BadInputTest, LookupTableMissingOrADirectoryIsLoggedAndEmpty) {
    for (bool directory : {false, true}) {
        SCOPED_TRACE(directory ? "directory" : "missing");
        Fresh();
        if (directory) std::filesystem::create_directory(m_dir / "states.txt");
        // The lookup loader says nothing on stderr when it can't open its file and reports through
        // the wx log, which the fixture gathers in m_log.
        EXPECT_EQ(StderrOf(LoadStates), "");
        EXPECT_NE(m_log.text.find("can't open file 'states.txt'"), std::string::npos) << m_log.text;
        EXPECT_EQ(DescribeTable(StateTable), "count 0, header \"\", entries []");
    }
}

TEST_F(BadInputTest, LookupTableFiftyMegabyteWordAndNoise) {
    const std::string big(50 * 1024 * 1024, 'y');
    // A 52428800-byte name must come through whole, and the entry after it must still be found.
    WriteFile("countries.txt", "2|h|1|" + big + "|2|b|");
    LoadCountries();
    ASSERT_EQ(CountryTable.count, 2);
    EXPECT_EQ(std::strlen(CountryTable.entries[0].name), big.size());
    EXPECT_EQ(S(CountryTable.entries[1].name), "b");

    const std::string noise = Noise(256 * 1024, 7);
    WriteFile("location_types.txt", "2147483647|h|" + noise);
    LoadLocationTypes();
    // The stored count equals the entries read from the noise, not the announced 2147483647.
    EXPECT_EQ(LocationTypeTable.count, static_cast<int32_t>(LocationTypeTable.entries.size()));
    EXPECT_GT(LocationTypeTable.count, 0);
    EXPECT_LE(LocationTypeTable.entries.capacity(), noise.size() / 2 + 16);
    // Every entry has an id and a name text, even a last one the noise cut short.
    for (const LocationTypeEntry& e : LocationTypeTable.entries) {
        ASSERT_NE(e.id, nullptr);
        ASSERT_NE(e.name, nullptr);
    }
}

struct CentroidCase {
    const char* name;
    std::string bytes;
    // Postal keys are the country and code joined by a bar, as in "1|021".
    std::vector<std::string> postalKeys;
    std::string postal;
    // City keys are the centre word alone.
    std::vector<std::string> cityKeys;
    std::string city;
};

TEST_F(BadInputTest, CentroidTables) {
    // Line ends only separate words: groups are four words for postal tables and three for city
    // ones. So "1,021,A\n1,021,B,2\n" reads as postal groups 1|021→(A,1) and 021|B→(2,), and as
    // city groups 1→(021,A), 1→(021,B) and 2→(,). A lone "7" becomes key "7|" or "7" with one
    // empty pair.
    const std::vector<CentroidCase> cases = {
        {"0 bytes", "", {}, "0 keys, 0 pairs", {}, "0 keys, 0 pairs"},
        {"one byte", "7", {"7|"}, "1 keys, 1 pairs | 7|: (,)", {"7"}, "1 keys, 1 pairs | 7: (,)"},
        {"a missing word shifts the groups after it",
         "1,021,A\n1,021,B,2\n",
         {"1|021", "021|B"},
         "2 keys, 2 pairs | 1|021: (A,1) | 021|B: (2,)",
         {"1", "2"},
         "2 keys, 3 pairs | 1: (021,A) (021,B) | 2: (,)"},
        {"an extra word shifts them too",
         "301,A,1.5,x\n301,B,2\n",
         {"301|A", "301|B"},
         "2 keys, 2 pairs | 301|A: (1.5,x) | 301|B: (2,)",
         {"301", "x", "2"},
         "3 keys, 3 pairs | 301: (A,1.5) | x: (301,B) | 2: (,)"},
        {"a last line cut short",
         "1,021,A,0.4\n1,021,B",
         {"1|021"},
         "1 keys, 2 pairs | 1|021: (A,0.4) (B,)",
         {"1", "0.4", "B"},
         "3 keys, 3 pairs | 1: (021,A) | 0.4: (1,021) | B: (,)"},
        {"empty fields and lines yield no word",
         "1,,021,A,,0.4\n\n\n,1,021,B,1\n\n",
         {"1|021"},
         "1 keys, 2 pairs | 1|021: (A,0.4) (B,1)",
         {"1", "0.4"},
         "3 keys, 3 pairs | 1: (021,A) | 0.4: (1,021)"},
        {"CR-only line ends",
         "1,021,A,0.4\r1,021,B,2\r",
         {"1|021"},
         "1 keys, 2 pairs | 1|021: (A,0.4) (B,2)",
         {"1"},
         "3 keys, 3 pairs | 1: (021,A)"},
        {"repeated lines",
         "1,021,A,0.4\n1,021,A,0.4\n",
         {"1|021"},
         "1 keys, 2 pairs | 1|021: (A,0.4) (A,0.4)",
         {"1", "0.4", "A"},
         "3 keys, 3 pairs | 1: (021,A) | 0.4: (1,021) | A: (0.4,)"},
        {"NUL inside words",
         "1\0x,02\0,A\0B,0.\0 4\n"s,
         {"1|02"},
         "1 keys, 1 pairs | 1|02: (A,0.)",
         {"1", "0."},
         "2 keys, 2 pairs | 1: (02,A) | 0.: (,)"},
    };
    for (const CentroidCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteFile("distancezipctr.txt", c.bytes);
        WriteFile("distancecityctr.txt", c.bytes);
        LoadPostalDistances();
        LoadCityDistances();
        EXPECT_EQ(DescribeCentroids(ThePostalDistanceMap, c.postalKeys), c.postal);
        EXPECT_EQ(DescribeCentroids(TheCityDistanceMap, c.cityKeys), c.city);
        // Malformed centroid content leaves the log empty.
        EXPECT_EQ(m_log.text, "");
    }
}

TEST_F(BadInputTest, CentroidTableMissingFileAndBigWord) {
    LoadStateDistances();
    // A missing centroid file is logged by name, and its map stays empty.
    EXPECT_NE(m_log.text.find("can't open file 'distancestatectr.txt'"), std::string::npos);
    EXPECT_EQ(TheStateDistanceMap.KeyCount(), 0u);

    const std::string big(50 * 1024 * 1024, '9');
    WriteFile("distancecityctr.txt", "301,A," + big + "\n301,B,1\n");
    LoadCityDistances();
    std::vector<DistancePair> pairs;
    for (const DistancePair& p : TheCityDistanceMap.Find("301")) pairs.push_back(p);
    ASSERT_EQ(pairs.size(), 2u);
    // The 52428800-digit distance is kept whole, and the line after it still adds B.
    EXPECT_EQ(std::strlen(pairs[0].distance), big.size());
    EXPECT_EQ(S(pairs[1].locationId), "B");
}

TEST_F(BadInputTest, CentroidTableNamingUnknownLocations) {
    WriteHotspots("2|d|" + Record("A") + Record("B"));
    LoadLocationFile();
    // Z and a are not among the loaded ids, and the blank id is trimmed to an empty one.
    WriteFile("distancecityctr.txt", "301,A,1\n301,Z,2\n301, ,3\n301,a,4\n");
    LoadCityDistances();
    BuildLocationIndex();

    // Unknown ids are stored all the same; the index has no record for them.
    EXPECT_EQ(DescribeCentroids(TheCityDistanceMap, {"301"}), "1 keys, 4 pairs | 301: (A,1) (Z,2) (,3) (a,4)");
    // The index holds only the two ids of the loaded records.
    EXPECT_EQ(LocationRecordHash.size(), 2u);
    ASSERT_NE(LocationRecordHash.Find("A"), nullptr);
    EXPECT_EQ(*LocationRecordHash.Find("A"), &AllLocations.records[0]);
    EXPECT_EQ(LocationRecordHash.Find("Z"), nullptr);
    EXPECT_EQ(LocationRecordHash.Find(""), nullptr);
    EXPECT_EQ(LocationRecordHash.Find("a"), nullptr);

    // A radius search passes over them without a word and keeps the known one.
    EXPECT_EQ(StderrOf([] { EXPECT_TRUE(SearchCityRadius("301", "10", AnyId, AnyId, false)); }), "");
    ASSERT_EQ(SearchResults.count, 1);
    EXPECT_EQ(SearchResults.records[0], &AllLocations.records[0]);
    // LocationDistanceHash maps each result's id to its distance text from the centroid pair.
    EXPECT_EQ(S(*LocationDistanceHash.Find("A")), "1");
    EXPECT_EQ(LocationDistanceHash.Find("Z"), nullptr);
    EXPECT_EQ(m_log.text, "");
}

}  // namespace
