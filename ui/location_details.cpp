// Showing one result location: the row selection handler and the detail display shared with the searches.
#include <cstring>

#include <wx/notebook.h>

#include "browser_launch.h"
#include "data_text.h"
#include "grid_tables.h"
#include "labels.h"
#include "results_page.h"
#include "search_display.h"
#include "search_panel.h"

namespace {
void ShowShortened(TruncatedLabel* label, const wxString& text) {
    // As SetLabelText, without copying a text that has no "&" to escape.
    if (text.find('&') == wxString::npos) {
        label->SetLabel(text);
    } else {
        label->SetLabelText(text);
    }
    label->ApplyShortText(label);
}
}  // namespace

void LocationGrid::OnSelectCell(wxGridEvent& event) {
    // The grid moves its cursor to the first cell by itself when rows appear during a search; that
    // is no choice of the user, and the search shows its first row itself.
    const int row = event.GetRow();
    if (event.Selecting() && !SearchRunning() && row >= 0 && row < SearchResults.count) {
        SelectRow(row, false);
        m_panel->ShowLocationDetails(row);
    }
    event.Skip(true);
}

void Corvana::ShowLocationDetails(int row) {
    const LocationRecord& record = *SearchResults.records[row];

    m_selectedLocationId = FromData(record.id);
    const LocationProviderMap::RowList rows = TheLocationProviderMap.Find(record.id);
    m_providerIter = rows;
    m_providerRows = rows.ToVector();
    m_providerGeneration = StoreGeneration();

    if (m_providerTable == nullptr) {
        m_providerTable = new ProviderGridTable(this);
        m_providerTable->SyncView();
        m_providerGrid->SetTable(m_providerTable, true, wxGrid::wxGridSelectCells);
        for (int col = 0; col < 5; ++col) m_providerGrid->SetColSize(col, 112);
        m_providerGrid->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    }
    m_providerTable->SyncView();
    // Cells selected among the rows of the location shown before belong to that location.
    m_providerGrid->ClearSelection();
    m_providerGrid->ForceRefresh();
    m_providerGrid->EnableEditing(false);

    ShowShortened(m_nameLabel, FromData(record.name));
    ShowShortened(m_detailLabel, FromData(record.detail));
    const Text* typeName = LocationTypeNameHash.Find(record.locationTypeId);
    ShowShortened(m_typeLabel, FromData(typeName == nullptr ? EmptyText : *typeName));
    ShowShortened(m_certifiedLabel, std::strcmp(record.certified, "1") == 0 ? "Yes" : "No");
    // The labels have new best sizes; let their rows take them.
    m_nameLabel->GetParent()->Layout();
    m_typeLabel->GetParent()->Layout();

    m_mapLink->m_fullText.clear();
    m_mapLink->m_fullText = MapSiteAddress() + FromData(record.mapPath);
}

bool Corvana::ProviderRowsCurrent() const {
    // Rows of an earlier store would read texts that its reset released, or another data set's.
    wxCHECK_MSG(m_providerRows.empty() || m_providerGeneration == StoreGeneration(), false,
                "provider rows kept across a reset or a new load of the store");
    return true;
}

void Corvana::ShowFirstResult() {
    // The grid keeps its scroll position from one result to the next; a new result shows from its
    // first row, which is the one selected and shown, and from its left edge.
    m_locationGrid->Scroll(0, 0);
    ShowLocationDetails(0);
    m_mapLink->Show(true);
    m_internetNote->SetLabel(wxGetTranslation("(Internet connection required)"));
    m_internetNote->Show(true);
    m_notebook->SetSelection(1);
}
