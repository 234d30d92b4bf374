// Watches the allocations of a stretch of code: counts them, records the sizes of the store's
// text buffers, and can make every allocation from a chosen one on fail, as when memory runs out.
// Covers operator new (the containers, the library's strings) and the store's text buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class AllocationWatch {
public:
    static constexpr size_t NeverFail = SIZE_MAX;

    // From now until destruction; allocation number failFrom (0 is the first) and all after it fail.
    explicit AllocationWatch(size_t failFrom = NeverFail);
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Stops watching before destruction, so that checks that allocate may follow.
    void Stop();

    size_t Allocations() const { return m_allocations; }
    bool Failed() const { return m_allocations > m_failFrom; }
    // Sizes asked of the text buffer allocator, in order (the first ones, if there were many).
    size_t BufferCount() const { return m_bufferCount; }
    size_t BufferSize(size_t i) const { return m_bufferSizes[i]; }

    // Called by the allocation functions; true when this allocation must fail.
    bool Allocating();
    void BufferAllocating(size_t size);

private:
    size_t m_failFrom;
    size_t m_allocations = 0;
    std::array<size_t, 16> m_bufferSizes{};
    size_t m_bufferCount = 0;
    bool m_active = true;
};
