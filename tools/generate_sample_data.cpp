// The sample-data generator: writes a complete, deterministic data directory of invented hotspots at real places.
//
// generate_sample_data --out DIR [--hotspots N] [--seed S] [--places FILE] [--max-per-centre M] [--date TEXT]
//
// Prints one JSON line with the counts it wrote, so that tests can check the loaders against it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "hotspot_reader.h"
#include "sample_data/word_lists.h"
#include "scramble_key.h"

#ifndef ARDENLO_PLACES_FILE
#define ARDENLO_PLACES_FILE "places.csv"
#endif

namespace {

// Mean Earth radius, used both to turn a search radius in miles into a chord on the unit sphere
// and to turn a chord back into miles.
constexpr double EarthRadiusMiles = 3958.8;
constexpr double MaxRadiusMiles = 100.0;  // the largest radius the search page offers
constexpr double DegToRad = std::numbers::pi / 180.0;

// xoshiro256** seeded by splitmix64: the same numbers on every platform and library.
class Random {
public:
    // Each of the four state words comes from its own splitmix64 step: the seed advances by the
    // constant and the mixed value becomes the word. Only fixed-width integer arithmetic is used,
    // so a given seed yields the same sequence everywhere.
    explicit Random(uint64_t seed) {
        for (auto& word : m_state) {
            seed += 0x9e3779b97f4a7c15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            word = z ^ (z >> 31);
        }
    }

    // The output is taken from word 1 before the state is updated; the xor, shift and rotate steps
    // that follow only advance the state for the next call.
    uint64_t Next() {
        const uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
        const uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = Rotl(m_state[3], 45);
        return result;
    }

    // Uniform in [0, n); the tiny bias of the multiply-shift does not matter for sample data.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * n) >> 32); }
    // The top 53 bits scaled by 2^-53 give a double in [0, 1) that can never equal 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // True with probability p/100: a p of 0 is never true and a p of 100 or more is always true.
    bool Percent(int p) { return Below(100) < static_cast<uint32_t>(p); }

    template <class T>
    const T& Pick(const std::vector<T>& items) {
        // The list must not be empty, because Below(0) returns 0 and index 0 would be read anyway.
        return items[Below(static_cast<uint32_t>(items.size()))];
    }

private:
    // k must lie in 1..63 so that neither shift reaches 64; the only callers pass 7 and 45.
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t m_state[4];
};

// Picks an index with probability proportional to its weight.
class WeightedPick {
public:
    // Stores running totals, with negative weights counted as zero. For example, weights {45, 30,
    // 15, 10} become {45, 75, 90, 100}.
    explicit WeightedPick(const std::vector<int>& weights) {
        int64_t sum = 0;
        for (const int w : weights) m_cumulative.push_back(sum += std::max(w, 0));
    }
    size_t operator()(Random& random) const {
        // The last running total is the sum of all weights, and the draw r is taken from [0,
        // total).
        const auto total = static_cast<uint32_t>(m_cumulative.back());
        const int64_t r = random.Below(total);
        // upper_bound finds the first total greater than r. With {45, 75, 90, 100}, r = 44 gives
        // index 0 and r = 45 gives index 1. A zero-weight entry has the same total as the entry
        // before it, so it is never chosen.
        return static_cast<size_t>(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), r) -
                                   m_cumulative.begin());
    }

private:
    std::vector<int64_t> m_cumulative;
};

// The word lists are UTF-8 in the source; the data files are Latin-1.
std::string Latin1(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Lead bytes 0xC2 and 0xC3 begin the two-byte UTF-8 forms of U+0080 to U+00FF. The lead's
        // low two bits are the top bits of the result. For "£" (C2 A3): ((0xC2 & 3) << 6) | (0xA3
        // & 0x3F) = 0x80 | 0x23 = 0xA3.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            // Every other byte is copied unchanged. This includes plain ASCII, the bytes of any
            // longer UTF-8 sequence, and a lead byte that ends the input.
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Plain ASCII for SSIDs: accented Latin-1 letters lose their accents, everything else but letters and digits goes.
std::string AsciiLetters(std::string_view latin1) {
    static constexpr std::string_view Folded =
        "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";  // 0xC0 to 0xFF
    std::string out;
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        char a = static_cast<char>(c);
        // Bytes 0xC0 and above are swapped for their table entry. Bytes 0x80 to 0xBF are kept as
        // they are and then fail the letter test below, so they are dropped.
        if (c >= 0xC0) a = Folded[c - 0xC0];
        // Only ASCII letters and digits survive. A table entry that is not one of these is dropped
        // as well.
        if ((a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z') || (a >= '0' && a <= '9')) out += a;
    }
    return out;
}

// Fixed-point text with a "." whatever the locale, rounded half away from zero.
std::string Fixed(double value, int decimals) {
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // llround rounds half away from zero. For example, Fixed(3.14159, 2) scales to 314, which
    // prints as "3" and "14".
    const int64_t scaled = std::llround(value * static_cast<double>(scale));
    const uint64_t magnitude = static_cast<uint64_t>(scaled < 0 ? -scaled : scaled);
    // The sign comes from the rounded value, so Fixed(-0.004, 2) rounds to 0 and prints "0.00"
    // with no minus sign.
    std::string text = scaled < 0 ? "-" : "";
    text += std::to_string(magnitude / static_cast<uint64_t>(scale));
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % static_cast<uint64_t>(scale));
        text += '.';
        // Left-pads the fraction to the full width: Fixed(0.05, 2) gives fraction "5", which is
        // padded to "0.05".
        text.append(static_cast<size_t>(decimals) - fraction.size(), '0');
        text += fraction;
    }
    return text;
}

struct Vec3 {
    double x, y, z;
};

