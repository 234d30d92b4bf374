// The centroid tables: comma-divided groups of words, one (centre, location, distance) a line.
#include "centroid_loaders.h"

#include <algorithm>

#include "tables.h"
#include "text_pool.h"
#include "word_reader.h"

namespace {

// Reads groups of Words words until the input ends; add receives each group.
template <size_t Words, class Map, class Add>
void LoadCentroids(const char* fileName, Map& map, Add add) {
    FileBytes file = ReadWholeFile(fileName);
    KeepInTextPool(file.data);
    // A line takes at least two bytes a word; growing the pair array in steps instead would
    // touch twice the memory, and touching fresh memory is most of a load's cost.
    map.ReserveRows(map.RowCount() + file.length / (2 * Words) + 1);
    WordReader reader(file.data, file.length, ',');
    while (!reader.Eof()) {
        const char* words[Words];
        for (size_t i = 0; i < Words; ++i) words[i] = reader.ReadWord();
        if (*words[0] == '\0' && reader.Eof()) break;
        add(words);
    }
}

}  // namespace

void LoadPostalDistances() {
    LoadCentroids<4>("distancezipctr.txt", ThePostalDistanceMap,
                     [](const char** w) { ThePostalDistanceMap.AddDistance(w[0], w[1], w[2], w[3]); });
}

void LoadCityDistances() {
    LoadCentroids<3>("distancecityctr.txt", TheCityDistanceMap,
                     [](const char** w) { TheCityDistanceMap.AddDistance(w[0], w[1], w[2]); });
}

void LoadStateDistances() {
    LoadCentroids<3>("distancestatectr.txt", TheStateDistanceMap,
                     [](const char** w) { TheStateDistanceMap.AddDistance(w[0], w[1], w[2]); });
}

void BuildLocationIndex() {
    const auto& records = AllLocations.records;
    const size_t count = records.size();
    LocationRecordHash.Reserve(LocationRecordHash.size() + count);
    // The index is far bigger than the cache and the ids lie far apart in the hotspot text, so each
    // record would wait twice for memory: its id is asked for Ahead records before its hash is
    // worked out, and its bucket Ahead records before it is entered.
    constexpr size_t Ahead = 8;
    struct Pending {
        uint64_t hash;
        std::string_view id;
    } pending[Ahead];
    const auto hashAt = [&](size_t i) {
        const std::string_view id(Text(records[i].id));
        const uint64_t hash = HashText(id);
        LocationRecordHash.Prefetch(hash);
        pending[i % Ahead] = {hash, id};
    };
    for (size_t i = 0; i < std::min(count, 2 * Ahead); ++i) __builtin_prefetch(Text(records[i].id));
    for (size_t i = 0; i < std::min(count, Ahead); ++i) hashAt(i);
    for (size_t i = 0; i < count; ++i) {
        const Pending now = pending[i % Ahead];
        if (i + 2 * Ahead < count) __builtin_prefetch(Text(records[i + 2 * Ahead].id));
        if (i + Ahead < count) hashAt(i + Ahead);
        LocationRecordHash.AssignHashed(now.hash, records[i].id, now.id, &records[i]);
    }
}
