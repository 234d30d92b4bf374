// Checks of the loaded store against what the rule-by-rule readers expect; abort on a mismatch.
#pragma once

#include <cstddef>

#include "reference_readers.h"
#include "tables.h"

void CheckHotspots(const ExpectedHotspots& expected, size_t fileLength);
// Builds the location index and checks that every id leads to the last record bearing it.
void CheckLocationIndex();

template <class Entry>
void CheckLookupTable(const LookupTable<Entry>& table, const ExpectedTable& expected, size_t fileLength,
                      const char* name);

void CheckCentroids(const CentroidMap& map, const ExpectedCentroids& expected);
