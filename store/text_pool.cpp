// The text space: a range of address space reserved at its first use (under an address-space limit,
// as it fills, growing in place), committed as it fills and never moved, so that texts keep their
// addresses and their offsets for the whole run.
#include "text_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "big_allocator.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARDENLO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ARDENLO_ASAN 1
#endif
#if defined(ARDENLO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace text_space {
namespace {
const char StaticEmpty[1] = {'\0'};
}
const char* base = StaticEmpty;
size_t size = 1;
uint32_t liveFrom = 1;

void ReadDeadText(uint32_t offset) {
    std::fprintf(stderr,
                 "Error:  a text reference (offset %u) was read after the text pool that held its text was released.\n",
                 offset);
    std::abort();
}
}  // namespace text_space

namespace {

constexpr size_t HugePage = size_t{2} << 20;
constexpr size_t FullSize = size_t{1} << 32;
static_assert(FullSize - 1 == UINT32_MAX, "every offset of the space fits in 32 bits");
constexpr size_t SmallestSpace = size_t{4} << 20;
#if defined(ARDENLO_ASAN)
// A poisoned gap after every allocation, so that reading past a text's buffer is caught as it
// would be past a buffer from malloc.
constexpr size_t Redzone = 32;
void Poison(const char* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(const char* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
constexpr size_t Redzone = 0;
void Poison(const char*, size_t) {}
void Unpoison(const char*, size_t) {}
#endif

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

struct Buffer {
    size_t start;
    size_t end;
    size_t usedBefore;  // where the space was filled to before the buffer
};

struct Space {
    char* base = nullptr;     // null until reserved
    size_t reserved = 0;      // address range held from base on
    bool grows = false;       // reserved as the texts need it rather than all at once
    size_t limit = FullSize;  // lowered only by SetTextSpaceLimitForTesting
    size_t used = 1;          // byte 0 is the empty text
    size_t committed = 0;     // readable and writable from base on
    std::vector<Buffer> buffers;
    std::vector<char*> outside;  // buffers from elsewhere handed to the pool
};

Space& TheSpace() {
    static Space space;
    return space;
}

// How far the space may reach: what is reserved, or for a space that grows, as far as its
// offsets reach.
size_t Capacity(const Space& space) { return std::min(space.grows ? FullSize : space.reserved, space.limit); }

constexpr int ReserveFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;

// Beyond what an allocation needs, a growing space takes this much more, so that the small texts
// that follow a load do not each cost a call.
constexpr size_t GrowthStep = 2 * HugePage;
// A growing space starts this far below the mappings that exist: the kernel puts later ones below
// those, from the top of the free range down, so the addresses above the space stay free for it
// to grow into.
constexpr size_t HeadRoom = 16 * FullSize;

// Maps bytes of reserved addresses exactly at address; false when anything is there already.
bool MapAt(char* address, size_t bytes) {
    void* range = ::mmap(address, bytes, PROT_NONE, ReserveFlags | MAP_FIXED_NOREPLACE, -1, 0);
    if (range == address) return true;
    // A kernel that does not know the flag takes the address as a mere hint.
    if (range != MAP_FAILED) ::munmap(range, bytes);
    return false;
}

// Reserved addresses on a huge-page boundary, with nothing of the mapping beyond its end; null when
// the system refuses.
char* MapAligned(size_t bytes, bool withHeadRoom) {
    if (withHeadRoom) {
        void* probe = ::mmap(nullptr, HugePage, PROT_NONE, ReserveFlags, -1, 0);
        if (probe != MAP_FAILED) {
            ::munmap(probe, HugePage);
            const uintptr_t below = reinterpret_cast<uintptr_t>(probe) / HugePage * HugePage;
            if (below > 2 * HeadRoom) {
                auto* address = reinterpret_cast<char*>(below - HeadRoom);
                if (MapAt(address, bytes)) return address;
            }
        }
    }
    void* range = ::mmap(nullptr, bytes + HugePage, PROT_NONE, ReserveFlags, -1, 0);
    if (range == MAP_FAILED) return nullptr;
    auto* start = static_cast<char*>(range);
    auto* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(start), HugePage));
    if (aligned > start) ::munmap(start, static_cast<size_t>(aligned - start));
    // Nothing of it behind the space, so that a growing space finds its next addresses free.
    const size_t after = static_cast<size_t>(start + HugePage - aligned);
    if (after > 0) ::munmap(aligned + bytes, after);
    return aligned;
}

bool Commit(Space& space, size_t end) {
    if (end <= space.committed) return true;
    const size_t target = std::min(RoundUp(end, HugePage), space.reserved);
    if (::mprotect(space.base + space.committed, target - space.committed, PROT_READ | PROT_WRITE) != 0) return false;
    Poison(space.base + space.committed, target - space.committed);
    space.committed = target;
    return true;
}

bool Reserve(Space& space) {
    if (space.base != nullptr) return true;
    // Without an address-space limit a reservation that nothing backs costs nothing, so the whole
    // reach of the offsets is taken at once. Under a limit every byte reserved is one that the
    // windows and the toolkit's threads can no longer map, so the space takes what its texts need
    // and grows with them.
    const bool grows = UnderAddressSpaceLimit();
    const size_t smallest = grows ? HugePage : SmallestSpace;
    for (size_t want = grows ? GrowthStep : FullSize; want >= smallest; want /= 2) {
        char* base = MapAligned(want, grows);
        if (base == nullptr) continue;
        space.base = base;
        space.reserved = want;
        space.grows = grows;
        if (!Commit(space, 1)) {
            ::munmap(base, want);
            space.base = nullptr;
            space.reserved = 0;
            return false;
        }
        Unpoison(space.base, 1);
        text_space::base = space.base;
        text_space::size = std::min(space.reserved, space.limit);
        return true;
    }
    return false;
}

// Makes the space reach end, taking the addresses right behind it; the texts keep their offsets.
bool Grow(Space& space, size_t end) {
    if (end <= space.reserved) return true;
    if (!space.grows || end > FullSize) return false;
    // With a step to spare if the limit allows it, else just what is needed.
    for (const size_t target : {std::min(RoundUp(end, HugePage) + GrowthStep, FullSize), RoundUp(end, HugePage)}) {
        const size_t more = target - space.reserved;
        if (!LeavesRoomUnderAddressLimit(more) || !MapAt(space.base + space.reserved, more)) continue;
        space.reserved = target;
        text_space::size = std::min(space.reserved, space.limit);
        return true;
    }
    return false;
}

enum class Outcome { Done, NoRoom, NoMemory };

// The offset where bytes at a multiple of align would start, and the end of the room for them.
struct Place {
    size_t start;
    size_t room;
};
Place PlaceFor(const Space& space, size_t align, size_t keepFree) {
    const size_t capacity = Capacity(space);
    return {RoundUp(space.used + Redzone, align), capacity > keepFree ? capacity - keepFree : 0};
}

// Room for bytes at an offset that is a multiple of align, leaving keepFree bytes at the end.
Outcome Allocate(size_t bytes, size_t align, size_t keepFree, char** memory) {
    Space& space = TheSpace();
    if (!Reserve(space)) return Outcome::NoMemory;
    const Place place = PlaceFor(space, align, keepFree);
    if (place.start > place.room || bytes > place.room - place.start) return Outcome::NoRoom;
    if (!Grow(space, place.start + bytes) || !Commit(space, place.start + bytes)) return Outcome::NoMemory;
    space.used = place.start + bytes;
    Unpoison(space.base + place.start, bytes);
    *memory = space.base + place.start;
    return Outcome::Done;
}

// Big buffers start on a huge page; they leave a little room for the texts that searches copy.
size_t BufferAlign(size_t bytes) { return bytes >= 4 * HugePage ? HugePage : 16; }
size_t KeptForTexts() { return std::min(Capacity(TheSpace()) / 16, size_t{16} << 20); }

}  // namespace

