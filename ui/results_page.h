// The windows that exist only on the "Search Results" page: count bar, splitter, panes and the two grids.
#pragma once

#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>

class Corvana;
class wxStaticText;

// The least contrast between the text and the background of the grids' selected cells.
inline constexpr double MinimumSelectionContrast = 4.5;

// The result-count bar: one bold text at its top left corner.
class ClickOnLocationPanel : public wxPanel {
public:
    ClickOnLocationPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~ClickOnLocationPanel() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    wxStaticText* m_message = nullptr;

private:
    wxDECLARE_CLASS(ClickOnLocationPanel);
};

// A splitter whose sash stays where the page puts it: it refuses every move.
class ResultsSplitter : public wxSplitterWindow {
public:
    explicit ResultsSplitter(wxWindow* parent);

    bool OnSashPositionChange(int newSashPosition) override;

    // The sash position that the page asks for; it is asked for again whenever the splitter's
    // size changes, so that no resize at start-up can leave the sash elsewhere.
    static constexpr int FixedSashPosition = 200;

private:
    void OnResize(wxSizeEvent& event);
};

// One pane of the splitter; it carries a sizer and never scrolls.
class GridPane : public wxScrolledWindow {
public:
    explicit GridPane(wxWindow* parent);
};

// The grid of result locations; selecting a cell shows that row's location.
class LocationGrid : public wxGrid {
public:
    LocationGrid(wxWindow* parent, Corvana* panel, const wxPoint& pos, const wxSize& size);

    void OnSelectCell(wxGridEvent& event);

    Corvana* m_panel;

private:
    wxDECLARE_EVENT_TABLE();
};

// The grid of the selected location's providers.
class ProviderGrid : public wxGrid {
public:
    ProviderGrid(wxWindow* parent, Corvana* panel, const wxPoint& pos, const wxSize& size);

    Corvana* m_panel;
};
