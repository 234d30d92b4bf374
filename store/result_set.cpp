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

// Ranks of every location's name and postal code in case-insensitive order; equal texts share
// a rank. Indexed by position in AllLocations.
struct TextRanks {
    std::vector<uint32_t> name;
    std::vector<uint32_t> postalCode;
    const LocationRecord* base = nullptr;
    size_t size = 0;
    bool valid = false;
};

TextRanks& Ranks() {
    static TextRanks ranks;
    return ranks;
}

// The first eight bytes of a text with its letters folded, as one big-endian number, so most
// comparisons of the ranking need no look at the texts themselves.
uint64_t FoldedPrefix(const char* text, const unsigned char* lower) {
    uint64_t prefix = 0;
    int i = 0;
    for (; i < 8 && text[i] != '\0'; ++i) prefix = (prefix << 8) | lower[static_cast<unsigned char>(text[i])];
    return prefix << (8 * (8 - i));
}

void RankTexts(std::vector<uint32_t>& ranks, SearchKey key) {
    const auto& records = AllLocations.records;
    const unsigned char* lower = CurrentCaseTables().lower;
    struct Item {
        uint64_t prefix;
        uint32_t index;
    };
    std::vector<Item> items(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        items[i] = {FoldedPrefix(KeyField(records[i], key), lower), static_cast<uint32_t>(i)};
    }
    // A prefix that ends before its eighth byte holds the whole text, so equal prefixes with
    // a zero last byte mean equal texts.
    auto compare = [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
        if ((a.prefix & 0xFF) == 0) return 0;
        return CompareNoCase(KeyField(records[a.index], key) + 8, KeyField(records[b.index], key) + 8);
    };
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return compare(a, b) < 0; });
    ranks.assign(records.size(), 0);
    uint32_t rank = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && compare(items[i - 1], items[i]) != 0) ++rank;
        ranks[items[i].index] = rank;
    }
}

bool RanksCurrent() {
    const TextRanks& ranks = Ranks();
    return ranks.valid && ranks.base == AllLocations.records.data() && ranks.size == AllLocations.records.size();
}

// Sorts records by keys[i] ascending, stably, when all records lie in AllLocations and the keys
// span less than 2^32: least significant digit first over the key's bits only.
bool RadixSortByKeys(BigVector<const LocationRecord*>& records, size_t count, const std::vector<int64_t>& keys) {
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

    std::vector<uint64_t> packed(count);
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
        std::vector<uint64_t> scratch(count);
        std::vector<size_t> offsets(buckets);
        for (int pass = 0; pass < passes; ++pass) {
            const int shift = 32 + pass * digitBits;
            const uint64_t mask = buckets - 1;
            std::fill(offsets.begin(), offsets.end(), 0);
            for (size_t i = 0; i < count; ++i) ++offsets[(packed[i] >> shift) & mask];
            size_t sum = 0;
            for (size_t& offset : offsets) sum += std::exchange(offset, sum);
            for (size_t i = 0; i < count; ++i) scratch[offsets[(packed[i] >> shift) & mask]++] = packed[i];
            packed.swap(scratch);
        }
    }
    for (size_t i = 0; i < count; ++i) records[i] = base + (packed[i] & 0xFFFFFFFFu);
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

int CompareByName(const LocationRecord& a, const LocationRecord& b) { return CompareNoCase(a.name, b.name); }
int CompareByProvider(const LocationRecord& a, const LocationRecord& b) {
    return CompareNumbers(a.providerId, b.providerId);
}
int CompareByPostalCode(const LocationRecord& a, const LocationRecord& b) {
    return CompareNoCase(a.postalCode, b.postalCode);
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
        case KeyName:
            return CompareByName;
        case KeyProvider:
            return CompareByProvider;
        case KeyPostalCode:
            return CompareByPostalCode;
        case KeyCity:
            return CompareByCity;
        case KeyState:
            return CompareByState;
        case KeyCountry:
            return CompareByCountry;
        case KeyPayment:
            return CompareByPayment;
        case KeyLocationType:
            return CompareByLocationType;
    }
    return CompareByName;
}

const char* KeyField(const LocationRecord& record, SearchKey key) {
    switch (key) {
        case KeyName:
            return record.name;
        case KeyProvider:
            return record.providerId;
        case KeyPostalCode:
            return record.postalCode;
        case KeyCity:
            return record.cityId;
        case KeyState:
            return record.stateId;
        case KeyCountry:
            return record.countryId;
        case KeyPayment:
            return record.paymentCode;
        case KeyLocationType:
            return record.locationTypeId;
    }
    return record.name;
}

int CompareModeOf(SearchKey key) {
    switch (key) {
        case KeyName:
            return CompareText;
        case KeyPostalCode:
            return ComparePrefix;
        default:
            return CompareNumber;
    }
}

int CompareKey(const char* value, const char* field, int mode) {
    switch (mode) {
        case CompareNumber:
            return CompareNumbers(value, field);
        case ComparePrefix:
            if (StartsWithNoCase(field, value)) return 0;
            return CompareNoCase(value, field);
        default:
            return CompareNoCase(value, field);
    }
}

void ResetResults() {
    const size_t count = AllLocations.records.size();
    BigVector<const LocationRecord*> records(count);
    for (size_t i = 0; i < count; ++i) records[i] = &AllLocations.records[i];
    SearchResults.records = std::move(records);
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
    RankTexts(ranks.name, KeyName);
    RankTexts(ranks.postalCode, KeyPostalCode);
    ranks.base = AllLocations.records.data();
    ranks.size = AllLocations.records.size();
    ranks.valid = true;
}

void ForgetSortKeys() { Ranks() = TextRanks{}; }

void SortResults(SearchKey key) {
    if (RefreshCaseTables()) ForgetSortKeys();
    auto& records = SearchResults.records;
    const size_t count = static_cast<size_t>(std::max(SearchResults.count, 0));
    if (count < 2) return;

    std::vector<int64_t> keys(count);
    if (key == KeyName || key == KeyPostalCode) {
        PrepareSortKeys();
        const std::vector<uint32_t>& rank = key == KeyName ? Ranks().name : Ranks().postalCode;
        for (size_t i = 0; i < count; ++i) {
            const size_t index = IndexInAllLocations(records[i]);
            keys[i] = index < rank.size() ? rank[index] : 0;
        }
    } else {
        for (size_t i = 0; i < count; ++i) keys[i] = ReadWholeNumber(KeyField(*records[i], key));
    }
    if (RadixSortByKeys(records, count, keys)) return;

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

    // The probes see the window as it would stand after each removal; the records themselves
    // stay where they are until the matches are copied back.
    RemovedPositions removed;
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(SearchResults.count) - 1;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        const size_t original = removed.Original(static_cast<size_t>(mid));
        const char* field = KeyField(*records[original], key);
        const int r = mode == CompareNumber ? Sign(number, ReadWholeNumber(field)) : CompareKey(value, field, mode);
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
