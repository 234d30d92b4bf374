// The "Search Results" page and its window classes.
#include "results_page.h"

#include <algorithm>
#include <cmath>

#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "data_text.h"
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

// The page's texts that keep the default font (the note, the grids' cells and labels) are, with
// the default font of Windows, as small as the other texts of the page: 8 points. GTK's default
// font is larger, and would cut the note off and crowd the grids.
wxFont DefaultSizedFont(wxFontWeight weight = wxFONTWEIGHT_NORMAL) { return DetailFont(weight, false); }

// A text given its font after creation was measured before GTK styled it with that font, in GTK's
// default font, which is larger; the library keeps that measure. GTK styles a window only once it
// hangs in the frame's window tree: then the windows are measured again.
void MeasureAgain(wxWindow* window) {
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren()) MeasureAgain(child);
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white), as the web's
// accessibility guidelines measure it; 4.5 is their least for text.
double RelativeLuminance(const wxColour& colour) {
    const auto linear = [](unsigned char channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) + 0.0722 * linear(colour.Blue());
}

double Contrast(const wxColour& a, const wxColour& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The theme's selection colours, the background darkened (under light text) or lightened (under
// dark text) as little as it takes for the text to stand out.
void ReadableSelectionColours(wxColour& background, wxColour& text) {
    background = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const bool lightText = RelativeLuminance(text) >= RelativeLuminance(background);
    for (int step = 0; step < 100 && Contrast(background, text) < MinimumSelectionContrast; ++step) {
        const auto move = [lightText](unsigned char c) {
            return static_cast<unsigned char>(lightText ? c * 0.95 : c + (255 - c) * 0.05 + 0.5);
        };
        background = wxColour(move(background.Red()), move(background.Green()), move(background.Blue()));
    }
    if (Contrast(background, text) < MinimumSelectionContrast) background = lightText ? *wxBLACK : *wxWHITE;
}

// Draws a selected cell in the grid's selection colours whether or not the grid has the focus,
// and of any cell no more than it shows (data texts may hold any number of lines).
// Without the focus the library would draw it on the theme's button shadow (a light grey) and
// keep the selection's text colour (white): about 1.7 to 1.
class SelectedCellRenderer : public GridTextRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override {
        if (!isSelected) {
            GridTextRenderer::Draw(grid, attr, dc, rect, row, col, false);
            return;
        }
        wxGridCellAttr* selected = attr.Clone();
        selected->SetBackgroundColour(grid.GetSelectionBackground());
        selected->SetTextColour(grid.GetSelectionForeground());
        GridTextRenderer::Draw(grid, *selected, dc, rect, row, col, false);
        selected->DecRef();
    }

    wxGridCellRenderer* Clone() const override { return new SelectedCellRenderer; }
};

void UseReadableSelection(wxGrid* grid) {
    wxColour background;
    wxColour text;
    ReadableSelectionColours(background, text);
    grid->SetSelectionBackground(background);
    grid->SetSelectionForeground(text);
    grid->RegisterDataType(wxGRID_VALUE_STRING, new SelectedCellRenderer, new wxGridCellTextEditor);
}

