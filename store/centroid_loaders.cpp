// The centroid tables: comma-divided groups of words, one (centre, location, distance) a line.
#include "centroid_loaders.h"

#include <new>

#include "raw_file.h"
#include "tables.h"
#include "word_reader.h"

namespace {

// Reads groups of Words words until the input ends; add receives each group.
template <size_t Words, class Map, class Add>
void ReadCentroids(const char* fileName, Map& map, Add add) {
    const FileBytes file = ReadWholeFile(fileName);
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

// Running out of memory ends the table where it happened, keeping the pairs added before.
template <size_t Words, class Map, class Add>
void LoadCentroids(const char* fileName, Map& map, Add add) {
    try {
        ReadCentroids<Words>(fileName, map, add);
    } catch (const std::bad_alloc&) {
        platform::ReportOutOfMemory(fileName);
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
    LocationRecordHash.AssignEach(
        records.size(), [&](size_t i) { return records[i].id; }, [&](size_t i) { return &records[i]; });
}
