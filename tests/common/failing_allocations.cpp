// Replaced allocation functions and the store's allocation hooks, which fail when the active
// watch says so; otherwise plain malloc and free.
#include "failing_allocations.h"

#include <cstdlib>
#include <new>

#include "big_allocator.h"
#include "text_pool.h"

namespace {

// The state of the watch now running, shared by the hooks and the watch's getters; Start resets
// all of it, so a new watch forgets the counts of the one before.
struct Rules {
    bool active = false;
    // Compared with the count before it is raised, so with failFrom 2 allocations 0 and 1 succeed
    // and the third and every later one fail.
    size_t failFrom = AllocationWatch::NeverFail;  // by number
    size_t failSize = SIZE_MAX;                    // by size
    size_t allocations = 0;
    size_t failures = 0;
    // Only the sizes of the first 16 buffer requests are kept, while bufferCount counts all of
    // them.
    std::array<size_t, 16> bufferSizes{};
    size_t bufferCount = 0;
};
Rules TheRules;

// Nothing is counted while no watch is active; a request fails by its number or by its size, and
// either way it counts as an allocation.
bool Fails(size_t size) {
    if (!TheRules.active) return false;
    const bool fails = TheRules.allocations++ >= TheRules.failFrom || size >= TheRules.failSize;
    if (fails) ++TheRules.failures;
    return fails;
}

// Records the requested size, then applies the same rule, so a text buffer also counts as an
// allocation.
bool BufferFails(size_t size) {
    if (TheRules.active && TheRules.bufferCount < TheRules.bufferSizes.size())
        TheRules.bufferSizes[TheRules.bufferCount] = size;
    if (TheRules.active) ++TheRules.bufferCount;
    return Fails(size);
}

void Start(size_t failFrom, size_t failSize) {
    TheRules = Rules{};
    TheRules.active = true;
    TheRules.failFrom = failFrom;
    TheRules.failSize = failSize;
    // Both store hooks go through these rules, the text pool's through BufferFails so that its
    // sizes are recorded.
    TextBufferAllocationFails = BufferFails;
    BigArrayAllocationFails = Fails;
}

}  // namespace

AllocationWatch::AllocationWatch(size_t failFrom) { Start(failFrom, SIZE_MAX); }

AllocationWatch AllocationWatch::FailingFromSize(size_t bytes) {
    AllocationWatch watch;
    // Set after construction, so any request of bytes or more fails.
    TheRules.failSize = bytes;
    return watch;
}

// Only the watch moved into stops the rules; the emptied one returns from Stop at once.
AllocationWatch::AllocationWatch(AllocationWatch&& other) noexcept : m_active(other.m_active) {
    other.m_active = false;
}

AllocationWatch::~AllocationWatch() { Stop(); }

// The counts stay readable after Stop; only the failing and the hooks end.
void AllocationWatch::Stop() {
    if (!m_active) return;
    m_active = false;
    TheRules.active = false;
    TextBufferAllocationFails = nullptr;
    BigArrayAllocationFails = nullptr;
}

size_t AllocationWatch::Allocations() const { return TheRules.allocations; }
size_t AllocationWatch::Failures() const { return TheRules.failures; }
size_t AllocationWatch::BufferCount() const { return TheRules.bufferCount; }
size_t AllocationWatch::BufferSize(size_t i) const { return TheRules.bufferSizes[i]; }

// Every form that does not take an alignment; the aligned ones stay the library's, and no store
// container uses them.
void* operator new(size_t size) {
    if (Fails(size)) throw std::bad_alloc();
    // A size of 0 asks malloc for one byte, so that a null result means only that memory ran out.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (Fails(size)) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept { return ::operator new(size, nothrow); }
// Every delete frees with free, matching the malloc of the forms above.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
