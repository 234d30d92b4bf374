// The "Search Results" page and its window classes.
#include "results_page.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "grid_text_renderer.h"
#include "labels.h"
#include "search_panel.h"
#include "window_ids.h"

namespace {
wxFont DetailFont(wxFontWeight weight, bool underlined) {
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight, underlined, wxEmptyString,
                  wxFONTENCODING_DEFAULT);
}

const wxColour White(255, 255, 255);

// Data texts may hold any number of lines; the grids draw of each cell no more than it shows.
void UseGridTextRenderer(wxGrid* grid) {
    grid->RegisterDataType(wxGRID_VALUE_STRING, new GridTextRenderer, new wxGridCellTextEditor);
}
}  // namespace

wxIMPLEMENT_CLASS(ClickOnLocationPanel, wxPanel);

ClickOnLocationPanel::ClickOnLocationPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                           long style) {
    Create(parent, id, pos, size, style);
}

ClickOnLocationPanel::~ClickOnLocationPanel() = default;

bool ClickOnLocationPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    wxPanel::Create(parent, id, pos, size, style, "panel");
    SetFont(DetailFont(wxFONTWEIGHT_BOLD, false));
    SetBackgroundColour(White);
    m_message = new wxStaticText(this, wxID_ANY, " ", wxDefaultPosition, wxDefaultSize, 0, "message");
    return true;
}

ResultsSplitter::ResultsSplitter(wxWindow* parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "splitter") {
    Bind(wxEVT_SIZE, &ResultsSplitter::OnResize, this);
}

bool ResultsSplitter::OnSashPositionChange(int) { return false; }

void ResultsSplitter::OnResize(wxSizeEvent& event) {
    // A window manager may resize the page several times while it maps the frame; the library
    // would keep the sash where the first of those sizes allowed it.
    if (IsSplit()) SetSashPosition(FixedSashPosition, false);
    event.Skip();
}

GridPane::GridPane(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL, "panel") {}

wxBEGIN_EVENT_TABLE(LocationGrid, wxGrid)
    EVT_GRID_SELECT_CELL(LocationGrid::OnSelectCell)
wxEND_EVENT_TABLE()

LocationGrid::LocationGrid(wxWindow* parent, Corvana* panel, const wxPoint& pos, const wxSize& size)
    : wxGrid(parent, wxID_ANY, pos, size, wxWANTS_CHARS, "panel"), m_panel(panel) {
    SetRowLabelSize(0);
}

ProviderGrid::ProviderGrid(wxWindow* parent, Corvana* panel, const wxPoint& pos, const wxSize& size)
    : wxGrid(parent, wxID_ANY, pos, size, wxWANTS_CHARS, "panel"), m_panel(panel) {
    SetRowLabelSize(0);
}

