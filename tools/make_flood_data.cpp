// Writes a data directory whose ids were chosen to flood a hash table: every location id and every
// city id lands in the same 256 places of a table of up to 2^24 places under the fixed, unkeyed
// hash that the store once used, so that table degenerated into one long probe run. With
// --ordinary it writes ids of the same length and alphabet drawn at random instead, for a
// comparison of the same size.
//
//   make_flood_data OUT_DIR COUNT [--ordinary] [--seed N]
//
// hotspots.txt holds COUNT locations with one hotspot each, cities.txt COUNT cities, and
// distancecityctr.txt one line for each city; the other tables hold one entry, enough to start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "hotspot_reader.h"
#include "scramble_key.h"

namespace {

constexpr size_t IdLength = 8;
constexpr uint64_t Prime = 0x100000001b3ull;
constexpr uint64_t Golden = 0x9e3779b97f4a7c15ull;
constexpr uint64_t FloodBits = 24;     // the ids agree on these low bits of the hash...
constexpr uint64_t FloodPlaces = 256;  // ...up to the first 256 places

// The store's former hash of a text of one 8-byte word.
uint64_t FormerHash(const std::string& s) {
    uint64_t w = 0;
    std::memcpy(&w, s.data(), 8);
    uint64_t h = (0xcbf29ce484222325ull ^ s.size());
    h = (h ^ w) * Prime;
    h ^= h >> 29;
    h ^= h >> 32;
    return h * Golden;
}

uint64_t Inverse(uint64_t odd) {
    uint64_t inverse = odd;  // right to 3 bits; each step doubles that
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    return inverse;
}

// The word whose former hash is hash: each step of the hash undone in reverse order.
uint64_t WordOf(uint64_t hash) {
    uint64_t h = hash * Inverse(Golden);
    h ^= h >> 32;
    h ^= (h >> 29) ^ (h >> 58);
    h *= Inverse(Prime);
    return h ^ (0xcbf29ce484222325ull ^ IdLength);
}

// Bytes that every reader keeps inside a word: no divider, no blank, no control byte.
bool Allowed(unsigned char c) { return (c > ' ' && c < 0x7F && c != '|' && c != ',') || c >= 0xA1; }

std::string IdOf(uint64_t word) {
    std::string id(IdLength, '\0');
    std::memcpy(id.data(), &word, IdLength);
    for (const char c : id) {
        if (!Allowed(static_cast<unsigned char>(c))) return std::string();
    }
    return id;
}

std::vector<std::string> MakeIds(size_t count, bool flood, std::mt19937_64& random) {
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    while (ids.size() < count) {
        std::string id;
        if (flood) {
            const uint64_t hash = (random() << FloodBits) | (random() % FloodPlaces);
            id = IdOf(WordOf(hash));
            if (!id.empty() && FormerHash(id) != hash) {
                std::fprintf(stderr, "make_flood_data: the inverted hash does not match\n");
                std::exit(1);
            }
        } else {
            id = IdOf(random());
        }
        if (!id.empty() && seen.insert(id).second) ids.push_back(id);
    }
    return ids;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_flood_data: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_flood_data OUT_DIR COUNT [--ordinary] [--seed N]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const auto count = static_cast<size_t>(std::strtoull(argv[2], nullptr, 10));
    bool flood = true;
    uint64_t seed = 1;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ordinary") == 0) flood = false;
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    }
    std::mt19937_64 random(seed);
    const std::vector<std::string> locations = MakeIds(count, flood, random);
    const std::vector<std::string> cities = MakeIds(count, flood, random);
    std::filesystem::create_directories(dir);

    std::string hotspots = std::to_string(count) + "|Flood data|\r\n";
    for (const std::string& id : locations) hotspots += id + "|Cafe|1|0|1 Main St||1|1|1|00000|m|1|Free|ssid|2|2|\r\n";
    const std::optional<std::string> key = CurrentScrambleKey();
    if (!key) return 1;
    UnscrambleBuffer(hotspots.data(), key->c_str(), static_cast<long>(hotspots.size()));
    Write(dir / "hotspots.txt", hotspots);

    std::string cityTable = std::to_string(count) + "|Cities|\r\n";
    std::string cityCentres;
    for (size_t i = 0; i < count; ++i) {
        cityTable += cities[i] + "|1|1|City " + std::to_string(i) + "\r\n";
        cityCentres += cities[i] + "," + locations[i] + ",1.5\r\n";
    }
    Write(dir / "cities.txt", cityTable);
    Write(dir / "distancecityctr.txt", cityCentres);
    Write(dir / "providers.txt", "1|Providers|\r\n1|Provider\r\n");
    Write(dir / "location_types.txt", "1|Types|\r\n1|Cafe\r\n");
    Write(dir / "countries.txt", "1|Countries|\r\n1|United States (US)\r\n");
    Write(dir / "states.txt", "1|States|\r\n1|1|State\r\n");
    Write(dir / "distancezipctr.txt", "1,00000," + locations[0] + ",0.5\r\n");
    Write(dir / "distancestatectr.txt", "1," + locations[0] + ",0.5\r\n");
    std::printf("%zu %s locations and cities in %s\n", count, flood ? "flooding" : "ordinary", dir.c_str());
    return 0;
}
