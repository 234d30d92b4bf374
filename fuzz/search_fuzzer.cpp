// Fuzz target: filter and radius searches over a fuzzed database and centroid table, each step
// checked against a literal, slow run of the same rules.
//
// The input is three parts divided by a line "--": the plain text of hotspots.txt, a centroid
// table (read as all three tables), and one search per line. A line starting with p, c or s is a
// radius search around a postal code (country,postal,radius,type,provider,free), a city or a
// state (centre,radius,type,provider,free); any other line is a filter search whose steps are
// divided by ";", each a key code digit followed by the value. A step "P" with a number prepares
// that many records' worth of sort keys (all of them for 0), and "F" forgets them, between the
// next step's sort and its extraction.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "centroid_loaders.h"
#include "fuzz_support.h"
#include "hotspot_reader.h"
#include "radius_search.h"
#include "result_set.h"
#include "tables.h"
#include "text_pool.h"

namespace {

std::vector<std::string_view> Split(std::string_view text, std::string_view divider, size_t most = SIZE_MAX) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const size_t at = text.find(divider);
        if (at == std::string_view::npos) break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + divider.size());
    }
    parts.push_back(text);
    return parts;
}

// The readings of the search rules, written out plainly in the C locale the fuzzer runs in.
int64_t WholeNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != '\0') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    __int128 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<__int128>(value * 10 + (text[i] - '0'), __int128{1} << 70);
    }
    if (negative) value = -value;
    return static_cast<int64_t>(std::clamp<__int128>(value, INT64_MIN, INT64_MAX));
}

double Decimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != '\0') ++i;
    const size_t start = i;
    auto digit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (digit(i)) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (digit(i)) ++i, digits = true;
    }
    if (!digits) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (digit(k)) {
            while (digit(k)) ++k;
            i = k;
        }
    }
    return std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
}

// Latin-1 letters: A to Z and the capitals 0xC0 to 0xDE but the sign 0xD7, 0x20 below their
// small letters.
int Lower(char c) {
    const int b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7) ? b + 0x20 : b;
}
int Upper(char c) {
    const int b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7) ? b - 0x20 : b;
}

int NoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) { return NoCase(a, b) == 0; }

int Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool IsText(SearchKey key) { return key == KeyName || key == KeyPostalCode; }

int CompareRule(std::string_view value, std::string_view field, SearchKey key) {
    if (!IsText(key)) return Sign(WholeNumber(value), WholeNumber(field));
    if (key == KeyPostalCode && value.size() <= field.size()) {
        bool prefix = true;
        for (size_t i = 0; i < value.size() && prefix; ++i) prefix = Upper(value[i]) == Upper(field[i]);
        if (prefix) return 0;
    }
    return NoCase(value, field);
}

std::vector<const LocationRecord*> Results() {
    Require(SearchResults.count >= 0 && static_cast<size_t>(SearchResults.count) <= SearchResults.records.size(),
            "the result array has room for its count");
    const auto* begin = SearchResults.records.data();
    std::vector<const LocationRecord*> out(begin, begin + SearchResults.count);
    for (const LocationRecord* r : out) {
        Require(r >= AllLocations.records.data() && r < AllLocations.records.data() + AllLocations.records.size(),
                "every result is a record of AllLocations");
    }
    return out;
}

void RequireSameRecords(std::vector<const LocationRecord*> a, std::vector<const LocationRecord*> b, const char* what) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    Require(a == b, what);
}

