// Auto-sizing a grid column over many rows as wxGrid::AutoSizeColumn would, without measuring every cell.
#pragma once

#include <functional>
#include <string_view>

#include <wx/grid.h>

// The bytes of one cell's text (Latin-1, one character per byte), before a fixed suffix.
using CellBytes = std::function<std::string_view(int row)>;
// A cell's width bound (see TextWidthBound), when the caller keeps them at hand.
using CellBound = std::function<float(int row)>;

// Upper bounds of text widths in a grid's cell font: the summed advances of the characters plus
// WidthBoundSlack, and the suffix's advances; of a line, only its shown part (ShownPart) counts.
class TextWidthBound {
public:
    TextWidthBound(wxGrid* grid, const wxString& suffix = {});
    float operator()(std::string_view bytes) const;

private:
    const double* m_advances;
    double m_suffixWidth = 0;
    size_t m_suffixLength = 0;
};

// Sets column col of grid to the width, and minimal width, that AutoSizeColumn(col, true) gives
// for cells whose texts are bytesOf(row) followed by suffix, rows 0 to rows - 1, each line cut to
// the MostShownCharacters that a cell shows of it (the cut changes nothing for shorter lines).
//
// Each text gets an upper bound on its width: the summed advances of its characters in the cell
// font plus WidthBoundSlack. Distinct texts are measured in order of falling bound until no bound
// left exceeds the widest measured text; the result is then AutoSizeColumn's exactly. When more
// than a few dozen texts tie near the top, the next unmeasured bound is taken instead: the column
// is then never narrower than its widest text and at most the slack (a few pixels) wider.
// boundOf, when given, must answer TextWidthBound(grid, suffix) of the row's bytes.
void AutoSizeTextColumn(wxGrid* grid, int col, int rows, const CellBytes& bytesOf, const wxString& suffix = {},
                        const CellBound& boundOf = {});

// The bound used above: the summed advances of the bytes plus this slack covers what shaping
// (kerning, rounding of the total) can add.
double WidthBoundSlack(size_t length);

// Takes the room that auto-sizing `rows` rows needs, so the first auto-size need not; about
// `work` rows' worth a call (consumed from work); true once it is taken.
bool PrepareAutoSize(size_t rows, size_t& work);

// Measures up to `characters` more of the advances that the bounds take from the grid's cell font,
// which the first bound would otherwise measure all at once; true once all are measured.
bool MeasureCellFont(wxGrid* grid, int characters);
