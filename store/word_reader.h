// The word reader of the lookup and centroid tables.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "text_compare.h"

// Reads separator- and line-divided words out of a buffer in place: each word is trimmed of ASCII
// white space and NUL-terminated where it stands, so the buffer becomes the pool of its texts.
class WordReader {
public:
    // buffer holds length bytes followed by one spare byte (or is null when length is 0).
    WordReader(char* buffer, size_t length, char separator);

    // The next trimmed word; empty when the input has ended. Inline: a big table has tens of
    // millions of words, each a few bytes.
    const char* ReadWord() {
        // Mostly a word starts right where the last one's divider was consumed and ends in the
        // same block: at the lowest divider bit not yet passed.
        if (m_ahead != 0) {
            char* start = m_pos;
            char* stop = m_block + std::countr_zero(m_ahead);
            if (stop > start && stop < m_end) {
                m_ahead &= m_ahead - 1;
                m_pos = stop + 1;
                // A CR takes one LF behind it along; when that LF lies in this block its bit is
                // now the lowest.
                if (*stop == '\r' && m_pos < m_end && *m_pos == '\n') {
                    ++m_pos;
                    m_ahead &= m_ahead - 1;
                }
                return Trimmed(start, stop);
            }
        }
        return ReadWordAnyWhere();
    }
    // True only once a read has run into the end of the input: the line break after a file's
    // last word is not yet its end.
    bool Eof() const { return m_eof; }

private:
    static constexpr size_t BlockSize = 64;

    // The bytes that trimming removes: ASCII white space, the one blank test of the store.
    static bool IsTrimmed(unsigned char c) { return IsBlank(static_cast<char>(c)); }
    bool Divides(char c) const { return c == m_separator || c == '\r' || c == '\n'; }

    // Trims the word [start, stop) and ends it with a NUL at its end.
    static const char* Trimmed(char* start, char* stop) {
        while (stop > start && IsTrimmed(static_cast<unsigned char>(stop[-1]))) --stop;
        while (start < stop && IsTrimmed(static_cast<unsigned char>(*start))) ++start;
        *stop = '\0';  // the byte that ended the word, or the spare byte after the input
        return start;
    }
    // A word that starts after dividers, ends in a later block or at the end of the input.
    const char* ReadWordAnyWhere();
    // The first byte at or after p that divides words, or that does not; m_end when there is none.
    char* NextDivider(char* p);
    char* NextWordByte(char* p);
    char* Next(char* p, bool divider);
    // Makes the block of 64 bytes that holds the byte at offset at the current one.
    void LoadBlock(size_t at);

    char* m_pos;
    char* const m_begin;
    char* const m_end;
    const char m_separator;
    bool m_eof = false;
    // Dividers are found 64 bytes at a time: bit i of m_dividers tells whether byte i of the
    // block at m_block divides words; bytes past the input count as dividers. m_ahead holds the
    // bits of those at or after m_pos.
    char* m_block;
    uint64_t m_dividers = ~uint64_t{0};
    uint64_t m_ahead = 0;
};

// A whole data file in one buffer of its length plus one spare byte; the text pool keeps the
// buffer for the whole run, as the texts cut out of it must live that long.
struct FileBytes {
    char* data = nullptr;  // null for a file read as empty
    size_t length = 0;
};

// Reads the named file as it was when opened. A file that cannot be opened or is not a regular
// file is logged as the library's file streams log it ("can't open file ...", and why) and reads
// as empty; a read error ends it where it happened. Throws std::bad_alloc when there is no memory
// for the buffer.
FileBytes ReadWholeFile(const std::string& name);
