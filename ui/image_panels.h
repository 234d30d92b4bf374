// The two picture panels: the header across the top and the brand picture of the search page.
#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/panel.h>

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
extern std::unique_ptr<wxBitmap> HeaderBitmap;
extern std::unique_ptr<wxBitmap> BrandBitmap;
