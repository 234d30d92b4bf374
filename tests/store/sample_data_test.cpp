// The sample-data generator's output, read back through the store's own loaders.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "centroid_loaders.h"
#include "hotspot_reader.h"
#include "scramble_key.h"
#include "store_load.h"
#include "tables.h"
#include "test_dir.h"

namespace {

// The nine files the generator writes; the byte-format and determinism tests below walk each of
// them in this order.
const char* const DataFiles[] = {"hotspots.txt",       "providers.txt",       "location_types.txt",
                                 "countries.txt",      "states.txt",          "cities.txt",
                                 "distancezipctr.txt", "distancecityctr.txt", "distancestatectr.txt"};

// Reads a whole file as raw bytes; a file that cannot be opened yields an empty string, which the
// callers' assertions then reject.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the generator and returns its summary line.
std::string Generate(const std::filesystem::path& out, int hotspots, int seed) {
    // Both paths are wrapped in single quotes for the shell, so a directory with spaces survives;
    // stderr is dropped so only the summary comes through the pipe.
    const std::string command = std::string("'") + ARDENLO_GENERATOR + "' --out '" + out.string() + "' --hotspots " +
                                std::to_string(hotspots) + " --seed " + std::to_string(seed) + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string summary;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) summary += buffer;
    const int status = ::pclose(pipe);
    // A failed run returns a text with no figures in it, so every Figure lookup on it gives -1 and
    // the assertions fail with that text shown.
    return status == 0 ? summary : "exit status " + std::to_string(status);
}

// One number of the summary line, -1 when it is missing.
long long Figure(const std::string& summary, const std::string& name) {
    // Looks for a JSON-style label and reads the number after it; for name "hotspots" and a
    // summary holding "hotspots":1000, the label is "hotspots": and atoll stops at the comma,
    // giving 1000.
    const std::string label = "\"" + name + "\":";
    const size_t at = summary.find(label);
    return at == std::string::npos ? -1 : std::atoll(summary.c_str() + at + label.size());
}

struct Point {
    double lat = 0, lon = 0;
};

// Haversine great-circle distance on a sphere of radius 3958.8 miles, with r turning degrees into
// radians; two points one degree of latitude apart on one meridian come out near 69.1 miles.
double Miles(Point a, Point b) {
    constexpr double r = 3.14159265358979323846 / 180.0;
    const double h = std::pow(std::sin((b.lat - a.lat) * r / 2), 2) +
                     std::cos(a.lat * r) * std::cos(b.lat * r) * std::pow(std::sin((b.lon - a.lon) * r / 2), 2);
    return 2 * 3958.8 * std::asin(std::sqrt(h));
}

// The point that a map path shows.
Point MapPoint(std::string_view path) {
    // Stays at 0,0 when the path does not start in the expected form, because sscanf then stores
    // nothing.
    Point p;
    std::sscanf(std::string(path).c_str(), "?mlat=%lf&mlon=%lf", &p.lat, &p.lon);
    return p;
}

// The postal codes' points of the place list, keyed as the postal centroid map is: country id, "|", postal code.
std::map<std::string, Point> PostalPoints() {
    // Country names end in a bracketed two-letter code, so the two characters before the last give
    // it: "United States (US)" maps US to its id.
    std::map<std::string, std::string> countryIds;  // country code -> id
    for (int32_t i = 0; i < CountryTable.count; ++i) {
        const std::string name = CountryTable.entries[static_cast<size_t>(i)].name;
        countryIds[name.substr(name.size() - 3, 2)] = CountryTable.entries[static_cast<size_t>(i)].id;
    }
    std::map<std::string, Point> points;
    std::ifstream in(ARDENLO_PLACES_FILE, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // f starts with one empty field and each comma opens the next, so a line with n commas
        // yields n + 1 fields.
        std::vector<std::string> f(1);
        for (const char c : line) {
            if (c == ',') {
                f.emplace_back();
            } else {
                f.back() += c;
            }
        }
        // Only postal lines with exactly seven fields count: kind, country code, two fields not
        // read here, postal code, latitude and longitude.
        if (f[0] != "P" || f.size() != 7) continue;
        // An unknown country code inserts an empty id through operator[], which gives a key
        // starting with "|" that matches no location.
        points[countryIds[f[1]] + "|" + f[4]] = {std::strtod(f[5].c_str(), nullptr),
                                                 std::strtod(f[6].c_str(), nullptr)};
    }
    return points;
}