bool (*TextBufferAllocationFails)(size_t size) = nullptr;

char* AllocateTextBuffer(size_t bytes) {
    if (TextBufferAllocationFails != nullptr && TextBufferAllocationFails(bytes)) return nullptr;
    Space& space = TheSpace();
    const size_t usedBefore = space.used;
    char* buffer = nullptr;
    const Outcome outcome = Allocate(bytes, BufferAlign(bytes), KeptForTexts(), &buffer);
    if (outcome == Outcome::NoRoom) {
        std::fprintf(stderr, "Error:  %zu bytes of data do not fit in the %zu MiB that the program keeps for texts.\n",
                     bytes, Capacity(space) >> 20);
    }
    if (outcome != Outcome::Done) return nullptr;
    // Page faults dominate filling a big file's buffer; huge pages take them 2 MB at a time.
    if (BufferAlign(bytes) == HugePage) ::madvise(buffer, bytes / HugePage * HugePage, MADV_HUGEPAGE);
    const auto start = static_cast<size_t>(buffer - space.base);
    space.buffers.push_back({start, start + bytes, usedBefore});
    return buffer;
}

void FreeTextBuffer(char* buffer) {
    if (buffer == nullptr) return;
    Space& space = TheSpace();
    if (!InTextSpace(buffer)) {
        std::free(buffer);
        return;
    }
    const auto start = static_cast<size_t>(buffer - space.base);
    const auto found =
        std::find_if(space.buffers.begin(), space.buffers.end(), [start](const Buffer& b) { return b.start == start; });
    if (found == space.buffers.end()) return;
    const Buffer freed = *found;
    space.buffers.erase(found);
    Poison(buffer, freed.end - freed.start);
    if (freed.end == space.used) space.used = freed.usedBefore;
    // The whole pages inside the buffer go back to the system; their addresses stay reserved.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t first = RoundUp(freed.start, page);
    const size_t last = freed.end / page * page;
    if (first < last) ::madvise(space.base + first, last - first, MADV_DONTNEED);
}

