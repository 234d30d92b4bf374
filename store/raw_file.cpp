// POSIX forms of the low-level file calls.
#include "raw_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int _open(const char* name, int flags) {
    // Non-blocking, so that a pipe in the file's place cannot hold the start-up forever.
    const int fd = ::open(name, flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    // A directory opens read-only on POSIX but is no file to read.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

long _filelength(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

long _read(int fd, void* buffer, unsigned long count) {
    auto* out = static_cast<char*>(buffer);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<unsigned long>(n);
    }
    return static_cast<long>(done);
}

int _close(int fd) { return ::close(fd); }
