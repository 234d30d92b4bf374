// The data files through POSIX calls.
#include "raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

RawFile::RawFile(const char* name) {
    // Never blocking, so that a pipe in a file's place cannot hold the start-up, and never
    // becoming the process's terminal.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        m_error = errno;
        ::close(fd);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        // A directory opens read-only on POSIX but is no file to read.
        m_error = EISDIR;
        ::close(fd);
        return;
    }
    m_fd = fd;
    // The size now is all there is to read: a file that grows meanwhile reads as it was, and one
    // that reports no size (as those under /proc do) as empty.
    if (S_ISREG(st.st_mode)) m_length = static_cast<int64_t>(st.st_size);
}

RawFile::~RawFile() {
    if (m_fd >= 0) ::close(m_fd);
}

size_t RawFile::Read(void* buffer, size_t count) {
    if (m_fd < 0) return 0;
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // read(2) moves at most about 2 GiB at once: ask for 1 GiB at a time.
        const ssize_t n = ::read(m_fd, out + done, std::min<size_t>(count - done, size_t{1} << 30));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

std::string RawFile::Problem() const {
    if (m_error == 0) return IsOpen() && m_length < 0 ? "not a regular file" : "";
    return "error " + std::to_string(m_error) + ": " + std::strerror(m_error);
}

void ReportError(const char* message) { std::fputs(message, stderr); }

void ReportOutOfMemory(const char* fileName) {
    std::fprintf(stderr, "Error:  Not enough memory to read all of %s; what was read before is kept.\n", fileName);
}

void ReportTableNotRead(const char* fileName) {
    std::fprintf(stderr, "Error:  Not enough memory to read %s; it is read again when it is next needed.\n", fileName);
}

}  // namespace platform
