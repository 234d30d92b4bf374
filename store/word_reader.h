// The word reader of the lookup and centroid tables.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text_compare.h"

// Reads separator- and line-divided words out of a buffer in place: each word is trimmed of ASCII
// white space and NUL-terminated where it stands, so the buffer becomes the pool of its texts.
class WordReader {
public:
    // buffer holds length bytes followed by one spare byte (or is null when length is 0).
    WordReader(char* buffer, size_t length, char separator);

    // The next trimmed word, NUL-terminated in place; empty when the input has ended.
    const char* ReadWord() {
        const Span word = NextSpan();
        if (word.start == word.stop) return EmptyWord();
        const std::string_view text =
            TrimBlanks(std::string_view(word.start, static_cast<size_t>(word.stop - word.start)));
        // The byte that ended the word, or the spare byte after the input.
        const_cast<char*>(text.data())[text.size()] = '\0';
        return text.data();
    }

    // The text that ReadWord makes of the word [start, stop), leaving the buffer as it is: trimmed,
    // and ending at a NUL inside it.
    static std::string_view TextOf(const char* start, const char* stop) {
        return KeyText(TrimBlanks(std::string_view(start, static_cast<size_t>(stop - start))));
    }

    // True only once a read has run into the end of the input: the line break after a file's
    // last word is not yet its end.
    bool Eof() const { return m_eof; }

private:
    static constexpr size_t BlockSize = 64;

    bool Divides(char c) const { return c == m_separator || c == '\r' || c == '\n'; }

    static const char* EmptyWord();

    // The bytes of one word as they stand, before trimming; start == stop when the input has
    // ended. A word holds no divider: stop is the divider that ended it, or the end.
    struct Span {
        char* start;
        char* stop;
    };
    // Inline: a big table has tens of millions of words, each a few bytes.
    Span NextSpan() {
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
                return {start, stop};
            }
        }
        return NextSpanAnyWhere();
    }
    // A word that starts after dividers, ends in a later block or at the end of the input.
    Span NextSpanAnyWhere();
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

// Where the words of a buffer start, for a reader that needs to find its groups of words quickly
// and to read only some of them, leaving the buffer as it is. The words are those that WordReader
// reads, in the same order: the longest runs of bytes that do not divide words.
class WordStarts {
public:
    WordStarts(const char* buffer, size_t length, char separator)
        : m_begin(buffer), m_end(buffer + length), m_separator(separator), m_next(buffer), m_block(buffer) {}

    // The first byte of the next word; null when no word is left.
    const char* Next() {
        while (m_starts == 0) {
            if (m_next >= m_end) return nullptr;
            Load();
        }
        const char* word = m_block + std::countr_zero(m_starts);
        m_starts &= m_starts - 1;
        return word;
    }
    // The end of the word that starts at word: the divider after it, or the end of the input.
    const char* EndOf(const char* word) const;
    const char* End() const { return m_end; }

private:
    static constexpr size_t BlockSize = 64;

    // Makes the next block of 64 bytes the current one.
    void Load();

    const char* const m_begin;
    const char* const m_end;
    const char m_separator;
    const char* m_next;            // the block after the current one
    const char* m_block;           // the current block
    uint64_t m_dividers = 0;       // bit i: byte i of the current block divides words
    uint64_t m_starts = 0;         // bit i: a word starts at byte i of the current block, not yet passed
    uint64_t m_dividerBefore = 1;  // whether the byte before the current block divides (the start does)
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
