// The allocation watch, and the replaced operator new and delete of the store tests: they go to
// malloc and free as the library's own do, and ask the active watch first.
#include "allocation_watch.h"

#include <cstdlib>
#include <new>

#include "big_allocator.h"
#include "text_pool.h"

namespace {

AllocationWatch* Active = nullptr;

bool BufferFails(size_t size) {
    if (Active == nullptr) return false;
    Active->BufferAllocating(size);
    return Active->Allocating();
}

bool ArrayFails(size_t) { return Active != nullptr && Active->Allocating(); }

void* Allocate(size_t size) {
    if (Active != nullptr && Active->Allocating()) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(size_t size) {
    void* p = Allocate(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

AllocationWatch::AllocationWatch(size_t failFrom) : m_failFrom(failFrom) {
    Active = this;
    TextBufferAllocationFails = BufferFails;
    BigArrayAllocationFails = ArrayFails;
}

AllocationWatch::~AllocationWatch() { Stop(); }

void AllocationWatch::Stop() {
    if (!m_active) return;
    m_active = false;
    Active = nullptr;
    TextBufferAllocationFails = nullptr;
    BigArrayAllocationFails = nullptr;
}

bool AllocationWatch::Allocating() { return m_allocations++ >= m_failFrom; }

void AllocationWatch::BufferAllocating(size_t size) {
    if (m_bufferCount < m_bufferSizes.size()) m_bufferSizes[m_bufferCount] = size;
    ++m_bufferCount;
}

// Every form that does not take an alignment; the aligned ones stay the library's, and no store
// container uses them.
void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
