// The search page: counts, tabs, controls, their look and the fixed gaps of the layout.
#include <algorithm>
#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "centroid_loaders.h"
#include "filter_choice.h"
#include "image_panels.h"
#include "main_frame.h"
#include "run_until.h"
#include "search_panel.h"
#include "ui_fixture.h"
#include "window_ids.h"

namespace {

using SearchPageTest = UiTest;

// Gives a choice's strings in their order, so a whole list can be compared in one expectation.
std::vector<wxString> Items(const wxChoice* choice) {
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
    return items;
}

// Each record is one pipe-separated line ending in CRLF; the first line carries the announced
// count.
TEST_F(SearchPageTest, CountsShowAnnouncedHotspotsLocationsAndCountries) {
    // 950 announced, 760 records in 700 distinct locations (every tenth has a second hotspot).
    std::string text = "950|December 2026|\r\n";
    for (int i = 0; i < 700; ++i) {
        const std::string record = "L" + std::to_string(i) + "|Place|3|1|Street||301|40|1|02131|m|7|p|ssid|1|2|\r\n";
        text += record;
        // Ids 0, 10, …, 590 are written twice: 60 duplicates, so 760 records, while the location
        // count must stay at the 700 distinct ids.
        if (i % 10 == 0 && i < 600) text += record;
    }
    WriteHotspots(text);
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_hotspotCountText->GetLabel(), "950");  // the announced count, not the records read
    EXPECT_EQ(p->m_locationCountText->GetLabel(), "700");
    EXPECT_EQ(p->m_countryCountText->GetLabel(), "3");
    EXPECT_EQ(p->m_hotspotCountCaption->GetLabel(), "Hotspots");
    EXPECT_EQ(p->m_locationCountCaption->GetLabel(), "Locations");
    EXPECT_EQ(p->m_countryCountCaption->GetLabel(), "Countries");
    // Laid out first so that the positions read below are the sizer's, not the creation positions.
    p->m_searchPage->Layout();
    // Left to right: number, caption, number, caption, number, caption.
    const std::vector<wxWindow*> row{p->m_hotspotCountText,     p->m_hotspotCountCaption, p->m_locationCountText,
                                     p->m_locationCountCaption, p->m_countryCountText,    p->m_countryCountCaption};
    // Each neighbour must lie strictly right of the one before it; the message gives the index of
    // the later one.
    for (size_t i = 1; i < row.size(); ++i) EXPECT_LT(row[i - 1]->GetPosition().x, row[i]->GetPosition().x) << i;
}

// A hotspot file with only its header line: a seven-digit announced count and no records, hence
// "0" locations.
TEST_F(SearchPageTest, LargeCountsHaveNoGroupingAndFollowTheirLabels) {
    WriteHotspots("1234567|Jan|\r\n");
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    EXPECT_EQ(p->m_hotspotCountText->GetLabel(), "1234567");
    EXPECT_EQ(p->m_locationCountText->GetLabel(), "0");
    // Sized to the label, not to the 40 pixels it was created with.
    EXPECT_EQ(p->m_hotspotCountText->GetEffectiveMinSize().x, p->m_hotspotCountText->GetBestSize().x);
    // "1234567" needs more width than "0", so a minimal size that follows the label comes out
    // larger.
    EXPECT_GT(p->m_hotspotCountText->GetEffectiveMinSize().x, p->m_locationCountText->GetEffectiveMinSize().x);
}

// Checks the titles of all four tabs; the second page is checked only by its title.
TEST_F(SearchPageTest, FourTabsInOrderAndNoneTranslatedAway) {
    ASSERT_TRUE(StartUp());
    wxNotebook* book = Panel()->m_notebook;
    ASSERT_EQ(book->GetPageCount(), 4u);
    EXPECT_EQ(book->GetPageText(0), "Find Hotspots");
    EXPECT_EQ(book->GetPageText(1), "Search Results");
    EXPECT_EQ(book->GetPageText(2), "Wi-Fi Setup");
    EXPECT_EQ(book->GetPageText(3), "Special Offers");
    EXPECT_EQ(book->GetPage(0), Panel()->m_searchPage);
    EXPECT_EQ(book->GetPage(2), Panel()->m_setupPage);
    EXPECT_EQ(book->GetPage(3), Panel()->m_offersPage);
    // Fixed ids and window names are compared as they stand.
    EXPECT_EQ(book->GetId(), 10001);
    EXPECT_EQ(book->GetName(), "notebook");
}

