// The lookup tables: a count word, a header word, then a fixed number of words per entry.
#include "lookup_loaders.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "raw_file.h"
#include "tables.h"
#include "word_reader.h"

namespace {

// The number at the start of a word, as wxString::ToLong reads it in base 10: a word that does
// not start with a number gives 0, and so does a negative one.
long ReadCountWord(const char* word) {
    const char* p = word;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = std::min<long>(value * 10 + (*p - '0'), INT32_MAX);
    }
    return negative ? 0 : value;
}

// Reads one table; fill stores the entry from the words read for it. Running out of memory ends
// the table where it happened, keeping the entries stored before.
template <class Entry, size_t Words, class Fill>
void LoadTable(const char* fileName, LookupTable<Entry>& table, Fill fill) {
    NextStoreGeneration();
    table.header = EmptyText;
    table.entries.clear();
    try {
        const FileBytes file = ReadWholeFile(fileName);
        WordReader reader(file.data, file.length, '|');

        const long announced = ReadCountWord(reader.ReadWord());
        table.header = reader.ReadWord();
        // Every entry takes at least two bytes of the file: room beyond that could never be filled.
        const size_t room = std::min<size_t>(static_cast<size_t>(announced), file.length / 2 + 1);
        table.entries.reserve(room);

        while (!reader.Eof() && table.entries.size() < static_cast<size_t>(announced)) {
            const char* words[Words];
            words[0] = reader.ReadWord();
            if (*words[0] == '\0' && reader.Eof()) break;
            for (size_t i = 1; i < Words; ++i) words[i] = reader.ReadWord();
            table.entries.push_back(fill(words));
        }
    } catch (const std::bad_alloc&) {
        platform::ReportOutOfMemory(fileName);
    }
    table.count = static_cast<int32_t>(table.entries.size());
}

}  // namespace

void LoadProviders() {
    LoadTable<ProviderEntry, 2>("providers.txt", ProviderTable, [](const char** w) {
        return ProviderEntry{w[0], w[1]};
    });
}

void LoadLocationTypes() {
    LoadTable<LocationTypeEntry, 2>("location_types.txt", LocationTypeTable, [](const char** w) {
        return LocationTypeEntry{w[0], w[1]};
    });
}

void LoadCountries() {
    LoadTable<CountryEntry, 2>("countries.txt", CountryTable, [](const char** w) { return CountryEntry{w[0], w[1]}; });
}

void LoadCities() {
    LoadTable<CityEntry, 4>("cities.txt", CityTable, [](const char** w) { return CityEntry{w[0], w[1], w[2], w[3]}; });
}

void LoadStates() {
    LoadTable<StateEntry, 3>("states.txt", StateTable, [](const char** w) { return StateEntry{w[0], w[1], w[2]}; });
}
