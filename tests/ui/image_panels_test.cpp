// The header and brand pictures: present, missing and invalid files, and what gets painted.
#include "image_panels.h"

#include <functional>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "main_frame.h"
#include "read_screen.h"
#include "search_panel.h"
#include "ui_fixture.h"
#include "window_ids.h"

namespace {

using ImagePanelsTest = UiTest;

// Reads back from the screen what the window painted, with a margin above it: without a window
// manager the toolkit's idea of the window's screen position can be a few pixels off.
constexpr int Margin = 8;
wxImage Grab(wxWindow* window) {
    return ReadShown(window, wxRect(wxPoint(0, -Margin), window->GetClientSize() + wxSize(0, Margin)));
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
    // As high as the panel; wider than any window opens (see below).
    EXPECT_EQ(HeaderBitmap->GetHeight(), 53);
    EXPECT_GT(HeaderBitmap->GetWidth(), Panel()->FindWindow(HeaderPanelId)->GetSize().x);
    ASSERT_NE(BrandBitmap, nullptr);
    EXPECT_TRUE(BrandBitmap->IsOk());
    EXPECT_EQ(BrandBitmap->GetWidth(), 234);
    EXPECT_EQ(BrandBitmap->GetHeight(), 333);
    // The brand picture has transparent pixels, drawn through its mask.
    EXPECT_NE(BrandBitmap->GetMask(), nullptr);
    // Changing the files afterwards changes nothing shown.
    const wxBitmap* header = HeaderBitmap.get();
    Remove("header.xpm");
    Panel()->FindWindow(HeaderPanelId)->Refresh();
    Flush();
    EXPECT_EQ(HeaderBitmap.get(), header);
}

TEST_F(ImagePanelsTest, InvalidPicturesLeaveBlankPanels) {
    WriteFile("header.xpm", "this is not a picture");
    WriteFile("empower.xpm", "/* XPM */ nonsense");
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(HeaderBitmap.get(), nullptr);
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

// The header is as wide as the window, which opens wider or narrower with the data (the counts
// row, the widest location type): the picture reaches the panel's right edge, with no strip of the
// panel's white after it.
TEST_F(ImagePanelsTest, HeaderReachesTheRightEdgeAtTheOpeningWidth) {
    // The widest announced count, a six-digit location count and a location type of 30 wide
    // letters, which the results page makes room for, widen the window.
    std::string wide = "-2147483648|Jan|\r\n";
    for (int i = 0; i < 100000; ++i) wide += "L" + std::to_string(i) + "|P|3|1|S||301|40|1|1|m|7||s|1|2|\r\n";
    const struct {
        const char* name;
        std::string hotspots;
        std::string types;
    } cases[] = {
        {"the fixture's data", DefaultHotspots, "2|types|\r\n3|Cafe|\r\n4|Hotel|\r\n"},
        {"the widest counts and type", wide, "2|types|\r\n3|Cafe|\r\n4|" + std::string(30, 'W') + "|\r\n"},
    };
    std::vector<int> widths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteHotspots(c.hotspots);
        WriteFile("location_types.txt", c.types);
        ASSERT_TRUE(StartUp());
        Flush();
        wxWindow* header = Panel()->FindWindow(HeaderPanelId);
        ASSERT_EQ(header->GetSize().x, TheMainFrame->GetClientSize().x);
        widths.push_back(header->GetSize().x);
        // The rightmost columns of the header, across the band (the picture's mark and name are at
        // its left): painted in the band's colours, not white.
        const auto rightEdge = [&] {
            const wxSize size = header->GetClientSize();
            return ReadShown(header, wxRect(wxPoint(size.x - 4, 10), wxSize(4, 30)));
        };
        wxImage edge;
        for (int i = 0; i < 50; ++i) {
            header->Refresh();
            header->Update();
            while (gtk_events_pending()) gtk_main_iteration();
            edge = rightEdge();
            if (edge.IsOk() && edge.GetRed(0, 0) != 255) break;
            wxMilliSleep(20);
        }
        ASSERT_TRUE(edge.IsOk());
        int white = 0;
        for (int y = 0; y < edge.GetHeight(); ++y)
            for (int x = 0; x < edge.GetWidth(); ++x)
                white += edge.GetRed(x, y) == 255 && edge.GetGreen(x, y) == 255 && edge.GetBlue(x, y) == 255;
        EXPECT_EQ(white, 0) << "white pixels at the right of a " << header->GetSize().x << " pixel header";
    }
    EXPECT_GT(widths[1], widths[0]) << "the data did not widen the window";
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