void KeepInTextPool(char* buffer) {
    if (buffer != nullptr && !InTextSpace(buffer)) TheSpace().outside.push_back(buffer);
}

namespace {

// Kills every text of the pool. Checked builds go on storing behind the dead texts while the space
// has more than half of its room left, so that the offset of a reference tells whether its text
// is dead; only the dead texts' own bytes are given back then, since those before them were at
// their own release.
void Release(bool fromTheStart) {
    Space& space = TheSpace();
    for (char* buffer : space.outside) std::free(buffer);
    space.outside.clear();
    space.buffers.clear();
    if (space.base == nullptr) return;
    const size_t dead = TextChecks ? text_space::liveFrom : 1;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t first = dead / page * page;
    ::madvise(space.base + first, space.committed - first, MADV_DONTNEED);
    const size_t end = TextChecks ? space.used : space.committed;
    if (end > dead) Poison(space.base + dead, end - dead);
    if (TextChecks && !fromTheStart && space.used <= text_space::size / 2) {
        text_space::liveFrom = static_cast<uint32_t>(space.used);
    } else {
        space.used = 1;
        text_space::liveFrom = 1;
    }
}

}  // namespace

void ReleaseTextPool() { Release(false); }

Text StoreText(std::string_view text) {
    if (text.empty()) return text_space::base;
    const void* nul = std::memchr(text.data(), '\0', text.size());
    const size_t length =
        nul == nullptr ? text.size() : static_cast<size_t>(static_cast<const char*>(nul) - text.data());
    if (length == 0) return text_space::base;
    char* copy = nullptr;
    // Under the address sanitizer a copy starts on a granule of its shadow, after its redzone.
    if (Allocate(length + 1, Redzone > 0 ? 8 : 1, 0, &copy) != Outcome::Done) throw std::bad_alloc();
    std::memcpy(copy, text.data(), length);
    copy[length] = '\0';
    return copy;
}

size_t LargestTextBufferForTesting() {
    Space& space = TheSpace();
    if (!Reserve(space)) return 0;
    const Place place = PlaceFor(space, 16, KeptForTexts());
    return place.start < place.room ? std::min(place.room - place.start, 4 * HugePage - 1) : 0;
}

void SetTextSpaceLimitForTesting(size_t bytes) {
    Release(true);
    Space& space = TheSpace();
    space.limit = bytes == 0 ? FullSize : std::max(bytes, size_t{2});
    if (space.base != nullptr) text_space::size = std::min(space.reserved, space.limit);
}
