// An allocator for the store's large arrays that asks the kernel for huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Null when memory runs out. Large arrays start on a huge page and ask for huge pages.
void* AllocateBigArray(size_t bytes);
void FreeBigArray(void* array);
// A deliberate seam for the out-of-memory tests: an array allocation for which it returns true
// fails. The program never sets it.
extern bool (*BigArrayAllocationFails)(size_t bytes);

// First-touch page faults dominate filling arrays of a hundred megabytes; huge pages take
// them in 2 MB steps instead of 4 KB ones. Small arrays go to malloc as usual.
template <class T>
struct BigAllocator {
    using value_type = T;

    BigAllocator() = default;
    template <class U>
    BigAllocator(const BigAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        void* memory = AllocateBigArray(n * sizeof(T));
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, size_t) { FreeBigArray(p); }

    template <class U>
    bool operator==(const BigAllocator<U>&) const {
        return true;
    }
};

template <class T>
using BigVector = std::vector<T, BigAllocator<T>>;
