// Ranks and numbers read once from all locations, in steps small enough for idle time.
#include "sort_keys.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "text_compare.h"

SortKeyCache TheSortKeys;

namespace {

// How many records ahead the loops over all locations ask for the text they will read: the digit
// and letter loops branch on every byte, which keeps the processor from reading ahead.
constexpr size_t Ahead = 16;

// Takes up to `want` units from the work left; 0 once it is spent.
size_t Take(size_t& work, size_t want) {
    if (work == SortKeyCache::Unlimited) return want;
    const size_t taken = std::min(work, want);
    work -= taken;
    return taken;
}

// An array of plain elements that is allocated without being touched: the steps that fill it
// touch its pages a slice at a time instead of all at once. Small pages on purpose: a huge page's
// first touch can stall a step for milliseconds while the kernel finds room for it.
template <class T>
class RawArray {
public:
    void Allocate(size_t size) {
        m_data.reset();
        if (size > 0) m_data.reset(static_cast<T*>(::operator new(size * sizeof(T))));
    }
    void Release() { m_data.reset(); }
    T* data() const { return m_data.get(); }
    T& operator[](size_t i) const { return m_data.get()[i]; }

private:
    struct Free {
        void operator()(T* memory) const { ::operator delete(memory); }
    };
    std::unique_ptr<T, Free> m_data;
};

// Grows an array's filled part to `size` within room already reserved, so that only the new part
// is touched.
template <class T>
void GrowTo(BigVector<T>& array, size_t size) {
    if (array.size() < size) array.resize(size);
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

void LoadChunk(Chunk& chunk, const char* text) {
    uint64_t words[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < Chunk::Bytes && text[i] != '\0'; ++i) {
        words[i / 8] |= uint64_t{Latin1Case.lower[static_cast<unsigned char>(text[i])]} << (8 * (7 - i % 8));
    }
    std::copy(words, words + 4, chunk.words);
}

// Sorts a range of chunks in steps: blocks that fit the cache first, then merges of doubling
// width through a buffer, each step handling a bounded number of chunks.
class SteppedSort {
public:
    static constexpr size_t Block = 1024;

    void Start(Chunk* data, size_t size) {
        *this = SteppedSort{};
        m_data = data;
        m_size = size;
        m_phase = size <= 1 ? Phase::Done : Phase::Blocks;
    }
    bool Started() const { return m_phase != Phase::Idle; }

    // True once the range is sorted.
    bool Step(size_t& work) {
        while (m_phase != Phase::Done && work != 0) {
            switch (m_phase) {
                case Phase::Idle:
                case Phase::Done: break;
                case Phase::Blocks: SortBlock(work); break;
                case Phase::Merge: Merge(work); break;
                case Phase::CopyBack: CopyBack(work); break;
            }
        }
        return m_phase == Phase::Done;
    }

private:
    enum class Phase { Idle, Blocks, Merge, CopyBack, Done };

    void SortBlock(size_t& work) {
        const size_t end = std::min(m_next + Block, m_size);
        Take(work, end - m_next);
        std::sort(m_data + m_next, m_data + end);
        m_next = end;
        if (m_next < m_size) return;
        if (m_size <= Block) {
            m_phase = Phase::Done;
            return;
        }
        m_buffer.Allocate(m_size);
        m_from = m_data;
        m_to = m_buffer.data();
        m_width = Block;
        StartPair(0);
        m_phase = Phase::Merge;
    }

    void StartPair(size_t left) {
        m_left = left;
        m_mid = std::min(left + m_width, m_size);
        m_right = std::min(left + 2 * m_width, m_size);
        m_i = left;
        m_j = m_mid;
        m_out = left;
    }

    void Merge(size_t& work) {
        const size_t count = Take(work, m_right - m_out);
        for (size_t k = 0; k < count; ++k) {
            if (m_j >= m_right || (m_i < m_mid && !(m_from[m_j] < m_from[m_i]))) {
                m_to[m_out++] = m_from[m_i++];
            } else {
                m_to[m_out++] = m_from[m_j++];
            }
        }
        if (m_out < m_right) return;
        if (m_right < m_size) {
            StartPair(m_right);
            return;
        }
        std::swap(m_from, m_to);
        m_width *= 2;
        if (m_width < m_size) {
            StartPair(0);
        } else if (m_from != m_data) {
            m_next = 0;
            m_phase = Phase::CopyBack;
        } else {
            Finish();
        }
    }

    void CopyBack(size_t& work) {
        const size_t count = Take(work, m_size - m_next);
        std::copy(m_from + m_next, m_from + m_next + count, m_data + m_next);
        m_next += count;
        if (m_next == m_size) Finish();
    }

    void Finish() {
        m_buffer.Release();
        m_phase = Phase::Done;
    }

    Chunk* m_data = nullptr;
    size_t m_size = 0;
    Phase m_phase = Phase::Idle;
    size_t m_next = 0;  // the next block, or the next chunk to copy back
    RawArray<Chunk> m_buffer;
    Chunk* m_from = nullptr;
    Chunk* m_to = nullptr;
    size_t m_width = 0;
    size_t m_left = 0, m_mid = 0, m_right = 0, m_i = 0, m_j = 0, m_out = 0;
};

}  // namespace

// Ranks every location's text of one key in case-insensitive order, thirty-two folded bytes at a
// time: each group of texts that agree so far is sorted by its next thirty-two bytes, and only
// texts that agree on all of them are read further. Every phase can stop after any record and go
// on later; the ranks come out the same however the work was cut.
class SortKeyCache::TextRanking {
public:
    explicit TextRanking(SearchKey key) : m_field(FieldMember(key)) {}