void FilterSearch(std::string_view line) {
    static constexpr SearchKey Keys[] = {KeyProvider, KeyPostalCode, KeyCity,         KeyState,
                                         KeyCountry,  KeyPayment,    KeyLocationType, KeyName};
    ResetResults();
    std::vector<const LocationRecord*> window = Results();
    Require(window.size() == AllLocations.records.size(), "a reset holds every location");
    for (size_t i = 0; i < window.size(); ++i) Require(window[i] == &AllLocations.records[i], "reset order");

    // What runs between the next sort and its extraction: preparation or forgetting of sort keys.
    std::function<void()> between;
    for (std::string_view step : Split(line, ";")) {
        if (step.empty()) continue;
        if (step[0] == 'P') {
            const size_t work = static_cast<size_t>(std::clamp<int64_t>(WholeNumber(step.substr(1)), 0, 1 << 20));
            between = [work] {
                if (work == 0) {
                    PrepareSortKeys();
                } else {
                    PrepareSortKeysStep(work);
                }
            };
            continue;
        }
        if (step[0] == 'F') {
            between = [] { ForgetSortKeys(); };
            continue;
        }
        // A key's own code as a digit ("0" for the name), any other byte one of them as well.
        const char c = step[0];
        const SearchKey key = c == '0' ? KeyName
                              : std::strchr("1456789", c) != nullptr && c != '\0'
                                  ? static_cast<SearchKey>(c - '0')
                                  : Keys[static_cast<unsigned char>(c) % 8];
        const std::string value(step.substr(1));

        SortResults(key);
        if (between) std::exchange(between, nullptr)();
        std::vector<const LocationRecord*> sorted = Results();
        RequireSameRecords(sorted, window, "sorting keeps the records");
        for (size_t i = 1; i < sorted.size(); ++i) {
            Require(CompareRule(KeyField(*sorted[i - 1], key), KeyField(*sorted[i], key), key) <= 0,
                    "sorted by the key");
        }

        // The narrowing exactly as the rules run it: probe, take the match out, close the gap.
        const std::string_view sought(value.c_str());  // the value is a C text too
        std::vector<const LocationRecord*> expected;
        int64_t lo = 0;
        int64_t hi = static_cast<int64_t>(sorted.size()) - 1;
        while (lo <= hi) {
            const int64_t mid = (lo + hi) / 2;
            const int r = CompareRule(sought, KeyField(*sorted[mid], key), key);
            if (r == 0) {
                expected.push_back(sorted[mid]);
                sorted.erase(sorted.begin() + mid);
                --hi;
            } else if (r < 0) {
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        ExtractMatches(value.c_str(), key);
        window = Results();
        Require(window == expected, "the narrowed result set, in probe order");
        Require(SearchResults.count <= AllLocations.Count(), "a filter step keeps at most every location");
    }

    SortResults(KeyName);
    const std::vector<const LocationRecord*> byName = Results();
    RequireSameRecords(byName, window, "the final sort keeps the records");
    for (size_t i = 1; i < byName.size(); ++i) {
        Require(NoCase(byName[i - 1]->name, byName[i]->name) <= 0, "sorted by name");
    }
}

void RadiusSearch(std::string_view line, const std::unordered_map<std::string_view, const LocationRecord*>& index) {
    const char kind = line[0];
    std::vector<std::string_view> f = Split(line.substr(1), ",");
    const size_t centreWords = kind == 'p' ? 2 : 1;
    f.resize(centreWords + 4, std::string_view());
    // Missing filters mean any value, so short lines still find something.
    const std::string radius(f[centreWords]);
    const std::string type(f[centreWords + 1].empty() ? AnyId : f[centreWords + 1]);
    const std::string provider(f[centreWords + 2].empty() ? AnyId : f[centreWords + 2]);
    const bool freeOnly = f[centreWords + 3] == "1";

    const CentroidMap* map = &TheStateDistanceMap;
    if (kind == 'p') map = &ThePostalDistanceMap;
    if (kind == 'c') map = &TheCityDistanceMap;
    const std::string key = kind == 'p' ? std::string(f[0]) + "|" + std::string(f[1]) : std::string(f[0]);

    const std::vector<const LocationRecord*> before = Results();
    bool found = false;
    if (kind == 'p') {
        found = SearchPostalRadius(f[0], f[1], radius, type, provider, freeOnly);
    } else if (kind == 'c') {
        found = SearchCityRadius(f[0], radius, type, provider, freeOnly);
    } else {
        found = SearchStateRadius(f[0], radius, type, provider, freeOnly);
    }
    Require(MatchBuffer.count == 0 && MatchBuffer.records.empty(), "a radius search releases the match buffer");

    if (!map->Contains(key)) {
        Require(!found, "no centre finds nothing");
        Require(Results() == before, "no centre leaves the result set");
        return;
    }
    std::vector<const LocationRecord*> expected;
    std::unordered_map<std::string_view, std::string_view> distances;
    const double within = Decimal(radius);
    for (const DistancePair& pair : map->Find(key)) {
        const auto it = index.find(pair.locationId);
        if (it == index.end()) continue;
        const LocationRecord& r = *it->second;
        if (Decimal(pair.distance) > within) continue;
        if (!EqualNoCase(type, AnyId) && !EqualNoCase(type, r.locationTypeId)) continue;
        if (!EqualNoCase(provider, AnyId) && !EqualNoCase(provider, r.providerId)) continue;
        if (freeOnly && std::string_view(r.paymentCode) == "1") continue;
        expected.push_back(&r);
        distances[pair.locationId] = pair.distance;
    }
    Require(found == !expected.empty(), "a radius search's truth value");
    Require(Results() == expected, "the radius hits, in list order");
    for (const auto& [id, distance] : distances) {
        const Text* stored = LocationDistanceHash.Find(id);
        Require(stored != nullptr, "every hit has its distance");
        RequireEqual(TextOf(*stored, "distance text"), distance, "the distance of the later pair");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        PrepareCentroidScratch();
        return true;
    }();
    (void)ready;

    const std::vector<std::string_view> parts =
        Split(std::string_view(reinterpret_cast<const char*>(data), size), "\n--\n", 3);
    ResetStore();

    const std::string_view hotspots = parts[0];
    char* text = AllocateTextBuffer(hotspots.size() + 1);
    Require(text != nullptr, "a small buffer");
    std::memcpy(text, hotspots.data(), hotspots.size());
    text[hotspots.size()] = '\0';
    KeepInTextPool(text);
    ParseLocationData(text, static_cast<long>(hotspots.size()));
    BuildLocationIndex();

    WriteScratchFile("distancezipctr.txt", parts.size() > 1 ? parts[1] : std::string_view());
    LoadPostalDistances();
    LoadCityDistances();
    LoadStateDistances();

    std::unordered_map<std::string_view, const LocationRecord*> index;
    for (const LocationRecord& r : AllLocations.records) index[r.id] = &r;

    if (parts.size() < 3) return 0;
    for (std::string_view line : Split(parts[2], "\n")) {
        if (!line.empty() && (line[0] == 'p' || line[0] == 'c' || line[0] == 's')) {
            RadiusSearch(line, index);
        } else {
            FilterSearch(line);
        }
    }
    return 0;
}
