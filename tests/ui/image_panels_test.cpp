// The header and brand pictures: present, missing and invalid files, and what gets painted.
#include "image_panels.h"

#include <functional>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "search_panel.h"
#include "ui_fixture.h"
#include "window_ids.h"

namespace {

using ImagePanelsTest = UiTest;

// Reads back from the screen what the window painted, with a margin above it: without a window
// manager the toolkit's idea of the window's screen position can be a few pixels off.
constexpr int Margin = 8;
wxImage Grab(wxWindow* window) {
    wxScreenDC source;
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize() + wxSize(0, Margin);
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, size.x, size.y, &source, origin.x, origin.y - Margin);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// No event loop runs in the tests: lets the toolkit map and draw the window and reads it back
// until ready says the picture has arrived (the X server draws on its own time), for at most 2 s.
wxImage Snapshot(wxWindow* window, const std::function<bool(const wxImage&)>& ready) {
    wxWindow* frame = wxGetTopLevelParent(window);
    wxImage shot;
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 0) {
            frame->Refresh();
            frame->Update();
        }
        while (gtk_events_pending()) gtk_main_iteration();
        shot = Grab(window);
        if (ready(shot)) break;
        wxMilliSleep(20);
    }
    return shot;
}

// The bounding box of the pixels of one exact colour.
wxRect BoxOf(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
    wxRect box;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) == r && image.GetGreen(x, y) == g && image.GetBlue(x, y) == b) {
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
            }
        }
    }
    return box;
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
    Panel()->FindWindow(HeaderPanelId)->Refresh();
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
    wxWindow* header = Panel()->FindWindow(HeaderPanelId);
    // Repeated paints draw nothing and fail nothing; the panels keep their size.
    for (int i = 0; i < 3; ++i) {
        for (wxWindow* w : {header, static_cast<wxWindow*>(Panel()->m_brandGraphic)}) {
            w->Refresh();
            w->Update();
        }
        while (gtk_events_pending()) gtk_main_iteration();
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
    EXPECT_EQ(Panel()->FindWindow(HeaderPanelId)->GetSize().y, 53);
}

TEST_F(ImagePanelsTest, HeaderPaintsOnlyItsOwnRectangle) {
    // A 4 x 2 red picture on the white header panel.
    WriteFile("header.xpm",
              "/* XPM */\nstatic const char *h[] = {\n\"4 2 1 1\",\n\"r c #FF0000\",\n\"rrrr\",\n\"rrrr\"};\n");
    ASSERT_TRUE(StartUp());
    Flush();
    const wxImage shot = Snapshot(Panel()->FindWindow(HeaderPanelId),
                                  [](const wxImage& image) { return !BoxOf(image, 255, 0, 0).IsEmpty(); });
    ASSERT_TRUE(shot.IsOk());
    const wxRect red = BoxOf(shot, 255, 0, 0);
    EXPECT_EQ(red.GetSize(), wxSize(4, 2));
    EXPECT_EQ(red.x, 0);
    EXPECT_LE(red.y, Margin + 2);
    // Right of and below the picture: the panel's white background.
    EXPECT_EQ(shot.GetGreen(red.GetRight() + 1, red.y), 255);
    EXPECT_EQ(shot.GetGreen(red.x, red.GetBottom() + 1), 255);
    EXPECT_EQ(shot.GetRed(red.x, red.GetBottom() + 1), 255);
}

TEST_F(ImagePanelsTest, BrandKeepsItsTransparentPixels) {
    WriteFile("empower.xpm",
              "/* XPM */\nstatic const char *b[] = {\n\"2 1 2 1\",\n\"g c #00FF00\",\n\". c None\",\n\"g.\"};\n");
    ASSERT_TRUE(StartUp());
    ASSERT_NE(BrandBitmap, nullptr);
    ASSERT_NE(BrandBitmap->GetMask(), nullptr) << "drawn through its mask, the background shows";
    const wxImage image = BrandBitmap->ConvertToImage();
    EXPECT_FALSE(image.IsTransparent(0, 0));
    EXPECT_TRUE(image.IsTransparent(1, 0));
}

}  // namespace
