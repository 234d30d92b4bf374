// String-keyed maps over run-long texts: the id indexes and the grouped row maps. Their hash is
// keyed with a random key per process, so that no data file can be made to pile its ids into a
// few places of a table.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#include "big_allocator.h"
#include "text_compare.h"
#include "text_pool.h"

// Byte-for-byte equality of two short texts, without a library call per line of a big file.
inline bool SameText(Text a, Text b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// A stored text equals key (which holds no NUL), byte for byte.
inline bool SameKey(Text stored, std::string_view key) {
    if (key.empty()) return *stored == '\0';
    return std::strncmp(stored, key.data(), key.size()) == 0 && stored[key.size()] == '\0';
}

struct HashKey {
    uint64_t k0;
    uint64_t k1;
};

// SipHash-2-4 of data under key, as its authors describe it (Aumasson and Bernstein, 2012).
uint64_t SipHash24(const HashKey& key, std::string_view data);

// The key of this process's tables, drawn from the system's random source once.
const HashKey& ProcessHashKey();

inline uint64_t HashText(std::string_view text) { return SipHash24(ProcessHashKey(), text); }

namespace detail {

// Open addressing from a hash to a slot number that the owner gives meaning to; the owner keeps
// the keys and tells whether a slot's key is the one sought. Linear probing in a table at most
// three quarters full: with a keyed hash the expected probe run stays short whatever the keys.
// A bucket's place comes from the top bits of its tag, so the table grows without reading a key.
class KeyTable {
public:
    static constexpr uint32_t None = UINT32_MAX;

    // The slot whose key same(slot) accepts, or None.
    template <class Same>
    uint32_t Find(uint64_t hash, Same same) const {
        if (m_buckets.empty()) return None;
        const uint32_t tag = TagOf(hash);
        for (size_t i = tag >> m_shift;; i = (i + 1) & m_mask) {
            const Bucket& bucket = m_buckets[i];
            if (bucket.slot == None) return None;
            if (bucket.tag == tag && same(bucket.slot)) return bucket.slot;
        }
    }

    // The bucket's slot of the key that same() accepts; when there is none, the key enters with
    // newSlot and *added is set. The reference lets the owner move the key to another slot; it
    // holds until the next call.
    template <class Same>
    uint32_t& FindOrAdd(uint64_t hash, uint32_t newSlot, bool* added, Same same) {
        if ((m_size + 1) * 4 > m_buckets.size() * 3) Grow(m_size + 1);
        const uint32_t tag = TagOf(hash);
        for (size_t i = tag >> m_shift;; i = (i + 1) & m_mask) {
            Bucket& bucket = m_buckets[i];
            if (bucket.slot == None) {
                bucket = {newSlot, tag};
                ++m_size;
                *added = true;
                return bucket.slot;
            }
            if (bucket.tag == tag && same(bucket.slot)) {
                *added = false;
                return bucket.slot;
            }
        }
    }

    // Room for this many keys without growing.
    void Reserve(size_t keys) {
        if (keys * 4 > m_buckets.size() * 3) Grow(keys);
    }

    // Reserve a little at a time, for idle time: the bigger table's empty buckets are laid out
    // at most `work` per call and it replaces the current one once they all are, so that no call
    // touches much fresh memory. True once there is room.
    bool ReserveStep(size_t keys, size_t& work) {
        if (keys * 4 <= m_buckets.size() * 3) {
            m_growing = {};
            return true;
        }
        const size_t buckets = BucketsFor(keys, m_buckets.size());
        if (m_growing.capacity() < buckets || m_growing.size() > buckets) {
            m_growing = {};
            m_growing.reserve(buckets);
        }
        if (m_growing.size() < buckets) {
            if (work == 0) return false;
            const size_t more = std::min(work, buckets - m_growing.size());
            work -= more;
            m_growing.resize(m_growing.size() + more, Bucket{None, 0});
            if (m_growing.size() < buckets) return false;
        }
        Install(std::move(m_growing));
        m_growing = {};
        return true;
    }

    void Prefetch(uint64_t hash) const {
        if (!m_buckets.empty()) __builtin_prefetch(&m_buckets[TagOf(hash) >> m_shift]);
    }

    size_t Size() const { return m_size; }

private:
    struct Bucket {
        uint32_t slot;
        uint32_t tag;  // the hash's top bits: its place, and a filter that spares most key reads
    };
    static uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

    static size_t BucketsFor(size_t keys, size_t buckets) {
        if (buckets == 0) buckets = 16;
        while (keys * 4 > buckets * 3) buckets *= 2;
        return buckets;
    }

    void Grow(size_t keys) {
        // The new table is complete before it replaces the old one, so running out of memory here
        // leaves the table as it was.
        Install(BigVector<Bucket>(BucketsFor(keys, m_buckets.size()), Bucket{None, 0}));
    }

    // Moves every key into grown, an array of empty buckets whose size is a power of two, which
    // then becomes the table.
    void Install(BigVector<Bucket> grown) {
        const size_t buckets = grown.size();
        int bits = 0;
        while ((size_t{1} << bits) < buckets) ++bits;
        const size_t mask = buckets - 1;
        const int shift = 32 - bits;
        for (const Bucket& bucket : m_buckets) {
            if (bucket.slot == None) continue;
            size_t i = bucket.tag >> shift;
            while (grown[i].slot != None) i = (i + 1) & mask;
            grown[i] = bucket;
        }
        m_buckets.swap(grown);
        m_mask = mask;
        m_shift = shift;
    }

    BigVector<Bucket> m_buckets;
    BigVector<Bucket> m_growing;  // the empty buckets that ReserveStep has laid out so far
    size_t m_mask = 0;
    int m_shift = 32;
    size_t m_size = 0;
};

}  // namespace detail

// A string-keyed index whose subscript inserts the key with an empty value when it is absent,
// so a lookup never fails. Keys match byte for byte, up to a NUL.
template <class V>
class TextHash {
public:
    explicit TextHash(V empty = V{}) : m_empty(empty) {}

    V& operator[](Text key) { return (*this)[std::string_view(key)]; }
    V& operator[](TextRef key) { return (*this)[std::string_view(key)]; }
    V& operator[](std::string_view key) {
        key = KeyText(key);
        const uint64_t hash = HashText(key);
        const uint32_t found = m_table.Find(hash, Same(key));
        if (found != detail::KeyTable::None) return m_values[found];
        // Everything that can run out of memory comes before the key enters.
        const TextRef copy(StoreText(key));
        MakeRoomForOne();
        bool added = false;
        const uint32_t slot = m_table.FindOrAdd(hash, static_cast<uint32_t>(m_keys.size()), &added, Same(key));
        m_keys.push_back(copy);
        m_values.push_back(m_empty);
        return m_values[slot];
    }

    // Stores value under key; a key that is a text of the space is kept without a copy.
    void Assign(Text key, const V& value) {
        const TextRef ref(key);
        const std::string_view text(ref);
        AssignHashed(HashText(text), ref, text, value);
    }

    // Assign of key, whose text is text and whose HashText is hash, for loops that prefetch.
    void AssignHashed(uint64_t hash, TextRef key, std::string_view text, const V& value) {
        MakeRoomForOne();
        bool added = false;
        const uint32_t slot = m_table.FindOrAdd(hash, static_cast<uint32_t>(m_keys.size()), &added, Same(text));
        if (added) {
            m_keys.push_back(key);
            m_values.push_back(value);
        } else {
            m_values[slot] = value;
        }
    }
    void Prefetch(uint64_t hash) const { m_table.Prefetch(hash); }

    // Assign of count keys in order, keyAt(i) and valueAt(i) giving the i-th: a later value of a
    // key replaces an earlier one. For big indexes filled at once: each key's text is asked for
    // 2 * Ahead keys before its hash is worked out, and its bucket Ahead keys before it is entered,
    // so that most of the waits for memory overlap.
    template <class KeyAt, class ValueAt>
    void AssignEach(size_t count, KeyAt keyAt, ValueAt valueAt) {
        constexpr size_t Ahead = 8;
        struct Pending {
            uint64_t hash;
            TextRef key;
            std::string_view text;
        } pending[Ahead];
        const auto hashAt = [&](size_t i) {
            const TextRef key = keyAt(i);
            const std::string_view text(key);
            pending[i % Ahead] = {HashText(text), key, text};
            m_table.Prefetch(pending[i % Ahead].hash);
        };
        Reserve(size() + count);
        for (size_t i = 0; i < std::min(count, 2 * Ahead); ++i) __builtin_prefetch(Text(keyAt(i)));
        for (size_t i = 0; i < std::min(count, Ahead); ++i) hashAt(i);
        for (size_t i = 0; i < count; ++i) {
            const Pending now = pending[i % Ahead];
            if (i + 2 * Ahead < count) __builtin_prefetch(Text(keyAt(i + 2 * Ahead)));
            if (i + Ahead < count) hashAt(i + Ahead);
            AssignHashed(now.hash, now.key, now.text, valueAt(i));
        }
    }

    // A lookup that leaves the index as it is; null when the key is absent.
    const V* Find(Text key) const { return Find(std::string_view(key)); }
    const V* Find(TextRef key) const { return Find(std::string_view(key)); }
    const V* Find(std::string_view key) const {
        key = KeyText(key);
        const uint32_t slot = m_table.Find(HashText(key), Same(key));
        return slot == detail::KeyTable::None ? nullptr : &m_values[slot];
    }

    size_t size() const { return m_keys.size(); }
    void Reserve(size_t keys) {
        m_table.Reserve(keys);
        m_keys.reserve(keys);
        m_values.reserve(keys);
    }
    // Reserve in steps of about `work` buckets (KeyTable::ReserveStep); true once there is room.
    bool ReserveStep(size_t keys, size_t& work) {
        if (!m_table.ReserveStep(keys, work)) return false;
        // Taking the room of these arrays touches none of it.
        m_keys.reserve(keys);
        m_values.reserve(keys);
        return true;
    }

private:
    auto Same(std::string_view key) const {
        return [this, key](uint32_t slot) { return SameKey(m_keys[slot], key); };
    }
    // Room for one more key in every part, so that entering it cannot fail half done.
    void MakeRoomForOne() {
        m_table.Reserve(m_keys.size() + 1);
        if (m_keys.size() == m_keys.capacity()) m_keys.reserve(std::max<size_t>(16, 2 * m_keys.capacity()));
        if (m_values.size() == m_values.capacity()) m_values.reserve(std::max<size_t>(16, 2 * m_values.capacity()));
    }

    detail::KeyTable m_table;
    BigVector<TextRef> m_keys;  // by slot
    BigVector<V> m_values;      // by slot
    V m_empty;
};

// A multimap that keeps each key's rows in the order they were added, in one row array: a run of
// rows added one after another under one key is a range of that array, and a key that comes back
// after others chains its runs. So the common file layout costs one run per key.
template <class Row>
class TextMultiMap {
    struct Run {
        uint32_t firstRow;
        TextRef key;
    };
    static constexpr uint32_t NoRun = UINT32_MAX;

public:
    class RowList {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Row;
            using difference_type = std::ptrdiff_t;
            using pointer = const Row*;
            using reference = const Row&;

            iterator() = default;
            iterator(const TextMultiMap* map, uint32_t run, uint32_t lastRun)
                : m_map(map), m_run(run), m_lastRun(lastRun) {
                if (run != NoRun) Enter(run);
            }
            const Row& operator*() const { return m_map->m_rows[m_row]; }
            const Row* operator->() const { return &**this; }
            iterator& operator++() {
                if (++m_row == m_end) {
                    if (m_run == m_lastRun) {
                        m_run = NoRun;
                        m_row = 0;
                    } else {
                        Enter(m_map->m_next[m_run]);
                    }
                }
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& o) const { return m_run == o.m_run && m_row == o.m_row; }

        private:
            void Enter(uint32_t run) {
                m_run = run;
                m_row = m_map->m_runs[run].firstRow;
                m_end = m_map->RunEnd(run);
            }

            const TextMultiMap* m_map = nullptr;
            uint32_t m_run = NoRun;
            uint32_t m_lastRun = NoRun;
            uint32_t m_row = 0;
            uint32_t m_end = 0;
        };

        RowList() = default;
        RowList(const TextMultiMap* map, uint32_t lastRun) : m_map(map), m_lastRun(lastRun) {}
        iterator begin() const {
            return m_lastRun == NoRun ? end() : iterator(m_map, m_map->FirstRunOf(m_lastRun), m_lastRun);
        }
        iterator end() const { return iterator(m_map, NoRun, m_lastRun); }
        bool empty() const { return m_lastRun == NoRun; }
        size_t size() const {
            size_t n = 0;
            if (m_lastRun == NoRun) return 0;
            for (uint32_t r = m_map->FirstRunOf(m_lastRun);; r = m_map->m_next[r]) {
                n += m_map->RunEnd(r) - m_map->m_runs[r].firstRow;
                if (r == m_lastRun) break;
            }
            return n;
        }
        std::vector<Row> ToVector() const { return std::vector<Row>(begin(), end()); }

    private:
        const TextMultiMap* m_map = nullptr;
        uint32_t m_lastRun = NoRun;
    };

    // Appends row under key. The key of a new run enters the index some runs later (see below),
    // and the last runs' keys when EnterPending is called: a load of many rows ends with it.
    // Running out of memory leaves the map as it was.
    void Add(TextRef key, const Row& row) {
        // Rows of one key mostly arrive together, often under the very same key text.
        const bool starts =
            m_runs.empty() || (m_runs.back().key.Offset() != key.Offset() && !SameText(m_runs.back().key, key));
        if (starts) {
            if (m_pendingCount == Lag) EnterOldest();
            // Room in the index for every waiting key and this one, so that entering them takes
            // no memory there; only a key that comes back after others may still need some.
            m_index.Reserve(m_index.Size() + m_pendingCount + 1);
        }
        m_rows.push_back(row);
        if (!starts) return;
        const size_t runs = m_runs.size();
        try {
            m_runs.push_back({static_cast<uint32_t>(m_rows.size() - 1), key});
            if (!m_next.empty()) m_next.push_back(NoRun);
        } catch (...) {
            m_runs.resize(runs);
            m_rows.pop_back();
            throw;
        }
        // The key's hash is worked out now, while its text is at hand, and its bucket is asked
        // for; the run enters the index Lag runs later, when the bucket has arrived: the index is
        // far bigger than the cache, and a load would otherwise wait for memory at every new key.
        const uint64_t hash = HashText(Text(key));
        m_index.Prefetch(hash);
        m_pending[(m_pendingFirst + m_pendingCount) % Lag] = {static_cast<uint32_t>(runs), hash};
        ++m_pendingCount;
    }

    // Enters the runs still waiting, so that lookups find every row added; until then they miss
    // the last keys. Memory can run out here only for a key that comes back after others: then
    // the runs that could not enter go with their rows, so that the map stays whole, and
    // std::bad_alloc is thrown.
    void EnterPending() {
        try {
            while (m_pendingCount > 0) EnterOldest();
        } catch (const std::bad_alloc&) {
            DropPending();
            throw;
        }
    }

    // An absent key reads as a key with no rows. Lookups only read: they allocate nothing.
    RowList Find(Text key) const { return Find(std::string_view(key)); }
    RowList Find(TextRef key) const { return Find(std::string_view(key)); }
    RowList Find(std::string_view key) const {
        assert(m_pendingCount == 0 && "the load that added the rows ends with EnterPending");
        key = KeyText(key);
        return RowList(this, m_index.Find(HashText(key), SameAs(key)));
    }
    bool Contains(Text key) const { return !Find(key).empty(); }
    bool Contains(TextRef key) const { return !Find(key).empty(); }
    bool Contains(std::string_view key) const { return !Find(key).empty(); }

    size_t KeyCount() const {
        assert(m_pendingCount == 0 && "the load that added the rows ends with EnterPending");
        return m_index.Size();
    }
    size_t RowCount() const { return m_rows.size(); }
    void ReserveRows(size_t rows) { m_rows.reserve(rows); }
    // Room for this many rows, and for as many runs, which is the most they can bring; the key
    // index starts with room for the keys expected.
    void Reserve(size_t rows, size_t keys) {
        m_rows.reserve(rows);
        m_runs.reserve(rows);
        m_index.Reserve(keys);
    }

private:
    void EnterOldest() {
        Enter(m_pending[m_pendingFirst]);
        m_pendingFirst = (m_pendingFirst + 1) % Lag;
        --m_pendingCount;
    }
    // The waiting runs are the last ones: they go with every row from the first of them on.
    void DropPending() {
        if (m_pendingCount == 0) return;
        const uint32_t first = m_pending[m_pendingFirst].run;
        m_rows.resize(m_runs[first].firstRow);
        m_runs.resize(first);
        if (!m_next.empty()) m_next.resize(first);
        m_pendingFirst = 0;
        m_pendingCount = 0;
    }

    struct PendingRun {
        uint32_t run;
        uint64_t hash;
    };
    static constexpr size_t Lag = 16;

    // A run enters under its key: as the key's only run, or as the last of its key's runs. Running
    // out of memory leaves the index as it was, and the run waiting.
    void Enter(PendingRun pending) {
        const uint32_t r = pending.run;
        bool added = false;
        uint32_t& last = m_index.FindOrAdd(pending.hash, r, &added, SameAs(std::string_view(m_runs[r].key)));
        if (added) return;
        // The runs of a key form a ring through m_next: the last run leads back to the first.
        if (m_next.empty()) m_next.assign(m_runs.size(), NoRun);
        const uint32_t first = m_next[last] == NoRun ? last : m_next[last];
        m_next[last] = r;
        m_next[r] = first;
        last = r;
    }

    uint32_t FirstRunOf(uint32_t lastRun) const {
        return m_next.empty() || m_next[lastRun] == NoRun ? lastRun : m_next[lastRun];
    }
    uint32_t RunEnd(uint32_t run) const {
        return run + 1 < m_runs.size() ? m_runs[run + 1].firstRow : static_cast<uint32_t>(m_rows.size());
    }
    auto SameAs(std::string_view key) const {
        return [this, key](uint32_t run) { return SameKey(m_runs[run].key, key); };
    }

    BigVector<Row> m_rows;  // in order of arrival
    BigVector<Run> m_runs;  // in order of arrival; each holds its rows up to the next run's first
    // The key index: each key's last run, and for keys that come back after others, the links from
    // run to run. The runs of the last Lag keys added wait in m_pending until they enter.
    detail::KeyTable m_index;
    BigVector<uint32_t> m_next;
    PendingRun m_pending[Lag] = {};
    size_t m_pendingFirst = 0;
    size_t m_pendingCount = 0;
};