// Copies a range into a vector so a lookup result can be sized, indexed and walked more than once.
template <class List>
auto Rows(const List& list) {
    std::vector<std::decay_t<decltype(*list.begin())>> rows;
    for (const auto& row : list) rows.push_back(row);
    return rows;
}

template <class Entry>
bool HasId(const LookupTable<Entry>& table, std::string_view id) {
    for (int32_t i = 0; i < table.count; ++i) {
        if (table.entries[static_cast<size_t>(i)].id == id) return true;
    }
    return false;
}

// Checks one centroid map against the summary: the centres are among the given keys (all of them when
// everyKey), each lists known locations within 100 miles, nearest first.
template <class Map>
void ExpectCentreListsSound(const Map& map, const std::set<std::string>& keys, const std::string& summary,
                            const std::string& kind, bool everyKey) {
    SCOPED_TRACE(kind);
    // Both counts must equal the generator's own figures for this kind, such as "postal_centres"
    // and "postal_lines".
    EXPECT_EQ(static_cast<long long>(map.KeyCount()), Figure(summary, kind + "_centres"));
    EXPECT_EQ(static_cast<long long>(map.RowCount()), Figure(summary, kind + "_lines"));
    size_t listed = 0;
    for (const auto& key : keys) {
        const auto pairs = Rows(map.Find(key));
        // State centres may list nothing, so an empty list is an error only where every key must
        // have pairs.
        if (everyKey) {
            EXPECT_FALSE(pairs.empty()) << key;
        }
        listed += pairs.empty() ? 0 : 1;
        // Starting from 0 means the first distance only has to be non-negative, and each later one
        // must not fall below the one before it.
        double previous = 0;
        for (const auto& pair : pairs) {
            EXPECT_NE(LocationRecordHash.Find(pair.locationId), nullptr) << key << " lists " << S(pair.locationId);
            const double miles = std::strtod(pair.distance, nullptr);
            EXPECT_GE(miles, previous) << key << " is not nearest first";
            EXPECT_LE(miles, 100.0) << key;
            previous = miles;
        }
    }
    // listed counts the given keys that have pairs; a map with more keys than that holds a centre
    // outside the given set.
    EXPECT_EQ(listed, map.KeyCount()) << "a centre that is no " << kind;
}

// Uses StoreTest's scratch working directory, so the generator writes into m_dir and the loaders
// read from the same place.
class SampleDataTest : public StoreTest {};

