// The results page as a person sees it on the screen: the detail area whole, readable selected
// rows, a new result from its first row, and column labels that select nothing.
#include <functional>
#include <gtk/gtk.h>
#include <map>

#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "../pointer.h"
#include "labels.h"
#include "name_indexes.h"
#include "results_fixture.h"
#include "results_page.h"
#include "search_panel.h"
#include "store_load.h"
#include "window_ids.h"

namespace {

using ResultsViewTest = ResultsTest;

// A rectangle of a window's client area in its parent's client coordinates lies inside the parent.
bool Inside(wxWindow* window) { return wxRect(window->GetParent()->GetClientSize()).Contains(window->GetRect()); }

TEST_F(ResultsViewTest, DetailAreaShowsWholeAtTheOpeningSize) {
    wxWindow* note = m_panel->m_internetNote;
    wxWindow* link = m_panel->m_mapLink;
    wxWindow* right = note->GetParent();
    wxWindow* detailFrame = right->GetParent();
    ASSERT_EQ(detailFrame->GetParent(), m_panel->m_bottomPane);
    // On Windows the note's default font is the 8-point size of the captions beside it.
    EXPECT_EQ(note->GetFont().GetPointSize(), 8);

    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        m_panel->m_notebook->SetSelection(1);
        Settle(100);
        // The detail frame inside its pane, the right detail panel inside the frame, the link and
        // the note inside that panel, each as large as its text needs.
        EXPECT_TRUE(Inside(detailFrame)) << detailFrame->GetRect().GetRight() << " in "
                                         << m_panel->m_bottomPane->GetClientSize().x;
        EXPECT_TRUE(Inside(right));
        for (wxWindow* text : {link, note}) {
            EXPECT_TRUE(Inside(text)) << text->GetLabel();
            EXPECT_GE(text->GetSize().x, text->GetBestSize().x) << text->GetLabel();
        }
        // And on the screen: the frame's right border, a line of one colour darker than the
        // white around it, the whole height of the frame.
        const wxRect frame = detailFrame->GetRect();
        const wxImage shot = ScreenShot(m_panel->m_bottomPane, wxRect(frame.GetRight() - 3, frame.y + 4, 8, 20));
        int borderColumns = 0;
        for (int x = 0; x < shot.GetWidth(); ++x) {
            bool line = true;
            for (int y = 0; y < shot.GetHeight(); ++y)
                line = line && shot.GetRed(x, y) < 200 && shot.GetRed(x, y) == shot.GetRed(x, 0);
            borderColumns += line;
        }
        EXPECT_EQ(borderColumns, 1);
    };
    check("before any search");
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    ASSERT_TRUE(note->IsShown());
    check("after a filter search");
    ChooseRadius("5");
    Find();
    check("after a radius search");
}

// As wide as its text needs, and inside the window that holds it, and so on out to the results page.
bool ShownWhole(wxWindow* label, wxWindow* page) {
    if (label->GetSize().x < label->GetBestSize().x) return false;
    for (wxWindow* w = label; w != page; w = w->GetParent())
        if (!Inside(w)) return false;
    return true;
}

// The widest short forms that the sample set's names give in the value font, as names and as
// additional details, at the window's opening size: after a filter search, a radius search around
// Boston (whose centroid lines hold B05, B01, B03 and B02 within 5 miles) and a row selection.
TEST_F(ResultsViewTest, WidestShortFormsOfTheSampleNamesShowWhole) {
    const struct {
        const char* id;
        const char* name;
    } locations[] = {
        {"B05", "M C B H Kaneohe Bay Municipal Airport"},  // M C B H Kaneohe Bay Municipal...
        {"B01", "Newcastle upon Tyne Lakeshore Hotel & Spa"},
        {"B03", "Ciudad de M\xE9xico Oakwood Hotel"},  // 30 characters: shown as it is
        {"B02", "Grand Rapids Lighthouse Hotel & Spa"},
        {"B04", "Marriott Waikiki Beach Resort & Spa"},
    };
    std::string hotspots = "5|December 2026|\r\n";
    for (const auto& l : locations) {
        // Each name is also another location's detail.
        const std::string detail = locations[(&l - locations + 1) % std::size(locations)].name;
        hotspots +=
            std::string(l.id) + "|" + l.name + "|3|1|1 Main St|" + detail + "|301|40|1|02134|map|7|Free|ssid|2|2|\r\n";
    }
    WriteHotspots(hotspots);
    ReloadStore();
    ReopenWindow();

    wxWindow* page = m_panel->m_resultsPage;
    const auto check = [&](const std::string& when) {
        for (TruncatedLabel* label : {m_panel->m_nameLabel, m_panel->m_detailLabel}) {
            EXPECT_EQ(label->GetLabel(), ShortFormOf(label->m_fullText)) << when;
            EXPECT_TRUE(ShownWhole(label, page))
                << when << ": " << label->GetLabel() << " is " << label->GetBestSize().x << " wide, shown in "
                << label->GetSize().x << ", its panel ends at " << label->GetParent()->GetRect().GetRight();
        }
    };
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    for (const char* radius : {" ", "5"}) {
        ChooseRadius(radius);
        Find();
        const std::string search = *radius == ' ' ? "filter search" : "radius search";
        ASSERT_GE(LocationRows(), 4) << search;
        m_panel->m_notebook->SetSelection(1);
        check(search);
        for (int row = LocationRows() - 1; row >= 0; --row) {
            m_panel->m_locationGrid->SetGridCursor(row, 0);
            check(search + ", row " + std::to_string(row) + " selected");
        }
    }
}

