// Filling of the id-to-name indexes from the lookup tables.
#include "name_indexes.h"

#include <algorithm>

#include "tables.h"

namespace {

template <class Entry>
void Fill(TextHash<Text>& index, const LookupTable<Entry>& table) {
    index.AssignEach(
        static_cast<size_t>(std::max(table.count, 0)), [&](size_t i) { return TextRef(table.entries[i].id); },
        [&](size_t i) { return table.entries[i].name; });
}

}  // namespace

void FillNameIndexes() {
    // The order in which the panel meets the tables when it fills its choices.
    Fill(ProviderNameHash, ProviderTable);
    Fill(StateNameHash, StateTable);
    Fill(CityNameHash, CityTable);
    Fill(LocationTypeNameHash, LocationTypeTable);
}