TEST_F(SampleDataTest, LoadsThroughTheStoreLoaders) {
    // Seed 7 fixes the output, which keeps the date and the first table entries checked below
    // stable.
    const std::string summary = Generate(m_dir, 1000, 7);
    ASSERT_EQ(Figure(summary, "hotspots"), 1000) << summary;

    LoadStore();

    EXPECT_EQ(HotspotCount, 1000);
    EXPECT_EQ(S(DataDateText), "December 1, 2026");
    EXPECT_EQ(AllLocations.Count(), Figure(summary, "locations"));
    // The provider map holds one row per hotspot, while the location count comes from the summary.
    EXPECT_EQ(TheLocationProviderMap.RowCount(), 1000u);
    EXPECT_EQ(ProviderTable.count, Figure(summary, "providers"));
    EXPECT_EQ(LocationTypeTable.count, Figure(summary, "location_types"));
    EXPECT_EQ(CountryTable.count, Figure(summary, "countries"));
    EXPECT_EQ(StateTable.count, Figure(summary, "states"));
    EXPECT_EQ(CityTable.count, Figure(summary, "cities"));
    // Entry 0 of the country table is read below, and at least two countries are expected.
    ASSERT_GE(CountryTable.count, 2);
    EXPECT_EQ(S(CountryTable.entries[0].id), "1");
    EXPECT_EQ(S(CountryTable.entries[0].name), "United States (US)");
    // Texts are Latin-1 single bytes.
    EXPECT_EQ(S(LocationTypeTable.entries[0].name), "Caf\xE9");

    // Collects each location's postal centre key in the country id, "|", postal code form the
    // postal map uses.
    std::set<std::string> postalKeys;
    for (const auto& loc : AllLocations.records) {
        SCOPED_TRACE(S(loc.id));
        EXPECT_TRUE(HasId(ProviderTable, loc.providerId));
        EXPECT_TRUE(HasId(LocationTypeTable, loc.locationTypeId));
        EXPECT_TRUE(HasId(CountryTable, loc.countryId));
        // The city agrees with the location on state and country; a state id that names no state belongs to a
        // country without states.
        bool cityFound = false;
        // Scans every city without stopping, so each entry carrying this id is checked against the
        // location.
        for (const auto& city : CityTable.entries) {
            if (city.id != std::string_view(loc.cityId)) continue;
            cityFound = true;
            EXPECT_EQ(S(city.stateId), S(loc.stateId));
            EXPECT_EQ(S(city.countryId), S(loc.countryId));
        }
        EXPECT_TRUE(cityFound);
        bool stateFound = false, countryHasStates = false;
        // A state id must name a state exactly when the location's country has any states at all.
        for (const auto& state : StateTable.entries) {
            if (state.countryId == std::string_view(loc.countryId)) countryHasStates = true;
            if (state.id == std::string_view(loc.stateId)) {
                stateFound = true;
                EXPECT_EQ(S(state.countryId), S(loc.countryId));
            }
        }
        EXPECT_EQ(stateFound, countryHasStates);
        EXPECT_TRUE(S(loc.certified) == "1" || S(loc.certified) == "0");
        // Each map path starts with ?mlat=, the form MapPoint parses further down.
        EXPECT_EQ(S(loc.mapPath).rfind("?mlat=", 0), 0u);
        postalKeys.insert(S(loc.countryId) + "|" + S(loc.postalCode));

        const auto rows = Rows(TheLocationProviderMap.Find(loc.id));
        ASSERT_GE(rows.size(), 1u);
        ASSERT_LE(rows.size(), 4u);
        // A location's first provider row repeats the provider and payment code stored on the
        // location itself.
        EXPECT_EQ(S(rows[0][RowProviderId]), S(loc.providerId));
        EXPECT_EQ(S(rows[0][RowPayment]), S(loc.paymentCode));
        std::set<std::string> providers;
        for (const auto& row : rows) {
            providers.insert(S(row[RowProviderId]));
            const std::string payment = S(row[RowPayment]), pricing = S(row[RowPricing]);
            EXPECT_TRUE(payment == "1" || payment == "2") << payment;
            // Payment code 2 goes with a pricing text starting "Free", and code 1 with any other
            // text.
            EXPECT_EQ(payment == "2", pricing.rfind("Free", 0) == 0) << pricing;
            EXPECT_TRUE(S(row[RowConnection]) == "2" || S(row[RowConnection]) == "3");
            EXPECT_FALSE(S(row[RowSsid]).empty());
        }
        // The set collapses repeats, so a set smaller than the row list means one provider sits on
        // two rows.
        EXPECT_EQ(providers.size(), rows.size()) << "a provider twice at one location";
    }
    // Ireland is listed without states, so the data holds a country whose cities name no state.
    bool stateless = false;
    // True once any city's state id names no state.
    for (const auto& city : CityTable.entries) stateless |= !HasId(StateTable, city.stateId);
    EXPECT_TRUE(stateless);

    // The location index is built first, since the checks below find location ids through
    // LocationRecordHash.
    BuildLocationIndex();
    LoadPostalDistances();
    LoadCityDistances();
    LoadStateDistances();
    std::set<std::string> cityKeys, stateKeys;
    for (const auto& city : CityTable.entries) cityKeys.insert(S(city.id));
    for (const auto& state : StateTable.entries) stateKeys.insert(S(state.id));
    // Every postal code and city holds a location near its centre; a state's centre may lie far from them all.
    ExpectCentreListsSound(ThePostalDistanceMap, postalKeys, summary, "postal", true);
    ExpectCentreListsSound(TheCityDistanceMap, cityKeys, summary, "city", true);
    ExpectCentreListsSound(TheStateDistanceMap, stateKeys, summary, "state", false);

    // Each postal centre lists, nearest first, the locations within 100 miles of its point with their true
    // distances, up to the cap of 150.
    const auto postalPoints = PostalPoints();
    for (const auto& key : postalKeys) {
        SCOPED_TRACE(key);
        ASSERT_EQ(postalPoints.count(key), 1u);
        const Point centre = postalPoints.at(key);
        // Distances within 0.01 mile of the 100-mile edge may land either side after rounding, so
        // the listed count is bounded by two counts, each capped at 150; with 12 locations under
        // 99.99 and 14 under 100.01, 12 to 14 may be listed.
        size_t surelyInside = 0, perhapsInside = 0;
        for (const auto& loc : AllLocations.records) {
            const double miles = Miles(centre, MapPoint(loc.mapPath));
            surelyInside += miles <= 99.99;
            perhapsInside += miles <= 100.01;
        }
        size_t listed = 0;
        for (const auto& pair : ThePostalDistanceMap.Find(key)) {
            const LocationRecord* const* loc = LocationRecordHash.Find(pair.locationId);
            ASSERT_NE(loc, nullptr);
            // Each stored distance text must match the recomputed great-circle distance to the
            // location's map point within 0.011 mile.
            EXPECT_NEAR(std::strtod(pair.distance, nullptr), Miles(centre, MapPoint((*loc)->mapPath)), 0.011);
            ++listed;
        }
        EXPECT_GE(listed, std::min<size_t>(150, surelyInside));
        EXPECT_LE(listed, std::min<size_t>(150, perhapsInside));
    }

    // A location lies within about a mile of its own postal code's point.
    for (const auto& loc : AllLocations.records) {
        bool listed = false;
        // Looks the location up under its own postal centre; it must appear there at no more than
        // 1.5 miles.
        for (const auto& pair : ThePostalDistanceMap.Find(S(loc.countryId) + "|" + S(loc.postalCode))) {
            if (pair.locationId != std::string_view(loc.id)) continue;
            listed = true;
            EXPECT_LE(std::strtod(pair.distance, nullptr), 1.5) << S(loc.id);
        }
        EXPECT_TRUE(listed) << S(loc.id);
    }
}

