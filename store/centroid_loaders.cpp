// The centroid tables: comma-divided groups of words, one (centre, location, distance) a line.
#include "centroid_loaders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "raw_file.h"
#include "result_set.h"
#include "tables.h"
#include "word_reader.h"

namespace {

// Whether two short byte runs of the buffer are equal; most are a centre's words of a few bytes.
bool SameBytes(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n < 8 || n > 16) return a == b;
    // Two loads of 8 bytes from each, overlapping in the middle, cover all of them.
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&a1, a.data() + n - 8, 8);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&b1, b.data() + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// The text of the word that starts at word, as the word reader reads it; empty for no word.
std::string_view WordText(const WordStarts& starts, const char* word) {
    return word == nullptr ? std::string_view() : WordReader::TextOf(word, starts.EndOf(word));
}

// The centre key of a group from the starts of its words (null for those past the end of the
// input): the postal table's first two words joined, the others' first word.
template <size_t Words>
std::string CentreKeyOf(const WordStarts& starts, const char* const* group) {
    if constexpr (Words == 4) {
        return PostalDistanceMap::CentreKey(WordText(starts, group[0]), WordText(starts, group[1]));
    } else {
        return std::string(WordText(starts, group[0]));
    }
}

// Finds the groups of Words words that a load reading every pair would read, and hands the map
// each run of consecutive groups under one centre, without writing into the buffer: the map reads
// a centre's pairs from there when a search first asks for them.
//
// That load reads a group while the input has not ended, and keeps it unless the input ended
// while it was read and its first word is empty. The input ends at the read of the last word
// when nothing divides it from the end, else at the read after it. So only the last group can be
// dropped: when it is short or its last word runs to the end, and its first word is empty.
template <size_t Words>
void ReadCentroids(const FileBytes& file, CentroidMap& map) {
    if (file.length == 0) return;
    const uint32_t table = map.AddTable(file.data, file.length, Words);
    constexpr size_t KeyWords = Words == 4 ? 2 : 1;

    // The run being gathered. A table has fewer groups than 32 bits count: the text space
    // holds at most 4 GiB, and a group takes several bytes.
    std::string key;
    const char* first = nullptr;
    uint32_t groups = 0;
    // The bytes of the last group's centre words as they stand, from its first word to the word
    // after them: a group with the same bytes has the same centre, which spares making its key.
    std::string_view keyBytes;

    WordStarts starts(file.data, file.length, CentroidSeparator);
    // The last group read: its first word, its last word and how many it has.
    const char* lastFirst = nullptr;
    const char* lastWord = nullptr;
    size_t lastFound = 0;
    for (;;) {
        const char* group[Words] = {};
        size_t found = 0;
        while (found < Words && (group[found] = starts.Next()) != nullptr) ++found;
        if (found == 0) break;
        const std::string_view bytes = found > KeyWords
                                           ? std::string_view(group[0], static_cast<size_t>(group[KeyWords] - group[0]))
                                           : std::string_view();
        if (groups > 0 && !bytes.empty() && SameBytes(bytes, keyBytes)) {
            ++groups;
        } else {
            std::string centre = CentreKeyOf<Words>(starts, group);
            keyBytes = bytes;
            if (groups > 0 && centre == key) {
                ++groups;
            } else {
                if (groups > 0) map.AddGroups(key, table, first, groups);
                key = std::move(centre);
                first = group[0];
                groups = 1;
            }
        }
        lastFirst = group[0];
        lastWord = group[found - 1];
        lastFound = found;
        if (found < Words) break;
    }
    if (groups == 0) return;
    // The last group is dropped when the input ended inside it and its first word is empty.
    const bool endedInside = lastFound < Words || starts.EndOf(lastWord) == starts.End();
    if (endedInside && WordText(starts, lastFirst).empty()) --groups;
    if (groups > 0) map.AddGroups(key, table, first, groups);
}

// A table that cannot be held is dropped whole with its buffer, rather than kept as far as it got:
// a search around a centre of its end would find fewer locations than the file lists, unsaid.
template <size_t Words>
void LoadCentroids(const char* fileName, CentroidMap& map) {
    FileBytes file;
    try {
        file = ReadWholeFile(fileName);
        ReadCentroids<Words>(file, map);
        map.MarkLoaded();
    } catch (const std::bad_alloc&) {
        map = CentroidMap();
        FreeTextBuffer(file.data);
        platform::ReportTableNotRead(fileName);
    }
}

}  // namespace

void LoadPostalDistances() { LoadCentroids<4>(PostalDistanceFile, ThePostalDistanceMap); }

void LoadCityDistances() { LoadCentroids<3>(CityDistanceFile, TheCityDistanceMap); }

void LoadStateDistances() { LoadCentroids<3>(StateDistanceFile, TheStateDistanceMap); }

namespace {

// How far the index was built, and for which locations: a load of the hotspots replaces them, and
// records that moved must be entered again, as the index points at them.
struct IndexProgress {
    uint64_t generation = 0;
    const LocationRecord* records = nullptr;
    bool started = false;
    size_t entered = 0;  // records of AllLocations, from the first
};
IndexProgress Progress;
// The store generation in which BuildLocationIndex last ran, if it has.
std::optional<uint64_t> BuiltIn;
bool ForCurrentLocations(const IndexProgress& progress) {
    return progress.started && progress.generation == LocationsGeneration() &&
           progress.records == AllLocations.records.data() && progress.entered <= AllLocations.records.size();
}

// Bucket layouts cost far less than entering a record.
constexpr size_t BucketsPerRecord = 16;

}  // namespace

bool BuildLocationIndexStep(size_t& work) {
    const auto& records = AllLocations.records;
    if (!ForCurrentLocations(Progress)) {
        // What the index holds leads to records that are gone.
        if (Progress.started) LocationRecordHash = decltype(LocationRecordHash)(nullptr);
        Progress = {LocationsGeneration(), records.data(), true, 0};
    }
    if (Progress.entered >= records.size()) return true;
    if (work == 0) return false;
    // Room for every id first, so that entering them never grows the table in one long step.
    size_t buckets = work > SIZE_MAX / BucketsPerRecord ? SIZE_MAX : work * BucketsPerRecord;
    const size_t before = buckets;
    const bool room = LocationRecordHash.ReserveStep(records.size(), buckets);
    work -= std::min(work, (before - buckets + BucketsPerRecord - 1) / BucketsPerRecord);
    if (!room || work == 0) return false;

    const size_t first = Progress.entered;
    const size_t count = std::min(work, records.size() - first);
    LocationRecordHash.AssignEach(
        count, [&](size_t i) { return records[first + i].id; }, [&](size_t i) { return &records[first + i]; });
    Progress.entered += count;
    work -= count;
    return Progress.entered >= records.size();
}

void BuildLocationIndex() {
    size_t work = SIZE_MAX;
    if (BuildLocationIndexStep(work)) BuiltIn = StoreGeneration();
}

bool LocationIndexBuilt() { return BuiltIn == StoreGeneration(); }

void ForgetLocationIndex() {
    LocationRecordHash = decltype(LocationRecordHash)(nullptr);
    Progress = {};
    BuiltIn.reset();
}
