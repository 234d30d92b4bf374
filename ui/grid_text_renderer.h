// How the result grids draw their text cells: as the library does, with the cost of a cell bounded
// by what the cell can show, whatever the length of its text.
#pragma once

#include <cstddef>

#include <wx/grid.h>
#include <wx/string.h>

class GridTextRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new GridTextRenderer(*this); }
};

// The start of text that a top- and left-aligned cell shows: at most `lines` lines, each of at most
// `columns` characters. Holds the whole text when the text stays within both.
wxString VisibleCellText(const wxString& text, size_t lines, size_t columns);
