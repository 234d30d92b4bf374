// Reading the scrambled hotspot database into the store.
#include "hotspot_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scramble_key.h"
#include "test_dir.h"

namespace {

// One hotspot record: sixteen "|"-terminated fields with the given id, name and provider data.
std::string Record(const std::string& id, const std::string& name = "Cafe", const std::string& provider = "7",
                   const std::string& ssid = "ssid", const std::string& payment = "2") {
    // Fields in order are id, name, type, certified flag, address, detail, city, state, country,
    // postal code, map path, provider id (11), pricing (12), SSID (13), payment code (14) and
    // connection code (15, always "2" here); the CR LF after the last bar is a break the reader
    // skips.
    return id + "|" + name + "|3|1|1 Main St|Upstairs|301|40|1|02134|?m=1|" + provider + "|$2.95|" + ssid + "|" +
           payment + "|2|\r\n";
}

// Copies the provider rows filed under this id; an id with no rows gives an empty vector, as the
// byte-for-byte test shows.
std::vector<ProviderRow> RowsOf(const std::string& id) { return TheLocationProviderMap.Find(id).ToVector(); }

// Record ids in store order, so an id that comes back after another id appears once per location
// it started.
std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const LocationRecord& r : AllLocations.records) ids.emplace_back(r.id);
    return ids;
}

