// Ownership of the loaded file buffers that the stored texts point into.
#include "text_pool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr size_t HugePage = 2 * 1024 * 1024;

struct FreeBuffer {
    void operator()(char* buffer) const { std::free(buffer); }
};

std::vector<std::unique_ptr<char, FreeBuffer>>& Buffers() {
    static std::vector<std::unique_ptr<char, FreeBuffer>> buffers;
    return buffers;
}

}  // namespace

bool (*TextBufferAllocationFails)(size_t size) = nullptr;

char* AllocateTextBuffer(size_t size) {
    if (TextBufferAllocationFails != nullptr && TextBufferAllocationFails(size)) return nullptr;
    if (size < 4 * HugePage) return static_cast<char*>(std::malloc(size));
    const size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
    void* buffer = std::aligned_alloc(HugePage, rounded);
    if (buffer != nullptr) ::madvise(buffer, rounded, MADV_HUGEPAGE);
    return static_cast<char*>(buffer);
}

void FreeTextBuffer(char* buffer) { std::free(buffer); }

void KeepInTextPool(char* buffer) { Buffers().emplace_back(buffer); }

void ReleaseTextPool() { Buffers().clear(); }
