// Huge-page backed memory for the store's large arrays.
#include "big_allocator.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

namespace {
constexpr size_t HugePage = size_t{2} << 20;

// Every heap that malloc opens for a thread reserves 64 MiB of addresses, of which the toolkit's
// threads use little. Under an address-space limit they share the one heap, so that the room goes
// to the data and the windows. Set before main, before the toolkit starts any thread.
[[maybe_unused]] const bool OneHeapUnderAddressLimit = [] {
#if defined(M_ARENA_MAX)
    if (UnderAddressSpaceLimit()) ::mallopt(M_ARENA_MAX, 1);
#endif
    return true;
}();
}  // namespace

bool UnderAddressSpaceLimit() {
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

bool LeavesRoomUnderAddressLimit(size_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    // Read without allocating: memory may be short just now.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return true;
    const size_t inUse = std::strtoull(text, nullptr, 10) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return inUse <= limit.rlim_cur && bytes <= limit.rlim_cur - inUse &&
           RoomLeftUnderAddressLimit <= limit.rlim_cur - inUse - bytes;
}

bool (*BigArrayAllocationFails)(size_t bytes) = nullptr;

void* AllocateBigArray(size_t bytes) {
    if (BigArrayAllocationFails != nullptr && BigArrayAllocationFails(bytes)) return nullptr;
    // From one huge page on: a fault per 4 KB page costs more than the rounding up wastes.
    if (bytes < HugePage) return std::malloc(bytes);
    const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    // The alignment takes up to a huge page more.
    if (!LeavesRoomUnderAddressLimit(rounded + HugePage)) return nullptr;
    void* array = std::aligned_alloc(HugePage, rounded);
    // Only the whole huge pages inside the array: a huge page at its end would be zeroed and kept
    // whole for the few bytes the array has there.
    if (array != nullptr) ::madvise(array, bytes / HugePage * HugePage, MADV_HUGEPAGE);
    return array;
}

void FreeBigArray(void* array) { std::free(array); }
