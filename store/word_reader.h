// The word reader of the lookup and centroid tables.
#pragma once

#include <array>
#include <string>

// Reads separator- and line-divided words out of a buffer in place: each word is trimmed of ASCII
// white space and NUL-terminated where it stands, so the buffer becomes the pool of its texts.
class WordReader {
public:
    // buffer holds length bytes followed by one spare byte.
    WordReader(char* buffer, size_t length, char separator);

    // The next trimmed word; empty when the input has ended.
    const char* ReadWord();
    // True only once a read has run into the end of the input.
    bool Eof() const { return m_eof; }

private:
    bool Divides(char c) const { return m_divides[static_cast<unsigned char>(c)]; }

    char* m_pos;
    char* const m_end;
    std::array<bool, 256> m_divides;  // the separator, CR and LF
    bool m_eof = false;
};

// A whole data file read into a buffer of its length plus one spare byte.
struct FileBytes {
    char* data = nullptr;  // released by the caller, or handed to the text pool
    size_t length = 0;
};

// Reads the named file; a file that cannot be opened or read is logged as the library's file
// streams log it and reads as empty.
FileBytes ReadWholeFile(const std::string& name);