// Point on the unit sphere: x points to latitude 0, longitude 0, and z points to the north pole.
// These points feed both the chord distances and the centre averaging.
Vec3 UnitVector(double lat, double lon) {
    const double phi = lat * DegToRad, lambda = lon * DegToRad;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

void ToLatLon(const Vec3& v, double* lat, double* lon) {
    // Normalising first lets callers pass a sum of unit vectors. The direction of that sum is the
    // mean direction, and the clamp keeps asin's argument within [-1, 1] despite rounding.
    const double norm = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    *lat = std::asin(std::clamp(v.z / norm, -1.0, 1.0)) / DegToRad;
    *lon = std::atan2(v.y, v.x) / DegToRad;
}

double ChordSquared(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Great-circle miles from the chord, which stays exact for short distances where acos of a dot product would not.
double ChordMiles(double chordSquared) {
    // A chord c spans an angle of 2·asin(c/2). For example, a chord of 0.001 gives 2 × 3958.8 ×
    // asin(0.0005), about 3.96 miles. The min keeps asin defined when rounding pushes c/2 just
    // past 1.
    return 2.0 * EarthRadiusMiles * std::asin(std::min(1.0, std::sqrt(chordSquared) / 2.0));
}

struct Options {
    std::filesystem::path out;
    int64_t hotspots = 20000;
    uint64_t seed = 1;
    // The places file is read relative to the working directory unless --places or the build gives
    // another path.
    std::string places = ARDENLO_PLACES_FILE;
    int maxPerCentre = 150;
    // Written as-is as the second line of the hotspot database.
    std::string date = "December 1, 2026";
};

// ---- Places ----

struct Country {
    std::string code, name;
    // Relative share of locations; a country whose weight is zero or negative, or that has no
    // places, never receives one.
    int weight = 0;
    std::vector<int> places;
    // Filled only after the whole file is loaded, once each city's placeCount is final; a city
    // counts as urban at 8 or more postal codes.
    std::vector<int> urbanPlaces;  // places of cities with many postal codes
};
struct State {
    int country = 0;
    std::string code, name;
};
struct PlaceCity {
    int country = 0, state = -1;
    std::string name;
    // The number of P rows naming this city, which is the number of its postal codes.
    int placeCount = 0;
};
struct Place {
    // Indexes into Atlas's vectors; state is -1 for a country without states.
    int country = 0, state = -1, city = 0;
    std::string postal;
    double lat = 0, lon = 0;
};

struct Atlas {
    std::vector<Country> countries;
    std::vector<State> states;
    std::vector<PlaceCity> cities;
    std::vector<Place> places;
};

// Splits on every comma with no quoting, so fields cannot contain commas. CR characters are
// dropped, so CRLF files read the same. An empty line yields one empty field, so f[0] is always
// valid.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

bool LoadAtlas(const std::string& path, Atlas* atlas) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "generate_sample_data: cannot read places file %s\n", path.c_str());
        return false;
    }
    std::map<std::string, int> countryIndex, stateIndex, cityIndex;
    std::string line;
    while (std::getline(in, line)) {
        const auto f = SplitCsv(line);
        // A C row has the form code,name,weight. Its position in the file becomes the country
        // index, and its id in the output is that index plus one.
        if (f[0] == "C" && f.size() == 4) {
            countryIndex[f[1]] = static_cast<int>(atlas->countries.size());
            atlas->countries.push_back({f[1], f[2], std::atoi(f[3].c_str()), {}, {}});
        } else if (f[0] == "S" && f.size() == 4 && countryIndex.count(f[1])) {
            stateIndex[f[1] + "," + f[2]] = static_cast<int>(atlas->states.size());
            atlas->states.push_back({countryIndex[f[1]], f[2], f[3]});
        } else if (f[0] == "P" && f.size() == 7 && countryIndex.count(f[1])) {
            Place p;
            p.country = countryIndex[f[1]];
            if (!f[2].empty()) {
                const auto s = stateIndex.find(f[1] + "," + f[2]);
                // A place naming a state code its country does not have is skipped entirely, so it
                // creates neither a city nor a place.
                if (s == stateIndex.end()) continue;
                p.state = s->second;
            }
            // The key includes the country and state, so same-named cities in different states
            // stay separate cities.
            const std::string cityKey = f[1] + "," + f[2] + "," + f[3];
            auto [c, added] = cityIndex.try_emplace(cityKey, static_cast<int>(atlas->cities.size()));
            if (added) atlas->cities.push_back({p.country, p.state, f[3], 0});
            p.city = c->second;
            atlas->cities[p.city].placeCount++;
            p.postal = f[4];
            p.lat = std::strtod(f[5].c_str(), nullptr);
            p.lon = std::strtod(f[6].c_str(), nullptr);
            atlas->countries[p.country].places.push_back(static_cast<int>(atlas->places.size()));
            atlas->places.push_back(std::move(p));
        }
    }
    // Country index 0 is assumed to be the United States.
    if (atlas->countries.empty() || atlas->countries[0].name != "United States (US)") {
        std::fprintf(stderr, "generate_sample_data: %s must list the United States first\n", path.c_str());
        return false;
    }
    for (auto& country : atlas->countries) {
        for (const int p : country.places) {
            // For example, a city with 8 P rows has all 8 of its places added to urbanPlaces.
            if (atlas->cities[atlas->places[p].city].placeCount >= 8) country.urbanPlaces.push_back(p);
        }
    }
    return true;
}

// ---- Locations ----

struct Hotspot {
    int provider = 0;
    // The view points into PriceList's static map or into a string literal, both of which live for
    // the whole run.
    std::string_view pricing;  // a price list's or a literal text
    std::string ssid;
    // payment becomes '1' for priced hotspots and '2' for free ones. connection becomes '3' with
    // the provider's percentG chance, otherwise '2'.
    char payment = '2', connection = '2';
};

struct Location {
    std::string name, address, detail;
    bool certified = false;
    // type indexes words::LocationTypes and place indexes Atlas::places.
    int type = 0, place = 0;
    double lat = 0, lon = 0;
    std::vector<Hotspot> hotspots;
};