TEST_F(SearchPageTest, ControlsCarryTheirIdsNamesAndLabels) {
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    // A null label means that window's label is not checked.
    struct Expect {
        wxWindow* window;
        int id;
        const char* name;
        const char* label;
    };
    const Expect expected[] = {
        {p->m_searchPage, 10002, "panel", nullptr},
        {p->m_introLine1, wxID_STATIC, "message", "Use our search tools below to find the nearest"},
        {p->m_introLine2, wxID_STATIC, "message", "hotspots in your desired location."},
        {p->m_freeOnlyCheck, 10029, "check", "Search only free hotspots"},
        {p->m_countryCaption, wxID_STATIC, "message", "Country"},
        {p->m_countryChoice, 10005, "choice", nullptr},
        {p->m_stateCaption, wxID_STATIC, "message", "State / Province"},
        {p->m_stateChoice, 10004, "choice", nullptr},
        {p->m_cityCaption, wxID_STATIC, "message", "City"},
        {p->m_cityChoice, 10008, "choice", nullptr},
        {p->m_providerCaption, wxID_STATIC, "message", "Provider"},
        {p->m_providerChoice, 10010, "choice", nullptr},
        {p->m_locationTypeCaption, wxID_STATIC, "message", "Location Type"},
        {p->m_locationTypeChoice, 10019, "choice", nullptr},
        {p->m_postalCodeCaption, wxID_STATIC, "message", "Zip Code / Postal Code"},
        {p->m_postalCodeText, 10012, "text", nullptr},
        {p->m_radiusCaption, wxID_STATIC, "message", "Distance Radius (Miles)"},
        {p->m_radiusChoice, 10040, "choice", nullptr},
        {p->m_brandGraphic, 10006, "panel", nullptr},
        {p->m_setupPage, 10003, "panel", nullptr},
        {p->m_setupHtml, 10018, "htmlWindow", nullptr},
        {p->m_offersPage, 10030, "panel", nullptr},
        {p->m_offersHtml, 10031, "htmlWindow", nullptr},
        {p->FindWindow(FindButtonId), 10014, "button", "Find Locations"},
        {p->FindWindow(HeaderPanelId), 163, "panel", nullptr},
    };
    for (const Expect& e : expected) {
        // ASSERT stops at the first missing window, because the checks after it would dereference
        // null.
        ASSERT_NE(e.window, nullptr) << e.id;
        EXPECT_EQ(e.window->GetId(), e.id) << e.name;
        EXPECT_EQ(e.window->GetName(), e.name) << e.id;
        if (e.label != nullptr) {
            EXPECT_EQ(e.window->GetLabel(), e.label);
        }
    }
    EXPECT_FALSE(p->m_freeOnlyCheck->IsChecked());
    EXPECT_TRUE(p->m_postalCodeText->GetValue().empty());
    EXPECT_EQ(p->GetName(), "panel");
    EXPECT_EQ(wxString(p->GetClassInfo()->GetClassName()), "Corvana");
    EXPECT_TRUE(p->m_selectedLocationId.empty());
    // Both flags hold true before any search has run.
    EXPECT_TRUE(p->m_needLocationTable && p->m_filterMode);
    // Nothing that the radius searches load is there yet.
    EXPECT_FALSE(LocationIndexBuilt() || ThePostalDistanceMap.Loaded() || TheCityDistanceMap.Loaded() ||
                 TheStateDistanceMap.Loaded());
    EXPECT_EQ(p->m_frame, TheMainFrame);
    // The provider iterator is empty and no provider rows are held before a search.
    EXPECT_FALSE(p->m_providerIter.has_value());
    EXPECT_TRUE(p->m_providerRows.empty());
}

TEST_F(SearchPageTest, RadiusItemsUntranslatedWithoutSelection) {
    ASSERT_TRUE(StartUp());
    // Ten items: a single space first, then the radii as plain numbers, in this order and
    // untranslated.
    const std::vector<wxString> expected{" ", "0.2", "0.5", "1", "2", "5", "10", "20", "50", "100"};
    EXPECT_EQ(Items(Panel()->m_radiusChoice), expected);
    // With no selection GetStringSelection gives an empty string, not the " " item.
    EXPECT_EQ(Panel()->m_radiusChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Panel()->m_radiusChoice->GetStringSelection(), "");
}