TEST_F(SampleDataTest, FilesAreLatin1WithCrLfLines) {
    ASSERT_EQ(Figure(Generate(m_dir, 300, 3), "hotspots"), 300);
    // hotspots.txt is stored scrambled, so it is unscrambled in place with the key in force before
    // its bytes are checked.
    std::string plain = ReadBytes(m_dir / "hotspots.txt");
    const auto key = CurrentScrambleKey();
    ASSERT_TRUE(key.has_value());
    UnscrambleBuffer(plain.data(), key->c_str(), static_cast<long>(plain.size()));
    // The plain text must open with the count line and the date line, each ended by "|" and CRLF.
    ASSERT_EQ(plain.rfind("300|\r\nDecember 1, 2026|\r\n", 0), 0u);
    for (const char* name : DataFiles) {
        SCOPED_TRACE(name);
        // The other files are checked as stored.
        const std::string bytes = std::string_view(name) == "hotspots.txt" ? plain : ReadBytes(m_dir / name);
        ASSERT_FALSE(bytes.empty());
        // The final line must end in CRLF too.
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        for (size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == '\n') {
                // A LF needs a CR before it and a CR needs a LF after it; either one alone fails
                // the file.
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
            } else if (c == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
            }
            // A lead byte of a two-byte UTF-8 sequence followed by a continuation byte would be UTF-8 text.
            if (c >= 0xC2 && c <= 0xDF && i + 1 < bytes.size()) {
                const auto next = static_cast<unsigned char>(bytes[i + 1]);
                ASSERT_FALSE(next >= 0x80 && next <= 0xBF) << "UTF-8 sequence at " << i;
            }
        }
    }
    // Every hotspot line holds exactly sixteen fields.
    size_t lineStart = plain.find("\r\n", plain.find("\r\n") + 2) + 2;
    int lines = 0;
    while (lineStart < plain.size()) {
        // The CRLF checks above mean every line, the last included, ends in CRLF, so find always
        // lands inside the text here.
        const size_t end = plain.find("\r\n", lineStart);
        const std::string_view line(plain.data() + lineStart, end - lineStart);
        EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 16) << line;
        EXPECT_EQ(line.back(), '|');
        lineStart = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 300);
}