const std::vector<std::string>& PriceList(const std::string& countryCode) {
    // Built once, on first use. The Latin1 calls convert the pound sign so these texts match the
    // Latin-1 data files.
    static const std::map<std::string, std::vector<std::string>> lists = {
        {"US",
         {"$7.95/day", "$9.99/day", "$2.95/hour", "$4.95/2 hours", "$29.95/month", "$19.99/week", "$6.00/session",
          "$3.99/hour"}},
        {"CA", {"C$7.95/day", "C$3.50/hour", "C$34.95/month", "C$9.95/day"}},
        {"GB", {Latin1("£5.00/day"), Latin1("£2.50/hour"), Latin1("£19.99/month"), Latin1("£8.00/day")}},
        {"DE", {"EUR 4.95/day", "EUR 2.00/hour", "EUR 19.95/month", "EUR 7.50/day"}},
        {"IE", {"EUR 4.95/day", "EUR 2.00/hour", "EUR 19.95/month", "EUR 7.50/day"}},
        {"MX", {"MXN 60/day", "MXN 25/hour", "MXN 299/month"}},
    };
    const auto it = lists.find(countryCode);
    // Countries without a list of their own use the US list.
    return it == lists.end() ? lists.at("US") : it->second;
}

// Builds locations with random draws from one shared Random. Both the atlas and the Random must
// outlive the maker. For a given seed the output depends on the exact order of draws, so adding,
// removing or reordering a draw changes everything generated after it.
class LocationMaker {
public:
    LocationMaker(const Atlas& atlas, Random& random) : m_atlas(atlas), m_random(random) {
        std::vector<int> weights;
        // Countries without places get weight 0, so Pick below is never handed an empty list from
        // them.
        for (const auto& c : atlas.countries) weights.push_back(c.places.empty() ? 0 : c.weight);
        m_countryPick = std::make_unique<WeightedPick>(weights);
        weights.clear();
        for (const auto& t : words::LocationTypes) weights.push_back(t.weight);
        m_typePick = std::make_unique<WeightedPick>(weights);
        weights.clear();
        for (const auto& p : words::Providers) weights.push_back(p.weight);
        m_providerPick = std::make_unique<WeightedPick>(weights);
    }

    Location Make(int hotspotCount) {
        Location loc;
        const auto& country = m_atlas.countries[(*m_countryPick)(m_random)];
        // Half the locations in a country with urban places go to those places, which crowds dense
        // cities more.
        const bool urban = !country.urbanPlaces.empty() && m_random.Percent(50);
        loc.place = m_random.Pick(urban ? country.urbanPlaces : country.places);
        const Place& place = m_atlas.places[loc.place];
        const std::string& city = m_atlas.cities[place.city].name;

        // Spread the locations over about a mile around the postal code's centre.
        const double r = 0.012 * std::sqrt(m_random.Unit());
        // The radius r = 0.012 · sqrt(u) spreads points evenly over the disc's area rather than
        // bunching them at the centre. 0.012 degrees of latitude is about 0.83 miles.
        const double angle = 2.0 * std::numbers::pi * m_random.Unit();
        loc.lat = place.lat + r * std::sin(angle);
        // Dividing the longitude offset by cos(latitude) makes the east-west spread match the
        // north-south spread in miles. The 0.2 floor caps the stretch at five times, which applies
        // above about 78.5 degrees.
        loc.lon = place.lon + r * std::cos(angle) / std::max(0.2, std::cos(place.lat * DegToRad));

        loc.type = static_cast<int>((*m_typePick)(m_random));
        const auto& type = words::LocationTypes[static_cast<size_t>(loc.type)];
        loc.name = Fill(m_random.Pick(type.patterns), type, city);
        loc.address = Address(country.code, place);
        // 65% of locations get a detail line; of those, 70% use the type's own detail patterns
        // when the type has any.
        if (m_random.Percent(65)) {
            const bool own = !type.details.empty() && m_random.Percent(70);
            loc.detail = Fill(own ? m_random.Pick(type.details) : m_random.Pick(words::GenericDetails), type, city);
        }
        loc.certified = m_random.Percent(25);

        std::vector<int> used;
        // Draws providers until hotspotCount distinct ones are found, redrawing duplicates. This
        // needs hotspotCount to be no more than the number of providers with positive weight; main
        // asks for at most 4.
        while (static_cast<int>(used.size()) < hotspotCount) {
            const int p = static_cast<int>((*m_providerPick)(m_random));
            if (std::find(used.begin(), used.end(), p) != used.end()) continue;
            used.push_back(p);
            loc.hotspots.push_back(MakeHotspot(p, country.code, loc));
        }
        return loc;
    }

private:
    Hotspot MakeHotspot(int providerIndex, const std::string& countryCode, const Location& loc) {
        const auto& provider = words::Providers[static_cast<size_t>(providerIndex)];
        Hotspot h;
        h.provider = providerIndex;
        // Free providers are always free, and Mixed providers are free 40% of the time.
        const bool free =
            provider.charge == words::Charge::Free || (provider.charge == words::Charge::Mixed && m_random.Percent(40));
        if (free) {
            const bool hotel = words::LocationTypes[static_cast<size_t>(loc.type)].name == "Hotel";
            // At a hotel, half the free hotspots say "Free for guests".
            h.pricing = hotel && m_random.Percent(50) ? "Free for guests" : "Free";
            h.payment = '2';
        } else {
            h.pricing = m_random.Pick(PriceList(countryCode));
            h.payment = '1';
        }
        if (provider.ssid.empty()) {
            // Builds the SSID from the location name's ASCII letters and digits, cut to 20
            // characters. For example, "Blue Oak Diner" gives "BlueOakDiner-Guest" or
            // "BlueOakDiner_WiFi".
            h.ssid = AsciiLetters(loc.name).substr(0, 20) + (m_random.Percent(50) ? "-Guest" : "_WiFi");
        } else {
            h.ssid = std::string(provider.ssid);
            // 15% get a two-digit suffix from 10 to 99, such as "-42".
            if (m_random.Percent(15)) h.ssid += "-" + std::to_string(10 + m_random.Below(90));
        }
        h.connection = m_random.Percent(provider.percentG) ? '3' : '2';
        return h;
    }

