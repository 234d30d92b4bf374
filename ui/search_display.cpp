// The window side of a search run: its progress dialog, the location table and the outcome shown.
#include "search_display.h"

#include <wx/msgdlg.h>

#include "data_text.h"
#include "grid_tables.h"
#include "labels.h"
#include "location_column_widths.h"
#include "progress_dialog.h"
#include "results_page.h"
#include "search_panel.h"

int SearchDisplay::s_running = 0;
int SearchDisplay::s_ended = 0;

namespace {
// The location grid shows the result set as it now stands, its columns sized for it.
void ShowLocationRows(Corvana& panel) {
    panel.m_locationTable->SyncView();
    AutoSizeLocationColumns(panel);
    panel.m_locationGrid->ForceRefresh();
}

void ShowInformation(wxWindow* parent, const char* message) {
    wxMessageDialog dialog(parent, wxGetTranslation(message), wxGetTranslation("Information Message"), wxOK,
                           wxPoint(200, 200));
    dialog.ShowModal();
}

// No result to show: no location selected, blank details, no count.
void ClearDetails(Corvana& panel) {
    panel.m_selectedLocationId = "-1";
    if (panel.m_providerTable != nullptr) {
        panel.m_providerTable->SyncView();
        panel.m_providerGrid->ForceRefresh();
    }
    for (TruncatedLabel* label : {panel.m_nameLabel, panel.m_detailLabel, panel.m_typeLabel, panel.m_certifiedLabel})
        label->SetLabel(" ");
    panel.m_mapLink->Show(false);
    panel.m_internetNote->Show(false);
    panel.m_countBar->m_message->SetLabel(" ");
}

// The search broke off with an empty result set: the grid shows it, then the message says why.
void ShowOutOfMemory(Corvana& panel) {
    if (panel.m_locationTable != nullptr) {
        panel.m_locationTable->SyncView();
        panel.m_locationGrid->ForceRefresh();
    }
    ClearDetails(panel);
    ShowInformation(panel.m_frame, "There is not enough memory to complete the search.");
}
}  // namespace

SearchDisplay::SearchDisplay(Corvana& panel) : m_panel(panel) { ++s_running; }

SearchDisplay::~SearchDisplay() {
    CloseDialog();
    --s_running;
    ++s_ended;
}

void SearchDisplay::CloseDialog() {
    if (m_panel.m_progressDialog == nullptr) return;
    m_panel.m_progressDialog->Destroy();
    m_panel.m_progressDialog = nullptr;
}

// The grid gets its table when the first search starts showing results: at the start of a
// radius search, or once a filter search has reset the result set to every location.
void SearchDisplay::SearchStarted(SearchMode mode) {
    m_panel.m_filterMode = mode == SearchMode::Filter;
    m_panel.m_progress = 0;
    // Disabled before the dialog exists, so that its own disabling, undone when it hides at
    // its maximum, finds the frame disabled already and leaves it so until the search ends.
    if (!m_disabler) m_disabler = std::make_unique<wxWindowDisabler>();
    const SearchMessage message =
        mode == SearchMode::Filter ? SearchMessage::GatheringResults : SearchMessage::GatheringRadiusResults;
    m_panel.m_progressDialog =
        new ProgressDialog(wxGetTranslation("Ardenlo"), wxGetTranslation(SearchMessageText(message)), Maximum,
                           m_panel.m_frame, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    if (mode == SearchMode::Radius) CreateLocationTable();
}

void SearchDisplay::ResultsReset() { CreateLocationTable(); }

void SearchDisplay::Progress(int value, SearchMessage message) {
    m_panel.m_progress = value;
    const wxString text = wxGetTranslation(SearchMessageText(message));
    wxProgressDialog* dialog = m_panel.m_progressDialog;
    // Past the maximum the dialog has hidden itself; it takes no further values.
    if (dialog != nullptr && value <= Maximum) dialog->Update(value, text);
}

void SearchDisplay::StepDone() { m_panel.m_locationTable->SyncView(); }

void SearchDisplay::SearchEnded(SearchMode mode) {
    if (mode == SearchMode::Filter) ShowLocationRows(m_panel);
    CloseDialog();
}

void SearchDisplay::CreateLocationTable() {
    if (!m_panel.m_needLocationTable) return;
    auto table = std::make_unique<LocationGridTable>();
    table->SyncView();
    m_panel.m_locationGrid->SetTable(table.get(), true, wxGrid::wxGridSelectCells);
    m_panel.m_locationTable = table.release();
    // Attached once, whatever happens to the rest of this search.
    m_panel.m_needLocationTable = false;
    AutoSizeLocationColumns(m_panel);
    m_panel.m_locationGrid->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
}

void SearchDisplay::ShowOutcome(const SearchOutcome& outcome) {
    CloseDialog();
    switch (outcome.mode) {
        case SearchMode::CountryRequired:
            ShowInformation(m_panel.m_frame, "Country must be selected for search.");
            return;
        case SearchMode::OutOfMemory: ShowOutOfMemory(m_panel); return;
        case SearchMode::Filter:
            if (!outcome.found) {
                ClearDetails(m_panel);
                ShowInformation(m_panel.m_frame, "No records found.");
                return;
            }
            break;
        case SearchMode::Radius: ShowLocationRows(m_panel); break;
    }
    m_panel.m_locationGrid->EnableEditing(false);
    m_panel.m_locationGrid->SelectRow(0, false);
    m_panel.m_countBar->m_message->SetLabel(FromData(ResultCountLine(outcome)));
    m_panel.ShowFirstResult();
}
