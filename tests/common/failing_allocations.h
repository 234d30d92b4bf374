// Running out of memory on demand, for the tests of what the loads and the searches do then. The
// test programs that link this replace the global operator new and hook the store's text buffers
// and big arrays, so that any of them can be made to fail; the watch also counts them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// While one is active (from its creation until Stop or destruction; one at a time), every
// allocation is counted and fails as it says: operator new throws std::bad_alloc, the store's
// buffer and array allocations return null.
class AllocationWatch {
public:
    static constexpr size_t NeverFail = SIZE_MAX;

    // Allocation number failFrom (0 is the first) and every one after it fail.
    explicit AllocationWatch(size_t failFrom = NeverFail);
    // Every allocation of at least `bytes` bytes fails; smaller ones succeed.
    static AllocationWatch FailingFromSize(size_t bytes);

    AllocationWatch(AllocationWatch&& other) noexcept;
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    ~AllocationWatch();

    // Stops watching before destruction, so that checks that allocate may follow.
    void Stop();

    size_t Allocations() const;
    size_t Failures() const;
    bool Failed() const { return Failures() > 0; }
    // Sizes asked of the text buffer allocator, in order (the first ones, if there were many).
    size_t BufferCount() const;
    size_t BufferSize(size_t i) const;

private:
    bool m_active = true;
};