    // Returns a number from 1 to below inclusive, so Number(9) gives 1 to 9.
    std::string Number(int below) { return std::to_string(1 + m_random.Below(static_cast<uint32_t>(below))); }

    // Formats differ by country. German and Mexican addresses put the street before the number.
    // British and Irish addresses use a number, a street and a suffix. Quebec uses a number and a
    // French street. Everything else uses the English form below.
    std::string Address(const std::string& countryCode, const Place& place) {
        const auto& states = m_atlas.states;
        if (countryCode == "DE") return Latin1(m_random.Pick(words::GermanStreets)) + " " + Number(120);
        if (countryCode == "MX") return Latin1(m_random.Pick(words::SpanishStreets)) + " " + Number(1800);
        if (countryCode == "GB" || countryCode == "IE") {
            return Number(240) + " " + std::string(m_random.Pick(words::BritishStreets)) + " " +
                   std::string(m_random.Pick(words::BritishSuffixes));
        }
        // state is checked first because places in countries without states hold -1.
        if (countryCode == "CA" && place.state >= 0 && states[static_cast<size_t>(place.state)].code == "QC") {
            return Number(4000) + " " + Latin1(m_random.Pick(words::FrenchStreets));
        }
        // House numbers: mostly short, some long, as along real streets.
        const std::string number = m_random.Percent(70) ? Number(999) : Number(19999);
        // 70% of numbers fall in 1 to 999 and the rest in 1 to 19999.
        return number + " " + std::string(m_random.Pick(words::EnglishStreets)) + " " +
               std::string(m_random.Pick(words::EnglishSuffixes));
    }

    // The pattern's words are UTF-8 and become Latin-1 here; the city name is Latin-1 already.
    std::string Fill(std::string_view pattern, const words::LocationType& type, const std::string& city) {
        // Only tokens of exactly three characters, "{" then a letter then "}", are filled in.
        std::string out;
        for (size_t i = 0; i < pattern.size(); ++i) {
            // Text that does not start a complete token is copied in one piece up to the next "{".
            // Tracing "{A} {N} Cafe": the token at 0 is filled and i moves to 3. The next pass
            // copies " " up to the "{" at 4, then fills that token, then copies " Cafe" to the
            // end.
            if (pattern[i] != '{' || i + 2 >= pattern.size() || pattern[i + 2] != '}') {
                const size_t brace = std::min(pattern.find('{', i + 1), pattern.size());
                out += Latin1(pattern.substr(i, brace - i));
                // Setting i one short of the brace lets the loop's ++i land on it.
                i = brace - 1;
                continue;
            }
            switch (pattern[i + 1]) {
                case 'A': out += Latin1(m_random.Pick(words::Adjectives)); break;
                case 'N': out += Latin1(m_random.Pick(words::Nouns)); break;
                case 'S': out += Latin1(m_random.Pick(words::Surnames)); break;
                // City names come from the Latin-1 places file, so they are not converted.
                case 'C': out += city; break;
                case 'P': out += Latin1(m_random.Pick(words::PlaceWords)); break;
                case 'R': out += Latin1(m_random.Pick(words::EnglishStreets)); break;
                case 'T': out += Latin1(type.own.empty() ? type.name : m_random.Pick(type.own)); break;
                case '#': out += Number(9); break;
                // Adds a single capital letter from A to E.
                case 'L': out += static_cast<char>('A' + m_random.Below(5)); break;
                // An unknown token letter is kept literally, braces included.
                default: out += pattern.substr(i, 3);
            }
            i += 2;
        }
        return out;
    }

    const Atlas& m_atlas;
    Random& m_random;
    // The three pickers are built once from the atlas's and word lists' weights and used on every
    // Make call.
    std::unique_ptr<WeightedPick> m_countryPick, m_typePick, m_providerPick;
};

// ---- Distances ----

// Locations bucketed by tenths of a degree of latitude and longitude: the locations sorted by their cell, so that
// the cells of one row of a search window are one stretch of the list.
class LocationGrid {
public:
    // Keeps a reference to points, which must outlive the grid and share its indexes with
    // locations. Sorting the (cell, index) pairs keeps locations in index order within a cell, so
    // scans run in a fixed order.
    explicit LocationGrid(const std::vector<Vec3>& points, const std::vector<Location>& locations) : m_points(points) {
        std::vector<std::pair<uint32_t, uint32_t>> byCell;
        byCell.reserve(locations.size());
        for (size_t i = 0; i < locations.size(); ++i) {
            byCell.emplace_back(CellOf(locations[i].lat, locations[i].lon), static_cast<uint32_t>(i));
        }
        std::sort(byCell.begin(), byCell.end());
        for (const auto& [cell, i] : byCell) {
            m_cells.push_back(cell);
            m_items.push_back(i);
        }
    }

    // Every location within MaxRadiusMiles of the centre, nearest first, at most limit of them. Where locations
    // are dense a small search circle already holds the nearest limit, so the circle grows only as needed.
    void Near(double lat, double lon, size_t limit, std::vector<std::pair<double, uint32_t>>* found) const {
        const Vec3 centre = UnitVector(lat, lon);
        // Tries growing radii and stops at the first one that holds at least limit locations. Each
        // pass clears and rescans, so only the last pass's results remain. If even 100 miles holds
        // fewer, all of them are kept.
        for (const double miles : {2.0, 5.0, 12.0, 30.0, MaxRadiusMiles}) {
            found->clear();
            Scan(centre, lat, lon, miles, found);
            if (found->size() >= limit) break;
        }
        auto keep = found->end();
        if (found->size() > limit) {
            keep = found->begin() + static_cast<std::ptrdiff_t>(limit);
            // Pairs compare by chord and then by index, so equal distances are ordered by location
            // index and the kept set is fixed. nth_element puts the limit nearest first, and only
            // those are sorted.
            std::nth_element(found->begin(), keep - 1, found->end());
        }
        std::sort(found->begin(), keep);
        found->erase(keep, found->end());
    }

private:
    // 1800 rows by 3600 columns of 0.1 degree each. The largest cell id, about 6.48 million, fits
    // easily in uint32_t.
    static constexpr int Rows = 1800, Cols = 3600;
    static constexpr double CellsPerDegree = 10.0;

