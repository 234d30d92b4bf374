// Reset, sort and binary-search narrowing of the result set.
#include "result_set.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "text_compare.h"

namespace {

// A record's position in AllLocations, or SIZE_MAX for a record from elsewhere.
size_t IndexInAllLocations(const LocationRecord* record) {
    const auto base = reinterpret_cast<uintptr_t>(AllLocations.records.data());
    const auto at = reinterpret_cast<uintptr_t>(record);
    if (at < base) return SIZE_MAX;
    const size_t index = (at - base) / sizeof(LocationRecord);
    return index < AllLocations.records.size() ? index : SIZE_MAX;
}

int Sign(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareNumbers(const char* a, const char* b) { return Sign(ReadWholeNumber(a), ReadWholeNumber(b)); }

// What sorting reads once from all locations, indexed by position in AllLocations: the ranks of
// names and postal codes in case-insensitive order (equal texts share a rank), and the numbers.
struct TextRanks {
    BigVector<uint32_t> name;
    BigVector<uint32_t> postalCode;
    // Which locations they were read from: the array, its size and its first and last records' ids
    // (texts of the load), so a reload in the same place is noticed too.
    const LocationRecord* base = nullptr;
    size_t size = 0;
    Text firstId = nullptr;
    Text lastId = nullptr;
    bool valid = false;

    bool Describes(const LocationArray& locations) const {
        const bool empty = locations.records.empty();
        return base == locations.records.data() && size == locations.records.size() &&
               firstId == (empty ? nullptr : locations.records.front().id) &&
               lastId == (empty ? nullptr : locations.records.back().id);
    }
    void Describe(const LocationArray& locations) {
        *this = TextRanks{};
        base = locations.records.data();
        size = locations.records.size();
        firstId = locations.records.empty() ? nullptr : locations.records.front().id;
        lastId = locations.records.empty() ? nullptr : locations.records.back().id;
    }
    // The numbers of the numeric keys, by key code, each read on the first sort by its key.
    BigVector<int64_t> numbers[KeyLocationType + 1];
};

TextRanks& Ranks() {
    static TextRanks ranks;
    return ranks;
}

// How many records ahead the loops over all locations ask for the text they will read: the
// digit and letter loops branch on every byte, which keeps the processor from reading ahead.
constexpr size_t Ahead = 16;

// The member that holds a key's field, so hot loops read it without a switch per record.
LocationField FieldMember(SearchKey key) {
    switch (key) {
        case KeyName: return &LocationRecord::name;
        case KeyProvider: return &LocationRecord::providerId;
        case KeyPostalCode: return &LocationRecord::postalCode;
        case KeyCity: return &LocationRecord::cityId;
        case KeyState: return &LocationRecord::stateId;
        case KeyCountry: return &LocationRecord::countryId;
        case KeyPayment: return &LocationRecord::paymentCode;
        case KeyLocationType: return &LocationRecord::locationTypeId;
    }
    return &LocationRecord::name;
}

// Thirty-two bytes of a text from some offset on, letters folded, as four big-endian numbers
// padded with zeros, so that comparing the numbers compares the texts' folded bytes.
struct Chunk {
    static constexpr size_t Bytes = 32;
    uint64_t words[4];
    uint32_t index;  // position of the record in AllLocations

    bool operator<(const Chunk& o) const {
        for (int i = 0; i < 4; ++i) {
            if (words[i] != o.words[i]) return words[i] < o.words[i];
        }
        return false;
    }
    bool SameBytes(const Chunk& o) const {
        return words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2] && words[3] == o.words[3];
    }
    // A text that fills all the bytes may go on; a shorter one ended inside the chunk.
    bool MayContinue() const { return (words[3] & 0xFF) != 0; }
};

void LoadChunk(Chunk& chunk, const char* text, const unsigned char* lower) {
    uint64_t words[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < Chunk::Bytes && text[i] != '\0'; ++i) {
        words[i / 8] |= uint64_t{lower[static_cast<unsigned char>(text[i])]} << (8 * (7 - i % 8));
    }
    std::copy(words, words + 4, chunk.words);
}

// Ranks every location's text of one key in case-insensitive order, thirty-two folded bytes at a
// time: each group of texts that agree so far is sorted by its next thirty-two bytes, and only
// texts that agree on all of them are read further.
void RankTexts(BigVector<uint32_t>& ranks, SearchKey key) {
    const auto& records = AllLocations.records;
    const LocationField field = FieldMember(key);
    const unsigned char* lower = CurrentCaseTables().lower;
    const size_t n = records.size();
    BigVector<Chunk> chunks(n);
    for (size_t i = 0; i < n; ++i) {
        if (i + Ahead < n) __builtin_prefetch(records[i + Ahead].*field);
        chunks[i].index = static_cast<uint32_t>(i);
        LoadChunk(chunks[i], records[i].*field, lower);
    }
    // differs[i]: the text at sorted position i differs from the one before it.
    BigVector<unsigned char> differs(n, 0);
    struct Group {
        size_t begin, end, offset;
    };
    std::vector<Group> pending{{0, n, 0}};
    while (!pending.empty()) {
        const Group group = pending.back();
        pending.pop_back();
        if (group.offset > 0) {
            for (size_t i = group.begin; i < group.end; ++i) {
                if (i + 2 * Ahead < group.end) __builtin_prefetch(&records[chunks[i + 2 * Ahead].index]);
                if (i + Ahead < group.end) __builtin_prefetch(records[chunks[i + Ahead].index].*field + group.offset);
                LoadChunk(chunks[i], records[chunks[i].index].*field + group.offset, lower);
            }
        }
        std::sort(chunks.begin() + group.begin, chunks.begin() + group.end);
        for (size_t run = group.begin; run < group.end;) {
            size_t next = run + 1;
            while (next < group.end && chunks[next].SameBytes(chunks[run])) ++next;
            if (run > group.begin) differs[run] = 1;
            if (next - run > 1 && chunks[run].MayContinue())
                pending.push_back({run, next, group.offset + Chunk::Bytes});
            run = next;
        }
    }
    ranks.assign(n, 0);
    uint32_t rank = 0;
    for (size_t i = 0; i < n; ++i) {
        rank += differs[i];
        ranks[chunks[i].index] = rank;
    }
}

bool RanksCurrent() {
    const TextRanks& ranks = Ranks();
    return ranks.valid && ranks.Describes(AllLocations);
}

// Every location's number for a numeric key, indexed by position in AllLocations.
const BigVector<int64_t>& NumericKeys(SearchKey key) {
    TextRanks& ranks = Ranks();
    if (!ranks.Describes(AllLocations)) ranks.Describe(AllLocations);
    BigVector<int64_t>& numbers = ranks.numbers[key];
    if (numbers.size() != AllLocations.records.size()) {
        const LocationField field = FieldMember(key);
        const auto& records = AllLocations.records;
        numbers.resize(records.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (i + Ahead < records.size()) __builtin_prefetch(records[i + Ahead].*field);
            numbers[i] = ReadWholeNumber(records[i].*field);
        }
    }
    return numbers;
}

// Scratch arrays kept between sorts: fresh ones would cost more in page faults than the sort.
struct SortScratch {
    BigVector<int64_t> keys;
    BigVector<uint64_t> packed;
    BigVector<uint64_t> spare;
};
SortScratch& Scratches() {
    static SortScratch scratches;
    return scratches;
}
template <class T>
T* Scratch(BigVector<T>& buffer, size_t count) {
    if (buffer.size() < count) buffer.resize(count);
    return buffer.data();
}

// What the last numeric sort left: per position, the record's index in AllLocations and its key,
// packed as ((key - low) << 32 | index). The extraction that follows reads the keys from here
// instead of from the records' texts scattered through memory; a position whose record has
// changed since is read from its text.
struct LastSort {
    const uint64_t* packed = nullptr;
    size_t count = 0;
    int64_t low = 0;
    SearchKey key = KeyName;
    const LocationRecord* base = nullptr;
};
LastSort& LastNumericSort() {
    static LastSort last;
    return last;
}

// Sorts records by keys[i] ascending, stably, when all records lie in AllLocations and the keys
// span less than 2^32: least significant digit first over the key's bits only. Tells in sorted
// where the sorted keys stand.
bool RadixSortByKeys(BigVector<const LocationRecord*>& records, size_t count, const int64_t* keys, LastSort& sorted) {
    const LocationRecord* base = AllLocations.records.data();
    const size_t total = AllLocations.records.size();
    if (count >= (uint64_t{1} << 32)) return false;
    int64_t low = keys[0], high = keys[0];
    for (size_t i = 1; i < count; ++i) {
        low = std::min(low, keys[i]);
        high = std::max(high, keys[i]);
    }
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    if (span >= (uint64_t{1} << 32)) return false;

    uint64_t* packed = Scratch(Scratches().packed, count);
    for (size_t i = 0; i < count; ++i) {
        const size_t index = IndexInAllLocations(records[i]);
        if (index >= total) return false;
        packed[i] = ((static_cast<uint64_t>(keys[i]) - static_cast<uint64_t>(low)) << 32) | index;
    }
    int bits = 0;
    while (bits < 32 && (span >> bits) != 0) ++bits;
    const int passes = (bits + 10) / 11;
    if (passes > 0) {
        const int digitBits = (bits + passes - 1) / passes;
        const size_t buckets = size_t{1} << digitBits;
        uint64_t* scratch = Scratch(Scratches().spare, count);
        std::vector<size_t> offsets(buckets);
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = 32 + pass * digitBits;
            const uint64_t mask = buckets - 1;
            std::fill(offsets.begin(), offsets.end(), 0);
            for (size_t i = 0; i < count; ++i) ++offsets[(packed[i] >> shift) & mask];
            size_t sum = 0;
            for (size_t& offset : offsets) sum += std::exchange(offset, sum);
            for (size_t i = 0; i < count; ++i) scratch[offsets[(packed[i] >> shift) & mask]++] = packed[i];
            std::swap(packed, scratch);
        }
    }
    for (size_t i = 0; i < count; ++i) records[i] = base + (packed[i] & 0xFFFFFFFFu);
    sorted.packed = packed;
    sorted.count = count;
    sorted.low = low;
    sorted.base = base;
    return true;
}

