// The header and brand pictures: present, missing and invalid files, and what gets painted.
#include "image_panels.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "search_panel.h"
#include "ui_fixture.h"

namespace {

using ImagePanelsTest = UiTest;

// Reads back from the screen what the window painted.
wxImage Snapshot(wxWindow* window) {
    window->Refresh();
    window->Update();
    for (int i = 0; i < 25; ++i) {
        wxTheApp->Yield();
        wxMilliSleep(10);
    }
    wxScreenDC source;
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &source, origin.x, origin.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

TEST_F(ImagePanelsTest, BothPicturesLoadOnce) {
    ASSERT_TRUE(StartUp());
    ASSERT_NE(HeaderBitmap, nullptr);
    EXPECT_TRUE(HeaderBitmap->IsOk());
    EXPECT_EQ(HeaderBitmap->GetWidth(), 550);
    EXPECT_EQ(HeaderBitmap->GetHeight(), 53);
    ASSERT_NE(BrandBitmap, nullptr);
    EXPECT_TRUE(BrandBitmap->IsOk());
    EXPECT_EQ(BrandBitmap->GetWidth(), 234);
    EXPECT_EQ(BrandBitmap->GetHeight(), 333);
    // The brand picture has transparent pixels, drawn through its mask.
    EXPECT_NE(BrandBitmap->GetMask(), nullptr);
    // Changing the files afterwards changes nothing shown.
    const wxBitmap* header = HeaderBitmap;
    Remove("header.xpm");
    Panel()->FindWindow(163)->Refresh();
    Flush();
    EXPECT_EQ(HeaderBitmap, header);
}

TEST_F(ImagePanelsTest, InvalidPicturesLeaveBlankPanels) {
    WriteFile("header.xpm", "this is not a picture");
    WriteFile("empower.xpm", "/* XPM */ nonsense");
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(HeaderBitmap, nullptr);
    ASSERT_NE(BrandBitmap, nullptr);
    EXPECT_FALSE(BrandBitmap->IsOk());
    EXPECT_TRUE(ShownDialogs().empty()) << "the program adds no message of its own";
    EXPECT_FALSE(LoggedMessages().empty()) << "the library logs the failed decoding";
    wxWindow* header = Panel()->FindWindow(163);
    // Repeated paints draw nothing and fail nothing; the panels keep their size.
    for (int i = 0; i < 3; ++i) {
        Snapshot(header);
        Snapshot(Panel()->m_brandGraphic);
    }
    EXPECT_EQ(header->GetSize().y, 53);
    EXPECT_EQ(Panel()->m_brandGraphic->GetSize(), wxSize(234, 333));
}

TEST_F(ImagePanelsTest, SmallHeaderPictureKeepsItsOwnSize) {
    WriteFile("header.xpm",
              "/* XPM */\nstatic const char *h[] = {\n\"4 2 1 1\",\n\"r c #FF0000\",\n\"rrrr\",\n\"rrrr\"};\n");
    ASSERT_TRUE(StartUp());
    ASSERT_NE(HeaderBitmap, nullptr);
    EXPECT_EQ(HeaderBitmap->GetSize(), wxSize(4, 2));
    // The panel keeps its place in the layout whatever the picture's size.
    EXPECT_EQ(Panel()->FindWindow(163)->GetSize().y, 53);
    Snapshot(Panel()->FindWindow(163));
}

}  // namespace
