// Filling of the id-to-name indexes from the lookup tables.
#include "name_indexes.h"

#include "tables.h"

namespace {

template <class Entry>
void Fill(TextHash<Text>& index, const LookupTable<Entry>& table) {
    for (int32_t i = 0; i < table.count; ++i) index.Assign(table.entries[i].id, table.entries[i].name);
}

}  // namespace

void FillNameIndexes() {
    // The order in which the panel meets the tables when it fills its choices.
    Fill(ProviderNameHash, ProviderTable);
    Fill(StateNameHash, StateTable);
    Fill(CityNameHash, CityTable);
    Fill(LocationTypeNameHash, LocationTypeTable);
}
