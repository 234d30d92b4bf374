// Cells and labels of the location and provider grids, read from the store and the main panel.
#include "grid_tables.h"

#include <cstring>

#include "data_text.h"
#include "main_frame.h"
#include "search_panel.h"
#include "tables.h"

namespace {
// A name index lookup that leaves the index as it is; an unknown id reads as the empty text.
Text NameOf(const TextHash<Text>& index, Text id) {
    const Text* name = index.Find(id);
    return name == nullptr ? EmptyText : *name;
}

const LocationRecord* ResultAt(int row) {
    if (row < 0 || row >= SearchResults.count) return nullptr;
    return SearchResults.records[row];
}

bool FilterMode() {
    const Corvana* panel = TheMainFrame == nullptr ? nullptr : TheMainFrame->GetMainPanel();
    return panel == nullptr || panel->m_filterMode;
}
}  // namespace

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
    if (m_panel->m_selectedLocationId == "-1" || !m_panel->ProviderRowsCurrent()) return 0;
    return static_cast<int>(m_panel->m_providerRows.size());
}

int ProviderGridTable::GetNumberCols() { return 5; }

bool ProviderGridTable::IsEmptyCell(int, int) { return false; }

wxString ProviderGridTable::GetValue(int row, int col) {
    if (m_panel->m_selectedLocationId == "-1" || !m_panel->ProviderRowsCurrent()) return wxEmptyString;
    if (row < 0 || row >= static_cast<int>(m_panel->m_providerRows.size())) return wxEmptyString;
    const ProviderRow& provider = m_panel->m_providerRows[row];
    switch (col) {
        case 0: return FromData(NameOf(ProviderNameHash, provider[RowProviderId]));
        case 1: return FromData(provider[RowSsid]);
        case 2:
            return wxGetTranslation(std::strcmp(provider[RowConnection], "2") == 0 ? "802.11b Wi-Fi" : "802.11g Wi-Fi");
        case 3: return wxGetTranslation(std::strcmp(provider[RowPayment], "1") == 0 ? "Pay" : "Free");
        case 4: return FromData(provider[RowPricing]);
        default: return wxEmptyString;
    }
}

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

int LocationGridTable::GetNumberCols() { return FilterMode() ? 4 : 5; }

bool LocationGridTable::IsEmptyCell(int, int) { return false; }

wxString LocationGridTable::GetValue(int row, int col) {
    const LocationRecord* record = ResultAt(row);
    if (record == nullptr) return wxEmptyString;
    if (FilterMode()) {
        switch (col) {
            case 0: return FromData(record->name);
            case 1: return FromData(record->address);
            case 2: return FromData(NameOf(CityNameHash, record->cityId));
            case 3: return FromData(record->postalCode);
            default: return wxEmptyString;
        }
    }
    switch (col) {
        case 0: return FromData(record->name);
        case 1: return FromData(NameOf(LocationDistanceHash, record->id)) + wxGetTranslation(" miles");
        case 2: return FromData(record->address);
        case 3: return FromData(NameOf(CityNameHash, record->cityId));
        case 4: return FromData(record->postalCode);
        default: return wxEmptyString;
    }
}

void LocationGridTable::SetValue(int, int, const wxString&) {}

wxString LocationGridTable::GetColLabelValue(int col) {
    static const char* const filterLabels[] = {"Location", "Address", "City", "Postal Code"};
    static const char* const radiusLabels[] = {"Location", "Distance", "Address", "City", "Postal Code"};
    if (FilterMode()) return col >= 0 && col < 4 ? wxGetTranslation(filterLabels[col]) : wxString();
    return col >= 0 && col < 5 ? wxGetTranslation(radiusLabels[col]) : wxString();
}

void LocationGridTable::SyncView() { SyncTableView(this, m_cachedRows, m_cachedCols); }
