// The text cells of the result grids.
#include "grid_text_renderer.h"

#include <algorithm>

#include <wx/dc.h>

#include "data_text.h"
#include "grid_tables.h"

wxString VisibleCellText(const wxString& text, size_t lines, size_t columns) {
    wxString visible;
    size_t start = 0;
    for (size_t line = 0; line < lines && start <= text.length(); ++line) {
        const size_t end = std::min(text.find('\n', start), text.length());
        if (line > 0) visible += '\n';
        visible.append(text, start, std::min(end - start, columns));
        start = end + 1;
    }
    return visible;
}

void GridTextRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rectCell, int row, int col,
                            bool isSelected) {
    int hAlign = wxALIGN_LEFT, vAlign = wxALIGN_TOP;
    attr.GetAlignment(&hAlign, &vAlign);
    wxRect rect = rectCell;
    rect.Inflate(-1);
    dc.SetFont(attr.GetFont());
    // The library draws and measures every line of a text, each in full, at every paint. A cell
    // shows no more lines than its height holds and, as no glyph is narrower than a pixel, no more
    // characters of a line than its width, nor more than the column was sized for.
    const int lineHeight = std::max(1, dc.GetCharHeight());
    const size_t lines = static_cast<size_t>(std::max(0, rect.height) / lineHeight + 2);
    const size_t columns = std::min(static_cast<size_t>(std::max(0, rect.width) + 2), MostShownCharacters);
    bool whole = true;
    const wxString visible = ShownCellText(grid, row, col, lines, columns, whole);
    // Other alignments place a text by its whole size; only the grids' own, top left, can be cut.
    if (whole || hAlign != wxALIGN_LEFT || vAlign != wxALIGN_TOP) {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rectCell, row, col, isSelected);
        return;
    }

    wxGridCellRenderer::Draw(grid, attr, dc, rectCell, row, col, isSelected);
    // As the library does for a text wider than the last column, which may overflow by a pixel.
    if (attr.CanOverflow() && col == grid.GetNumberCols() - 1) {
        wxCoord width = 0, height = 0;
        dc.GetMultiLineTextExtent(visible, &width, &height);
        if (width > rectCell.width) rect.width++;
    }
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    grid.DrawTextRectangle(dc, visible, rect, attr);
}
