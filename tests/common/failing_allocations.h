// Running out of memory on demand, for the tests of what a search does then. The test programs
// that link this replace the global operator new and, through the linker, the store's buffer
// allocation (AllocateTextBuffer), so both can be made to fail.
#pragma once

#include <cstddef>

// While one exists, allocations fail as it says: operator new throws std::bad_alloc, the store's
// buffer allocation returns null.
class FailingAllocations {
public:
    // Every allocation after the first `successes` fails, of either kind.
    static FailingAllocations After(size_t successes);
    // Every allocation of at least `bytes` bytes fails, of either kind; smaller ones succeed.
    static FailingAllocations From(size_t bytes);

    FailingAllocations(FailingAllocations&& other) noexcept;
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    ~FailingAllocations();

    // How many allocations failed so far.
    size_t Failures() const;

private:
    FailingAllocations() = default;
    bool m_active = true;
};
