// The results page as built, its fixed sash, row selection, the provider grid and the tables' SyncView.
#include "results_page.h"

#include <functional>
#include <gtk/gtk.h>
#include <vector>

#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "../pointer.h"
#include "../run_until.h"
#include "fake_browser.h"
#include "grid_tables.h"
#include "labels.h"
#include "results_fixture.h"
#include "search_panel.h"
#include "store_load.h"
#include "tables.h"
#include "window_ids.h"

namespace {

using ResultsPageTest = ResultsTest;

// Before any search the results page is built but not selected, and neither grid has a table yet.
// Every detail label holds a single space, both as shown and in its full text.
TEST_F(ResultsPageTest, EmptyBeforeTheFirstSearch) {
    wxNotebook* notebook = m_panel->m_notebook;
    ASSERT_EQ(notebook->GetPageCount(), 4u);
    EXPECT_EQ(notebook->GetPageText(1), "Search Results");
    EXPECT_EQ(notebook->GetPage(1), m_panel->m_resultsPage);
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(m_panel->m_locationGrid->GetTable(), nullptr);
    EXPECT_EQ(m_panel->m_providerGrid->GetTable(), nullptr);
    EXPECT_EQ(CountLine(), " ");
    for (TruncatedLabel* label :
         {m_panel->m_nameLabel, m_panel->m_detailLabel, m_panel->m_typeLabel, m_panel->m_certifiedLabel}) {
        EXPECT_EQ(label->GetLabel(), " ");
        EXPECT_EQ(label->m_fullText, " ");
    }
    EXPECT_FALSE(m_panel->m_mapLink->IsShown());
    EXPECT_FALSE(m_panel->m_internetNote->IsShown());
    EXPECT_TRUE(m_panel->m_mapLink->m_fullText.empty());
    EXPECT_EQ(m_panel->m_countBar->GetSize(), wxSize(525, 19));
    EXPECT_EQ(m_panel->m_countBar->GetId(), CountBarId);
    EXPECT_EQ(m_panel->m_nameCaption->GetLabel(), "Location:");
    EXPECT_EQ(m_panel->m_certifiedCaption->GetLabel(), "Tarnix Certified:");
    EXPECT_EQ(m_panel->m_locationGrid->GetRowLabelSize(), 0);
}

// The sash is held at 200 pixels from the top of the splitter and ignores both mouse drags and
// resizes.
TEST_F(ResultsPageTest, SashStandsAtItsPlaceAndRefusesDrags) {
    m_panel->m_notebook->SetSelection(1);
    Settle(100);
    ResultsSplitter* splitter = m_panel->m_splitter;
    // The splitter must have room for the sash at 200, 100 pixels below it and the sash itself.
    // Otherwise the 200 seen after the drag could come from clamping rather than from the sash
    // holding its place.
    ASSERT_GE(splitter->GetClientSize().y, 200 + 100 + splitter->GetSashSize());
    EXPECT_EQ(splitter->GetSashPosition(), 200);
    EXPECT_EQ(m_panel->m_countBar->GetPosition(), wxPoint(7, 7));

    const int bottomHeight = m_panel->m_bottomPane->GetSize().y;
    // y = 201 lies on the sash, which begins at 200.
    const wxPoint sash(splitter->GetClientSize().x / 2, 201);
    Pointer pointer;
    pointer.MoveTo(splitter, sash);
    Settle(30);
    pointer.Press();
    Settle(30);
    // Drags down by 10 pixels at a time, up to 80, and lets events run after each step so the
    // splitter receives every motion.
    for (int dy = 10; dy <= 80; dy += 10) {
        pointer.MoveTo(splitter, sash + wxPoint(0, dy));
        Settle(10);
    }
    pointer.Release();
    Settle(100);
    EXPECT_EQ(splitter->GetSashPosition(), 200);
    EXPECT_EQ(m_panel->m_bottomPane->GetSize().y, bottomHeight);

    // Resizes do not move it either, also when the splitter was too low for it in between.
    const wxSize size = m_frame->GetSize();
    // Growing the frame by 60 pixels gives the splitter room to move the sash if it were free to.
    m_frame->SetSize(size + wxSize(0, 60));
    Settle(100);
    EXPECT_EQ(splitter->GetSashPosition(), 200);
    const wxSize full = splitter->GetSize();
    // At a height of 250 the splitter cannot hold the sash at 200, so it moves up. Restoring the
    // full size must bring it back to exactly 200, not leave it where the clamp put it.
    splitter->SetSize(wxSize(full.x, 250));
    Settle(100);
    EXPECT_LT(splitter->GetSashPosition(), 200);
    splitter->SetSize(full);
    Settle(100);
    EXPECT_EQ(splitter->GetSashPosition(), 200);
}

// Putting the cursor in any column selects the whole row and shows that row's location.
TEST_F(ResultsPageTest, SelectingAnyCellShowsItsRow) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    LocationGrid* grid = m_panel->m_locationGrid;
    // Row 1 is "Aroma Cafe", with two providers; row 7, "Grand Central...", has one.
    for (int col = 0; col < 4; ++col) {
        // The loop alternates between rows 7 and 1. Row 1 takes the columns in reverse (3 - col),
        // so every column of both rows is tried, each time after the other row was selected.
        grid->SetGridCursor(7, col);
        EXPECT_EQ(m_panel->m_selectedLocationId, "B02") << col;
        grid->SetGridCursor(1, 3 - col);
        EXPECT_EQ(m_panel->m_selectedLocationId, "B01") << col;
        EXPECT_TRUE(grid->IsInSelection(1, 0));
        EXPECT_FALSE(grid->IsInSelection(7, 0));
    }
    EXPECT_EQ(m_panel->m_nameLabel->GetLabel(), "Aroma Cafe");
    EXPECT_EQ(m_panel->m_detailLabel->GetLabel(), "Corner table by the window");
    EXPECT_EQ(m_panel->m_typeLabel->GetLabel(), "Cafe");
    EXPECT_EQ(m_panel->m_certifiedLabel->GetLabel(), "Yes");
    ASSERT_EQ(m_panel->m_providerGrid->GetNumberRows(), 2);
    // The provider rows of B01 (Aroma Cafe), in the grid's five columns.
    const std::vector<std::vector<wxString>> expected = {
        {"Aero Net", "aroma", "802.11b Wi-Fi", "Free", "Free"},
        {"Bay Wave", "baywave", "802.11g Wi-Fi", "Pay", "$5 per day"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(ProviderCell(r, c), expected[r][c]) << r << "," << c;
    std::vector<wxString> labels;
    for (int c = 0; c < 5; ++c) labels.push_back(m_panel->m_providerGrid->GetColLabelValue(c));
    EXPECT_EQ(labels, (std::vector<wxString>{"Provider", "SSID", "Connection", "Payment", "Pricing"}));

    // From two providers to one: the grid drops a row.
    grid->SetGridCursor(7, 2);
    // The earlier second provider row must not linger after moving to B02.
    EXPECT_EQ(m_panel->m_providerGrid->GetNumberRows(), 1);
    EXPECT_EQ(ProviderCell(0, 0), "Bay Wave");
    // This name is longer than the label shows, so it appears in a short form ending in "...".
    EXPECT_EQ(m_panel->m_nameLabel->GetLabel(), "Grand Central Station Main...");
    EXPECT_EQ(m_panel->m_certifiedLabel->GetLabel(), "No");
    // The map link keeps its visibility and takes the new address.
    EXPECT_TRUE(m_panel->m_mapLink->IsShown());
}

TEST_F(ResultsPageTest, AMouseClickOnACellSelectsItsRow) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    Settle(100);
    LocationGrid* grid = m_panel->m_locationGrid;
    const wxRect cell = grid->CellToRect(4, 2);
    Pointer pointer;
    // Clicks 4 pixels inside the left edge of cell (4, 2), at half its height, in the grid
    // window's own coordinates.
    pointer.MoveTo(grid->GetGridWindow(), cell.GetPosition() + wxPoint(4, cell.height / 2));
    Settle(30);
    pointer.Click();
    Settle(100);
    EXPECT_EQ(Cell(4, 0), "Deli Delight");
    EXPECT_EQ(m_panel->m_selectedLocationId, "B08");
    EXPECT_EQ(m_panel->m_nameLabel->GetLabel(), "Deli Delight");
    EXPECT_TRUE(grid->IsInSelection(4, 0));
    EXPECT_TRUE(grid->IsInSelection(4, 3));
    // The click selects the whole row, so the provider grid shows B08's provider.
    EXPECT_EQ(ProviderCell(0, 2), "802.11g Wi-Fi");  // connection code "02"
}

TEST_F(ResultsPageTest, ADeselectionChangesNothing) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    LocationGrid* grid = m_panel->m_locationGrid;
    grid->SetGridCursor(1, 0);
    // The event names row 7 with a final "selected" flag of false, so it reports a deselection.
    // The panel must not move its selection or details to row 7.
    wxGridEvent event(grid->GetId(), wxEVT_GRID_SELECT_CELL, grid, 7, 1, -1, -1, false);
    grid->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(m_panel->m_selectedLocationId, "B01");
    EXPECT_EQ(m_panel->m_nameLabel->GetLabel(), "Aroma Cafe");
    EXPECT_EQ(m_panel->m_providerGrid->GetNumberRows(), 2);
    EXPECT_TRUE(grid->IsInSelection(1, 0));
    EXPECT_FALSE(grid->IsInSelection(7, 0));
}

