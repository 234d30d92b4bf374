// The buffers whose bytes the stored texts point into; they live until the end of the run.
#pragma once

#include <cstddef>

// Takes ownership of a buffer allocated with new char[].
void KeepInTextPool(char* buffer);
// Only for tests and tools that load the store again: every stored text dies with it.
void ReleaseTextPool();
