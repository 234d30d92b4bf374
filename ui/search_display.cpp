// The window side of a search run: its progress dialog, the location table and the outcome shown.
#include "search_display.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>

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

#ifdef __WXGTK__
// GTK sizes a message box to its message alone; a title bar that the window manager draws then
// cuts the title ("Information Mes"). The box is made as wide as its title in the title bars' bold
// type, with room for the window's icon and three buttons beside it, each about a line and a half wide.
gboolean WidenForTitle(GSignalInvocationHint*, guint, const GValue* values, gpointer title) {
    GObject* object = G_OBJECT(g_value_get_object(&values[0]));
    if (!GTK_IS_MESSAGE_DIALOG(object)) return TRUE;
    GtkWidget* dialog = GTK_WIDGET(object);
    const char* shown = gtk_window_get_title(GTK_WINDOW(dialog));
    if (shown == nullptr || g_strcmp0(shown, static_cast<const char*>(title)) != 0) return TRUE;
    PangoLayout* layout = gtk_widget_create_pango_layout(dialog, shown);
    PangoAttrList* bold = pango_attr_list_new();
    pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_layout_set_attributes(layout, bold);
    pango_attr_list_unref(bold);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    const int buttons = 4 * (height * 3 / 2);
    int current = 0;
    gtk_widget_get_size_request(dialog, &current, nullptr);
    gtk_widget_set_size_request(dialog, std::max(current, width + buttons), -1);
    return TRUE;
}
#endif

void ShowInformation(wxWindow* parent, const char* message) {
    const wxString caption = wxGetTranslation("Information Message");
    wxMessageDialog dialog(parent, wxGetTranslation(message), caption, wxOK, wxPoint(200, 200));
    // The library creates the GTK box inside ShowModal; it is widened when it is realized.
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    const wxScopedCharBuffer title = caption.utf8_str();
    const gulong hook = g_signal_add_emission_hook(realize, 0, WidenForTitle, const_cast<char*>(title.data()), nullptr);
    dialog.ShowModal();
    g_signal_remove_emission_hook(realize, hook);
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
    // The table could not be held: the search fell back to the filter search, which the user sees
    // next; the next radius search of that kind reads the table again.
    if (outcome.unreadTable) {
        ShowInformation(
            m_panel.m_frame,
            wxTRANSLATE("There is not enough memory to load the mapping data, so this search ignores the radius."));
    }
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
    // The line names the centre of a radius search as the data files hold it.
    m_panel.m_countBar->m_message->SetLabel(ShownFromData(ResultCountLine(outcome)));
    m_panel.ShowFirstResult();
}