// A location whose city and type match no known entry shows an empty type in its third column and
// in the type label, while its address still shows.
TEST_F(ResultsPageTest, UnknownCityAndTypeShowEmpty) {
    Choose(StateChoiceId, "New York");
    Find();
    int row = -1;
    for (int r = 0; r < LocationRows(); ++r)
        if (Cell(r, 0) == "Nowhere Diner") row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(row, 2), "");
    EXPECT_EQ(Cell(row, 1), "3 Lost Rd");
    m_panel->m_locationGrid->SetGridCursor(row, 0);
    EXPECT_EQ(m_panel->m_typeLabel->GetLabel(), "");
}

// Even a right click on the map link opens the browser, and the browser receives exactly one
// argument: the link's full text.
TEST_F(ResultsPageTest, MapLinkTakesClicksWhereUsersSeeIt) {
    FakeBrowser browser;
    Find();
    Settle(150);
    ASSERT_TRUE(m_panel->m_mapLink->IsShownOnScreen());
    Pointer pointer;
    pointer.MoveTo(m_panel->m_mapLink, wxPoint(5, m_panel->m_mapLink->GetClientSize().y / 2));
    Settle(30);
    pointer.Click(wxMOUSE_BTN_RIGHT);
    const auto calls = browser.Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{m_panel->m_mapLink->m_fullText.ToStdString()});
}