class HotspotReaderTest : public StoreTest {
protected:
    // Writes the text as the hotspot file through WriteHotspots, then reads it. Tests that load
    // more than once call ResetStore between loads so earlier records do not add up.
    void Load(const std::string& plain) {
        WriteHotspots(plain);
        LoadLocationFile();
    }
    // Runs LoadLocationFile and returns what it wrote to stderr.
    std::string LoadCapturingErrors() {
        // Capture has to begin before the load and end after it, or the reader's error line would
        // go to the real stderr.
        testing::internal::CaptureStderr();
        LoadLocationFile();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(HotspotReaderTest, ReadsHeaderAndRecordFieldsInTheirPlaces) {
    // The header is the announced count and the data date. The record's pricing, SSID and
    // connection code appear only in its provider row, not among the location fields below.
    Load(
        "12|December 1, 2026|\r\n"
        "L1|Corner Bean|3|1|1 Main St|Upstairs|301|40|1|02134|?mlat=1|7|$2.95/hour|bean-guest|1|3|\r\n");
    EXPECT_EQ(HotspotCount, 12);
    EXPECT_EQ(S(DataDateText), "December 1, 2026");
    ASSERT_EQ(AllLocations.Count(), 1);
    const LocationRecord& r = AllLocations.records[0];
    const std::vector<std::string> fields = {S(r.id),         S(r.name),       S(r.locationTypeId), S(r.certified),
                                             S(r.address),    S(r.detail),     S(r.cityId),         S(r.stateId),
                                             S(r.countryId),  S(r.postalCode), S(r.mapPath),        S(r.providerId),
                                             S(r.paymentCode)};
    // Thirteen location fields: positions 12, 13 and 15 are absent, and the payment code (position
    // 14) is kept both here and in the row.
    EXPECT_EQ(fields, (std::vector<std::string>{"L1", "Corner Bean", "3", "1", "1 Main St", "Upstairs", "301", "40",
                                                "1", "02134", "?mlat=1", "7", "1"}));
    const auto rows = RowsOf("L1");
    ASSERT_EQ(rows.size(), 1u);
    // Provider id, SSID, connection code, payment code, pricing.
    EXPECT_EQ(S(rows[0][RowProviderId]), "7");
    EXPECT_EQ(S(rows[0][RowSsid]), "bean-guest");
    EXPECT_EQ(S(rows[0][RowConnection]), "3");
    EXPECT_EQ(S(rows[0][RowPayment]), "1");
    EXPECT_EQ(S(rows[0][RowPricing]), "$2.95/hour");
}

TEST_F(HotspotReaderTest, ConsecutiveRecordsOfOneIdFormOneLocation) {
    // The location takes its name and provider from the first record of the run; every record of
    // the run still adds its own row.
    Load("2|d|\r\n" + Record("A", "First", "7", "one") + Record("A", "Second", "8", "two"));
    ASSERT_EQ(AllLocations.Count(), 1);
    EXPECT_EQ(S(AllLocations.records[0].name), "First");
    EXPECT_EQ(S(AllLocations.records[0].providerId), "7");
    const auto rows = RowsOf("A");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(S(rows[0][RowSsid]), "one");
    EXPECT_EQ(S(rows[1][RowSsid]), "two");
}

TEST_F(HotspotReaderTest, ReturningIdStartsANewLocationAndSharesTheProviderList) {
    // B between the two A records makes the second A a location of its own, yet both A records
    // file their rows under the one key "A".
    Load("3|d|\r\n" + Record("A", "a1", "7", "one") + Record("B") + Record("A", "a2", "7", "three"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B", "A"}));
    const auto rows = RowsOf("A");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(S(rows[0][RowSsid]), "one");
    EXPECT_EQ(S(rows[1][RowSsid]), "three");
}

TEST_F(HotspotReaderTest, IdsAreComparedByteForByte) {
    // Only the two adjacent "ABC" records merge: "abc" differs by case and "ABC " by its trailing
    // blank, so each is a separate id with its own key.
    Load("4|d|\r\n" + Record("abc") + Record("ABC") + Record("ABC") + Record("ABC "));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"abc", "ABC", "ABC "}));
    EXPECT_EQ(RowsOf("ABC").size(), 2u);
    EXPECT_TRUE(RowsOf("abc ").empty());
}

TEST_F(HotspotReaderTest, LastRecordAsContinuationAddsNoLocation) {
    // Three complete records but two locations, because the last B continues the B location before
    // it.
    Load("3|d|\r\n" + Record("A") + Record("B") + Record("B"));
    EXPECT_EQ(AllLocations.Count(), 2);
    EXPECT_EQ(RowsOf("B").size(), 2u);
}

TEST_F(HotspotReaderTest, FirstRecordWithEmptyIdContinuesNothing) {
    // With no location before it, the empty-id record starts none and is not stored as a location,
    // but its row is still filed under the empty key.
    Load("2|d|\r\n" + Record("", "x", "7", "orphan") + Record("A"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A"}));
    const auto rows = RowsOf("");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(S(rows[0][RowSsid]), "orphan");
}

TEST_F(HotspotReaderTest, LineBreaksAfterBarsAreSkippedOnlyOnce) {
    // A blank line is not skipped: the second break belongs to the next location id.
    Load("2|d|\r\n" + Record("A") + "\r\n" + Record("B"));
    // One CR LF after A's last bar is skipped, so the second CR LF becomes the first bytes of B's
    // id.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "\r\nB"}));
    // Clears the store so the second layout is checked alone.
    ResetStore();
    // CR CR LF skips the first CR only; LF alone and CR alone are breaks too.
    Load("2|d|\r\r\nA|n|3|1|a||301|40|1|0|m|7|p|s|2|2|\nB|n|3|1|a||301|40|1|0|m|7|p|s|2|2|\r");
    EXPECT_EQ(S(DataDateText), "d");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"\r\nA", "B"}));
}