    static uint32_t CellOf(double lat, double lon) {
        // Latitude 90 would fall in row 1800, so rows are clamped to the last row.
        const int row = std::clamp(static_cast<int>(std::floor((lat + 90.0) * CellsPerDegree)), 0, Rows - 1);
        // Columns wrap around: longitude 180 gives 3600 % 3600 = 0, the same as -180, and -180.05
        // gives floor(-0.5) = -1, which wraps to 3599.
        const int col = (static_cast<int>(std::floor((lon + 180.0) * CellsPerDegree)) % Cols + Cols) % Cols;
        return static_cast<uint32_t>(row) * Cols + static_cast<uint32_t>(col);
    }

    // Adds every location within miles of the centre, with its squared chord.
    void Scan(const Vec3& centre, double lat, double lon, double miles,
              std::vector<std::pair<double, uint32_t>>* found) const {
        // The chord for an arc of the given miles. For 2 miles it is 2·sin(0.0002526), about
        // 0.000505. Comparing squared chords avoids any square root in the inner loop.
        const double maxChord = 2.0 * std::sin(miles / EarthRadiusMiles / 2.0);
        const double maxChordSquared = maxChord * maxChord;
        // The window's half-height in degrees plus a 0.01 margin. For 2 miles this is about 0.0289
        // + 0.01 = 0.0389.
        const double dLat = miles / EarthRadiusMiles / DegToRad + 0.01;
        const double poleward = std::min(89.9, std::abs(lat) + dLat);
        // The half-width is widened by 1/cos at the window's most poleward latitude, plus 10% and
        // a margin. Capping that latitude at 89.9 keeps cos away from zero.
        const double dLon = 1.1 * dLat / std::cos(poleward * DegToRad) + 0.01;
        const int row0 = std::max(0, static_cast<int>(std::floor((lat - dLat + 90.0) * CellsPerDegree)));
        const int row1 = std::min(Rows - 1, static_cast<int>(std::floor((lat + dLat + 90.0) * CellsPerDegree)));
        int col0 = static_cast<int>(std::floor((lon - dLon + 180.0) * CellsPerDegree));
        int col1 = static_cast<int>(std::floor((lon + dLon + 180.0) * CellsPerDegree));
        // A window as wide as the globe scans every column, so no wrapping is needed.
        if (col1 - col0 + 1 >= Cols) {
            col0 = 0;
            col1 = Cols - 1;
        }
        // A window that crosses the antimeridian is split into two column spans. For example,
        // columns 3598 to 3600 become 3598 to 3599 and 0 to 0. A span with first > last is empty.
        std::pair<int, int> spans[2] = {{col0, col1}, {0, -1}};
        if (col0 < 0) {
            spans[0] = {col0 + Cols, Cols - 1};
            spans[1] = {0, col1};
        } else if (col1 >= Cols) {
            spans[0] = {col0, Cols - 1};
            spans[1] = {0, col1 - Cols};
        }
        for (int row = row0; row <= row1; ++row) {
            for (const auto& [first, last] : spans) {
                if (first > last) continue;
                // Within one row, the cells of a span are consecutive ids and therefore one
                // contiguous stretch of the sorted m_cells. lower_bound finds its start and the
                // walk stops past its last cell.
                const uint32_t end = static_cast<uint32_t>(row * Cols + last);
                auto k = static_cast<size_t>(
                    std::lower_bound(m_cells.begin(), m_cells.end(), static_cast<uint32_t>(row * Cols + first)) -
                    m_cells.begin());
                for (; k < m_cells.size() && m_cells[k] <= end; ++k) {
                    const uint32_t i = m_items[k];
                    const double chordSquared = ChordSquared(centre, m_points[i]);
                    // Cells only narrow the search; the exact chord test decides, so corner cells
                    // outside the circle add nothing.
                    if (chordSquared <= maxChordSquared) found->emplace_back(chordSquared, i);
                }
            }
        }
    }

    const std::vector<Vec3>& m_points;
    std::vector<uint32_t> m_cells;  // sorted
    std::vector<uint32_t> m_items;  // the location of each entry of m_cells
};

struct Centre {
    std::string prefix;  // the line's leading words, each followed by ","
    double lat, lon;
};

struct CentroidTable {
    // One string per 64-centre chunk, kept in chunk order. Writing them one after another gives
    // the lines in centre order.
    std::vector<std::string> pieces;  // the file's text
    // The total number of lines across all pieces.
    int64_t lines = 0;
    size_t centres = 0;  // the centres with a location within reach, the keys that the loader will find
};

// Every centre's lines, in centre order; the centres are shared out among threads in chunks.
CentroidTable CentroidLines(const std::vector<Centre>& centres, const LocationGrid& grid,
                            const std::vector<std::string>& locationIds, int maxPerCentre) {
    constexpr size_t Chunk = 64;
    // Rounds up, so 130 centres give 3 chunks, the last holding 2.
    const size_t chunks = (centres.size() + Chunk - 1) / Chunk;
    std::vector<std::string> parts(chunks);
    // Each chunk has its own output and counters, so threads write to separate slots without
    // locking. The result does not depend on which thread took which chunk.
    std::vector<int64_t> counts(chunks, 0), listed(chunks, 0);
    // Each fetch-and-increment hands exactly one chunk to one thread.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each thread keeps its own result buffer and reuses it across centres.
        std::vector<std::pair<double, uint32_t>> found;
        for (size_t chunk; (chunk = next++) < chunks;) {
            std::string& out = parts[chunk];
            for (size_t c = chunk * Chunk; c < std::min(centres.size(), (chunk + 1) * Chunk); ++c) {
                grid.Near(centres[c].lat, centres[c].lon, static_cast<size_t>(maxPerCentre), &found);
                for (const auto& [chordSquared, i] : found) {
                    out += centres[c].prefix;
                    out += locationIds[i];
                    out += ',';
                    out += Fixed(ChordMiles(chordSquared), 2);
                    // A line reads prefix, location id, miles to two decimals, then CRLF. For
                    // example, "12," + "10001" + "," + "3.96".
                    out += "\r\n";
                }
                counts[chunk] += static_cast<int64_t>(found.size());
                // Counts the centres that got at least one line.
                listed[chunk] += found.empty() ? 0 : 1;
            }
        }
    };
    // hardware_concurrency may return 0, so at least one thread is used, and at most 16.
    const unsigned threadCount = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < threadCount; ++t) threads.emplace_back(work);
    // The calling thread works too, so threadCount counts it as one of the threads.
    work();
    for (auto& t : threads) t.join();

    CentroidTable table;
    for (size_t i = 0; i < chunks; ++i) {
        table.lines += counts[i];
        table.centres += static_cast<size_t>(listed[i]);
    }
    table.pieces = std::move(parts);
    return table;
}

