// What sorting reads once from all locations, held by one object that owns it and drops it when
// told that the locations changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "result_set.h"
#include "tables.h"

// The order a numeric sort left SearchResults in: per position, the record's index in
// AllLocations and its key, packed as ((key - low) << 32 | index), so that the extraction that
// follows reads the keys from here instead of from texts scattered through memory.
struct SortedKeys {
    BigVector<uint64_t> packed;
    size_t count = 0;
    int64_t low = 0;
    SearchKey key = KeyName;
    bool valid = false;
};

// The ranks of names and postal codes in case-insensitive order (equal texts share a rank) and the
// numbers of the six numeric keys, each indexed by position in AllLocations; the scratch arrays of
// the sorts; and what the last numeric sort left. Everything is read on first need, or ahead of
// need in small steps.
class SortKeyCache {
public:
    // Work for a step that has no bound: whatever is left is finished at full speed.
    static constexpr size_t Unlimited = SIZE_MAX;

    SortKeyCache();
    ~SortKeyCache();
    SortKeyCache(const SortKeyCache&) = delete;
    SortKeyCache& operator=(const SortKeyCache&) = delete;

    // Drops everything read from the locations and the last sort; the scratch arrays stay. Takes
    // no memory, so that the loads can call it also when memory has run out.
    void Forget() noexcept;

    // The complete ranks of KeyName or KeyPostalCode, or numbers of a numeric key, read first
    // when they are not yet.
    const BigVector<uint32_t>& Ranks(SearchKey key);
    const BigVector<int64_t>& Numbers(SearchKey key);

    // Prepares some of everything, handling about `work` records; true once all is prepared.
    bool PrepareStep(size_t work);
    bool Prepared() const;

    // A scratch array of at least count elements, kept from sort to sort.
    int64_t* KeyScratch(size_t count);
    uint64_t* PackedScratch(size_t count);
    uint64_t* SpareScratch(size_t count);
    // Takes over the packed scratch array (which then gets the last sort's old one) as the order
    // the last sort left; `data` tells which of the packed and spare arrays holds it.
    void KeepSortedKeys(const uint64_t* data, size_t count, int64_t low, SearchKey key);
    const SortedKeys& LastSort() const { return m_lastSort; }
    void ForgetLastSort() { m_lastSort.valid = false; }

private:
    class TextRanking;
    class NumberReading;

    // Drops everything when the locations were replaced without Forget: never read past them.
    void CheckLocationCount();

    std::unique_ptr<TextRanking> m_names;
    std::unique_ptr<TextRanking> m_postalCodes;
    std::unique_ptr<NumberReading> m_numbers[KeyLocationType + 1];
    size_t m_locationCount = 0;

    BigVector<int64_t> m_keys;
    BigVector<uint64_t> m_packed;
    BigVector<uint64_t> m_spare;
    SortedKeys m_lastSort;
};

// The one cache of the process's sorts.
extern SortKeyCache TheSortKeys;
