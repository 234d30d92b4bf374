// The buffers whose bytes the stored texts point into; they live until the end of the run.
#pragma once

#include <cstddef>

// A buffer for a whole data file; null when memory runs out. Large buffers ask for huge pages,
// since first-touch page faults otherwise cost more than reading and parsing the file.
char* AllocateTextBuffer(size_t size);
void FreeTextBuffer(char* buffer);

// Lets tests run out of memory on purpose: a buffer allocation for which it returns true fails.
// The program never sets it.
extern bool (*TextBufferAllocationFails)(size_t size);

// Takes ownership of a buffer from AllocateTextBuffer.
void KeepInTextPool(char* buffer);
// Only for tests and tools that load the store again: every stored text dies with it.
void ReleaseTextPool();
