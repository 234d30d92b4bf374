// Word reading over a file held in memory.
#include "word_reader.h"

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>

#include "raw_file.h"
#include "text_pool.h"

const char* WordReader::EmptyWord() {
    static const char empty[1] = {'\0'};
    return empty;
}

WordReader::WordReader(char* buffer, size_t length, char separator)
    : m_pos(buffer), m_begin(buffer), m_end(buffer + length), m_separator(separator), m_block(buffer) {
    if (length > 0) {
        LoadBlock(0);
        m_ahead = m_dividers;
    }
}

namespace {

// Bit i tells whether byte i of the 64 from block divides words; bytes past `available` count as
// dividers.
[[gnu::always_inline]] inline uint64_t DividerBits(const char* block, size_t available, char separator) {
    constexpr size_t BlockSize = 64;
    uint64_t dividers = 0;
#if defined(__SSE2__)
    if (available >= BlockSize) {
        const __m128i sep = _mm_set1_epi8(separator);
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        for (size_t i = 0; i < BlockSize; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + i));
            const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, sep), _mm_cmpeq_epi8(bytes, cr)),
                                               _mm_cmpeq_epi8(bytes, lf));
            dividers |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(found))) << i;
        }
        return dividers;
    }
#endif
    // The last block, and every block where there is no vector unit to ask.
    const size_t n = available < BlockSize ? available : BlockSize;
    for (size_t i = 0; i < n; ++i) {
        const char c = block[i];
        dividers |= static_cast<uint64_t>(c == separator || c == '\r' || c == '\n') << i;
    }
    if (n < BlockSize) dividers |= ~uint64_t{0} << n;
    return dividers;
}

}  // namespace

void WordReader::LoadBlock(size_t at) {
    m_block = m_begin + at / BlockSize * BlockSize;
    m_dividers = DividerBits(m_block, static_cast<size_t>(m_end - m_block), m_separator);
}

void WordStarts::Load() {
    m_block = m_next;
    m_next += BlockSize;
    const uint64_t dividers = DividerBits(m_block, static_cast<size_t>(m_end - m_block), m_separator);
    // A word starts at a byte that does not divide and follows one that does, or the input's start.
    m_starts = ~dividers & (dividers << 1 | m_dividerBefore);
    m_dividerBefore = dividers >> 63;
    m_dividers = dividers;
}

const char* WordStarts::EndOf(const char* word) const {
    auto at = static_cast<size_t>(word - m_begin);
    const auto length = static_cast<size_t>(m_end - m_begin);
    size_t block = at / BlockSize * BlockSize;
    uint64_t dividers =
        m_begin + block == m_block ? m_dividers : DividerBits(m_begin + block, length - block, m_separator);
    dividers &= ~uint64_t{0} << (at - block);
    while (dividers == 0) {
        block += BlockSize;
        if (block >= length) return m_end;
        dividers = DividerBits(m_begin + block, length - block, m_separator);
    }
    // Bytes past the input count as dividers: a word that runs to the end ends there.
    return std::min(m_begin + block + std::countr_zero(dividers), m_end);
}

char* WordReader::NextDivider(char* p) {
    const auto offset = static_cast<size_t>(p - m_block);
    const uint64_t ahead = offset < BlockSize ? m_dividers >> offset : 0;
    return ahead != 0 ? p + std::countr_zero(ahead) : Next(p, true);
}

char* WordReader::NextWordByte(char* p) {
    const auto offset = static_cast<size_t>(p - m_block);
    const uint64_t ahead = offset < BlockSize ? ~m_dividers >> offset : 0;
    return ahead != 0 ? p + std::countr_zero(ahead) : Next(p, false);
}

// Past what the current block holds, block by block.
char* WordReader::Next(char* p, bool divider) {
    // Offsets, not pointers: a block may reach past the end of the buffer.
    const auto length = static_cast<size_t>(m_end - m_begin);
    auto at = static_cast<size_t>(p - m_begin);
    const auto block = static_cast<size_t>(m_block - m_begin);
    if (at >= block && at < block + BlockSize) at = block + BlockSize;  // nothing more in this one
    while (at < length) {
        LoadBlock(at);
        const uint64_t bits = divider ? m_dividers : ~m_dividers;
        const uint64_t ahead = bits >> (at % BlockSize);
        if (ahead != 0) return m_begin + at + std::countr_zero(ahead);
        at = at / BlockSize * BlockSize + BlockSize;
    }
    return m_end;
}

WordReader::Span WordReader::NextSpanAnyWhere() {
    char* start = m_pos;
    char* stop = m_end;
    if (start == m_end || Divides(*start)) start = NextWordByte(start);
    if (start == m_end) {
        m_pos = m_end;
        m_eof = true;
    } else {
        stop = NextDivider(start + 1);
        m_pos = stop;
        if (m_pos == m_end) {
            m_eof = true;
        } else {
            // The divider that ends the word is consumed, and a CR takes one LF behind it along.
            // A CR as the last byte ends its line like any line break: the end is met by the
            // next read.
            const bool cr = *m_pos == '\r';
            ++m_pos;
            if (cr && m_pos < m_end && *m_pos == '\n') ++m_pos;
        }
    }
    const auto offset = static_cast<size_t>(m_pos - m_block);
    m_ahead = offset < BlockSize ? m_dividers & (~uint64_t{0} << offset) : 0;
    return {start, stop};
}

FileBytes ReadWholeFile(const std::string& name) {
    platform::RawFile file(name.c_str());
    if (!file.IsOpen() || file.Length() < 0) {
        wxLogError("%s (%s)", wxString::Format(_("can't open file '%s'"), wxString(name.c_str(), wxConvFile)),
                   wxString(file.Problem().c_str(), wxConvLibc));
        return {};
    }
    const auto length = static_cast<size_t>(file.Length());
    if (length == 0) return {};
    // One buffer of the size at open: nothing beyond it is read, so nothing needs room to grow.
    char* data = AllocateTextBuffer(length + 1);
    if (data == nullptr) throw std::bad_alloc();
    try {
        KeepInTextPool(data);
    } catch (...) {
        FreeTextBuffer(data);
        throw;
    }
    FileBytes bytes;
    bytes.data = data;
    bytes.length = file.Read(data, length);
    data[bytes.length] = '\0';
    return bytes;
}