    bool Done() const { return m_phase == Phase::Done; }
    const BigVector<uint32_t>& Ranks() const { return m_ranks; }
    // Back to the start, giving up what was read; takes no memory, so that forgetting never fails.
    void Reset() noexcept { *this = TextRanking(m_field); }

    // Goes on with the ranking; true once the ranks are complete.
    bool Step(size_t& work) {
        try {
            while (m_phase != Phase::Done && work != 0) {
                switch (m_phase) {
                    case Phase::Start: Start(); break;
                    case Phase::Load: Load(work); break;
                    case Phase::Groups: Groups(work); break;
                    case Phase::Assign: Assign(work); break;
                    case Phase::Done: break;
                }
            }
        } catch (...) {
            // Out of memory half-way: the next attempt starts afresh.
            *this = TextRanking(m_field);
            throw;
        }
        return m_phase == Phase::Done;
    }

private:
    enum class Phase { Start, Load, Groups, Assign, Done };
    enum class GroupPhase { Next, Reload, Sort, Scan };
    struct Group {
        size_t begin, end, offset;
    };

    explicit TextRanking(LocationField field) : m_field(field) {}

    void Start() {
        m_size = AllLocations.records.size();
        m_chunks.Allocate(m_size);
        m_differs.reserve(m_size);
        m_ranks.reserve(m_size);
        m_pending.assign({{0, m_size, 0}});
        m_next = 0;
        m_phase = Phase::Load;
    }

    void Load(size_t& work) {
        const auto& records = AllLocations.records;
        const size_t end = m_next + Take(work, m_size - m_next);
        GrowTo(m_differs, end);
        GrowTo(m_ranks, end);
        for (size_t i = m_next; i < end; ++i) {
            if (i + Ahead < m_size) __builtin_prefetch(records[i + Ahead].*m_field);
            m_chunks[i].index = static_cast<uint32_t>(i);
            LoadChunk(m_chunks[i], records[i].*m_field);
        }
        m_next = end;
        if (m_next == m_size) m_phase = Phase::Groups;
    }

    void Groups(size_t& work) {
        switch (m_groupPhase) {
            case GroupPhase::Next:
                if (m_pending.empty()) {
                    m_next = 0;
                    m_rank = 0;
                    m_phase = Phase::Assign;
                    return;
                }
                m_group = m_pending.back();
                m_pending.pop_back();
                m_next = m_group.begin;
                m_groupPhase = m_group.offset > 0 ? GroupPhase::Reload : GroupPhase::Sort;
                return;
            case GroupPhase::Reload: Reload(work); return;
            case GroupPhase::Sort: Sort(work); return;
            case GroupPhase::Scan: Scan(work); return;
        }
    }