void UseDefaultSizedFont(wxGrid* grid) {
    grid->SetFont(DefaultSizedFont());
    grid->GetGridWindow()->SetFont(DefaultSizedFont());
    grid->SetDefaultCellFont(DefaultSizedFont());
    grid->SetLabelFont(DefaultSizedFont(wxFONTWEIGHT_BOLD));
    // The row height that the grid works out from its font when it is created, for this font.
    grid->SetDefaultRowSize(grid->GetGridWindow()->GetCharHeight() + 8, true);
}
// The window cannot be resized, so the detail values have their room from the start. A name or a
// detail may be any text: room for the longest short form at the font's average width. A location
// type is one of the store's: room for the widest of their short forms.
void MakeRoomForShortForms(TruncatedLabel* name, TruncatedLabel* detail, TruncatedLabel* type) {
    for (TruncatedLabel* label : {name, detail})
        label->SetMinSize(wxSize(static_cast<int>(LongestShortForm) * label->GetCharWidth(), -1));
    int widestType = 0;
    for (int32_t i = 0; i < LocationTypeTable.count; ++i) {
        const wxString shown = ShortFormOf(FromData(LocationTypeTable.entries[i].name));
        widestType = std::max(widestType, type->GetTextExtent(shown).x);
    }
    type->SetMinSize(wxSize(widestType, -1));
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
    // This library moves the grid cursor to the first visible row when a column label is clicked,
    // which would select that row and show its location; a label click changes nothing here.
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [](wxGridEvent&) {});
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
    upperSizer->Add(m_locationGrid, 1, wxEXPAND, 0);
    UseDefaultSizedFont(m_locationGrid);
    UseReadableSelection(m_locationGrid);

    m_resultsSizer = new wxBoxSizer(wxVERTICAL);
    m_countBar = new ClickOnLocationPanel(m_resultsPage, CountBarId, wxDefaultPosition, wxSize(525, 19), 0);
    // The vertical-centre flag means nothing in a vertical box sizer and the library rejects it.
    m_resultsSizer->Add(m_countBar, 0, wxALL, 7);
    m_resultsSizer->Add(m_splitter, 1, wxEXPAND, 0);

    m_splitter->Initialize(m_topPane);

    m_bottomPane = new GridPane(m_splitter);
    m_bottomPaneSizer = new wxBoxSizer(wxVERTICAL);
    m_bottomPane->SetSizer(m_bottomPaneSizer);
    m_bottomPane->SetAutoLayout(true);

    auto* lowerFrame = new wxPanel(m_bottomPane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER, "panel");
    m_providerGrid = new ProviderGrid(m_bottomPane, this, wxDefaultPosition, wxDefaultSize);
    // The grid scrolls its own columns: its room in the pane is the size it was created with, not
    // the width of all its columns, which would widen the pane's layout beyond the pane and cut
    // off the detail frame above it.
    m_providerGrid->SetMinSize(m_providerGrid->GetSize());
    UseDefaultSizedFont(m_providerGrid);
    UseReadableSelection(m_providerGrid);
    m_bottomPaneSizer->Add(lowerFrame, 1, wxEXPAND | wxALL, 5);
    m_bottomPaneSizer->Add(m_providerGrid, 1, wxEXPAND | wxALL, 5);

    auto* lowerSizer = new wxBoxSizer(wxHORIZONTAL);
    lowerFrame->SetSizer(lowerSizer);
    lowerFrame->SetAutoLayout(true);

    const wxFont captionFont = DetailFont(wxFONTWEIGHT_NORMAL, false);
    const wxFont valueFont = DetailFont(wxFONTWEIGHT_BOLD, false);
    const wxFont linkFont = DetailFont(wxFONTWEIGHT_BOLD, true);

    // Each detail panel is as wide as its texts need (below); the right one's texts are known, and
    // the left one, which shows the location's own texts, takes whatever room is left.
    auto makePanel = [&](int proportion) {
        auto* panel = new wxPanel(lowerFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
        lowerSizer->Add(panel, proportion, wxEXPAND | wxALL, 5);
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

    wxPanel* left = makePanel(1);
    m_nameCaption = caption(left, NameCaptionId, "Location:");
    m_nameLabel = value(left, NameLabelId);
    m_detailCaption = caption(left, DetailCaptionId, "Add. Detail:");
    m_detailLabel = value(left, DetailLabelId);
    m_certifiedCaption = caption(left, CertifiedCaptionId, "Tarnix Certified:");
    m_certifiedLabel = value(left, CertifiedLabelId);

    wxPanel* right = makePanel(0);
    m_typeCaption = caption(right, wxID_ANY, "Location Type:");
    m_typeLabel = value(right, wxID_ANY);
    MakeRoomForShortForms(m_nameLabel, m_detailLabel, m_typeLabel);
    m_mapLink =
        new LinkLabel(right, wxID_ANY, wxGetTranslation("Map of Location"), wxDefaultPosition, wxDefaultSize, 0);
    m_mapLink->SetFont(linkFont);
    m_mapLink->SetForegroundColour(wxColour(0, 0, 160));
    m_mapLink->Show(false);
    right->GetSizer()->Add(m_mapLink, 1, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);
    m_internetNote = new wxStaticText(right, wxID_ANY, wxGetTranslation("(Internet connection required)"),
                                      wxDefaultPosition, wxDefaultSize, 0, "message");
    m_internetNote->SetFont(DefaultSizedFont());
    m_internetNote->Show(false);
    right->GetSizer()->Add(m_internetNote, 1, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 5);

    m_splitter->SplitHorizontally(m_topPane, m_bottomPane, ResultsSplitter::FixedSashPosition);
    m_splitter->SetMinimumPaneSize(100);

    m_resultsPage->SetSizer(m_resultsSizer);
    m_resultsPage->SetAutoLayout(true);

    m_notebook->InsertPage(1, m_resultsPage, wxGetTranslation("Search Results"), false, -1);
    MeasureAgain(m_resultsPage);
}
