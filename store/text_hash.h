// String-keyed maps over run-long texts: the id indexes and the grouped row maps.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "big_allocator.h"
#include "text_arena.h"

using Text = const char*;  // NUL-terminated bytes that live for the whole run

inline constexpr Text EmptyText = "";

// Byte-for-byte equality of two short texts, without a library call per line of a big file.
inline bool SameText(Text a, Text b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

namespace detail {
// Makes room for one more item ahead of a change that must not stop half-way when memory runs
// out: the growth that could fail then happens before anything is changed.
template <class Vector>
void RoomForOneMore(Vector& v) {
    if (v.size() == v.capacity()) v.reserve(v.size() < 8 ? 8 : v.size() * 2);
}

inline uint64_t HashBytes(std::string_view s) {
    uint64_t h = 0xcbf29ce484222325ull ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001b3ull;
    h ^= h >> 32;
    return h * 0x9e3779b97f4a7c15ull;
}

// Open addressing from a byte-exact key to a slot number; the caller keeps the slots' payload.
class KeyTable {
public:
    static constexpr uint32_t None = UINT32_MAX;

    uint32_t Find(std::string_view key) const;
    // Returns the slot of key, adding it (with the given stable key text) when new.
    uint32_t Insert(std::string_view key, bool* added);
    std::string_view Key(uint32_t slot) const { return m_keys[slot]; }
    // Points a slot at another copy of the same bytes.
    void Rekey(uint32_t slot, std::string_view same) { m_keys[slot] = same; }
    size_t Size() const { return m_keys.size(); }
    void Reserve(size_t keys);

private:
    void Rehash(size_t buckets);

    // A bucket keeps some hash bits beside its slot, so most probes that miss never touch the key.
    struct Bucket {
        uint32_t slot;
        uint32_t tag;
    };

    BigVector<std::string_view> m_keys;  // slot -> key
    BigVector<Bucket> m_buckets;         // hash position -> slot, or None
};
}  // namespace detail

// A string-keyed index whose subscript inserts the key with an empty value when it is absent,
// so a lookup never fails. Keys match byte for byte.
template <class V>
class TextHash {
public:
    explicit TextHash(V empty = V{}) : m_empty(empty) {}

    V& operator[](std::string_view key) {
        uint32_t slot = m_keys.Find(key);
        if (slot == detail::KeyTable::None) {
            const std::string_view own(m_ownKeys.Copy(key), key.size());
            detail::RoomForOneMore(m_values);
            bool added = false;
            slot = m_keys.Insert(own, &added);
            m_values.push_back(m_empty);
        }
        return m_values[slot];
    }

    // Stores value under a key text that outlives the index, without copying the key.
    void Assign(Text stableKey, const V& value) {
        detail::RoomForOneMore(m_values);
        bool added = false;
        const uint32_t slot = m_keys.Insert(stableKey, &added);
        if (added) {
            m_values.push_back(value);
        } else {
            m_values[slot] = value;
        }
    }

    // A lookup that leaves the index as it is; null when the key is absent.
    const V* Find(std::string_view key) const {
        const uint32_t slot = m_keys.Find(key);
        return slot == detail::KeyTable::None ? nullptr : &m_values[slot];
    }

    size_t size() const { return m_keys.Size(); }
    void Reserve(size_t keys) {
        m_keys.Reserve(keys);
        m_values.reserve(keys);
    }

private:
    detail::KeyTable m_keys;
    BigVector<V> m_values;
    V m_empty;
    TextArena m_ownKeys;
};

// An ordered-by-arrival multimap: each key leads to its rows in the order they were added.
// Rows added under one key in a row share a run, so the common file layout costs one run per key.
template <class Row>
class TextMultiMap {
    struct Run {
        uint32_t first;
        uint32_t count;
        uint32_t next;
    };
    struct Entry {
        uint32_t firstRun;
        uint32_t lastRun;
    };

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
            iterator(const TextMultiMap* map, uint32_t run, uint32_t pos) : m_map(map), m_run(run), m_pos(pos) {}
            const Row& operator*() const { return m_map->m_rows[m_map->m_runs[m_run].first + m_pos]; }
            const Row* operator->() const { return &**this; }
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            iterator& operator++() {
                if (++m_pos == m_map->m_runs[m_run].count) {
                    m_run = m_map->m_runs[m_run].next;
                    m_pos = 0;
                }
                return *this;
            }
            bool operator==(const iterator& o) const { return m_run == o.m_run && m_pos == o.m_pos; }

        private:
            const TextMultiMap* m_map = nullptr;
            uint32_t m_run = NoRun;
            uint32_t m_pos = 0;
        };

        RowList(const TextMultiMap* map, uint32_t firstRun) : m_map(map), m_firstRun(firstRun) {}
        iterator begin() const { return {m_map, m_firstRun, 0}; }
        iterator end() const { return {m_map, NoRun, 0}; }
        bool empty() const { return m_firstRun == NoRun; }
        size_t size() const {
            size_t n = 0;
            for (uint32_t r = m_firstRun; r != NoRun; r = m_map->m_runs[r].next) n += m_map->m_runs[r].count;
            return n;
        }
        std::vector<Row> ToVector() const { return std::vector<Row>(begin(), end()); }

    private:
        const TextMultiMap* m_map;
        uint32_t m_firstRun;
    };

    // Appends row under key; key must stay valid for the map's life. Adds all of it or, when
    // memory runs out, nothing.
    void Add(Text key, const Row& row) {
        detail::RoomForOneMore(m_entries);
        detail::RoomForOneMore(m_rows);
        detail::RoomForOneMore(m_runs);
        uint32_t slot;
        // Rows of one key mostly arrive together, often under the very same key text.
        if (m_lastSlot != detail::KeyTable::None &&
            (key == m_lastKey || SameText(key, m_keys.Key(m_lastSlot).data()))) {
            slot = m_lastSlot;
        } else {
            bool added = false;
            slot = m_keys.Insert(key, &added);
            if (added) m_entries.push_back({NoRun, NoRun});
        }
        m_lastKey = key;
        Entry& entry = m_entries[slot];
        const auto rowIndex = static_cast<uint32_t>(m_rows.size());
        m_rows.push_back(row);
        if (entry.lastRun != NoRun) {
            Run& last = m_runs[entry.lastRun];
            if (last.first + last.count == rowIndex) {
                ++last.count;
                m_lastSlot = slot;
                return;
            }
        }
        const auto runIndex = static_cast<uint32_t>(m_runs.size());
        m_runs.push_back({rowIndex, 1, NoRun});
        if (entry.lastRun == NoRun) {
            entry.firstRun = runIndex;
        } else {
            m_runs[entry.lastRun].next = runIndex;
        }
        entry.lastRun = runIndex;
        m_lastSlot = slot;
    }

    // An absent key reads as a key with no rows.
    RowList Find(std::string_view key) const {
        const uint32_t slot = m_keys.Find(key);
        return RowList(this, slot == detail::KeyTable::None ? NoRun : m_entries[slot].firstRun);
    }
    bool Contains(std::string_view key) const { return m_keys.Find(key) != detail::KeyTable::None; }

    size_t KeyCount() const { return m_keys.Size(); }
    size_t RowCount() const { return m_rows.size(); }
    void ReserveRows(size_t rows) { m_rows.reserve(rows); }
    // Room for this many rows, and for as many keys, which is the most they can bring.
    void Reserve(size_t rows) {
        m_rows.reserve(rows);
        m_runs.reserve(rows);
        m_entries.reserve(rows);
        m_keys.Reserve(rows);
    }

private:
    static constexpr uint32_t NoRun = UINT32_MAX;

    detail::KeyTable m_keys;
    BigVector<Entry> m_entries;  // by key slot
    BigVector<Run> m_runs;
    BigVector<Row> m_rows;  // in order of arrival
    uint32_t m_lastSlot = detail::KeyTable::None;
    Text m_lastKey = nullptr;
};
