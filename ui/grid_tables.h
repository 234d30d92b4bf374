// The table models of the two result grids: every label and cell worked out from the store when asked.
#pragma once

#include <cstddef>

#include <wx/grid.h>

class Corvana;

// The providers of the selected location, five columns.
class ProviderGridTable : public wxGridTableBase {
public:
    explicit ProviderGridTable(Corvana* panel);
    ~ProviderGridTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetColLabelValue(int col) override;

    // Reports to the grid how many rows and columns appeared or went since the last call.
    void SyncView();

    int m_cachedRows = 0;
    int m_cachedCols = 0;
    Corvana* m_panel;
};

// The locations of the current result set: four columns after a filter search, five (with the
// distance) after a radius search.
class LocationGridTable : public wxGridTableBase {
public:
    LocationGridTable();
    ~LocationGridTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetColLabelValue(int col) override;

    void SyncView();

    int m_cachedRows = 0;
    int m_cachedCols = 0;
};

// The start of a cell's text that shows within `lines` lines of `columns` characters (as
// VisibleCellText), and whether that is all of it. The cells of the two tables above are built
// from the part of their data text that can show; other tables' cells come from GetCellValue.
wxString ShownCellText(wxGrid& grid, int row, int col, size_t lines, size_t columns, bool& whole);

// Sends the grid of table the messages that bring its counts from cachedRows/cachedCols to rows/cols.
void SyncTableView(wxGridTableBase* table, int& cachedRows, int& cachedCols);
