// The centroid map: runs of a table's groups noted at load, read into pairs on lookup.
#include "centroid_map.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "word_reader.h"

namespace {

// Room for `more` elements beyond the size, growing by doubling so that many small additions
// cost a copy of the array only now and then.
template <class Vector>
void MakeRoom(Vector& v, size_t more) {
    const size_t need = v.size() + more;
    if (need > v.capacity()) v.reserve(std::max(need, 2 * v.capacity()));
}

}  // namespace

uint32_t CentroidMap::AddTable(char* begin, size_t length, size_t words) {
    // The pairs point into the table; words outside the text space would need copies, which a
    // lookup could run out of memory for half-way through.
    if (words < 2 || words > MaxWords || length >= Limit || (length > 0 && !InTextSpace(begin)))
        throw std::invalid_argument("a centroid table is 2 to 4 words a group, in the text space");
    if (m_tables.size() + 1 >= Limit) throw std::bad_alloc();
    m_tables.push_back({begin, begin + length, words});
    return static_cast<uint32_t>(m_tables.size() - 1);
}

void CentroidMap::AddGroups(std::string_view key, uint32_t table, const char* start, uint32_t groups) {
    if (groups == 0) return;
    const Table& t = m_tables.at(table);
    if (start < t.begin || start >= t.end) throw std::invalid_argument("groups start inside their table");
    PrepareAppend(groups);
    Append(CentreOf(key), table, static_cast<uint32_t>(start - t.begin), groups);
}

void CentroidMap::Add(std::string_view key, const DistancePair& pair) {
    if (m_added.size() + 1 >= Limit) throw std::bad_alloc();
    MakeRoom(m_added, 1);
    PrepareAppend(1);
    const uint32_t centre = CentreOf(key);
    const auto index = static_cast<uint32_t>(m_added.size());
    // A pair right behind its centre's last piece of added pairs joins that piece.
    const uint32_t last = m_centres[centre].lastPiece;
    if (last != None && m_pieces[last].table == AddedPairs && m_pieces[last].start + m_pieces[last].count == index) {
        m_added.push_back(pair);
        ++m_pieces[last].count;
        ++m_pairCount;
        return;
    }
    Append(centre, AddedPairs, index, 1);
    m_added.push_back(pair);
}

uint32_t CentroidMap::Lookup(std::string_view key) const {
    key = KeyText(key);
    return m_index.Find(HashText(key), [&](uint32_t c) { return SameKey(m_centres[c].key, key); });
}

uint32_t CentroidMap::CentreOf(std::string_view key) {
    key = KeyText(key);
    const uint64_t hash = HashText(key);
    const auto same = [&](uint32_t c) { return SameKey(m_centres[c].key, key); };
    const uint32_t found = m_index.Find(hash, same);
    if (found != detail::KeyTable::None) return found;
    // Everything that can run out of memory comes before the key enters.
    if (m_centres.size() + 1 >= Limit) throw std::bad_alloc();
    MakeRoom(m_centres, 1);
    m_index.Reserve(m_centres.size() + 1);
    Centre centre;
    centre.key = TextRef(StoreText(key));
    const auto number = static_cast<uint32_t>(m_centres.size());
    bool added = false;
    m_index.FindOrAdd(hash, number, &added, same);
    m_centres.push_back(centre);
    return number;
}

void CentroidMap::PrepareAppend(size_t count) {
    if (m_pieces.size() + 1 >= Limit || m_pairCount + count >= Limit) throw std::bad_alloc();
    MakeRoom(m_pieces, 1);
}

void CentroidMap::Append(uint32_t c, uint32_t table, uint32_t start, uint32_t count) {
    const auto piece = static_cast<uint32_t>(m_pieces.size());
    m_pieces.push_back({None, table, start, count});
    Centre& centre = m_centres[c];
    if (centre.lastPiece == None) {
        centre.firstPiece = piece;
    } else {
        m_pieces[centre.lastPiece].next = piece;
    }
    centre.lastPiece = piece;
    m_pairCount += count;
}

bool CentroidMap::Contains(std::string_view key) const { return Lookup(key) != detail::KeyTable::None; }

CentroidMap::RowList CentroidMap::Find(std::string_view key) const {
    const uint32_t c = Lookup(key);
    if (c == detail::KeyTable::None) return {};
    Centre& centre = m_centres[c];
    if (centre.firstPiece != None) ReadPieces(centre);
    return RowList(this, centre.firstRow, centre.rowCount);
}

void CentroidMap::ReadPieces(Centre& centre) const {
    size_t waiting = 0;
    for (uint32_t p = centre.firstPiece; p != None; p = m_pieces[p].next) waiting += m_pieces[p].count;
    // A centre's pairs stay one range: those it has move behind the others when they do not end
    // the array.
    const bool move = centre.rowCount > 0 && centre.firstRow + centre.rowCount != m_rows.size();
    const size_t total = centre.rowCount + waiting;
    if (m_rows.size() + (move ? centre.rowCount : 0) + waiting >= Limit) throw std::bad_alloc();
    // All the room first: once a run's words are read, their NULs stand in the buffer, and
    // reading them again would no longer find the same words.
    const size_t more = (move ? centre.rowCount : 0) + waiting;
    if (m_rows.size() + more > m_rows.capacity()) {
        // Room for every pair at once: pages are touched only as centres are read, and the
        // array never moves, so reading them all costs no more than the pairs themselves.
        try {
            m_rows.reserve(std::max(m_rows.size() + more, m_pairCount));
        } catch (const std::bad_alloc&) {
            MakeRoom(m_rows, more);
        }
    }

    const auto first = static_cast<uint32_t>(centre.rowCount > 0 && !move ? centre.firstRow : m_rows.size());
    if (move) {
        for (uint32_t i = 0; i < centre.rowCount; ++i) m_rows.push_back(m_rows[centre.firstRow + i]);
    }
    for (uint32_t p = centre.firstPiece; p != None; p = m_pieces[p].next) {
        const Piece& piece = m_pieces[p];
        if (piece.table == AddedPairs) {
            m_rows.insert(m_rows.end(), m_added.begin() + piece.start, m_added.begin() + piece.start + piece.count);
        } else {
            ReadGroups(piece);
        }
    }
    centre.firstRow = first;
    centre.rowCount = static_cast<uint32_t>(total);
    centre.firstPiece = None;
    centre.lastPiece = None;
}

void CentroidMap::ReadGroups(const Piece& piece) const {
    const Table& table = m_tables[piece.table];
    char* start = table.begin + piece.start;
    WordReader reader(start, static_cast<size_t>(table.end - start), CentroidSeparator);
    const char* words[MaxWords];
    for (uint32_t g = 0; g < piece.count; ++g) {
        for (size_t i = 0; i < table.words; ++i) words[i] = reader.ReadWord();
        m_rows.push_back({TextRef(words[table.words - 2]), TextRef(words[table.words - 1])});
    }
}