    void Reload(size_t& work) {
        const auto& records = AllLocations.records;
        const size_t end = m_next + Take(work, m_group.end - m_next);
        for (size_t i = m_next; i < end; ++i) {
            if (i + 2 * Ahead < m_group.end) __builtin_prefetch(&records[m_chunks[i + 2 * Ahead].index]);
            if (i + Ahead < m_group.end)
                __builtin_prefetch(records[m_chunks[i + Ahead].index].*m_field + m_group.offset);
            LoadChunk(m_chunks[i], records[m_chunks[i].index].*m_field + m_group.offset);
        }
        m_next = end;
        if (m_next == m_group.end) m_groupPhase = GroupPhase::Sort;
    }

    void Sort(size_t& work) {
        Chunk* const begin = m_chunks.data() + m_group.begin;
        const size_t size = m_group.end - m_group.begin;
        bool sorted = false;
        if (size < 2) {
            sorted = true;
        } else if (work == Unlimited && !m_sort.Started()) {
            std::sort(begin, begin + size);
            sorted = true;
        } else {
            if (!m_sort.Started()) m_sort.Start(begin, size);
            sorted = m_sort.Step(work);
        }
        if (!sorted) return;
        m_sort = SteppedSort{};
        m_next = m_group.begin;
        m_runStart = m_group.begin;
        m_groupPhase = GroupPhase::Scan;
    }

    // Marks where the sorted group's texts differ and queues every run of equal chunks whose texts
    // may go on, to be compared by their next bytes.
    void Scan(size_t& work) {
        const size_t end = m_next + Take(work, m_group.end - m_next);
        for (size_t p = std::max(m_next, m_group.begin + 1); p < end; ++p) {
            if (m_chunks[p].SameBytes(m_chunks[p - 1])) continue;
            m_differs[p] = 1;
            CloseRun(p);
        }
        m_next = end;
        if (m_next < m_group.end) return;
        CloseRun(m_group.end);
        m_groupPhase = GroupPhase::Next;
    }

    void CloseRun(size_t end) {
        if (end - m_runStart > 1 && m_chunks[m_runStart].MayContinue())
            m_pending.push_back({m_runStart, end, m_group.offset + Chunk::Bytes});
        m_runStart = end;
    }

    void Assign(size_t& work) {
        const size_t end = m_next + Take(work, m_size - m_next);
        for (size_t i = m_next; i < end; ++i) {
            m_rank += m_differs[i];
            m_ranks[m_chunks[i].index] = m_rank;
        }
        m_next = end;
        if (m_next < m_size) return;
        m_chunks.Release();
        m_differs = BigVector<unsigned char>();
        m_pending = std::vector<Group>();
        m_phase = Phase::Done;
    }

    LocationField m_field;
    Phase m_phase = Phase::Start;
    size_t m_size = 0;
    size_t m_next = 0;
    RawArray<Chunk> m_chunks;
    // m_differs[i]: the text at sorted position i differs from the one before it.
    BigVector<unsigned char> m_differs;
    std::vector<Group> m_pending;
    GroupPhase m_groupPhase = GroupPhase::Next;
    Group m_group{0, 0, 0};
    SteppedSort m_sort;
    size_t m_runStart = 0;
    uint32_t m_rank = 0;
    BigVector<uint32_t> m_ranks;
};

// Every location's number for one numeric key.
class SortKeyCache::NumberReading {
public:
    explicit NumberReading(SearchKey key) : m_field(FieldMember(key)) {}

    bool Done() const { return m_started && m_next == m_size; }
    const BigVector<int64_t>& Numbers() const { return m_numbers; }
    void Reset() noexcept {
        m_started = false;
        m_size = 0;
        m_next = 0;
        m_numbers = BigVector<int64_t>();
    }