void Corvana::BuildResultsPage() {
    m_resultsPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel");
    m_resultsPage->SetBackgroundColour(White);

    m_splitter = new ResultsSplitter(m_resultsPage);

    m_topPane = new GridPane(m_splitter);
    m_topPaneSizer = new wxBoxSizer(wxHORIZONTAL);
    m_topPane->SetSizer(m_topPaneSizer);
    m_topPane->SetAutoLayout(true);

    auto* upperFrame = new wxPanel(m_topPane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER, "panel");
    m_topPaneSizer->Add(upperFrame, 1, wxEXPAND | wxALL, 5);
    auto* upperSizer = new wxBoxSizer(wxHORIZONTAL);
    upperFrame->SetSizer(upperSizer);
    upperFrame->SetAutoLayout(true);

    m_locationGrid = new LocationGrid(upperFrame, this, wxPoint(10, 10), wxSize(300, 100));
    UseGridTextRenderer(m_locationGrid);
    upperSizer->Add(m_locationGrid, 1, wxEXPAND, 0);

    m_resultsSizer = new wxBoxSizer(wxVERTICAL);
    m_countBar = new ClickOnLocationPanel(m_resultsPage, CountBarId, wxDefaultPosition, wxSize(525, 19), 0);
    // The vertical-centre flag means nothing in a vertical box sizer and the library rejects it.
    m_resultsSizer->Add(m_countBar, 0, wxALL, 7);
    // A sizer of this library asks a splitter for the full sizes of both panes; the page must not
    // widen the notebook beyond the search page, so the splitter asks for no room of its own.
    m_splitter->SetMinSize(wxSize(20, 20));
    m_resultsSizer->Add(m_splitter, 1, wxEXPAND, 0);

    m_splitter->Initialize(m_topPane);

    m_bottomPane = new GridPane(m_splitter);
    m_bottomPaneSizer = new wxBoxSizer(wxVERTICAL);
    m_bottomPane->SetSizer(m_bottomPaneSizer);
    m_bottomPane->SetAutoLayout(true);

    auto* lowerFrame = new wxPanel(m_bottomPane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER, "panel");
    m_providerGrid = new ProviderGrid(m_bottomPane, this, wxDefaultPosition, wxDefaultSize);
    UseGridTextRenderer(m_providerGrid);
    m_bottomPaneSizer->Add(lowerFrame, 1, wxEXPAND | wxALL, 5);
    m_bottomPaneSizer->Add(m_providerGrid, 1, wxEXPAND | wxALL, 5);

    auto* lowerSizer = new wxBoxSizer(wxHORIZONTAL);
    lowerFrame->SetSizer(lowerSizer);
    lowerFrame->SetAutoLayout(true);

    const wxFont captionFont = DetailFont(wxFONTWEIGHT_NORMAL, false);
    const wxFont valueFont = DetailFont(wxFONTWEIGHT_BOLD, false);
    const wxFont linkFont = DetailFont(wxFONTWEIGHT_BOLD, true);

    auto makePanel = [&]() {
        auto* panel = new wxPanel(lowerFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
        lowerSizer->Add(panel, 1, wxEXPAND | wxALL, 5);
        auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
        panel->SetSizer(grid);
        panel->SetAutoLayout(true);
        return panel;
    };
    auto caption = [&](wxWindow* parent, wxWindowID id, const char* text) {
        auto* label =
            new wxStaticText(parent, id, wxGetTranslation(text), wxDefaultPosition, wxDefaultSize, 0, "message");
        label->SetFont(captionFont);
        parent->GetSizer()->Add(label, 1, wxALL, 5);
        return label;
    };
    auto value = [&](wxWindow* parent, wxWindowID id) {
        auto* label = new TruncatedLabel(parent, id, " ", wxDefaultPosition, wxDefaultSize, 0);
        label->SetFont(valueFont);
        label->ApplyShortText(label);
        parent->GetSizer()->Add(label, 1, wxALL, 5);
        return label;
    };

    wxPanel* left = makePanel();
    m_nameCaption = caption(left, NameCaptionId, "Location:");
    m_nameLabel = value(left, NameLabelId);
    m_detailCaption = caption(left, DetailCaptionId, "Add. Detail:");
    m_detailLabel = value(left, DetailLabelId);
    m_certifiedCaption = caption(left, CertifiedCaptionId, "Tarnix Certified:");
    m_certifiedLabel = value(left, CertifiedLabelId);

    wxPanel* right = makePanel();
    m_typeCaption = caption(right, wxID_ANY, "Location Type:");
    m_typeLabel = value(right, wxID_ANY);
    m_mapLink =
        new LinkLabel(right, wxID_ANY, wxGetTranslation("Map of Location"), wxDefaultPosition, wxDefaultSize, 0);
    m_mapLink->SetFont(linkFont);
    m_mapLink->SetForegroundColour(wxColour(0, 0, 160));
    m_mapLink->Show(false);
    right->GetSizer()->Add(m_mapLink, 1, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);
    m_internetNote = new wxStaticText(right, wxID_ANY, wxGetTranslation("(Internet connection required)"),
                                      wxDefaultPosition, wxDefaultSize, 0, "message");
    m_internetNote->Show(false);
    right->GetSizer()->Add(m_internetNote, 1, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);

    m_splitter->SplitHorizontally(m_topPane, m_bottomPane, ResultsSplitter::FixedSashPosition);
    m_splitter->SetMinimumPaneSize(100);

    m_resultsPage->SetSizer(m_resultsSizer);
    m_resultsPage->SetAutoLayout(true);

    m_notebook->InsertPage(1, m_resultsPage, wxGetTranslation("Search Results"), false, -1);
}