// The cursor shown over a point of a GDK window: that of the innermost visible window there which
// has one of its own; none where none has and the window system's default (the arrow) shows.
GdkCursor* CursorAt(GdkWindow* window, int x, int y) {
    // Children come topmost first.
    for (GList* child = gdk_window_peek_children(window); child != nullptr; child = child->next) {
        // Each child's geometry is given in the coordinates of its parent, the window being
        // searched.
        auto* inner = static_cast<GdkWindow*>(child->data);
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        gdk_window_get_geometry(inner, &left, &top, &width, &height);
        if (gdk_window_is_visible(inner) && wxRect(left, top, width, height).Contains(x, y)) {
            // The point is moved into the child's coordinates by subtracting the child's position.
            // A child with no cursor of its own anywhere under the point gives way to this
            // window's cursor.
            if (GdkCursor* cursor = CursorAt(inner, x - left, y - top)) return cursor;
            // Only the topmost visible child under the point counts, because the siblings after it
            // lie beneath it.
            break;
        }
    }
    // This can be null, which means the parent's cursor or the default shows.
    return gdk_window_get_cursor(window);
}

// Whether the hand shows over the middle of a label's place, shown or hidden; a label draws on its
// parent's GDK window. GDK hands out one cursor of a kind for a display.
bool HandOver(wxWindow* label) {
    // GetRect is in the parent's client coordinates, which are also the coordinates of the
    // parent's GDK window searched here.
    GdkWindow* window = gtk_widget_get_window(label->GetParent()->GetHandle());
    const wxRect place = label->GetRect();
    GdkCursor* cursor = CursorAt(window, place.x + place.width / 2, place.y + place.height / 2);
    GdkCursor* hand = gdk_cursor_new_for_display(gdk_window_get_display(window), GDK_HAND2);
    const bool same = cursor == hand;
    // Only the reference this call took is dropped. The comparison was already made.
    g_object_unref(hand);
    return same;
}

