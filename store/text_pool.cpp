// Ownership of the loaded file buffers that the stored texts point into.
#include "text_pool.h"

#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<char[]>>& Buffers() {
    static std::vector<std::unique_ptr<char[]>> buffers;
    return buffers;
}
}  // namespace

void KeepInTextPool(char* buffer) { Buffers().emplace_back(buffer); }

void ReleaseTextPool() { Buffers().clear(); }