    bool Step(size_t& work) {
        if (work == 0) return Done();
        const auto& records = AllLocations.records;
        if (!m_started) {
            m_numbers.reserve(records.size());
            m_size = records.size();
            m_started = true;
        }
        const size_t end = m_next + Take(work, m_size - m_next);
        GrowTo(m_numbers, end);
        for (size_t i = m_next; i < end; ++i) {
            if (i + Ahead < end) __builtin_prefetch(records[i + Ahead].*m_field);
            m_numbers[i] = ReadWholeNumber(records[i].*m_field);
        }
        m_next = end;
        return Done();
    }

private:
    LocationField m_field;
    bool m_started = false;
    size_t m_size = 0;
    size_t m_next = 0;
    BigVector<int64_t> m_numbers;
};

namespace {

// The numeric keys in the order the preparation reads them: the country first, which the search
// page starts with, then the keys a search narrows by most often.
constexpr SearchKey NumericKeys[] = {KeyCountry, KeyState, KeyCity, KeyProvider, KeyLocationType, KeyPayment};

}  // namespace

SortKeyCache::SortKeyCache()
    : m_names(std::make_unique<TextRanking>(KeyName)), m_postalCodes(std::make_unique<TextRanking>(KeyPostalCode)) {
    for (SearchKey key : NumericKeys) m_numbers[key] = std::make_unique<NumberReading>(key);
}

SortKeyCache::~SortKeyCache() = default;

void SortKeyCache::Forget() noexcept {
    m_names->Reset();
    m_postalCodes->Reset();
    for (SearchKey key : NumericKeys) m_numbers[key]->Reset();
    m_locationCount = AllLocations.records.size();
    m_lastSort.valid = false;
}

void SortKeyCache::CheckLocationCount() {
    if (AllLocations.records.size() != m_locationCount) Forget();
}

const BigVector<uint32_t>& SortKeyCache::Ranks(SearchKey key) {
    CheckLocationCount();
    TextRanking& ranking = key == KeyPostalCode ? *m_postalCodes : *m_names;
    size_t work = Unlimited;
    ranking.Step(work);
    return ranking.Ranks();
}

const BigVector<int64_t>& SortKeyCache::Numbers(SearchKey key) {
    CheckLocationCount();
    NumberReading& reading = *m_numbers[key];
    size_t work = Unlimited;
    reading.Step(work);
    return reading.Numbers();
}

bool SortKeyCache::PrepareStep(size_t work) {
    CheckLocationCount();
    for (TextRanking* ranking : {m_names.get(), m_postalCodes.get()}) {
        if (!ranking->Step(work)) return false;
    }
    for (SearchKey key : NumericKeys) {
        if (!m_numbers[key]->Step(work)) return false;
    }
    // The first sort would otherwise pay for mapping its scratch arrays.
    const size_t n = m_locationCount;
    const auto touch = [&](auto& scratch) {
        if (scratch.size() >= n) return true;
        if (work == 0) return false;
        if (scratch.capacity() < n) scratch.reserve(n);
        GrowTo(scratch, scratch.size() + Take(work, n - scratch.size()));
        return scratch.size() >= n;
    };
    return touch(m_keys) && touch(m_packed) && touch(m_spare);
}

bool SortKeyCache::Prepared() const {
    if (AllLocations.records.size() != m_locationCount || !m_names->Done() || !m_postalCodes->Done()) return false;
    for (SearchKey key : NumericKeys) {
        if (!m_numbers[key]->Done()) return false;
    }
    const size_t n = m_locationCount;
    return m_keys.size() >= n && m_packed.size() >= n && m_spare.size() >= n;
}

namespace {
template <class T>
T* Grown(BigVector<T>& buffer, size_t count) {
    if (buffer.size() < count) buffer.resize(count);
    return buffer.data();
}
}  // namespace

int64_t* SortKeyCache::KeyScratch(size_t count) { return Grown(m_keys, count); }
uint64_t* SortKeyCache::PackedScratch(size_t count) { return Grown(m_packed, count); }
uint64_t* SortKeyCache::SpareScratch(size_t count) { return Grown(m_spare, count); }

void SortKeyCache::KeepSortedKeys(const uint64_t* data, size_t count, int64_t low, SearchKey key) {
    // The sort's passes alternate between the two scratch arrays; whichever holds the result
    // changes places with the last sort's array, which becomes scratch.
    BigVector<uint64_t>& holder = data == m_packed.data() ? m_packed : m_spare;
    std::swap(holder, m_lastSort.packed);
    m_lastSort.count = count;
    m_lastSort.low = low;
    m_lastSort.key = key;
    m_lastSort.valid = true;
}