// ---- Output ----

bool WriteFile(const std::filesystem::path& path, const std::vector<std::string>& pieces) {
    // Binary mode writes the CRLF line ends byte for byte.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "generate_sample_data: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    // Once one write comes up short, the remaining pieces are skipped.
    for (const auto& bytes : pieces) ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed whether or not a write failed; a failed close also counts as an error.
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "generate_sample_data: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A file of one piece; an initializer list would copy the text.
std::vector<std::string> OnePiece(std::string&& text) {
    std::vector<std::string> pieces;
    pieces.push_back(std::move(text));
    return pieces;
}

std::string Table(const std::string& header, const std::vector<std::vector<std::string>>& rows) {
    // The first line holds the row count and the header. Every field, including the last, is
    // followed by "|". For example, two rows under "Cities" start with "2|Cities|\r\n".
    std::string out = std::to_string(rows.size()) + "|" + header + "|\r\n";
    for (const auto& row : rows) {
        for (const auto& field : row) out += field + "|";
        out += "\r\n";
    }
    return out;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Every option takes a value, so a final option with no value after it fails the parse.
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (arg == "--out") {
            options->out = value;
        } else if (arg == "--hotspots") {
            // Text that does not parse as a number gives 0.
            options->hotspots = std::strtoll(value, nullptr, 10);
        } else if (arg == "--seed") {
            options->seed = std::strtoull(value, nullptr, 10);
        } else if (arg == "--places") {
            options->places = value;
        } else if (arg == "--max-per-centre") {
            options->maxPerCentre = std::atoi(value);
        } else if (arg == "--date") {
            options->date = value;
        } else {
            return false;
        }
    }
    // --out is required and the hotspot count must lie in 0 to 100,000,000. maxPerCentre only has
    // to be non-negative.
    return !options->out.empty() && options->hotspots >= 0 && options->hotspots <= 100000000 &&
           options->maxPerCentre >= 0;
}

// ---- The files ----

// Ids of the listed states and cities. Only the states and cities that hold a location are listed, each
// country's in name order (the choices show them in table order).
struct Numbering {
    std::vector<int> stateOrder, cityOrder;    // atlas indexes in table order
    std::vector<std::string> stateId, cityId;  // by atlas index; empty for the unlisted
    // A country without states gives its cities the state id 0, which names no state.
    std::string StateIdOf(int state) const { return state < 0 ? "0" : stateId[static_cast<size_t>(state)]; }
};

Numbering NumberStatesAndCities(const Atlas& atlas, const std::vector<Location>& locations) {
    Numbering n;
    // Only cities that hold a location are marked. States are then marked through those cities, so
    // a state with no used city is not listed.
    std::vector<int> cityUsed(atlas.cities.size(), 0), stateUsed(atlas.states.size(), 0);
    for (const auto& loc : locations) {
        cityUsed[static_cast<size_t>(atlas.places[static_cast<size_t>(loc.place)].city)] = 1;
    }
    for (size_t c = 0; c < atlas.cities.size(); ++c) {
        if (!cityUsed[c]) continue;
        n.cityOrder.push_back(static_cast<int>(c));
        if (atlas.cities[c].state >= 0) stateUsed[static_cast<size_t>(atlas.cities[c].state)] = 1;
    }
    for (size_t s = 0; s < atlas.states.size(); ++s) {
        if (stateUsed[s]) n.stateOrder.push_back(static_cast<int>(s));
    }
    // States sort by country, then name, then atlas index, so same-named states still order the
    // same way every run. Ids start at 1 in that order.
    std::sort(n.stateOrder.begin(), n.stateOrder.end(), [&](int a, int b) {
        const auto &sa = atlas.states[static_cast<size_t>(a)], &sb = atlas.states[static_cast<size_t>(b)];
        return std::tie(sa.country, sa.name, a) < std::tie(sb.country, sb.name, b);
    });
    n.stateId.resize(atlas.states.size());
    // stateRank lets the city sort follow the states' table order instead of their atlas order.
    std::vector<int> stateRank(atlas.states.size(), 0);
    for (size_t i = 0; i < n.stateOrder.size(); ++i) {
        n.stateId[static_cast<size_t>(n.stateOrder[i])] = std::to_string(i + 1);
        stateRank[static_cast<size_t>(n.stateOrder[i])] = static_cast<int>(i + 1);
    }
    std::sort(n.cityOrder.begin(), n.cityOrder.end(), [&](int a, int b) {
        const auto &ca = atlas.cities[static_cast<size_t>(a)], &cb = atlas.cities[static_cast<size_t>(b)];
        // Cities without a state take rank 0, so they come before all the states' cities within
        // their country.
        const int sa = ca.state < 0 ? 0 : stateRank[static_cast<size_t>(ca.state)];
        const int sb = cb.state < 0 ? 0 : stateRank[static_cast<size_t>(cb.state)];
        return std::tie(ca.country, sa, ca.name, a) < std::tie(cb.country, sb, cb.name, b);
    });
    n.cityId.resize(atlas.cities.size());
    for (size_t i = 0; i < n.cityOrder.size(); ++i)
        n.cityId[static_cast<size_t>(n.cityOrder[i])] = std::to_string(i + 1);
    return n;
}