// The window of ExtractMatches with its removals: the removed positions of the original array
// as sorted, disjoint, non-adjacent intervals. Every miss halves the window, and the hits between
// two misses take neighbouring records, so there are never more intervals than about log2(n).
class RemovedPositions {
public:
    // The original position of the record that now stands at position p of the window.
    size_t Original(size_t p) const {
        for (const Interval& interval : m_intervals) {
            if (interval.first > p) break;
            p += interval.last - interval.first + 1;
        }
        return p;
    }
    // Marks an original position removed; it is not removed yet.
    void Remove(size_t position) {
        auto next = std::lower_bound(m_intervals.begin(), m_intervals.end(), position,
                                     [](const Interval& interval, size_t p) { return interval.last < p; });
        const bool joinsNext = next != m_intervals.end() && next->first == position + 1;
        const bool joinsPrevious = next != m_intervals.begin() && std::prev(next)->last + 1 == position;
        if (joinsPrevious && joinsNext) {
            std::prev(next)->last = next->last;
            m_intervals.erase(next);
        } else if (joinsPrevious) {
            std::prev(next)->last = position;
        } else if (joinsNext) {
            next->first = position;
        } else {
            m_intervals.insert(next, {position, position});
        }
    }

private:
    struct Interval {
        size_t first;
        size_t last;
    };
    std::vector<Interval> m_intervals;
};

