// The hostile data shapes.
#include "hostile_shapes.h"

#include <fstream>

#include "hotspot_reader.h"
#include "scramble_key.h"

namespace shapes {

// Writes the count line "entries|header|" and then one "id|Provider id|" line per entry, each
// ended by CRLF: TwoWordTable(2) gives "2|Providers|\r\n1|Provider 1|\r\n2|Provider 2|\r\n", and
// zero entries leave only the count line.
std::string TwoWordTable(int entries, std::string_view header, int firstId) {
    std::string text = std::to_string(entries) + "|" + std::string(header) + "|\r\n";
    text.reserve(text.size() + static_cast<size_t>(entries) * 24);
    for (int i = 0; i < entries; ++i) {
        const std::string id = std::to_string(firstId + i);
        text += id + "|Provider " + id + "|\r\n";
    }
    return text;
}

std::string CityTable(int entries, std::string_view stateId, std::string_view countryId, int firstId) {
    std::string text = std::to_string(entries) + "|Cities|\r\n";
    text.reserve(text.size() + static_cast<size_t>(entries) * 32);
    // The "|state|country|" middle is built once before the loop, so CityTable(1, "1", "1") gives
    // "1|Cities|\r\n1|1|1|Springfield 1|\r\n".
    const std::string place = "|" + std::string(stateId) + "|" + std::string(countryId) + "|";
    for (int i = 0; i < entries; ++i) {
        const std::string id = std::to_string(firstId + i);
        text += id + place + "Springfield " + id + "|\r\n";
    }
    return text;
}

namespace {
constexpr std::string_view Word = "Wi-Fi";

// Puts the divider only between words, so the result is words × 6 − 1 bytes for one or more words
// and empty for none: Joined(3, ' ') is "Wi-Fi Wi-Fi Wi-Fi", 17 bytes.
std::string Joined(int words, char divider) {
    std::string text;
    text.reserve(static_cast<size_t>(words) * (Word.size() + 1));
    for (int i = 0; i < words; ++i) {
        if (i > 0) text += divider;
        text += Word;
    }
    return text;
}
}  // namespace

std::string ManyLines(int lines) { return Joined(lines, '\n'); }

// Differs from ManyLines only in the divider, which is what keeps the two the same length.
std::string OneLine(int lines) { return Joined(lines, ' '); }

std::string LongLine(size_t bytes) {
    // bytes / 6 + 1 words always reach at least bytes bytes before the cut: for 10 bytes that is 2
    // words, 11 bytes, cut to "Wi-Fi Wi-F"; 0 bytes leaves an empty text.
    std::string text = Joined(static_cast<int>(bytes / (Word.size() + 1) + 1), ' ');
    text.resize(bytes);
    return text;
}

namespace {
std::string Record(int i, std::string_view name, std::string_view detail, std::string_view cityId,
                   std::string_view stateId, std::string_view countryId) {
    // n stays six digits while i is below 900000; for i = 7 it yields the id "H100007", the
    // address "100007 Main St", the five-digit field "00007" from substr(1) and "net100007".
    const std::string n = std::to_string(100000 + i);
    return "H" + n + "|" + std::string(name) + "|1|1|" + n + " Main St|" + std::string(detail) + "|" +
           std::string(cityId) + "|" + std::string(stateId) + "|" + std::string(countryId) + "|" + n.substr(1) +
           "|?mlat=1&mlon=2|1|Free|net" + n + "|2|2|\r\n";
}

std::string OrdinaryName(int i) { return "Zone Cafe " + std::to_string(100000 + i); }
}  // namespace

std::string HotspotText(int records, std::string_view firstName, std::string_view firstDetail, std::string_view cityId,
                        std::string_view stateId, std::string_view countryId) {
    std::string text = std::to_string(records) + "|December 2026|\r\n";
    for (int i = 0; i < records; ++i) {
        // Only record 0 takes the given name and detail; every later record gets its "Zone Cafe"
        // name and an empty detail.
        text += i == 0 ? Record(i, firstName, firstDetail, cityId, stateId, countryId)
                       : Record(i, OrdinaryName(i), {}, cityId, stateId, countryId);
    }
    return text;
}

std::string HotspotText(int records, const std::vector<std::string>& names) {
    std::string text = std::to_string(records) + "|December 2026|\r\n";
    for (int i = 0; i < records; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Names beyond records are ignored, and records past the last name fall back to
        // OrdinaryName.
        text += Record(i, k < names.size() ? names[k] : OrdinaryName(i), {}, "1", "1", "1");
    }
    return text;
}

std::string NamedTable(const std::vector<std::string>& names, std::string_view header) {
    std::string text = std::to_string(names.size()) + "|" + std::string(header) + "|\r\n";
    // Names go in unchanged, so a divider or line break inside one reaches the reader as written.
    for (size_t i = 0; i < names.size(); ++i) text += std::to_string(i + 1) + "|" + names[i] + "|\r\n";
    return text;
}

std::string Flood(char byte, size_t bytes) { return std::string(bytes, byte); }

void WriteDataSet(const std::filesystem::path& dir) {
    WriteBytes(dir / "providers.txt", TwoWordTable(20));
    WriteBytes(dir / "location_types.txt", "2|Types|\r\n1|Cafe|\r\n2|Hotel|\r\n");
    WriteBytes(dir / "countries.txt", "2|Countries|\r\n1|United States (US)|\r\n2|Canada (CA)|\r\n");
    WriteBytes(dir / "states.txt", "2|States|\r\n1|1|Alabama|\r\n2|1|Missouri|\r\n");
    WriteBytes(dir / "cities.txt", CityTable(50, "1", "1"));
    for (const char* name : {"distancezipctr.txt", "distancecityctr.txt", "distancestatectr.txt"})
        WriteBytes(dir / name, "0|centres|\r\n");
    // Only the hotspot database is scrambled; the other tables stay plain text, and all 50 cities
    // sit in state 1 of country 1 to match states.txt.
    WriteScrambledHotspots(dir / "hotspots.txt", HotspotText(200, "Aroma Cafe"));
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps each "\r\n" as written, and trunc replaces any earlier file of that name.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// plainText arrives by value, so UnscrambleBuffer changes this copy in place with
// DefaultScrambleKey and the caller's text stays as it was.
void WriteScrambledHotspots(const std::filesystem::path& file, std::string plainText) {
    UnscrambleBuffer(plainText.data(), DefaultScrambleKey, static_cast<long>(plainText.size()));
    WriteBytes(file, plainText);
}

}  // namespace shapes
