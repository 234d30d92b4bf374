// The few low-level file calls that the hotspot reader is written against, on POSIX.
#pragma once

inline constexpr int _O_RDONLY = 0;
inline constexpr int _O_BINARY = 0;  // POSIX never translates line ends

int _open(const char* name, int flags);
// The file's length in bytes, or -1.
long _filelength(int fd);
// Reads up to count bytes; returns the number read, or -1 on error. Unlike read(2) it keeps
// reading until count bytes or the end of the file.
long _read(int fd, void* buffer, unsigned long count);
int _close(int fd);
