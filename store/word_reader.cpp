// Word reading over a file held in memory.
#include "word_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/string.h>

#include "text_pool.h"

namespace {

bool IsTrimmed(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char EmptyWord[1] = {'\0'};

}  // namespace

WordReader::WordReader(char* buffer, size_t length, char separator) : m_pos(buffer), m_end(buffer + length) {
    m_divides.fill(false);
    m_divides[static_cast<unsigned char>(separator)] = true;
    m_divides['\r'] = true;
    m_divides['\n'] = true;
}

const char* WordReader::ReadWord() {
    while (m_pos < m_end && Divides(*m_pos)) ++m_pos;
    if (m_pos == m_end) {
        m_eof = true;
        return EmptyWord;
    }

    char* start = m_pos;
    while (m_pos < m_end && !Divides(*m_pos)) ++m_pos;
    char* stop = m_pos;
    if (m_pos == m_end) {
        m_eof = true;
    } else {
        const bool cr = *m_pos == '\r';
        ++m_pos;
        if (cr) {
            if (m_pos == m_end) {
                m_eof = true;  // looking for the LF behind a CR runs into the end
            } else if (*m_pos == '\n') {
                ++m_pos;
            }
        }
    }

    while (stop > start && IsTrimmed(static_cast<unsigned char>(stop[-1]))) --stop;
    while (start < stop && IsTrimmed(static_cast<unsigned char>(*start))) ++start;
    *stop = '\0';  // the byte that ended the word, or the spare byte after the input
    return start;
}

FileBytes ReadWholeFile(const std::string& name) {
    FileBytes file;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    // Only a regular file has an end: a pipe or a device in a table's place could feed the reader
    // without bound.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) {
            ::close(fd);
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        }
        wxLogSysError(_("can't open file '%s'"), wxString(name.c_str(), wxConvFile));
        file.data = AllocateTextBuffer(1);
        if (file.data != nullptr) file.data[0] = '\0';
        return file;
    }

    size_t capacity = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 4096;
    char* data = AllocateTextBuffer(capacity + 1);
    size_t length = 0;
    while (data != nullptr) {
        if (length == capacity) {
            // The file grew, or its size was unknown: make room and read on.
            char* bigger = AllocateTextBuffer(capacity * 2 + 1);
            if (bigger == nullptr) break;
            std::copy(data, data + length, bigger);
            FreeTextBuffer(data);
            data = bigger;
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, data + length, capacity - length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // a read error ends the input like its end does
        length += static_cast<size_t>(n);
    }
    ::close(fd);
    if (data == nullptr) {
        file.data = AllocateTextBuffer(1);
        if (file.data != nullptr) file.data[0] = '\0';
        return file;
    }
    data[length] = '\0';
    file.data = data;
    file.length = length;
    return file;
}