TEST_F(SearchPageTest, FontsAndColours) {
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    const wxColour white(255, 255, 255);
    // Each pointer is cast to wxWindow* so the braced list has a single element type.
    for (wxWindow* w : {static_cast<wxWindow*>(p->m_introLine1), static_cast<wxWindow*>(p->m_hotspotCountCaption),
                        static_cast<wxWindow*>(p->m_countryCountCaption)}) {
        EXPECT_EQ(w->GetFont().GetPointSize(), 8);
        EXPECT_EQ(w->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(w->GetBackgroundColour(), white);
    }
    for (wxWindow* w : {p->m_hotspotCountText, p->m_locationCountText, p->m_countryCountText}) {
        EXPECT_EQ(w->GetFont().GetPointSize(), 8);
        EXPECT_EQ(w->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(w->GetFont().GetFamily(), wxFONTFAMILY_SWISS);
        EXPECT_EQ(w->GetForegroundColour(), wxColour(0, 0, 160));
    }
    EXPECT_EQ(p->m_countryCaption->GetBackgroundColour(), white);
    EXPECT_EQ(p->m_freeOnlyCheck->GetBackgroundColour(), white);
    EXPECT_EQ(p->m_searchPage->GetBackgroundColour(), white);
    EXPECT_EQ(p->FindWindow(HeaderPanelId)->GetBackgroundColour(), white);
}

// What GTK paints for the check box once it holds the value: the widget drawn into a picture
// whose ground is magenta, so that what the check box leaves unpainted shows.
wxImage PaintedCheckBox(wxCheckBox* check, bool checked) {
    // Connected after the default handler, so the flag is set only once GTK has drawn the widget.
    // Returning FALSE lets any later handlers run too.
    GtkWidget* widget = check->GetHandle();
    bool drawn = false;
    const gulong handler = g_signal_connect_after(widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, bool* done) {
                                                      *done = true;
                                                      return FALSE;
                                                  }),
                                                  &drawn);
    // Setting the value alone may not repaint; the queued draw makes sure a draw signal comes.
    // RunUntil waits up to its default 5000 ms.
    check->SetValue(checked);
    gtk_widget_queue_draw(widget);
    const bool painted = RunUntil([&] { return drawn; });
    // Disconnected before returning, so the callback can never write to the flag after this stack
    // frame is gone.
    g_signal_handler_disconnect(widget, handler);
    EXPECT_TRUE(painted) << "the check box was not painted with its new value";
    // An empty image makes the caller's IsOk check fail.
    if (!painted) return wxImage();

    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    // In RGB24 each pixel is a native-endian 32-bit word: red in bits 16–23, green in 8–15, blue
    // in 0–7, the top byte unused. The shifts below rely on this layout.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // Magenta is painted first, so any pixel the widget does not paint stays magenta.
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    // The widget draws itself at its own origin, so image coordinates are relative to the widget.
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    // Flushed before the raw data is read, so all pending drawing is in memory.
    cairo_surface_flush(surface);
    wxImage image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // A row may be wider than width * 4 bytes, so rows are addressed by stride.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    }
    // Destroyed only after copying, because the data pointer dies with the surface.
    cairo_surface_destroy(surface);
    return image;
}

// The difference between the lightest and the darkest pixel of an area, in luminance (0 to 255).
double LuminanceSpread(const wxImage& image, const wxRect& area) {
    // The bounds start inverted, so the first pixel sets both. With these weights, white is 255,
    // black 0, and magenta (255, 0, 255) about 72.6.
    double lightest = 0;
    double darkest = 255;
    // Both ends are inclusive: GetBottom and GetRight are the last row and column inside the area.
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            const double luminance =
                0.2126 * image.GetRed(x, y) + 0.7152 * image.GetGreen(x, y) + 0.0722 * image.GetBlue(x, y);
            lightest = std::max(lightest, luminance);
            darkest = std::min(darkest, luminance);
        }
    }
    return lightest - darkest;
}

