// An allocator for the store's large arrays that asks the kernel for huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Whether the process runs under an address-space limit, where every reserved address counts.
bool UnderAddressSpaceLimit();
// What the store's big allocations leave of such a limit to the rest of the program: the toolkit
// maps thread stacks, fonts and pictures as it draws (some 30 MiB after the start-up loads), and
// ends the program where it finds no room.
inline constexpr size_t RoomLeftUnderAddressLimit = size_t{64} << 20;
// Whether bytes more of address space leave the rest of the program that room; always true
// without a limit.
bool LeavesRoomUnderAddressLimit(size_t bytes);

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