void StartMatchBuffer() {
    MatchBuffer.count = 0;
    MatchBuffer.records.clear();
    MatchBuffer.records.reserve(AllLocations.records.size());
}

}  // namespace

int CompareByName(const LocationRecord& a, const LocationRecord& b) {
    return CompareNoCase(Text(a.name), Text(b.name));
}
int CompareByProvider(const LocationRecord& a, const LocationRecord& b) {
    return CompareNumbers(a.providerId, b.providerId);
}
int CompareByPostalCode(const LocationRecord& a, const LocationRecord& b) {
    return CompareNoCase(Text(a.postalCode), Text(b.postalCode));
}
int CompareByCity(const LocationRecord& a, const LocationRecord& b) { return CompareNumbers(a.cityId, b.cityId); }
int CompareByState(const LocationRecord& a, const LocationRecord& b) { return CompareNumbers(a.stateId, b.stateId); }
int CompareByCountry(const LocationRecord& a, const LocationRecord& b) {
    return CompareNumbers(a.countryId, b.countryId);
}
int CompareByPayment(const LocationRecord& a, const LocationRecord& b) {
    return CompareNumbers(a.paymentCode, b.paymentCode);
}
int CompareByLocationType(const LocationRecord& a, const LocationRecord& b) {
    return CompareNumbers(a.locationTypeId, b.locationTypeId);
}

RecordComparator ComparatorOf(SearchKey key) {
    switch (key) {
        case KeyName: return CompareByName;
        case KeyProvider: return CompareByProvider;
        case KeyPostalCode: return CompareByPostalCode;
        case KeyCity: return CompareByCity;
        case KeyState: return CompareByState;
        case KeyCountry: return CompareByCountry;
        case KeyPayment: return CompareByPayment;
        case KeyLocationType: return CompareByLocationType;
    }
    return CompareByName;
}

const char* KeyField(const LocationRecord& record, SearchKey key) { return record.*FieldMember(key); }

int CompareModeOf(SearchKey key) {
    switch (key) {
        case KeyName: return CompareText;
        case KeyPostalCode: return ComparePrefix;
        default: return CompareNumber;
    }
}

int CompareKey(const char* value, const char* field, int mode) {
    switch (mode) {
        case CompareNumber: return CompareNumbers(value, field);
        case ComparePrefix:
            if (StartsWithNoCase(field, value)) return 0;
            return CompareNoCase(value, field);
        default: return CompareNoCase(value, field);
    }
}

void ResetResults() {
    // The array keeps its room from search to search; only its contents are replaced.
    const size_t count = AllLocations.records.size();
    auto& records = SearchResults.records;
    records.resize(count);
    for (size_t i = 0; i < count; ++i) records[i] = &AllLocations.records[i];
    SearchResults.count = static_cast<int32_t>(count);
}