TEST_F(SearchPageTest, FreeOnlyCheckShowsItsMarkOnItsWhiteBackground) {
    ASSERT_TRUE(StartUp());
    wxCheckBox* check = Panel()->m_freeOnlyCheck;
    // The theme fades the mark in; without animations each value is painted as it ends up.
    GtkSettings* settings = gtk_settings_get_default();
    // The current setting is saved so it can be put back afterwards.
    gboolean animations = TRUE;
    g_object_get(settings, "gtk-enable-animations", &animations, nullptr);
    g_object_set(settings, "gtk-enable-animations", FALSE, nullptr);
    const wxImage clear = PaintedCheckBox(check, false);
    const wxImage ticked = PaintedCheckBox(check, true);
    // Restored before any ASSERT, so a failing test does not leave animations off for later tests.
    g_object_set(settings, "gtk-enable-animations", animations, nullptr);
    ASSERT_TRUE(clear.IsOk() && ticked.IsOk());
    // The two pictures are compared pixel by pixel, so they must be the same size.
    ASSERT_EQ(clear.GetSize(), ticked.GetSize());

    // Where checking the box changes the picture left of its label: the indicator. (The label
    // itself may change too, when the window gains the focus between the two paints.)
    GtkAllocation box;
    GtkAllocation label;
    gtk_widget_get_allocation(check->GetHandle(), &box);
    gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(check->GetHandle())), &label);
    wxRect indicator;
    // Allocations are in parent coordinates, so label.x - box.x is the label's left edge inside
    // the picture. Only the columns before it are scanned.
    for (int y = 0; y < clear.GetHeight(); ++y) {
        for (int x = 0; x < label.x - box.x; ++x) {
            const bool same = clear.GetRed(x, y) == ticked.GetRed(x, y) &&
                              clear.GetGreen(x, y) == ticked.GetGreen(x, y) &&
                              clear.GetBlue(x, y) == ticked.GetBlue(x, y);
            // The first differing pixel starts the rectangle; each later one widens it to the
            // smallest rectangle holding them all.
            if (!same) indicator = indicator.IsEmpty() ? wxRect(x, y, 1, 1) : indicator.Union(wxRect(x, y, 1, 1));
        }
    }
    ASSERT_FALSE(indicator.IsEmpty()) << "checking the box changes nothing that is painted";
    // Inside the indicator's outline: a mark that stands out from what is around it when checked,
    // an even field when clear.
    const wxRect inside = indicator.Deflate(indicator.width / 4, indicator.height / 4);
    ASSERT_FALSE(inside.IsEmpty());
    // Thresholds are in luminance units out of 255: at least 80 inside when ticked, at most 30
    // when clear.
    EXPECT_GE(LuminanceSpread(ticked, inside), 80) << "no mark in the checked indicator";
    EXPECT_LE(LuminanceSpread(clear, inside), 30) << "the clear indicator is not empty";
    // Around the indicator the box keeps its white background, checked or not.
    for (const wxImage* image : {&clear, &ticked}) {
        // The top-left and bottom-right corners lie outside the indicator and must be pure white
        // in both pictures.
        for (const wxPoint corner : {wxPoint(0, 0), wxPoint(image->GetWidth() - 1, image->GetHeight() - 1)}) {
            EXPECT_EQ(wxColour(image->GetRed(corner.x, corner.y), image->GetGreen(corner.x, corner.y),
                               image->GetBlue(corner.x, corner.y)),
                      wxColour(255, 255, 255));
        }
    }
    EXPECT_EQ(check->GetBackgroundColour(), wxColour(255, 255, 255));
    // Checking it this way changes only the painting: the value the searches read follows it.
    EXPECT_TRUE(check->IsChecked());
}

