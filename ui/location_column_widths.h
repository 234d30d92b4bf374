// The widths of the location grid's columns: auto-sized over the result set from bounds kept per location.
#pragma once

#include <cstddef>

class Corvana;

// Auto-sizes columns 0 to 3 of the location grid over the current result set as
// wxGrid::AutoSizeColumn(col, true) would, without measuring every row.
void AutoSizeLocationColumns(Corvana& panel);

// Works out some of the width bounds of every location's grid texts, about `work` locations' worth
// (consumed from work); true once all are worked out for the current locations and the grid's font.
bool PrepareLocationColumnWidths(Corvana& panel, size_t& work);
