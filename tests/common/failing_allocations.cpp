// Replaced allocation functions that fail when a test says so; otherwise plain malloc and free.
#include "failing_allocations.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

struct Rules {
    bool counting = false;
    size_t successesLeft = 0;
    size_t failFrom = SIZE_MAX;
    size_t failures = 0;
};
Rules TheRules;

bool Fails(size_t size) {
    if (size >= TheRules.failFrom) {
        ++TheRules.failures;
        return true;
    }
    if (!TheRules.counting) return false;
    if (TheRules.successesLeft > 0) {
        --TheRules.successesLeft;
        return false;
    }
    ++TheRules.failures;
    return true;
}

}  // namespace

FailingAllocations FailingAllocations::After(size_t successes) {
    TheRules = Rules{};
    TheRules.counting = true;
    TheRules.successesLeft = successes;
    return FailingAllocations();
}

FailingAllocations FailingAllocations::From(size_t bytes) {
    TheRules = Rules{};
    TheRules.failFrom = bytes;
    return FailingAllocations();
}

FailingAllocations::FailingAllocations(FailingAllocations&& other) noexcept : m_active(other.m_active) {
    other.m_active = false;
}

FailingAllocations::~FailingAllocations() {
    if (m_active) TheRules = Rules{};
}

size_t FailingAllocations::Failures() const { return TheRules.failures; }

// The store's buffers, through the linker's --wrap of AllocateTextBuffer(size_t).
extern "C" char* __real__Z18AllocateTextBufferm(size_t size);
extern "C" char* __wrap__Z18AllocateTextBufferm(size_t size) {
    if (Fails(size)) return nullptr;
    return __real__Z18AllocateTextBufferm(size);
}

void* operator new(size_t size) {
    if (Fails(size)) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept { return ::operator new(size, nothrow); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