TEST_F(SearchPageTest, RowsStartThirteenPixelsInAndControlRowsAreTallEnough) {
    ASSERT_TRUE(StartUp());
    Flush();
    Corvana* p = Panel();
    // Laid out again so the positions read below are current.
    p->m_searchPage->Layout();
    // Every caption and control of a row sits 13 pixels (plus the row's border) right of its row's left edge.
    struct Indent {
        wxWindow* window;
        int expected;
    };
    const Indent indents[] = {
        {p->m_hotspotCountText, 13 + 3}, {p->m_introLine1, 13},         {p->m_introLine2, 13},
        {p->m_freeOnlyCheck, 13 + 3},    {p->m_countryCaption, 13},     {p->m_countryChoice, 13},
        {p->m_stateCaption, 13},         {p->m_stateChoice, 13},        {p->m_cityChoice, 13},
        {p->m_providerChoice, 13},       {p->m_locationTypeChoice, 13}, {p->m_postalCodeCaption, 13},
        {p->m_postalCodeText, 13},       {p->m_radiusCaption, 13},      {p->m_radiusChoice, 13},
    };
    for (const Indent& i : indents) {
        // The offset is measured from the sizer that holds the window, that is, its own row.
        wxSizer* row = i.window->GetContainingSizer();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(i.window->GetPosition().x - row->GetPosition().x, i.expected) << i.window->GetLabel();
    }
    // The rows of the column are centred in it, so the controls of the blocks line up.
    EXPECT_EQ(p->m_countryChoice->GetPosition().x, p->m_radiusChoice->GetPosition().x);
    // Consecutive control rows of the five choice blocks are at least 24 pixels high.
    const std::vector<wxWindow*> choices{p->m_countryChoice, p->m_stateChoice, p->m_cityChoice, p->m_providerChoice,
                                         p->m_locationTypeChoice};
    // Heights are read from each control's row sizer, not from the control.
    for (wxWindow* c : choices) EXPECT_GE(c->GetContainingSizer()->GetSize().y, 24) << c->GetId();
    EXPECT_GE(p->m_introLine2->GetContainingSizer()->GetSize().y, 24);
    EXPECT_GE(p->m_introLine1->GetContainingSizer()->GetSize().y, 15);
    EXPECT_EQ(p->m_countryChoice->GetSize().x, 299);
    EXPECT_EQ(p->m_postalCodeText->GetSize().x, 299);
    EXPECT_EQ(p->m_introLine1->GetSize().x, 300);
    EXPECT_EQ(p->m_brandGraphic->GetSize(), wxSize(234, 333));
    EXPECT_EQ(p->FindWindow(HeaderPanelId)->GetSize().y, 53);
    EXPECT_EQ(p->FindWindow(FindButtonId)->GetSize().x, 100);
    // The notebook asks for its largest page (here the results page, whose detail frame is the
    // widest), not for its 550 x 450 creation size.
    wxSize largest;
    // IncTo keeps the larger value in each dimension: pages needing (300, 200) and (250, 400) give
    // (300, 400). A page without a sizer adds nothing.
    for (size_t i = 0; i < p->m_notebook->GetPageCount(); ++i) {
        if (wxSizer* sizer = p->m_notebook->GetPage(i)->GetSizer()) largest.IncTo(sizer->GetMinSize());
    }
    // CalcSizeFromPage adds the tabs and borders to the page size, so this is what the notebook
    // asks for when its largest page must fit.
    EXPECT_EQ(p->m_notebook->GetMinSize(), p->m_notebook->CalcSizeFromPage(largest));
}

TEST_F(SearchPageTest, HtmlPagesRenderAsHtml) {
    // The html files are written before start-up, so the two pages load them.
    WriteFile("html/index.htm", "<html><head><title>Setup</title></head><body><p>Hello <b>there</b></p></body></html>");
    WriteFile("html/promo.htm", "<html><body><h1>Offers</h1></body></html>");
    ASSERT_TRUE(StartUp());
    // Shown as a page, not as its source text.
    EXPECT_EQ(Panel()->m_setupHtml->ToText().Trim().Trim(false), "Hello there");
    EXPECT_EQ(Panel()->m_offersHtml->ToText().Trim().Trim(false), "Offers");
    // The opened page ends with the relative path it was loaded from.
    EXPECT_TRUE(Panel()->m_setupHtml->GetOpenedPage().EndsWith("html/index.htm"));
}

TEST_F(SearchPageTest, MissingHtmlPagesLeaveBlankPagesAndAWorkingWindow) {
    ASSERT_TRUE(StartUp());
    EXPECT_TRUE(Panel()->m_setupHtml->ToText().Trim().Trim(false).empty());
    EXPECT_TRUE(Panel()->m_offersHtml->ToText().Trim().Trim(false).empty());
    EXPECT_TRUE(ShownDialogs().empty());
    bool logged = false;
    // Any logged message naming the missing page counts.
    for (const wxString& m : LoggedMessages()) logged |= m.Contains("html/index.htm");
    EXPECT_TRUE(logged) << "the library reports the missing page in its log";
    // The default country still being selected shows that start-up went on after the missing
    // pages.
    EXPECT_EQ(Panel()->m_countryChoice->GetStringSelection(), "United States (US)");
}

}  // namespace
