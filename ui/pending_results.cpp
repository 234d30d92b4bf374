// TEMPORARY placeholders so the program links until the results page and the searches land;
// none of this is the real behaviour. The results-page work replaces this file.
#include <wx/notebook.h>

#include "search_panel.h"

void Corvana::BuildResultsPage() {
    m_resultsPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel");
    m_notebook->InsertPage(1, m_resultsPage, _("Search Results"), false, -1);
}

void Corvana::OnFindLocations(wxCommandEvent&) {}
void Corvana::RunFilterSearch() {}
void Corvana::ApplyFilter(int, const char*) {}
void Corvana::RunRadiusSearch(const wxString&) {}
void Corvana::ShowLocationDetails(int) {}
void Corvana::ShowFirstResult() {}
