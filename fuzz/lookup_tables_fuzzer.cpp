// Fuzz target: the five lookup table loaders, each reading the same bytes.
#include <unistd.h>

#include <string_view>

#include "fuzz_support.h"
#include "store_checks.h"
#include "store_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One-time setup: providers.txt is the only real file, and the four other table names link to
    // it.
    static const bool ready = [] {
        EnterScratchDirectory();
        // One write per input serves all five loaders.
        WriteScratchFile("providers.txt", "");
        for (const char* name : {"location_types.txt", "countries.txt", "cities.txt", "states.txt"}) {
            Require(::symlink("providers.txt", name) == 0, "linking a table file");
        }
        return true;
    }();
    (void)ready;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Truncating and rewriting the shared file gives every linked loader exactly this input.
    WriteScratchFile("providers.txt", bytes);

    // The previous input's tables are cleared first; the loaders then run in the order
    // LookupTableLoads lists them.
    ResetStore();
    for (const StartUpLoad& step : LookupTableLoads) step.load();

    // Providers, location types and countries take two words per entry, states three and cities
    // four; the two-word reading is built once for the three tables that share it.
    const ExpectedTable twoWords = ReadLookupByRule(bytes, 2);
    CheckLookupTable(ProviderTable, twoWords, size, "providers");
    CheckLookupTable(LocationTypeTable, twoWords, size, "location types");
    CheckLookupTable(CountryTable, twoWords, size, "countries");
    CheckLookupTable(StateTable, ReadLookupByRule(bytes, 3), size, "states");
    CheckLookupTable(CityTable, ReadLookupByRule(bytes, 4), size, "cities");
    return 0;
}
