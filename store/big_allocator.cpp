// Huge-page backed memory for the store's large arrays.
#include "big_allocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {
constexpr size_t HugePage = size_t{2} << 20;
}

bool (*BigArrayAllocationFails)(size_t bytes) = nullptr;

void* AllocateBigArray(size_t bytes) {
    if (BigArrayAllocationFails != nullptr && BigArrayAllocationFails(bytes)) return nullptr;
    // From one huge page on: a fault per 4 KB page costs more than the rounding up wastes.
    if (bytes < HugePage) return std::malloc(bytes);
    const size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* array = std::aligned_alloc(HugePage, rounded);
    // Only the whole huge pages inside the array: a huge page at its end would be zeroed and kept
    // whole for the few bytes the array has there.
    if (array != nullptr) ::madvise(array, bytes / HugePage * HugePage, MADV_HUGEPAGE);
    return array;
}

void FreeBigArray(void* array) { std::free(array); }
