// Cells and labels of the location and provider grids, read from the store and the main panel.
#include "grid_tables.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "data_text.h"
#include "grid_text_renderer.h"
#include "main_frame.h"
#include "search_panel.h"
#include "tables.h"

namespace {
// A name index lookup that leaves the index as it is; an unknown id reads as the empty text.
Text NameOf(const TextHash<Text>& index, Text id) {
    const Text* name = index.Find(id);
    return name == nullptr ? EmptyText : *name;
}

// Any row outside 0 to count-1 yields null, which LocationCell turns into an empty cell, so a grid
// asking for a row the result set no longer has reads nothing past its end.
const LocationRecord* ResultAt(int row) {
    if (row < 0 || row >= SearchResults.count) return nullptr;
    return SearchResults.records[row];
}

// With no main frame or panel this counts as filter mode, so the location table then reports four
// columns.
bool FilterMode() {
    const Corvana* panel = TheMainFrame == nullptr ? nullptr : TheMainFrame->GetMainPanel();
    return panel == nullptr || panel->m_filterMode;
}

// A cell's text: a data text, then a fixed text (a translated word or unit).
struct CellParts {
    // The defaults let a cell be written as {} (empty), {data} (data text only) or {{}, fixed}
    // (fixed text only).
    CellParts(std::string_view dataText = {}, const wxString& fixedText = {}) : data(dataText), fixed(fixedText) {}

    std::string_view data;
    wxString fixed;

    wxString Whole() const { return FromData(data) + fixed; }
};

// An unselected location ("-1") or provider rows that are not current give an empty cell, under
// the same condition that makes GetNumberRows report zero rows.
CellParts ProviderCell(const Corvana* panel, int row, int col) {
    if (panel->m_selectedLocationId == "-1" || !panel->ProviderRowsCurrent()) return {};
    if (row < 0 || row >= static_cast<int>(panel->m_providerRows.size())) return {};
    const ProviderRow& provider = panel->m_providerRows[row];
    switch (col) {
        case 0: return {NameOf(ProviderNameHash, provider[RowProviderId])};
        case 1: return {provider[RowSsid]};
        // The connection code "2" shows as 802.11b and any other code as 802.11g; likewise payment
        // "1" shows as Pay and anything else as Free.
        case 2:
            return {
                {},
                wxGetTranslation(std::strcmp(provider[RowConnection], "2") == 0 ? "802.11b Wi-Fi" : "802.11g Wi-Fi")};
        case 3: return {{}, wxGetTranslation(std::strcmp(provider[RowPayment], "1") == 0 ? "Pay" : "Free")};
        case 4: return {provider[RowPricing]};
        default: return {};
    }
}

CellParts LocationCell(int row, int col) {
    const LocationRecord* record = ResultAt(row);
    if (record == nullptr) return {};
    if (FilterMode()) {
        switch (col) {
            case 0: return {record->name};
            case 1: return {record->address};
            case 2: return {NameOf(CityNameHash, record->cityId)};
            case 3: return {record->postalCode};
            default: return {};
        }
    }
    // In radius mode the distance takes column 1 and shifts address, city and postal code one
    // column right; it is the indexed data text followed by the translated " miles".
    switch (col) {
        case 0: return {record->name};
        case 1: return {NameOf(LocationDistanceHash, record->id), wxGetTranslation(" miles")};
        case 2: return {record->address};
        case 3: return {NameOf(CityNameHash, record->cityId)};
        case 4: return {record->postalCode};
        default: return {};
    }
}
}  // namespace

wxString ShownCellText(wxGrid& grid, int row, int col, size_t lines, size_t columns, bool& whole) {
    CellParts parts;
    wxGridTableBase* table = grid.GetTable();
    // The table's type decides how the cell is built; other tables convert the whole GetCellValue
    // text before cutting it.
    if (auto* providers = dynamic_cast<ProviderGridTable*>(table)) {
        parts = ProviderCell(providers->m_panel, row, col);
    } else if (dynamic_cast<LocationGridTable*>(table) != nullptr) {
        parts = LocationCell(row, col);
    } else {
        const wxString value = grid.GetCellValue(row, col);
        const wxString shown = VisibleCellText(value, lines, columns);
        whole = shown.length() == value.length();
        return shown;
    }
    // Only what can show of the data text is converted: the first lines, each to one character
    // past the columns so that the cut still shows, and one line more to tell that there are more.
    std::string start;
    for (size_t line = 0, from = 0; line <= lines && from <= parts.data.size(); ++line) {
        const size_t end = std::min(parts.data.find('\n', from), parts.data.size());
        if (line > 0) start += '\n';
        start.append(parts.data, from, std::min(end - from, columns + 1));
        from = end + 1;
    }
    // Each kept piece and newline copies the data byte for byte, so equal sizes mean nothing was
    // cut. The fixed text follows the data's end and is added only then.
    const bool allData = start.size() == parts.data.size();
    const wxString text = FromData(start) + (allData ? parts.fixed : wxString());
    const wxString shown = VisibleCellText(text, lines, columns);
    // The text counts as whole only when no data was dropped here and VisibleCellText cut nothing
    // more.
    whole = allData && shown.length() == text.length();
    return shown;
}