TEST_F(HotspotReaderTest, LayoutWithoutLineBreaksReadsTheSame) {
    // Records may follow one another straight after a bar; the id of B starts at the byte after
    // A's sixteenth bar.
    Load("2|d|A|n|3|1|a||301|40|1|0|m|7|p|s|2|2|B|n|3|1|a||301|40|1|0|m|7|p|s|2|2|");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(HotspotReaderTest, UnterminatedRestIsIgnored) {
    // The trailing blanks and break have no closing bar, so they form no field and add neither a
    // location nor a row.
    Load("1|d|\r\n" + Record("A") + "   \r\n");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(RowsOf("A").size(), 1u);
}

TEST_F(HotspotReaderTest, TextEndsWhereAFieldWouldBeginWithNul) {
    // The length of 5 keeps the leading NUL in the string. Because a field would begin with that
    // NUL, reading stops there, and B and the complete record C after it are both dropped.
    Load(std::string("2|d|\r\n") + Record("A") + std::string("\0B|n|", 5) + Record("C"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A"}));
}

TEST_F(HotspotReaderTest, NulInsideAFieldCutsItsText) {
    // The explicit length 47 keeps the embedded NUL, which a plain C string would end at. Only the
    // name text is cut at the NUL; the field still ends at its bar, so the type id lands in place.
    Load(std::string("1|d|\r\nA|Cor\0ner|3|1|a||301|40|1|0|m|7|p|s|2|2|\r\n", 47));
    ASSERT_EQ(AllLocations.Count(), 1);
    EXPECT_EQ(S(AllLocations.records[0].name), "Cor");
    EXPECT_EQ(S(AllLocations.records[0].locationTypeId), "3");
}

TEST_F(HotspotReaderTest, CountFieldReadsLikeStrtol) {
    // Leading blanks are skipped and trailing text ignored; text with no digits reads as 0; a sign
    // is honoured; a value past the int32 range reads as INT32_MAX.
    const struct {
        const char* field;
        int32_t count;
    } cases[] = {{"950", 950},
                 {"  42abc", 42},
                 {"abc", 0},
                 {"", 0},
                 {"-5", -5},
                 {"+7", 7},
                 {"2147483647", INT32_MAX},
                 {"99999999999999999999", INT32_MAX}};
    for (const auto& c : cases) {
        ResetStore();
        Load(std::string(c.field) + "|d|\r\n" + Record("A"));
        EXPECT_EQ(HotspotCount, c.count) << c.field;
        // The count never limits what is stored.
        EXPECT_EQ(AllLocations.Count(), 1) << c.field;
    }
}

TEST_F(HotspotReaderTest, MoreLocationsThanAnnouncedAreAllKept) {
    Load("1|d|\r\n" + Record("A") + Record("B") + Record("C"));
    EXPECT_EQ(HotspotCount, 1);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(HotspotReaderTest, AbsurdCountClaimsNoMemoryBeyondTheFile) {
    // The count of two billion is kept as read, but the small capacity shows it is not used to
    // reserve room for records.
    Load("2000000000|d|\r\n" + Record("A"));
    EXPECT_EQ(HotspotCount, 2000000000);
    EXPECT_EQ(AllLocations.Count(), 1);
    EXPECT_LT(AllLocations.records.capacity(), 1000u);
}

TEST_F(HotspotReaderTest, ShortLastRecordIsStoredWithEmptyFieldsAndNoProviderRow) {
    // "B|Half|3|" holds three of the sixteen fields; B still becomes a location with its later
    // fields empty, and no provider row is filed for it.
    Load("2|d|\r\n" + Record("A") + "B|Half|3|");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A", "B"}));
    const LocationRecord& b = AllLocations.records[1];
    EXPECT_EQ(S(b.name), "Half");
    EXPECT_EQ(S(b.address), "");
    EXPECT_EQ(S(b.paymentCode), "");
    EXPECT_FALSE(TheLocationProviderMap.Contains("B"));
}

TEST_F(HotspotReaderTest, HeaderOnlyFilesStopAfterTheirFields) {
    // Only the count field is present: the date stays empty and no record is read.
    Load("5|");
    EXPECT_EQ(HotspotCount, 5);
    EXPECT_EQ(S(DataDateText), "");
    EXPECT_EQ(AllLocations.Count(), 0);
}

TEST_F(HotspotReaderTest, ProviderRowsOfEveryIdInFileOrder) {
    // Each case: the records' (id, SSID) in file order, and a cut record at the end or none. The rows
    // of an id are those of its records, in file order, wherever they stand.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> records;
        std::string cut;  // a last record without its last fields
    } cases[] = {
        {"consecutive", {{"A", "a1"}, {"A", "a2"}, {"A", "a3"}, {"B", "b1"}, {"B", "b2"}, {"C", "c1"}}, ""},
        {"back after others", {{"A", "a1"}, {"B", "b1"}, {"A", "a2"}, {"C", "c1"}, {"B", "b2"}, {"A", "a3"}}, ""},
        {"back after many",
         {{"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"C", "c1"}, {"D", "d1"}, {"E", "e1"}, {"A", "a3"}, {"A", "a4"}},
         ""},
        {"cut record of a new id", {{"A", "a1"}, {"A", "a2"}, {"B", "b1"}}, "C|Half|3|"},
        {"cut record of an id seen before", {{"A", "a1"}, {"B", "b1"}}, "A|Half|3|1|a||301|40|1|0|m|7|p|"},
        {"empty id before and after a location", {{"", "o1"}, {"", "o2"}, {"A", "a1"}, {"", "e1"}, {"A", "a2"}}, ""},
        {"ids that differ by case or a blank", {{"a", "1"}, {"A", "2"}, {"A ", "3"}, {" A", "4"}, {"a", "5"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetStore();
        // The announced count of 9 plays no part; every complete record is kept whatever the
        // header says.
        std::string text = "9|d|\r\n";
        std::vector<std::string> ids;  // in order of first appearance
        std::map<std::string, std::vector<std::string>> expected;
        for (const auto& [id, ssid] : c.records) {
            text += Record(id, "n", "7", ssid);
            // The map sorts ids, so this vector keeps the order of first appearance used when
            // checking below.
            if (expected.count(id) == 0) ids.push_back(id);
            expected[id].push_back(ssid);
        }
        Load(text + c.cut);
        // Each complete record adds exactly one row, while the cut record adds none, so rows equal
        // the complete records.
        EXPECT_EQ(TheLocationProviderMap.RowCount(), c.records.size());
        // Keys are the distinct ids of complete records, the empty id included.
        EXPECT_EQ(TheLocationProviderMap.KeyCount(), expected.size());
        for (const std::string& id : ids) {
            std::vector<std::string> ssids;
            for (const ProviderRow& row : RowsOf(id)) ssids.emplace_back(row[RowSsid]);
            EXPECT_EQ(ssids, expected[id]) << "id \"" << id << "\"";
            EXPECT_EQ(TheLocationProviderMap.Find(id).size(), expected[id].size()) << "id \"" << id << "\"";
        }
        if (!c.cut.empty()) {
            // The cut record's id is its text before the first bar.
            const std::string cutId = c.cut.substr(0, c.cut.find('|'));
            EXPECT_EQ(S(AllLocations.records.back().id), cutId);
            // The cut id has a key only when a complete record of that id came earlier, as in "cut
            // record of an id seen before".
            EXPECT_EQ(TheLocationProviderMap.Contains(cutId), expected.count(cutId) == 1);
        }
    }
}

TEST_F(HotspotReaderTest, IdComingBackManyTimesKeepsEveryRowInOrder) {
    // Two ids taking turns: each record starts a location, and each id gathers 500 runs of rows.
    std::string text = "2000|d|\r\n";
    // 1000 turns of two records each: the pair shares an id and merges into one location, while
    // the alternating ids split every pair from the next.
    for (int i = 0; i < 1000; ++i) {
        const std::string id = i % 2 == 0 ? "even" : "odd";
        text += Record(id, "n", "7", std::to_string(i)) + Record(id, "n", "7", std::to_string(i) + "b");
    }
    Load(text);
    // 2000 records make 1000 locations and only two keys, "even" and "odd".
    EXPECT_EQ(AllLocations.Count(), 1000);
    EXPECT_EQ(TheLocationProviderMap.KeyCount(), 2u);
    for (const int parity : {0, 1}) {
        std::vector<std::string> expected;
        for (int i = parity; i < 1000; i += 2) {
            expected.push_back(std::to_string(i));
            expected.push_back(std::to_string(i) + "b");
        }
        std::vector<std::string> ssids;
        for (const ProviderRow& row : RowsOf(parity == 0 ? "even" : "odd")) ssids.emplace_back(row[RowSsid]);
        EXPECT_EQ(ssids, expected);
    }
}

TEST_F(HotspotReaderTest, EveryFieldKeepsItsOwnTextAlsoWhenEmpty) {
    // Fields of every length, bars falling anywhere in the reader's 64-byte steps, against the
    // fields split out by hand.
    std::string text = "300|d|\r\n";
    std::vector<std::vector<std::string>> records;
    // A fixed seed makes every run build the same text.
    uint32_t seed = 7;
    // Linear congruential step; the unsigned arithmetic wraps modulo 2^32.
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int r = 0; r < 300; ++r) {
        std::vector<std::string> fields;
        for (int f = 0; f < 16; ++f) {
            // Every fifth field empty, the others up to 150 bytes of anything but a bar, NUL, CR and LF.
            std::string field = f == 0 ? "L" + std::to_string(r) : "";
            // About one draw in five gives an empty field; the rest take a length from 0 to 150.
            const size_t length = next() % 5 == 0 ? 0 : next() % 151;
            for (size_t i = field.size(); i < length; ++i) {
                // Printable ASCII from space to tilde; a bar would split the field, so it is
                // replaced by '!'.
                char c = static_cast<char>(' ' + next() % 95);
                field += c == '|' ? '!' : c;
            }
            fields.push_back(field);
            // About one bar in three is followed by CR LF, so breaks fall at varying offsets.
            text += field + "|" + (next() % 3 == 0 ? "\r\n" : "");
        }
        records.push_back(fields);
    }
    Load(text);
    ASSERT_EQ(AllLocations.Count(), 300);
    for (int r = 0; r < 300; ++r) {
        SCOPED_TRACE(r);
        const LocationRecord& l = AllLocations.records[static_cast<size_t>(r)];
        const std::vector<std::string>& f = records[static_cast<size_t>(r)];
        const std::vector<std::string> got = {S(l.id),         S(l.name),       S(l.locationTypeId), S(l.certified),
                                              S(l.address),    S(l.detail),     S(l.cityId),         S(l.stateId),
                                              S(l.countryId),  S(l.postalCode), S(l.mapPath),        S(l.providerId),
                                              S(l.paymentCode)};
        EXPECT_EQ(got, (std::vector<std::string>{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10],
                                                 f[11], f[14]}));
        const auto rows = RowsOf(f[0]);
        ASSERT_EQ(rows.size(), 1u);
        // Row order is provider id, SSID, connection code, payment code, pricing: fields 11, 13,
        // 15, 14, 12.
        EXPECT_EQ((std::vector<std::string>(rows[0].begin(), rows[0].end())),
                  (std::vector<std::string>{f[11], f[13], f[15], f[14], f[12]}));
    }
}

TEST_F(HotspotReaderTest, RecordCutShortKeepsTheFieldsItHas) {
    // A last record cut after each of its first fifteen fields: the fields read are stored, the
    // others are empty, and it adds no provider row.
    const std::vector<std::string> full = {"Z",  "n", "t", "c",  "a",  "d",  "ci", "st",
                                           "co", "p", "m", "pr", "pc", "ss", "pay"};
    // n counts the fields present in the cut record Z, from the id alone up to fifteen of the
    // sixteen.
    for (size_t n = 1; n < 16; ++n) {
        SCOPED_TRACE(n);
        ResetStore();
        std::string cut;
        for (size_t f = 0; f < n; ++f) cut += full[f] + "|";
        Load("2|d|\r\n" + Record("A") + cut);
        ASSERT_EQ(AllLocations.Count(), 2);
        const LocationRecord& z = AllLocations.records[1];
        // Fields past the cut are expected to read as empty text.
        const auto field = [&](size_t f) { return f < n ? full[f] : std::string(); };
        const std::vector<std::string> got = {S(z.id),         S(z.name),       S(z.locationTypeId), S(z.certified),
                                              S(z.address),    S(z.detail),     S(z.cityId),         S(z.stateId),
                                              S(z.countryId),  S(z.postalCode), S(z.mapPath),        S(z.providerId),
                                              S(z.paymentCode)};
        EXPECT_EQ(got, (std::vector<std::string>{field(0), field(1), field(2), field(3), field(4), field(5), field(6),
                                                 field(7), field(8), field(9), field(10), field(11), field(14)}));
        EXPECT_FALSE(TheLocationProviderMap.Contains("Z"));
        // Only A's row exists: a record without all sixteen fields adds none.
        EXPECT_EQ(TheLocationProviderMap.RowCount(), 1u);
    }
}

TEST_F(HotspotReaderTest, TextsOfABufferFromElsewhereAreParsedFromACopy) {
    // The records refer to the text space: a caller's own buffer is parsed from a copy there.
    std::string text = "1|d|\r\n" + Record("A", "Corner");
    // The text is parsed straight from the caller's string rather than from a loaded file.
    ParseLocationData(text.data(), static_cast<long>(text.size()));
    // Overwriting the caller's buffer after parsing shows that the stored name, date and row do
    // not point into it.
    text.assign(text.size(), 'x');
    ASSERT_EQ(AllLocations.Count(), 1);
    EXPECT_EQ(S(AllLocations.records[0].name), "Corner");
    EXPECT_EQ(S(DataDateText), "d");
    EXPECT_EQ(RowsOf("A").size(), 1u);
}

TEST_F(HotspotReaderTest, FailuresAreReportedOnStderrAndLeaveTheStoreEmpty) {
    // Missing file.
    EXPECT_EQ(LoadCapturingErrors(), "Error:  Could not open file.\n");
    // A directory in its place cannot be opened either.
    std::filesystem::create_directory("hotspots.txt");
    EXPECT_EQ(LoadCapturingErrors(), "Error:  Could not open file.\n");
    // The directory must go before a pipe can be made under the same name.
    std::filesystem::remove("hotspots.txt");
    // A pipe has no length and must not block the start-up.
    ASSERT_EQ(::mkfifo("hotspots.txt", 0600), 0);
    // mkfifo returns 0 on success. If opening waited for a writer, this load would never return.
    EXPECT_EQ(LoadCapturingErrors(), "Error:  Input file has no length.\n");
    std::filesystem::remove("hotspots.txt");
    // Empty file.
    WriteFile("hotspots.txt", "");
    EXPECT_EQ(LoadCapturingErrors(), "Error:  Input file has no length.\n");
    // The failed load leaves the count, date, locations and provider map all empty.
    EXPECT_EQ(HotspotCount, 0);
    EXPECT_EQ(S(DataDateText), "");
    EXPECT_EQ(AllLocations.Count(), 0);
    EXPECT_EQ(TheLocationProviderMap.KeyCount(), 0u);
}

TEST_F(HotspotReaderTest, ScrambleKeyComesFromTheEnvironment) {
    // The key in force before the test is saved so it can be put back at the end.
    const char* inForce = std::getenv(ScrambleKeyVariable);
    const std::string keptKey = inForce != nullptr ? inForce : "";
    const std::string otherKey = "Zz0123456789abcd";
    std::string bytes = "3|d|\r\n" + Record("A");
    // The XOR is its own inverse, so unscrambling plain text with the other key scrambles it for
    // that key.
    UnscrambleBuffer(bytes.data(), otherKey.c_str(), static_cast<long>(bytes.size()));
    WriteFile("hotspots.txt", bytes);

    ::setenv(ScrambleKeyVariable, otherKey.c_str(), 1);
    LoadLocationFile();
    EXPECT_EQ(HotspotCount, 3);
    EXPECT_EQ(AllLocations.Count(), 1);

    // Clears the first load so the zero count below comes from the rejected key.
    ResetStore();
    ::setenv(ScrambleKeyVariable, "too-short", 1);
    // A nine-character key fails the validity check, so the file is not read and the count stays
    // 0.
    EXPECT_EQ(LoadCapturingErrors(),
              "Error:  ARDENLO_SCRAMBLE_KEY must be 16 ASCII letters and digits; hotspots.txt not read.\n");
    EXPECT_EQ(HotspotCount, 0);
    // Restores the saved setting, or removes the variable if none was set.
    if (inForce != nullptr) {
        ::setenv(ScrambleKeyVariable, keptKey.c_str(), 1);
    } else {
        ::unsetenv(ScrambleKeyVariable);
    }
}

// Sets the scramble key variable for one scope, or unsets it, and puts back what was there.
class ScopedKeySetting {
public:
    explicit ScopedKeySetting(const char* value) {
        // getenv returns null for an unset variable, which differs from one set to empty; m_had
        // keeps that distinction.
        const char* old = std::getenv(ScrambleKeyVariable);
        if (old != nullptr) m_old = old;
        m_had = old != nullptr;
        // A null value unsets the variable for the scope, which the built-in key test relies on.
        if (value != nullptr) {
            ::setenv(ScrambleKeyVariable, value, 1);
        } else {
            ::unsetenv(ScrambleKeyVariable);
        }
    }
    // Puts back the earlier value, or unsets the variable if it had been unset.
    ~ScopedKeySetting() {
        if (m_had) {
            ::setenv(ScrambleKeyVariable, m_old.c_str(), 1);
        } else {
            ::unsetenv(ScrambleKeyVariable);
        }
    }

private:
    std::string m_old;
    bool m_had = false;
};

TEST_F(HotspotReaderTest, EmptyScrambleKeySettingMeansTheBuiltInKey) {
    std::string bytes = "3|d|\r\n" + Record("A");
    UnscrambleBuffer(bytes.data(), DefaultScrambleKey, static_cast<long>(bytes.size()));
    WriteFile("hotspots.txt", bytes);
    // An empty setting, unlike a missing one, must still fall back to the built-in key.
    const ScopedKeySetting empty("");
    EXPECT_EQ(CurrentScrambleKey(), std::optional<std::string>(DefaultScrambleKey));
    // No error line is printed, so the empty setting was not rejected as an invalid key.
    EXPECT_EQ(LoadCapturingErrors(), "");
    EXPECT_EQ(HotspotCount, 3);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A"}));
}

// A file scrambled by a separate script (data/scramble.py) with the built-in key, so that the
// reader's unscrambling meets a result it did not produce itself.
TEST_F(HotspotReaderTest, ReadsAFileScrambledByAnIndependentTool) {
    // A null value unsets the variable, so the built-in key is used.
    const ScopedKeySetting builtIn(nullptr);
    // The scrambled test data file is copied into the test's own directory, where LoadLocationFile
    // reads hotspots.txt.
    std::filesystem::copy_file(std::filesystem::path(ARDENLO_STORE_TEST_DATA) / "hotspots.txt", m_dir / "hotspots.txt");
    EXPECT_EQ(LoadCapturingErrors(), "");
    EXPECT_EQ(HotspotCount, 5);
    EXPECT_EQ(S(DataDateText), "June 3, 2026");
    // C100 comes back after C102, so it starts a fourth location while all its rows share one key.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"C100", "C101", "C102", "C100"}));
    ASSERT_EQ(AllLocations.Count(), 4);
    const LocationRecord& depot = AllLocations.records[2];
    EXPECT_EQ(S(depot.name), "Depot Inn");
    EXPECT_EQ(S(depot.detail), "Lobby");
    EXPECT_EQ(S(depot.postalCode), "K1A 0B1");
    EXPECT_EQ(S(depot.mapPath), "?id=102");
    EXPECT_EQ(S(depot.paymentCode), "1");
    // The name keeps a byte above 127 unchanged.
    EXPECT_EQ(S(AllLocations.records[0].name), "Harbor Caf\xe9");
    EXPECT_EQ(S(AllLocations.records[3].name), "Harbor Kiosk");
    std::vector<std::string> ssids;
    // SSID and pricing are paired per row to check that both come back in file order.
    for (const ProviderRow& row : RowsOf("C100")) ssids.push_back(S(row[RowSsid]) + "/" + S(row[RowPricing]));
    EXPECT_EQ(ssids, (std::vector<std::string>{"harbor-guest/$2.95/hour", "harbor-free/Free", "kiosk/$1/hour"}));
}

TEST(ScrambleKey, AcceptsOnlySixteenAsciiLettersAndDigits) {
    EXPECT_TRUE(IsValidScrambleKey(DefaultScrambleKey));
    EXPECT_TRUE(IsValidScrambleKey("0123456789abcdXY"));
    // The rejected keys are empty, fifteen and seventeen characters long, or hold a hyphen, a
    // blank or a byte above 127. The literal "\xe9" is closed before "f" so the f is not read as a
    // further hex digit of the escape.
    for (const char* bad : {"", "0123456789abcde", "0123456789abcdefg", "0123456789abcd-f", "0123456789abcd f",
                            "0123456789abcd\xe9"
                            "f"}) {
        EXPECT_FALSE(IsValidScrambleKey(bad)) << bad;
    }
}

TEST(UnscrambleBuffer, MatchesAByteByByteXorForEveryKeyAndDataLength) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Key lengths shorter than, equal to and longer than 16 check that the key repeats at its own
    // length.
    for (const size_t keyLength : {1u, 3u, 16u, 17u, 64u}) {
        const std::string key = alphabet.substr(0, keyLength);
        // Data lengths fall on each side of 64 bytes and well past it.
        for (const size_t length : {63u, 64u, 65u, 200u}) {
            SCOPED_TRACE("key of " + std::to_string(keyLength) + ", " + std::to_string(length) + " bytes");
            // Every byte value, at an odd address, between guard bytes that must stay as they are.
            std::string buffer(length + 3, '\x5a');
            // Because 37 is odd, the bytes differ for every index below 256, which covers all
            // lengths used here.
            for (size_t i = 0; i < length; ++i) buffer[i + 1] = static_cast<char>((i * 37 + 11) & 0xff);
            std::string expected = buffer;
            for (size_t i = 0; i < length; ++i) {
                expected[i + 1] = static_cast<char>(static_cast<unsigned char>(expected[i + 1]) ^
                                                    static_cast<unsigned char>(key[i % keyLength]));
            }
            // Starting one byte into the string gives an odd address.
            UnscrambleBuffer(buffer.data() + 1, key.c_str(), static_cast<long>(length));
            EXPECT_EQ(buffer, expected);
        }
    }
}

TEST(UnscrambleBuffer, XorsWithTheRepeatingKeyAndIsItsOwnInverse) {
    std::string data(1000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    const std::string plain = data;
    const std::string key = "abc";
    // With a three-byte key, byte i is XORed with key[i % 3]; for example byte 4 takes key[1],
    // 'b'.
    UnscrambleBuffer(data.data(), key.c_str(), static_cast<long>(data.size()));
    for (size_t i = 0; i < data.size(); ++i) {
        ASSERT_EQ(static_cast<char>(plain[i] ^ key[i % key.size()]), data[i]) << i;
    }
    // A second pass with the same key restores the plain bytes.
    UnscrambleBuffer(data.data(), key.c_str(), static_cast<long>(data.size()));
    EXPECT_EQ(data, plain);

    // Zero and negative lengths, a null buffer and a null key must each leave the data as it was,
    // which the final comparison checks.
    UnscrambleBuffer(data.data(), key.c_str(), 0);
    UnscrambleBuffer(data.data(), key.c_str(), -4);
    UnscrambleBuffer(nullptr, key.c_str(), 10);
    UnscrambleBuffer(data.data(), nullptr, 10);
    EXPECT_EQ(data, plain);
}

}  // namespace