TEST_F(SampleDataTest, SameArgumentsGiveTheSameBytes) {
    // Separate directories keep the three runs from overwriting each other.
    const auto first = m_dir / "first", second = m_dir / "second", other = m_dir / "other";
    const std::string summary = Generate(first, 500, 11);
    ASSERT_EQ(Figure(summary, "hotspots"), 500);
    // The same count and seed must reproduce the summary and, below, every file byte for byte.
    EXPECT_EQ(Generate(second, 500, 11), summary);
    ASSERT_EQ(Figure(Generate(other, 500, 12), "hotspots"), 500);
    for (const char* name : DataFiles) {
        EXPECT_EQ(ReadBytes(first / name), ReadBytes(second / name)) << name;
    }
    // A different seed must change at least the hotspot file.
    EXPECT_NE(ReadBytes(first / "hotspots.txt"), ReadBytes(other / "hotspots.txt"));
}

TEST_F(SampleDataTest, ScramblesWithTheKeyInForce) {
    const char* key = "Zx9Qm2Wv7Lk4Np8R";
    // The variable's value from outside the test is saved so it can be put back, and later tests
    // see the key they began with.
    const char* outer = std::getenv(ScrambleKeyVariable);
    const std::string outerKey = outer == nullptr ? "" : outer;
    ASSERT_EQ(::setenv(ScrambleKeyVariable, key, 1), 0);
    const std::string summary = Generate(m_dir, 40, 5);
    // The file is loaded before the variable is restored, so generator and loader both work under
    // the test key.
    LoadLocationFile();
    if (outer == nullptr) {
        ::unsetenv(ScrambleKeyVariable);
    } else {
        ::setenv(ScrambleKeyVariable, outerKey.c_str(), 1);
    }
    ASSERT_EQ(Figure(summary, "hotspots"), 40) << summary;
    EXPECT_EQ(HotspotCount, 40);
    EXPECT_EQ(AllLocations.Count(), Figure(summary, "locations"));

    std::string plain = ReadBytes(m_dir / "hotspots.txt");
    // If the default key turned the file back into plain text, it would begin with the count line;
    // it must not.
    UnscrambleBuffer(plain.data(), DefaultScrambleKey, static_cast<long>(plain.size()));
    EXPECT_NE(plain.rfind("40|", 0), 0u) << "scrambled with the default key instead";
}

}  // namespace