// A message box of a search as GTK painted it.
struct ShownBox {
    bool painted = false;
    wxString title;
    wxString message;
    bool onTheFrame = false;  // transient for the main window
    int width = 0;            // when it was first painted
    int titleWidth = 0;       // of the title set bold in the box's type
    int lineHeight = 0;
};

// Runs a search whose message box the library shows for real, and answers the box once GTK has
// painted it; after 5 s without, it is answered unpainted.
ShownBox ShowMessageBox(ResultsTest& test, DialogRecorder& recorder, const std::function<void()>& search) {
    struct Poll {
        ShownBox box;
        bool answered = false;
        gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
        GtkWindow* frame = nullptr;
        GtkWidget* watched = nullptr;
        int paintedWidth = -1;
    } poll;
    poll.frame = GTK_WINDOW(TheMainFrame->GetHandle());
    const auto answer = +[](gpointer data) -> gboolean {
        auto* p = static_cast<Poll*>(data);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w != nullptr && !p->answered; w = w->next) {
            if (!GTK_IS_MESSAGE_DIALOG(w->data)) continue;
            auto* dialog = GTK_WIDGET(w->data);
            if (dialog != p->watched) {
                p->watched = dialog;
                g_signal_connect_after(dialog, "draw", G_CALLBACK(+[](GtkWidget* painted, cairo_t*, int* width) {
                                           if (*width < 0) *width = gtk_widget_get_allocated_width(painted);
                                           return FALSE;
                                       }),
                                       &p->paintedWidth);
            }
            if (p->paintedWidth < 0 && g_get_monotonic_time() < p->end) continue;
            ShownBox& box = p->box;
            box.painted = p->paintedWidth >= 0;
            box.width = p->paintedWidth;
            box.title = wxString::FromUTF8(gtk_window_get_title(GTK_WINDOW(dialog)));
            gchar* text = nullptr;
            g_object_get(dialog, "text", &text, nullptr);
            box.message = wxString::FromUTF8(text);
            g_free(text);
            box.onTheFrame = gtk_window_get_transient_for(GTK_WINDOW(dialog)) == p->frame;
            PangoLayout* layout = gtk_widget_create_pango_layout(dialog, gtk_window_get_title(GTK_WINDOW(dialog)));
            PangoAttrList* bold = pango_attr_list_new();
            pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
            pango_layout_set_attributes(layout, bold);
            pango_attr_list_unref(bold);
            pango_layout_get_pixel_size(layout, &box.titleWidth, &box.lineHeight);
            g_object_unref(layout);
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
            p->answered = true;
        }
        g_list_free(windows);
        return p->answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    };
    recorder.Unregister();
    const guint source = g_timeout_add(5, answer, &poll);
    search();
    if (!poll.answered) g_source_remove(source);
    recorder.Register();
    (void)test;
    return poll.box;
}

