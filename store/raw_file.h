// The platform's low-level file calls that every data-file reader goes through, and the standard
// error stream that the readers report on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// One data file, open read-only with its bytes untranslated, closed with the object. A data file
// is a regular file: a directory does not open, and anything else (a pipe, a device) opens
// without waiting for a writer but has no length, so nothing reads from it.
class RawFile {
public:
    explicit RawFile(const char* name);
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The length that the file had when it was opened; -1 when it has none.
    int64_t Length() const { return m_length; }
    // Reads up to count bytes, on through short reads; returns how many it read before the end
    // of the file or a read error.
    size_t Read(void* buffer, size_t count);
    // What is wrong when the file did not open or has no length, for a message.
    std::string Problem() const;

private:
    int m_fd = -1;
    int64_t m_length = -1;
    int m_error = 0;  // errno of a failed open or status query; 0 for a file that is not regular
};

// Writes one message to the standard error stream; takes no memory, so it works when memory ran out.
void ReportError(const char* message);
// Says that a load ran out of memory and keeps what it read before.
void ReportOutOfMemory(const char* fileName);
// Says that a table could not be held and is read again when it is next needed.
void ReportTableNotRead(const char* fileName);

}  // namespace platform
