// The two picture panels: the header across the top and the brand picture of the search page.
#pragma once

#include <wx/panel.h>

class wxBitmap;

class HeaderPanel : public wxPanel {
public:
    HeaderPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    void OnPaint(wxPaintEvent& event);

private:
    wxDECLARE_CLASS(HeaderPanel);
    wxDECLARE_EVENT_TABLE();
};

class EmpowersGraphic : public wxPanel {
public:
    EmpowersGraphic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    void OnPaint(wxPaintEvent& event);

private:
    wxDECLARE_CLASS(EmpowersGraphic);
    wxDECLARE_EVENT_TABLE();
};

// Decoded once by the panels' Create and kept for the whole run. HeaderBitmap is null unless the
// header picture was valid; BrandBitmap is kept even when not valid.
extern wxBitmap* HeaderBitmap;
extern wxBitmap* BrandBitmap;
