// The open-addressing key table behind the string-keyed maps.
#include "text_hash.h"

namespace detail {

uint32_t KeyTable::Find(std::string_view key) const {
    if (m_buckets.empty()) return None;
    const size_t mask = m_buckets.size() - 1;
    for (size_t i = HashBytes(key) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = m_buckets[i];
        if (slot == None) return None;
        if (m_keys[slot] == key) return slot;
    }
}

uint32_t KeyTable::Insert(std::string_view key, bool* added) {
    if ((m_keys.size() + 1) * 4 > m_buckets.size() * 3) Rehash(m_buckets.empty() ? 128 : m_buckets.size() * 2);
    const size_t mask = m_buckets.size() - 1;
    for (size_t i = HashBytes(key) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = m_buckets[i];
        if (slot == None) {
            m_buckets[i] = static_cast<uint32_t>(m_keys.size());
            m_keys.push_back(key);
            *added = true;
            return m_buckets[i];
        }
        if (m_keys[slot] == key) {
            *added = false;
            return slot;
        }
    }
}

void KeyTable::Reserve(size_t keys) {
    size_t buckets = 128;
    while (buckets * 3 < keys * 4) buckets *= 2;
    if (buckets > m_buckets.size()) Rehash(buckets);
    m_keys.reserve(keys);
}

void KeyTable::Rehash(size_t buckets) {
    m_buckets.assign(buckets, None);
    const size_t mask = buckets - 1;
    for (uint32_t slot = 0; slot < m_keys.size(); ++slot) {
        size_t i = HashBytes(m_keys[slot]) & mask;
        while (m_buckets[i] != None) i = (i + 1) & mask;
        m_buckets[i] = slot;
    }
}

}  // namespace detail