struct LookupFiles {
    std::string providers, types, countries, states, cities;
};

// Provider and type ids are word-list positions plus one, and country ids are atlas indexes plus
// one. These match the numbers HotspotText writes into each hotspot line.
LookupFiles MakeLookupFiles(const Atlas& atlas, const Numbering& n) {
    LookupFiles files;
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < words::Providers.size(); ++i) {
        // Word-list text is UTF-8, so it is converted, while atlas names are written as read.
        rows.push_back({std::to_string(i + 1), Latin1(words::Providers[i].name)});
    }
    files.providers = Table("Providers", rows);
    rows.clear();
    for (size_t i = 0; i < words::LocationTypes.size(); ++i) {
        rows.push_back({std::to_string(i + 1), Latin1(words::LocationTypes[i].name)});
    }
    files.types = Table("Location Types", rows);
    rows.clear();
    for (size_t i = 0; i < atlas.countries.size(); ++i)
        rows.push_back({std::to_string(i + 1), atlas.countries[i].name});
    files.countries = Table("Countries", rows);
    rows.clear();
    for (const int s : n.stateOrder) {
        const auto& state = atlas.states[static_cast<size_t>(s)];
        rows.push_back({n.stateId[static_cast<size_t>(s)], std::to_string(state.country + 1), state.name});
    }
    files.states = Table("States", rows);
    rows.clear();
    for (const int c : n.cityOrder) {
        const auto& city = atlas.cities[static_cast<size_t>(c)];
        rows.push_back(
            {n.cityId[static_cast<size_t>(c)], n.StateIdOf(city.state), std::to_string(city.country + 1), city.name});
    }
    files.cities = Table("Cities", rows);
    return files;
}

// The plain text of the hotspot database: one line per hotspot, the lines of a location together.
std::string HotspotText(const Atlas& atlas, const Numbering& n, const std::vector<Location>& locations,
                        const std::vector<std::string>& locationIds, const Options& options) {
    // Two header lines: the hotspot count and the date text, each ending in "|\r\n". The count
    // matches the lines below because main hands out exactly options.hotspots hotspots.
    std::string text = std::to_string(options.hotspots) + "|\r\n" + options.date + "|\r\n";
    // Reserves about 190 bytes per hotspot as a size estimate, so the string seldom needs to grow.
    text.reserve(static_cast<size_t>(options.hotspots) * 190);
    std::string prefix;
    // Each field is followed by "|", so a hotspot line has 16 fields, each with a trailing
    // separator.
    auto add = [&prefix](std::string_view field) {
        prefix += field;
        prefix += '|';
    };
    for (size_t i = 0; i < locations.size(); ++i) {
        const Location& loc = locations[i];
        const Place& place = atlas.places[static_cast<size_t>(loc.place)];
        const std::string lat = Fixed(loc.lat, 5), lon = Fixed(loc.lon, 5);
        // Fields 0 to 10 describe the location and repeat on each of its hotspot lines.
        prefix.clear();
        add(locationIds[i]);
        add(loc.name);
        add(std::to_string(loc.type + 1));
        add(loc.certified ? "1" : "0");
        add(loc.address);
        add(loc.detail);
        add(n.cityId[static_cast<size_t>(place.city)]);
        add(n.StateIdOf(place.state));
        add(std::to_string(place.country + 1));
        add(place.postal);
        // A map link fragment repeating the five-decimal coordinates. For example, lat 40.71280
        // and lon -74.00600 give "?mlat=40.71280&mlon=-74.00600#map=17/40.71280/-74.00600".
        add("?mlat=" + lat + "&mlon=" + lon + "#map=17/" + lat + "/" + lon);
        for (const Hotspot& h : loc.hotspots) {
            text += prefix;
            // Hotspot fields 11 to 15 are provider id, pricing, SSID, payment code and connection
            // code.
            text += std::to_string(h.provider + 1);
            text += '|';
            text += h.pricing;
            text += '|';
            text += h.ssid;
            text += '|';
            text += h.payment;
            text += '|';
            text += h.connection;
            text += "|\r\n";
        }
    }
    return text;
}

struct Centres {
    std::vector<Centre> postal, city, state;
};