void AppendMatch(const LocationRecord* record) {
    MatchBuffer.records.push_back(record);
    ++MatchBuffer.count;
}

void RemoveResult(int32_t index, int32_t last) {
    auto& records = SearchResults.records;
    std::move(records.begin() + index + 1, records.begin() + last + 1, records.begin() + index);
}

void PrepareSortKeys() {
    if (RefreshCaseTables()) ForgetSortKeys();
    if (RanksCurrent()) return;
    TextRanks& ranks = Ranks();
    if (!ranks.Describes(AllLocations)) ranks.Describe(AllLocations);
    RankTexts(ranks.name, KeyName);
    RankTexts(ranks.postalCode, KeyPostalCode);
    ranks.valid = true;
    // The first sort would otherwise pay for mapping its scratch arrays.
    const size_t n = AllLocations.records.size();
    Scratch(Scratches().keys, n);
    Scratch(Scratches().packed, n);
    Scratch(Scratches().spare, n);
}

void ForgetSortKeys() {
    Ranks() = TextRanks{};
    LastNumericSort() = {};
}

void SortResults(SearchKey key) {
    if (RefreshCaseTables()) ForgetSortKeys();
    auto& records = SearchResults.records;
    const size_t count = static_cast<size_t>(std::max(SearchResults.count, 0));
    if (count < 2) return;

    // Before the scratch array is taken: the preparation may resize it.
    if (key == KeyName || key == KeyPostalCode) PrepareSortKeys();
    int64_t* keys = Scratch(Scratches().keys, count);
    if (key == KeyName || key == KeyPostalCode) {
        const BigVector<uint32_t>& rank = key == KeyName ? Ranks().name : Ranks().postalCode;
        for (size_t i = 0; i < count; ++i) {
            const size_t index = IndexInAllLocations(records[i]);
            keys[i] = index < rank.size() ? rank[index] : 0;
        }
    } else {
        const BigVector<int64_t>& numbers = NumericKeys(key);
        const LocationField field = FieldMember(key);
        for (size_t i = 0; i < count; ++i) {
            const size_t index = IndexInAllLocations(records[i]);
            keys[i] = index < numbers.size() ? numbers[index] : ReadWholeNumber(records[i]->*field);
        }
    }
    LastNumericSort() = {};
    LastSort sorted;
    sorted.key = key;
    if (RadixSortByKeys(records, count, keys, sorted)) {
        // Ranks are no keys of their own for an extraction, which compares texts.
        if (key != KeyName && key != KeyPostalCode) LastNumericSort() = sorted;
        return;
    }

    // Records from elsewhere or keys too far apart: sort (key, record) pairs by the comparator.
    const RecordComparator compare = ComparatorOf(key);
    const bool ranked = key == KeyName || key == KeyPostalCode;
    std::vector<std::pair<int64_t, const LocationRecord*>> pairs(count);
    for (size_t i = 0; i < count; ++i) pairs[i] = {keys[i], records[i]};
    std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
        return ranked ? compare(*a.second, *b.second) < 0 : a.first < b.first;
    });
    for (size_t i = 0; i < count; ++i) records[i] = pairs[i].second;
}

void ExtractMatches(const char* value, SearchKey key) {
    RefreshCaseTables();
    StartMatchBuffer();
    const int mode = CompareModeOf(key);
    const int64_t number = ReadWholeNumber(value);
    const auto& records = SearchResults.records;
    const LocationField member = FieldMember(key);
    const LastSort& sorted = LastNumericSort();
    const bool useSorted = mode == CompareNumber && sorted.packed != nullptr && sorted.key == key &&
                           sorted.base == AllLocations.records.data();
    auto numberAt = [&](size_t position) {
        if (useSorted && position < sorted.count) {
            const uint64_t packed = sorted.packed[position];
            if (records[position] == sorted.base + (packed & 0xFFFFFFFFu)) {
                return static_cast<int64_t>(static_cast<uint64_t>(sorted.low) + (packed >> 32));
            }
        }
        return ReadWholeNumber(records[position]->*member);
    };

    // The probes see the window as it would stand after each removal; the records themselves
    // stay where they are until the matches are copied back.
    RemovedPositions removed;
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(SearchResults.count) - 1;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        const size_t original = removed.Original(static_cast<size_t>(mid));
        const int r = mode == CompareNumber ? Sign(number, numberAt(original))
                                            : CompareKey(value, records[original]->*member, mode);
        if (r == 0) {
            AppendMatch(records[original]);
            removed.Remove(original);
            --hi;
        } else if (r < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    SearchResults.count = MatchBuffer.count;
    std::copy(MatchBuffer.records.begin(), MatchBuffer.records.end(), SearchResults.records.begin());
}
