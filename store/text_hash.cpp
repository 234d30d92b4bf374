// The open-addressing key table behind the string-keyed maps.
#include "text_hash.h"

namespace detail {

namespace {
uint32_t TagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
}  // namespace

uint32_t KeyTable::Find(std::string_view key) const {
    if (m_buckets.empty()) return None;
    const uint64_t hash = HashBytes(key);
    const uint32_t tag = TagOf(hash);
    const size_t mask = m_buckets.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Bucket& bucket = m_buckets[i];
        if (bucket.slot == None) return None;
        if (bucket.tag == tag && m_keys[bucket.slot] == key) return bucket.slot;
    }
}

uint32_t KeyTable::Insert(std::string_view key, bool* added) {
    if ((m_keys.size() + 1) * 4 > m_buckets.size() * 3) Rehash(m_buckets.empty() ? 128 : m_buckets.size() * 2);
    const uint64_t hash = HashBytes(key);
    const uint32_t tag = TagOf(hash);
    const size_t mask = m_buckets.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Bucket& bucket = m_buckets[i];
        if (bucket.slot == None) {
            // The key first: when there is no room for it, the table stays as it was.
            m_keys.push_back(key);
            bucket = {static_cast<uint32_t>(m_keys.size() - 1), tag};
            *added = true;
            return bucket.slot;
        }
        if (bucket.tag == tag && m_keys[bucket.slot] == key) {
            *added = false;
            return bucket.slot;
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
    m_buckets.assign(buckets, Bucket{None, 0});
    const size_t mask = buckets - 1;
    for (uint32_t slot = 0; slot < m_keys.size(); ++slot) {
        const uint64_t hash = HashBytes(m_keys[slot]);
        size_t i = hash & mask;
        while (m_buckets[i].slot != None) i = (i + 1) & mask;
        m_buckets[i] = {slot, TagOf(hash)};
    }
}

}  // namespace detail
