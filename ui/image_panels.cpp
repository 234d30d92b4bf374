// The header and brand picture panels, each decoding its picture once and painting it at 0, 0.
#include "image_panels.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/palette.h>

std::unique_ptr<wxBitmap> HeaderBitmap;
std::unique_ptr<wxBitmap> BrandBitmap;

namespace {
std::unique_ptr<wxBitmap> LoadPicture(const char* fileName) {
    wxImage image;
    image.LoadFile(fileName, wxBITMAP_TYPE_ANY, -1);
    // An empty image gives an invalid bitmap (asked of the library directly, it would assert).
    return image.IsOk() ? std::make_unique<wxBitmap>(image, -1) : std::make_unique<wxBitmap>();
}
}  // namespace

wxIMPLEMENT_CLASS(HeaderPanel, wxPanel);

wxBEGIN_EVENT_TABLE(HeaderPanel, wxPanel)
    EVT_PAINT(HeaderPanel::OnPaint)
wxEND_EVENT_TABLE()

HeaderPanel::HeaderPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

bool HeaderPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    wxPanel::Create(parent, id, pos, size, style, "panel");
    HeaderBitmap = LoadPicture("header.xpm");
    if (HeaderBitmap != nullptr && !HeaderBitmap->IsOk()) HeaderBitmap.reset();
    return true;
}

void HeaderPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (HeaderBitmap == nullptr || !HeaderBitmap->IsOk()) return;
    wxMemoryDC memory;
#if wxUSE_PALETTE
    if (const wxPalette* palette = HeaderBitmap->GetPalette(); palette != nullptr && palette->IsOk()) {
        memory.SetPalette(*palette);
        dc.SetPalette(*palette);
    }
#endif
    memory.SelectObject(*HeaderBitmap);
    dc.Blit(0, 0, HeaderBitmap->GetWidth(), HeaderBitmap->GetHeight(), &memory, 0, 0, wxCOPY, false);
    memory.SelectObject(wxNullBitmap);
}

wxIMPLEMENT_CLASS(EmpowersGraphic, wxPanel);

wxBEGIN_EVENT_TABLE(EmpowersGraphic, wxPanel)
    EVT_PAINT(EmpowersGraphic::OnPaint)
wxEND_EVENT_TABLE()

EmpowersGraphic::EmpowersGraphic(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

bool EmpowersGraphic::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    wxPanel::Create(parent, id, pos, size, style, "panel");
    BrandBitmap = LoadPicture("empower.xpm");
    return true;
}

void EmpowersGraphic::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // The library draws nothing for a bitmap that is not valid; asking it to would assert here.
    if (BrandBitmap != nullptr && BrandBitmap->IsOk()) dc.DrawBitmap(*BrandBitmap, 0, 0, true);
}