// A null radius means no search is run. A radius of " " with no postal code runs a filter search,
// "5" runs a radius search, and postal code "99" finds nothing, which leaves the link hidden.
TEST_F(ResultsPageTest, TheHandShowsOverTheMapLinkAlone) {
    wxWindow* link = m_panel->m_mapLink;
    m_panel->m_notebook->SetSelection(1);
    const struct {
        const char* when;
        const char* radius;
        const char* postalCode;
        bool linkShown;
    } cases[] = {
        {"before any search", nullptr, nullptr, false},
        {"after a filter search", " ", "", true},
        {"after a radius search", "5", "", true},
        {"after a search that found nothing", " ", "99", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.radius != nullptr) {
            Choose(StateChoiceId, "Massachusetts");
            Choose(CityChoiceId, "Boston");
            TypePostalCode(c.postalCode);
            ChooseRadius(c.radius);
            Find();
            m_panel->m_notebook->SetSelection(1);
        }
        ASSERT_EQ(link->IsShown(), c.linkShown);
        // Laid out where it shows.
        if (c.linkShown) {
            // Waits until GTK has allocated the link where wx placed it; otherwise its GDK window
            // could still lie elsewhere when the cursor is looked up.
            ASSERT_TRUE(RunUntil([&] {
                GtkAllocation allocation;
                gtk_widget_get_allocation(link->GetHandle(), &allocation);
                return wxRect(allocation.x, allocation.y, allocation.width, allocation.height) == link->GetRect();
            }));
        }
        EXPECT_EQ(HandOver(link), c.linkShown);
        // The note and the name and type labels never show the hand, whether or not the link does.
        for (wxWindow* other :
             {static_cast<wxWindow*>(m_panel->m_internetNote), static_cast<wxWindow*>(m_panel->m_nameLabel),
              static_cast<wxWindow*>(m_panel->m_typeLabel)}) {
            EXPECT_FALSE(HandOver(other)) << other->GetLabel();
        }
    }
}

