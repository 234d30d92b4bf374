// Bump allocation of run-long text copies.
#include "text_arena.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t BlockSize = 64 * 1024;
}

const char* TextArena::Copy(std::string_view text) {
    const size_t need = text.size() + 1;
    // need counts the closing NUL. A copy that does not fit the current block's rest opens a new
    // block of at least BlockSize, and earlier blocks stay in m_blocks, so earlier copies keep
    // their address.
    if (need > m_left) {
        const size_t size = std::max(need, BlockSize);
        m_blocks.push_back(std::make_unique<char[]>(size));
        m_next = m_blocks.back().get();
        m_left = size;
    }
    char* copy = m_next;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    m_next += need;
    m_left -= need;
    return copy;
}