// A postal centre is its postal code's own point, a city's centre the middle of its locations and a state's the
// middle of its cities' centres.
Centres MakeCentres(const Atlas& atlas, const Numbering& n, const std::vector<Location>& locations,
                    const std::vector<Vec3>& points) {
    Centres centres;
    // An ordered map, so postal centres come out by country index and then code text. emplace
    // keeps the first location's place when two places share a country and code.
    std::map<std::pair<int, std::string>, int> postalPlaces;  // (country, postal code) -> place
    // Sums of unit vectors; ToLatLon normalises each sum, which gives the mean direction of a
    // city's locations.
    std::vector<Vec3> citySum(atlas.cities.size(), Vec3{0, 0, 0});
    for (size_t i = 0; i < locations.size(); ++i) {
        const Place& place = atlas.places[static_cast<size_t>(locations[i].place)];
        postalPlaces.emplace(std::make_pair(place.country, place.postal), locations[i].place);
        Vec3& sum = citySum[static_cast<size_t>(place.city)];
        sum = {sum.x + points[i].x, sum.y + points[i].y, sum.z + points[i].z};
    }
    for (const auto& [key, p] : postalPlaces) {
        const Place& place = atlas.places[static_cast<size_t>(p)];
        // The prefix is "country id,postal code," and the centre is the place's own point from the
        // file, not the locations' mean.
        centres.postal.push_back({std::to_string(key.first + 1) + "," + key.second + ",", place.lat, place.lon});
    }
    std::vector<Vec3> stateSum(atlas.states.size(), Vec3{0, 0, 0});
    // Walking cityOrder makes the city centres follow city ids.
    for (const int c : n.cityOrder) {
        Centre centre{n.cityId[static_cast<size_t>(c)] + ",", 0, 0};
        ToLatLon(citySum[static_cast<size_t>(c)], &centre.lat, &centre.lon);
        centres.city.push_back(centre);
        const int state = atlas.cities[static_cast<size_t>(c)].state;
        if (state >= 0) {
            // Each city adds one unit vector, so a state's centre weighs its cities equally,
            // whatever their number of locations.
            const Vec3 v = UnitVector(centre.lat, centre.lon);
            Vec3& sum = stateSum[static_cast<size_t>(state)];
            sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
        }
    }
    for (const int s : n.stateOrder) {
        Centre centre{n.stateId[static_cast<size_t>(s)] + ",", 0, 0};
        ToLatLon(stateSum[static_cast<size_t>(s)], &centre.lat, &centre.lon);
        centres.state.push_back(centre);
    }
    return centres;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: generate_sample_data --out DIR [--hotspots N] [--seed S] [--places FILE]\n"
                     "                            [--max-per-centre M] [--date TEXT]\n");
        // Bad arguments print the usage and exit with 2; other failures below exit with 1.
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    // Progress and timings go to stderr, so stdout carries only the JSON line.
    auto phase = [&](const char* done) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        std::fprintf(stderr, "generate_sample_data: %-22s %6.2f s\n", done, elapsed.count());
    };
    const auto key = CurrentScrambleKey();
    // Without a key nothing is read or written.
    if (!key) return 1;
    Atlas atlas;
    if (!LoadAtlas(options.places, &atlas)) return 1;
    std::error_code error;
    // The error_code overload does not throw. A directory that cannot be created shows up later as
    // a failed WriteFile.
    std::filesystem::create_directories(options.out, error);
    phase("places");

    // Locations and their hotspots.
    Random random(options.seed);
    // The maker shares the same Random with the hotspot-count draws below, so both draw from one
    // sequence.
    LocationMaker maker(atlas, random);
    std::vector<Location> locations;
    locations.reserve(static_cast<size_t>(options.hotspots));
    for (int64_t left = options.hotspots; left > 0;) {
        // One to four hotspots per location, with chances of 45, 30, 15 and 10 percent.
        static const WeightedPick hotspotsPerLocation({45, 30, 15, 10});
        // The last location takes only what is left. For example, with 5 hotspots and draws of 3
        // and then 4, the second location gets 2.
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(hotspotsPerLocation(random)) + 1);
        locations.push_back(maker.Make(static_cast<int>(n)));
        left -= n;
    }
    phase("locations");

    const Numbering numbering = NumberStatesAndCities(atlas, locations);
    LookupFiles lookups = MakeLookupFiles(atlas, numbering);
    std::vector<std::string> locationIds;
    // Location ids start at 10001 and follow the order the locations were made.
    for (size_t i = 0; i < locations.size(); ++i) locationIds.push_back(std::to_string(10001 + i));
    std::string hotspots = HotspotText(atlas, numbering, locations, locationIds, options);
    // The hotspot text goes through UnscrambleBuffer in place, with the current key, before it is
    // written. hotspots.txt therefore holds the result of that call rather than the plain text.
    UnscrambleBuffer(hotspots.data(), key->c_str(), static_cast<long>(hotspots.size()));
    phase("hotspot database");

    std::vector<Vec3> points;
    points.reserve(locations.size());
    // points[i] belongs to locations[i]; the grid and the centres both rely on that.
    for (const auto& loc : locations) points.push_back(UnitVector(loc.lat, loc.lon));
    // The grid refers to points, which stays alive until main returns.
    const LocationGrid grid(points, locations);
    const Centres centres = MakeCentres(atlas, numbering, locations, points);
    phase("centres");
    // Each table limits every centre to maxPerCentre of its nearest locations within 100 miles.
    CentroidTable postal = CentroidLines(centres.postal, grid, locationIds, options.maxPerCentre);
    phase("postal distances");
    CentroidTable city = CentroidLines(centres.city, grid, locationIds, options.maxPerCentre);
    phase("city distances");
    // A state whose cities lie far apart may have its centre beyond reach of every location.
    CentroidTable state = CentroidLines(centres.state, grid, locationIds, options.maxPerCentre);
    phase("state distances");

    // Moving the strings into the table avoids copying the large texts.
    const std::pair<const char*, std::vector<std::string>> files[] = {
        {"hotspots.txt", OnePiece(std::move(hotspots))},
        {"providers.txt", OnePiece(std::move(lookups.providers))},
        {"location_types.txt", OnePiece(std::move(lookups.types))},
        {"countries.txt", OnePiece(std::move(lookups.countries))},
        {"states.txt", OnePiece(std::move(lookups.states))},
        {"cities.txt", OnePiece(std::move(lookups.cities))},
        {"distancezipctr.txt", std::move(postal.pieces)},
        {"distancecityctr.txt", std::move(city.pieces)},
        {"distancestatectr.txt", std::move(state.pieces)},
    };
    size_t bytes = 0;
    for (const auto& [name, pieces] : files) {
        // Stops at the first failing file; files already written stay on disk.
        if (!WriteFile(options.out / name, pieces)) return 1;
        for (const auto& piece : pieces) bytes += piece.size();
    }

    // The counts here let tests check what the loaders read against what was written.
    std::printf(
        "{\"hotspots\":%lld,\"locations\":%zu,\"providers\":%zu,\"location_types\":%zu,\"countries\":%zu,"
        "\"states\":%zu,\"cities\":%zu,\"postal_centres\":%zu,\"postal_lines\":%lld,\"city_centres\":%zu,"
        "\"city_lines\":%lld,\"state_centres\":%zu,\"state_lines\":%lld,\"bytes\":%zu}\n",
        static_cast<long long>(options.hotspots), locations.size(), words::Providers.size(),
        words::LocationTypes.size(), atlas.countries.size(), numbering.stateOrder.size(), numbering.cityOrder.size(),
        postal.centres, static_cast<long long>(postal.lines), city.centres, static_cast<long long>(city.lines),
        state.centres, static_cast<long long>(state.lines), bytes);
    phase("written");
    return 0;
}
