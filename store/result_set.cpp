// Reset, sort and binary-search narrowing of the result set.
#include "result_set.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "sort_keys.h"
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

// Counts the calls of ForgetSortKeys.
uint64_t Generation = 0;

}  // namespace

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

namespace {

// Sorts records by keys[i] ascending, stably, when all records lie in AllLocations and the keys
// span less than 2^32: least significant digit first over the key's bits only. Leaves the sorted
// keys with the cache.
bool RadixSortByKeys(BigVector<const LocationRecord*>& records, size_t count, const int64_t* keys, SearchKey key) {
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

    uint64_t* packed = TheSortKeys.PackedScratch(count);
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
        uint64_t* scratch = TheSortKeys.SpareScratch(count);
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
    TheSortKeys.KeepSortedKeys(packed, count, low, key);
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

namespace {

// Room for a reset result set and for the matches of an extraction, which the first search would
// otherwise have to map. The result set's records past its count are never read, so its array
// grows a slice at a time; the match buffer only takes its room.
bool PrepareResultRoom(size_t work) {
    const size_t n = AllLocations.records.size();
    auto& records = SearchResults.records;
    if (records.size() < n) {
        if (work == 0) return false;
        if (records.capacity() < n) records.reserve(n);
        records.resize(records.size() + std::min(work, n - records.size()));
    }
    if (MatchBuffer.records.capacity() < n) {
        if (work == 0) return false;
        MatchBuffer.records.reserve(n);
    }
    return records.size() >= n;
}

}  // namespace

void PrepareSortKeys() { PrepareSortKeysStep(SortKeyCache::Unlimited); }

bool PrepareSortKeysStep(size_t work) { return TheSortKeys.PrepareStep(work) && PrepareResultRoom(work); }

bool SortKeysPrepared() { return TheSortKeys.Prepared() && PrepareResultRoom(0); }

void ForgetSortKeys() {
    TheSortKeys.Forget();
    ++Generation;
}

uint64_t LocationsGeneration() { return Generation; }

void SortResults(SearchKey key) {
    auto& records = SearchResults.records;
    const size_t count = static_cast<size_t>(std::max(SearchResults.count, 0));
    if (count < 2) return;

    const bool ranked = key == KeyName || key == KeyPostalCode;
    int64_t* keys = TheSortKeys.KeyScratch(count);
    if (ranked) {
        const BigVector<uint32_t>& rank = TheSortKeys.Ranks(key);
        for (size_t i = 0; i < count; ++i) {
            const size_t index = IndexInAllLocations(records[i]);
            keys[i] = index < rank.size() ? rank[index] : 0;
        }
    } else {
        const BigVector<int64_t>& numbers = TheSortKeys.Numbers(key);
        const LocationField field = FieldMember(key);
        for (size_t i = 0; i < count; ++i) {
            const size_t index = IndexInAllLocations(records[i]);
            keys[i] = index < numbers.size() ? numbers[index] : ReadWholeNumber(records[i]->*field);
        }
    }
    TheSortKeys.ForgetLastSort();
    if (RadixSortByKeys(records, count, keys, key)) {
        // Ranks are no keys of their own for an extraction, which compares texts.
        if (ranked) TheSortKeys.ForgetLastSort();
        return;
    }

    // Records from elsewhere or keys too far apart: sort (key, record) pairs by the comparator.
    const RecordComparator compare = ComparatorOf(key);
    std::vector<std::pair<int64_t, const LocationRecord*>> pairs(count);
    for (size_t i = 0; i < count; ++i) pairs[i] = {keys[i], records[i]};
    std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
        return ranked ? compare(*a.second, *b.second) < 0 : a.first < b.first;
    });
    for (size_t i = 0; i < count; ++i) records[i] = pairs[i].second;
}

void ExtractMatches(const char* value, SearchKey key) {
    StartMatchBuffer();
    const int mode = CompareModeOf(key);
    const int64_t number = ReadWholeNumber(value);
    const auto& records = SearchResults.records;
    const LocationField member = FieldMember(key);
    // A position still holding the record the last sort put there has that sort's key.
    const SortedKeys& sorted = TheSortKeys.LastSort();
    const bool useSorted = mode == CompareNumber && sorted.valid && sorted.key == key;
    const LocationRecord* const base = AllLocations.records.data();
    auto numberAt = [&](size_t position) {
        if (useSorted && position < sorted.count) {
            const uint64_t packed = sorted.packed[position];
            if (records[position] == base + (packed & 0xFFFFFFFFu)) {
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
