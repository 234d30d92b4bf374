// Auto-sizing a grid column over many rows as wxGrid::AutoSizeColumn would, without measuring every cell.
#pragma once

#include <functional>
#include <string_view>

#include <wx/grid.h>

// The bytes of one cell's text (Latin-1, one character per byte), before a fixed suffix.
using CellBytes = std::function<std::string_view(int row)>;

// Sets column col of grid to the width, and minimal width, that AutoSizeColumn(col, true) gives
// for cells whose texts are bytesOf(row) followed by suffix, rows 0 to rows - 1.
//
// Each text gets an upper bound on its width from per-character advances of the cell font; texts
// are measured in order of decreasing bound until the next bound cannot beat the widest measured
// text, so the widest text is always among those measured.
void AutoSizeTextColumn(wxGrid* grid, int col, int rows, const CellBytes& bytesOf, const wxString& suffix = {});

// The bound used above: the summed advances of the bytes plus this slack covers what shaping
// (kerning, rounding of the total) can add.
double WidthBoundSlack(size_t length);