// Cells selected in the provider grid belong to the location shown with them: a row selection or
// a new search starts the grid with nothing selected.
TEST_F(ResultsPageTest, ANewLocationStartsTheProviderGridWithNothingSelected) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    ProviderGrid* providers = m_panel->m_providerGrid;
    const struct {
        const char* what;
        std::function<void()> show;
    } cases[] = {
        {"a row selection", [&] { m_panel->m_locationGrid->SetGridCursor(1, 0); }},
        {"a filter search", [&] { Find(); }},
        {"a radius search",
         [&] {
             ChooseRadius("5");
             Find();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(providers->GetNumberRows(), 1);
        // What a shift-click over the cells selects: a block of them.
        providers->SelectBlock(0, 0, providers->GetNumberRows() - 1, 2);
        ASSERT_TRUE(providers->IsSelection());
        c.show();
        // After each way of showing a location, the block selected just before is gone.
        EXPECT_FALSE(providers->IsSelection());
        EXPECT_FALSE(providers->IsInSelection(0, 0));
    }
}

// SyncView reports count changes at position 0: a taller row 0 moves down by the rows inserted.
TEST_F(ResultsPageTest, SyncViewInsertsAndRemovesAtTheFront) {
    auto* grid = new wxGrid(m_panel->m_resultsPage, wxID_ANY);
    auto* table = new LocationGridTable();
    // The record list holds 40 entries, all pointing at the first location, but only the first
    // count of them are results.
    SearchResults.records.assign(40, &AllLocations.records[0]);
    SearchResults.count = 12;
    table->SyncView();  // no view yet: only records the counts
    EXPECT_EQ(table->m_cachedRows, 12);
    EXPECT_EQ(table->m_cachedCols, 4);
    // The grid takes ownership of the table, so destroying the grid at the end frees both.
    grid->SetTable(table, true, wxGrid::wxGridSelectCells);
    table->SyncView();
    EXPECT_EQ(grid->GetNumberRows(), 12);
    // The unusual height of 57 marks row 0, so it can be followed when rows are inserted or
    // removed.
    grid->SetRowSize(0, 57);

    SearchResults.count = 40;
    table->SyncView();
    EXPECT_EQ(grid->GetNumberRows(), 40);
    // Going from 12 to 40 inserts 28 rows at position 0, so the marked row is now row 28 and the
    // new row 0 has the default height.
    EXPECT_EQ(grid->GetRowSize(28), 57);
    EXPECT_NE(grid->GetRowSize(0), 57);

    // Shrinking to 3 removes rows at the front, and the table's cached count follows.
    SearchResults.count = 3;
    table->SyncView();
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(table->m_cachedRows, 3);

    // With the filter mode off, a Distance column is added as column 1, making 5 columns. Turning
    // the mode back on removes it.
    m_panel->m_filterMode = false;
    table->SyncView();
    EXPECT_EQ(grid->GetNumberCols(), 5);
    EXPECT_EQ(grid->GetColLabelValue(1), "Distance");
    m_panel->m_filterMode = true;
    table->SyncView();
    EXPECT_EQ(grid->GetNumberCols(), 4);

    // Rows beyond the count read as empty, whatever the grid asks.
    EXPECT_EQ(table->GetValue(3, 0), "");
    EXPECT_EQ(table->GetValue(-1, 0), "");
    EXPECT_EQ(table->GetValue(0, 4), "");
    // A cell out of range still does not count as empty.
    EXPECT_FALSE(table->IsEmptyCell(3, 0));
    table->SetValue(0, 0, "changed");
    // SetValue is ignored, and the cell still reads the record's name.
    EXPECT_EQ(table->GetValue(0, 0), "Aroma Cafe");
    grid->Destroy();
    // SearchResults is shared beyond this test, so its count goes back to zero.
    SearchResults.count = 0;
}

// What the asserts of the GUI library said while one is alive.
class CaughtAsserts {
public:
    // Installs Catch for as long as this object lives, starting from an empty list. The destructor
    // restores the previous handler, and copying is forbidden so that handler is restored only
    // once.
    CaughtAsserts() : m_previous(wxSetAssertHandler(Catch)) { Messages().clear(); }
    ~CaughtAsserts() { wxSetAssertHandler(m_previous); }
    CaughtAsserts(const CaughtAsserts&) = delete;
    CaughtAsserts& operator=(const CaughtAsserts&) = delete;

    // How many said something that holds text.
    static size_t Saying(const char* text) {
        size_t n = 0;
        // Counts messages that contain the text, so one message can match and several can match
        // the same text.
        for (const wxString& message : Messages()) n += message.Contains(text) ? 1 : 0;
        return n;
    }

private:
    // A function-local static, because Catch is a plain function pointer that has no object to
    // write to.
    static std::vector<wxString>& Messages() {
        static std::vector<wxString> messages;
        return messages;
    }
    // Of the handler's arguments (file, line, function, condition, message), only the message is
    // kept.
    static void Catch(const wxString&, int, const wxString&, const wxString&, const wxString& message) {
        Messages().push_back(message);
    }
    wxAssertHandler_t m_previous;
};

TEST_F(ResultsPageTest, ReferencesIntoAnEarlierStoreAreCaughtAndNotRead) {
    Choose(StateChoiceId, "Massachusetts");
    Find();
    ASSERT_GT(m_panel->m_providerGrid->GetNumberRows(), 0);
    // "logan" is the SSID of the first provider row of the Massachusetts search.
    ASSERT_EQ(ProviderCell(0, 1), "logan");
    {
        const CaughtAsserts caught;
        // Other data loaded under the open window, which only tests and tools do.
        WriteFixtureData(*m_scratch, 5);
        ResetStore();
        LoadStore();
        // After the new load the table gives no rows and empty values instead of reading the kept
        // rows, and it asserts to say so.
        EXPECT_EQ(m_panel->m_providerTable->GetNumberRows(), 0);
        EXPECT_EQ(m_panel->m_providerTable->GetValue(0, 1), "");
        EXPECT_GT(CaughtAsserts::Saying("provider rows kept across a reset or a new load"), 0u);
        // The choices' ids are the old store's too: a choice reads as any value.
        Choose(ProviderChoiceId, "Aero Net");
        // The choice's stored id belongs to the old store, so the pick reads as AnyId, with
        // exactly one assert.
        EXPECT_EQ(*m_panel->m_providerId, AnyId);
        EXPECT_EQ(CaughtAsserts::Saying("the choices' ids are kept across a reset or a new load"), 1u);
        // The window is destroyed while the asserts are still being caught. Both pointers are
        // cleared so nothing reaches it through them, and Settle lets the pending destruction run.
        m_frame->Destroy();
        m_frame = nullptr;
        TheMainFrame = nullptr;
        Settle(10);
    }
}

TEST_F(ResultsPageTest, ProviderTableBeforeAndAfterADisplay) {
    // The table is built straight on the panel, with no grid.
    ProviderGridTable table(m_panel);
    // Selected id empty at start: the rows are those of the (empty) provider list.
    EXPECT_EQ(table.GetNumberRows(), 0);
    m_panel->m_providerRows.clear();
    for (const auto& row : std::vector<std::vector<std::string>>{
             {"7", "s", "2", "1", "p"}, {"8", "t", "3", "2", "q"}, {"9", "u", "", "", ""}}) {
        ProviderRow& provider = m_panel->m_providerRows.emplace_back();
        // Each row is built from five fields: id, SSID, connection code, payment code and pricing.
        // The fields are copied with TextRef::Copy.
        for (size_t i = 0; i < provider.size(); ++i) provider[i] = TextRef::Copy(row[i]);
    }
    // Stamps the hand-built rows with the store's current generation, so they count as belonging
    // to this store.
    m_panel->m_providerGeneration = StoreGeneration();
    EXPECT_EQ(table.GetNumberRows(), 3);
    // Row 1's connection code "3" is shown as "802.11g Wi-Fi". An empty payment code (row 2) reads
    // "Free", and row 0's "1" reads "Pay".
    EXPECT_EQ(table.GetValue(1, 2), "802.11g Wi-Fi");
    EXPECT_EQ(table.GetValue(2, 3), "Free");
    EXPECT_EQ(table.GetValue(0, 3), "Pay");
    // Column 5 lies past the last of the five columns, so both its value and its label are empty.
    EXPECT_EQ(table.GetValue(0, 5), "");
    EXPECT_EQ(table.GetColLabelValue(5), "");
    // With the selected id "-1" there are no rows, but the five columns stay.
    m_panel->m_selectedLocationId = "-1";
    EXPECT_EQ(table.GetNumberRows(), 0);
    EXPECT_EQ(table.GetValue(0, 1), "");
    EXPECT_EQ(table.GetNumberCols(), 5);
}
}  // namespace