// The grid learns only the change in counts. For example, cached 10 rows against 4 now sends one
// ROWS_DELETED message for 6 rows. The cached counts are updated even when no view is attached.
void SyncTableView(wxGridTableBase* table, int& cachedRows, int& cachedCols) {
    const int rows = table->GetNumberRows();
    const int cols = table->GetNumberCols();
    wxGrid* view = table->GetView();
    if (view != nullptr) {
        if (rows > cachedRows) {
            wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_ROWS_INSERTED, 0, rows - cachedRows);
            view->ProcessTableMessage(msg);
        } else if (rows < cachedRows) {
            wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, cachedRows - rows);
            view->ProcessTableMessage(msg);
        }
        if (cols > cachedCols) {
            wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_COLS_INSERTED, 0, cols - cachedCols);
            view->ProcessTableMessage(msg);
        } else if (cols < cachedCols) {
            wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, cachedCols - cols);
            view->ProcessTableMessage(msg);
        }
    }
    cachedRows = rows;
    cachedCols = cols;
}

ProviderGridTable::ProviderGridTable(Corvana* panel) : m_panel(panel) {}

ProviderGridTable::~ProviderGridTable() = default;

int ProviderGridTable::GetNumberRows() {
    // The condition matches ProviderCell's, so the grid is never told of rows whose cells would
    // read as empty.
    if (m_panel->m_selectedLocationId == "-1" || !m_panel->ProviderRowsCurrent()) return 0;
    return static_cast<int>(m_panel->m_providerRows.size());
}

// Five columns, matching ProviderCell's cases 0 to 4 and the five labels.
int ProviderGridTable::GetNumberCols() { return 5; }

bool ProviderGridTable::IsEmptyCell(int, int) { return false; }

wxString ProviderGridTable::GetValue(int row, int col) { return ProviderCell(m_panel, row, col).Whole(); }

// Edits are dropped: every cell is worked out from the panel's provider rows when asked.
void ProviderGridTable::SetValue(int, int, const wxString&) {}

wxString ProviderGridTable::GetColLabelValue(int col) {
    static const char* const labels[] = {"Provider", "SSID", "Connection", "Payment", "Pricing"};
    if (col < 0 || col >= 5) return wxEmptyString;
    return wxGetTranslation(labels[col]);
}

void ProviderGridTable::SyncView() { SyncTableView(this, m_cachedRows, m_cachedCols); }

LocationGridTable::LocationGridTable() = default;

LocationGridTable::~LocationGridTable() = default;

int LocationGridTable::GetNumberRows() { return SearchResults.count; }

// The count follows the search mode, so after the mode changes SyncView has to report the added or
// removed column to the grid.
int LocationGridTable::GetNumberCols() { return FilterMode() ? 4 : 5; }

bool LocationGridTable::IsEmptyCell(int, int) { return false; }

wxString LocationGridTable::GetValue(int row, int col) { return LocationCell(row, col).Whole(); }

void LocationGridTable::SetValue(int, int, const wxString&) {}

wxString LocationGridTable::GetColLabelValue(int col) {
    static const char* const filterLabels[] = {"Location", "Address", "City", "Postal Code"};
    static const char* const radiusLabels[] = {"Location", "Distance", "Address", "City", "Postal Code"};
    // Each mode bounds the column by its own label list, and an out-of-range column gets an empty
    // label.
    if (FilterMode()) return col >= 0 && col < 4 ? wxGetTranslation(filterLabels[col]) : wxString();
    return col >= 0 && col < 5 ? wxGetTranslation(radiusLabels[col]) : wxString();
}

void LocationGridTable::SyncView() { SyncTableView(this, m_cachedRows, m_cachedCols); }
