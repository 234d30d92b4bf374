// The map behind the three centroid maps: a centre key to its (location id, distance) pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "big_allocator.h"
#include "text_hash.h"

struct DistancePair {
    TextRef locationId;
    TextRef distance;
};
static_assert(sizeof(DistancePair) == 2 * sizeof(TextRef));

// What divides the words of a centroid table, besides line ends.
inline constexpr char CentroidSeparator = ',';

// Pairs under each centre key in the order they were added, repeated pairs kept; keys match byte
// for byte, up to a NUL.
//
// A table's loader does not make its pairs: it tells the map where each run of consecutive groups
// of one centre starts in the table's buffer and how many groups it holds. The first lookup of a
// centre reads its runs, in the order they were added, with the table's word reader, exactly as a
// load that made every pair would have read them, and keeps the pairs; until then a table costs
// its buffer and one entry per run. A group's last two words are its pair. Reading a run writes
// the NULs that end its words into its own bytes, and never touches another run's.
class CentroidMap {
public:
    // The pairs of one centre. Reads the map at each step, so it stays valid while the map grows.
    class RowList {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = DistancePair;
            using difference_type = std::ptrdiff_t;
            using pointer = const DistancePair*;
            using reference = const DistancePair&;

            iterator() = default;
            iterator(const CentroidMap* map, uint32_t row) : m_map(map), m_row(row) {}
            const DistancePair& operator*() const { return m_map->m_rows[m_row]; }
            const DistancePair* operator->() const { return &**this; }
            iterator& operator++() {
                ++m_row;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& o) const { return m_row == o.m_row; }

        private:
            const CentroidMap* m_map = nullptr;
            uint32_t m_row = 0;
        };

        RowList() = default;
        RowList(const CentroidMap* map, uint32_t first, uint32_t count) : m_map(map), m_first(first), m_count(count) {}
        iterator begin() const { return iterator(m_map, m_first); }
        iterator end() const { return iterator(m_map, m_first + m_count); }
        bool empty() const { return m_count == 0; }
        size_t size() const { return m_count; }
        std::vector<DistancePair> ToVector() const { return std::vector<DistancePair>(begin(), end()); }

    private:
        const CentroidMap* m_map = nullptr;
        uint32_t m_first = 0;
        uint32_t m_count = 0;
    };

    // Registers a table's words: `length` bytes of the text space from `begin` (with the spare
    // byte after them that the word reader may write), read in groups of 2 to 4 words. Returns
    // the number by which AddGroups names it.
    uint32_t AddTable(char* begin, size_t length, size_t words);
    // Appends `groups` groups of words of a table under key: the first group starts at `start`,
    // where one of the table's words begins, and the others follow it as the word reader reads
    // them. The last group may run into the end of the table, its missing words then empty.
    void AddGroups(std::string_view key, uint32_t table, const char* start, uint32_t groups);
    // Appends one pair under key.
    void Add(std::string_view key, const DistancePair& pair);
    // Running out of memory in either leaves the map as it was.

    // The pairs of key; an absent key reads as empty. The first lookup after pairs were added
    // under key reads them; when there is no memory for them it throws std::bad_alloc and leaves
    // the map as it was, so that a later lookup reads the same pairs.
    RowList Find(Text key) const { return Find(std::string_view(key)); }
    RowList Find(TextRef key) const { return Find(std::string_view(key)); }
    RowList Find(std::string_view key) const;
    // Whether key has pairs; reads none of them.
    bool Contains(Text key) const { return Contains(std::string_view(key)); }
    bool Contains(TextRef key) const { return Contains(std::string_view(key)); }
    bool Contains(std::string_view key) const;

    size_t KeyCount() const { return m_centres.size(); }
    // Every pair added, whether read yet or not.
    size_t RowCount() const { return m_pairCount; }

    // Whether the map's table has been loaded: read whole, or found missing. A table that could
    // not be read leaves its map empty and not loaded, so that the next need reads it again.
    bool Loaded() const { return m_loaded; }
    void MarkLoaded() { m_loaded = true; }

private:
    static constexpr uint32_t None = UINT32_MAX;
    // The table number of pairs added one at a time, which wait in m_added.
    static constexpr uint32_t AddedPairs = UINT32_MAX - 1;
    // Pairs, pieces, centres and tables are numbered in 32 bits, below the two marks above.
    static constexpr size_t Limit = AddedPairs;
    static constexpr size_t MaxWords = 4;

    struct Centre {
        TextRef key;
        // The pairs read so far: m_rows[firstRow, firstRow + rowCount).
        uint32_t firstRow = 0;
        uint32_t rowCount = 0;
        // Those added and not yet read, in the order added: a chain through Piece::next.
        uint32_t firstPiece = None;
        uint32_t lastPiece = None;
    };
    // Pairs added at once: `count` groups of a table from its byte `start`, or `count` pairs of
    // m_added from index `start`.
    struct Piece {
        uint32_t next;
        uint32_t table;
        uint32_t start;
        uint32_t count;
    };
    struct Table {
        char* begin;
        char* end;
        size_t words;
    };

    // The centre of key, entered with no pairs when it is new.
    uint32_t CentreOf(std::string_view key);
    uint32_t Lookup(std::string_view key) const;
    // Appends a piece of `count` pairs to the centre's chain, in the room PrepareAppend made.
    void Append(uint32_t centre, uint32_t table, uint32_t start, uint32_t count);
    // Reads the pairs of the centre's chain after those it has, all in one range of m_rows.
    void ReadPieces(Centre& centre) const;
    void ReadGroups(const Piece& piece) const;

    detail::KeyTable m_index;  // a key's hash to its centre
    std::vector<Table> m_tables;
    std::vector<Piece> m_pieces;
    std::vector<DistancePair> m_added;
    size_t m_pairCount = 0;
    bool m_loaded = false;
    // Throws std::bad_alloc unless `count` pairs more fit in the numbering, and makes room for one
    // more piece: what an addition needs before its centre may enter.
    void PrepareAppend(size_t count);

    // A lookup reads what its centre's chain holds into m_rows and empties the chain.
    mutable BigVector<Centre> m_centres;
    mutable BigVector<DistancePair> m_rows;
};