// The two information boxes of the searches keep their texts and their parent, and are wide
// enough for their title: a title bar shows it bold, beside the window's icon and buttons.
TEST_F(ResultsViewTest, InformationBoxesAreAsWideAsTheirTitle) {
    const struct {
        const char* message;
        std::function<void()> search;
    } cases[] = {
        {"No records found.",
         [&] {
             Choose(StateChoiceId, "Massachusetts");
             TypePostalCode("99");
             ChooseRadius(" ");
             Find();
         }},
        {"Country must be selected for search.",
         [&] {
             Choose(CountryChoiceId, "   ");
             TypePostalCode("02134");
             ChooseRadius("5");
             Find();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ShownBox box = ShowMessageBox(*this, m_dialogs, c.search);
        ASSERT_TRUE(box.painted) << "the box did not come up";
        EXPECT_EQ(box.title, "Information Message");
        EXPECT_EQ(box.message, c.message);
        EXPECT_TRUE(box.onTheFrame);
        EXPECT_GE(box.width, box.titleWidth + 3 * box.lineHeight)
            << "title " << box.titleWidth << " wide in lines of " << box.lineHeight;
    }
}

// The colour of the most pixels, and the pixel that stands out from it most: a text's background
// and the text.
std::pair<wxColour, wxColour> BackgroundAndText(const wxImage& image) {
    std::map<unsigned long, int> counts;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ++counts[(static_cast<unsigned long>(image.GetRed(x, y)) << 16) | (image.GetGreen(x, y) << 8) |
                     image.GetBlue(x, y)];
    unsigned long most = 0;
    int mostCount = 0;
    for (const auto& [rgb, count] : counts) {
        if (count > mostCount) {
            most = rgb;
            mostCount = count;
        }
    }
    const wxColour background((most >> 16) & 0xFF, (most >> 8) & 0xFF, most & 0xFF);
    wxColour text = background;
    for (const auto& [rgb, count] : counts) {
        const wxColour colour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        if (ContrastRatio(colour, background) > ContrastRatio(text, background)) text = colour;
    }
    return {background, text};
}

TEST_F(ResultsViewTest, SelectedRowsAreReadableFocusedOrNot) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    // Row 0 of the location grid is selected by the search; the first provider row by hand.
    m_panel->m_providerGrid->SelectRow(0);
    m_frame->Raise();
    for (wxGrid* grid :
         {static_cast<wxGrid*>(m_panel->m_locationGrid), static_cast<wxGrid*>(m_panel->m_providerGrid)}) {
        wxGrid* other = grid == m_panel->m_locationGrid ? static_cast<wxGrid*>(m_panel->m_providerGrid)
                                                        : static_cast<wxGrid*>(m_panel->m_locationGrid);
        ASSERT_TRUE(grid->IsInSelection(0, 0));
        for (bool focused : {false, true}) {
            SCOPED_TRACE(std::string(grid == m_panel->m_locationGrid ? "locations" : "providers") +
                         (focused ? ", focused" : ", not focused"));
            (focused ? grid : other)->GetGridWindow()->SetFocus();
            Settle(100);
            ASSERT_EQ(grid->HasFocus(), focused);
            // The text of the first cell of row 0, in from the grid lines.
            wxRect cell = grid->CellToRect(0, 0);
            cell.Deflate(2, 2);
            const wxImage shot = ScreenShot(grid->GetGridWindow(), cell);
            const auto [background, text] = BackgroundAndText(shot);
            EXPECT_NE(background, text) << "no text in the cell";
            EXPECT_GE(ContrastRatio(background, text), MinimumSelectionContrast)
                << background.GetAsString(wxC2S_HTML_SYNTAX) << " behind " << text.GetAsString(wxC2S_HTML_SYNTAX);
        }
    }
}

TEST_F(ResultsViewTest, ANewResultShowsItsFirstRowFromTheLeftEdge) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    LocationGrid* grid = m_panel->m_locationGrid;
    // Large enough that the grid scrolls sideways as well as down (the window cannot be narrowed).
    grid->SetDefaultCellFont(wxFont(wxFontInfo(14)));
    // Each search after one whose rows scroll both ways: a filter search, then a radius search.
    for (const char* radius : {" ", " ", "5"}) {
        SCOPED_TRACE(radius);
        ChooseRadius(radius);
        grid->Scroll(1000, 1000);
        Settle(50);
        int x = 0;
        int y = 0;
        grid->GetViewStart(&x, &y);
        if (grid->GetNumberRows() > 0) {
            ASSERT_GT(x, 0);
            ASSERT_GT(y, 0);
        }
        Find();
        grid->GetViewStart(&x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_TRUE(grid->IsVisible(0, 0, true));
        EXPECT_TRUE(grid->IsInSelection(0, 0));
    }
}

TEST_F(ResultsViewTest, AColumnLabelClickChangesNeitherSelectionNorDetails) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    Settle(100);
    LocationGrid* grid = m_panel->m_locationGrid;
    grid->SetGridCursor(3, 0);
    ASSERT_EQ(m_panel->m_selectedLocationId, "B07");
    const wxString name = m_panel->m_nameLabel->GetLabel();

    wxWindow* labels = grid->GetGridColLabelWindow();
    for (int col : {1, 0, 3}) {
        SCOPED_TRACE(col);
        const wxRect cell = grid->CellToRect(0, col);
        const int middle = cell.x + cell.width / 2;
        Pointer pointer;
        pointer.MoveTo(labels, wxPoint(middle, grid->GetColLabelSize() / 2));
        Settle(30);
        pointer.Click();
        Settle(100);
        EXPECT_EQ(m_panel->m_selectedLocationId, "B07");
        EXPECT_EQ(m_panel->m_nameLabel->GetLabel(), name);
        EXPECT_EQ(grid->GetGridCursorRow(), 3);
        EXPECT_TRUE(grid->IsInSelection(3, 0));
        EXPECT_FALSE(grid->IsInSelection(0, col));
    }
}

}  // namespace
