// Filter searches through the "Find Locations" button: steps, progress, count line, first row, empty result.
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "failing_allocations.h"
#include "labels.h"
#include "result_set.h"
#include "results_fixture.h"
#include "results_page.h"
#include "search_display.h"
#include "search_panel.h"
#include "window_ids.h"

namespace {

// Builds the inclusive list from..to, so Range(1, 10) holds the ten values 1 through 10; it is
// empty when from is greater than to.
std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int v = from; v <= to; ++v) values.push_back(v);
    return values;
}

using FilterSearchTest = ResultsTest;

TEST_F(FilterSearchTest, OneCriterionAtATime) {
    // One filter setting per case: the name labels failures through SCOPED_TRACE, set applies the
    // criterion to the fixture, results is the expected row count and progress the exact sequence
    // of progress values.
    struct Case {
        const char* name;
        std::function<void(FilterSearchTest&)> set;
        int results;
        std::vector<int> progress;
    };
    // The "   " item is the blank entry of a choice. By these expectations a search with no
    // criterion reports progress 1 only and lists all 17 rows, while each single criterion reports
    // 1 to 4. A postal code of blanks counts as no criterion, so it matches the no-criteria row
    // count of 17.
    const Case cases[] = {
        {"no criteria", [](FilterSearchTest& t) { t.Choose(CountryChoiceId, "   "); }, 17, {1}},
        {"country", [](FilterSearchTest& t) { t.Choose(CountryChoiceId, "Canada (CA)"); }, 1, {1, 2, 3, 4}},
        {"state", [](FilterSearchTest& t) { t.Choose(StateChoiceId, "Massachusetts"); }, 13, {1, 2, 3, 4}},
        {"city with its state and country",
         [](FilterSearchTest& t) {
             t.Choose(StateChoiceId, "Massachusetts");
             t.Choose(CityChoiceId, "Boston");
         },
         12,
         {1, 2, 3, 4}},
        {"provider",
         [](FilterSearchTest& t) {
             t.Choose(CountryChoiceId, "   ");
             t.Choose(ProviderChoiceId, "Bay Wave");
         },
         5,
         {1, 2, 3, 4}},
        {"location type",
         [](FilterSearchTest& t) {
             t.Choose(CountryChoiceId, "   ");
             t.Choose(LocationTypeChoiceId, "Airport");
         },
         4,
         {1, 2, 3, 4}},
        {"postal prefix trimmed",
         [](FilterSearchTest& t) {
             t.Choose(CountryChoiceId, "   ");
             t.TypePostalCode("  0213 ");
         },
         5,
         {1, 2, 3, 4}},
        {"postal code of blanks is no criterion",
         [](FilterSearchTest& t) {
             t.Choose(CountryChoiceId, "   ");
             t.TypePostalCode("   ");
         },
         17,
         {1}},
        {"free only",
         [](FilterSearchTest& t) {
             t.Choose(CountryChoiceId, "   ");
             t.SetFreeOnly(true);
         },
         12,
         {1, 2, 3, 4}},
        {"radius blank item means no radius",
         [](FilterSearchTest& t) {
             t.Choose(StateChoiceId, "Massachusetts");
             t.ChooseRadius(" ");
         },
         13,
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture, so choices made by one case cannot carry into the
        // next. The SetUp left by the last case is torn down by the test framework as usual.
        TearDown();
        SetUp();
        c.set(*this);
        const auto updates = Find();
        EXPECT_EQ(ProgressValues(updates), c.progress);
        // Every update, whatever its value, carries the same message.
        for (const auto& u : updates) EXPECT_EQ(u.message, "Gathering results...");
        EXPECT_EQ(LocationRows(), c.results);
        EXPECT_EQ(LocationCols(), 4);
        // A non-empty result shows no message box and switches the notebook to page 1.
        EXPECT_TRUE(m_dialogs.shown.empty());
        EXPECT_EQ(m_panel->m_notebook->GetSelection(), 1);
    }
}

TEST_F(FilterSearchTest, AllFiveCriteria) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Choose(ProviderChoiceId, "Aero Net");
    Choose(LocationTypeChoiceId, "Cafe");
    TypePostalCode("021");
    SetFreeOnly(true);
    const auto updates = Find();
    // The dialog takes the values up to its maximum and hides itself there; the search goes on
    // to 16 without it, and the window stays closed to input to the end.
    EXPECT_EQ(ProgressValues(updates), Range(1, 10));
    for (const auto& u : updates) {
        EXPECT_EQ(u.dialogShown, u.value < 10) << u.value;
        EXPECT_EQ(u.painted, u.value < 10) << u.value;
        EXPECT_FALSE(u.frameEnabled) << u.value;
    }
    // After the search the counter has reached 16, the frame is enabled again and the dialog
    // pointer has been cleared.
    EXPECT_EQ(m_panel->m_progress, 16);
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_EQ(m_panel->m_progressDialog, nullptr);
    ASSERT_EQ(LocationRows(), 2);
    EXPECT_EQ(Cell(0, 0), "Aroma Cafe");
    EXPECT_EQ(Cell(1, 0), "Ember Grill");
    // The count line starts with a space and uses the plural for any count other than one.
    EXPECT_EQ(CountLine(), " 2 Locations found.");
}

TEST_F(FilterSearchTest, CountLinesAndSortingByName) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    EXPECT_EQ(CountLine(), " 12 Locations found.");
    // The order ignores case: "city library" falls between "Book Nook" and "Deli Delight", not
    // after "Zed Bar".
    const std::vector<wxString> expected = {"Airport Terminal Two Departure Lounge North Wing",
                                            "Aroma Cafe",
                                            "Book Nook",
                                            "city library",
                                            "Deli Delight",
                                            "Ember Grill",
                                            "Fig Tree",
                                            "Grand Central Station Main Hall",
                                            "Green Park",
                                            "Harbor Hotel",
                                            "Orchid Spa",
                                            "Zed Bar"};
    std::vector<wxString> names;
    for (int r = 0; r < LocationRows(); ++r) names.push_back(Cell(r, 0));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ColumnLabels(), (std::vector<wxString>{"Location", "Address", "City", "Postal Code"}));
    EXPECT_EQ(Cell(1, 1), "1 Main St");
    EXPECT_EQ(Cell(1, 2), "Boston");
    EXPECT_EQ(Cell(1, 3), "02134");

    Choose(CountryChoiceId, "Canada (CA)");
    Find();
    // With a single match the count line switches to the singular "Location".
    EXPECT_EQ(CountLine(), " 1 Location found.");
}

TEST_F(FilterSearchTest, FirstRowDetailsAndProviders) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    // Row 1 is "Aroma Cafe"; row 0, the airport, is what the search shows.
    EXPECT_TRUE(m_panel->m_locationGrid->IsInSelection(0, 0));
    EXPECT_TRUE(m_panel->m_locationGrid->IsInSelection(0, 3));
    EXPECT_FALSE(m_panel->m_locationGrid->IsInSelection(1, 0));
    // The label shows a shortened form, here the first 20 characters and "...", while m_fullText
    // keeps the whole name.
    EXPECT_EQ(m_panel->m_nameLabel->GetLabel(), "Airport Terminal Two...");
    EXPECT_EQ(m_panel->m_nameLabel->m_fullText, "Airport Terminal Two Departure Lounge North Wing");
    EXPECT_EQ(m_panel->m_detailLabel->GetLabel(), "");
    EXPECT_EQ(m_panel->m_typeLabel->GetLabel(), "Airport");
    EXPECT_EQ(m_panel->m_certifiedLabel->GetLabel(), "No");
    EXPECT_EQ(m_panel->m_selectedLocationId, "B03");
    EXPECT_TRUE(m_panel->m_mapLink->IsShown());
    EXPECT_TRUE(m_panel->m_internetNote->IsShown());
    EXPECT_EQ(m_panel->m_internetNote->GetLabel(), "(Internet connection required)");
    // The link places the location's coordinates twice: once as the marker and once as the map
    // centre at zoom 17.
    EXPECT_EQ(m_panel->m_mapLink->m_fullText,
              "https://www.openstreetmap.org/?mlat=42.35&mlon=-71.06#map=17/42.35/-71.06");
    EXPECT_EQ(m_panel->m_mapLink->GetLabel(), "Map of Location");
    ASSERT_EQ(m_panel->m_providerGrid->GetNumberRows(), 1);
    EXPECT_EQ(ProviderCell(0, 0), "Civic Air");
    EXPECT_EQ(ProviderCell(0, 1), "logan");
    EXPECT_EQ(ProviderCell(0, 2), "802.11b Wi-Fi");
    EXPECT_EQ(ProviderCell(0, 3), "Free");
    EXPECT_EQ(ProviderCell(0, 4), "Free");
    // Each of the five provider columns has the same width of 112 pixels.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(m_panel->m_providerGrid->GetColSize(c), 112) << c;
    EXPECT_FALSE(m_panel->m_locationGrid->IsEditable());
    EXPECT_FALSE(m_panel->m_providerGrid->IsEditable());
}

TEST_F(FilterSearchTest, EmptyResult) {
    Choose(StateChoiceId, "Massachusetts");
    Find();
    ASSERT_EQ(m_panel->m_notebook->GetSelection(), 1);
    // The first search must leave providers in the grid, so that the emptying checked below is a
    // real change. Switching back to page 0 then shows that an empty result leaves the page as it
    // was.
    ASSERT_GT(m_panel->m_providerGrid->GetNumberRows(), 0);
    m_panel->m_notebook->SetSelection(0);

    TypePostalCode("99999");
    const auto updates = Find();
    EXPECT_EQ(ProgressValues(updates), Range(1, 7));
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].message, "No records found.");
    EXPECT_EQ(m_dialogs.shown[0].caption, "Information Message");
    EXPECT_EQ(LocationRows(), 0);
    EXPECT_EQ(m_panel->m_providerGrid->GetNumberRows(), 0);
    // An empty result resets the selected id to "-1" and each detail label to a single space.
    EXPECT_EQ(m_panel->m_selectedLocationId, "-1");
    for (TruncatedLabel* label :
         {m_panel->m_nameLabel, m_panel->m_detailLabel, m_panel->m_typeLabel, m_panel->m_certifiedLabel})
        EXPECT_EQ(label->GetLabel(), " ");
    EXPECT_FALSE(m_panel->m_mapLink->IsShown());
    EXPECT_FALSE(m_panel->m_internetNote->IsShown());
    EXPECT_EQ(CountLine(), " ");
    EXPECT_EQ(m_panel->m_notebook->GetSelection(), 0);
    EXPECT_TRUE(m_frame->IsEnabled());
}

TEST_F(FilterSearchTest, CertifiedFlagOnlyExactlyOne) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Aroma Cafe", "Yes"},                                       // "1"
        {"Grand Central Station Main Hall", "No"},                   // "01"
        {"Airport Terminal Two Departure Lounge North Wing", "No"},  // "yes"
        {"Harbor Hotel", "No"},                                      // "1 "
        {"Book Nook", "No"},                                         // empty
        {"Zed Bar", "No"},                                           // "Y"
    };
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    for (const auto& c : cases) {
        // Rows are found by name, since the sort decides their positions. The ASSERT stops the
        // case when a name is missing, rather than moving the cursor to row -1.
        int row = -1;
        for (int r = 0; r < LocationRows(); ++r)
            if (Cell(r, 0) == c.name) row = r;
        ASSERT_GE(row, 0) << c.name;
        // Moving the grid cursor to the row updates the details labels. Column 1 is just any cell
        // of that row.
        m_panel->m_locationGrid->SetGridCursor(row, 1);
        EXPECT_EQ(m_panel->m_certifiedLabel->GetLabel(), c.shown) << c.name;
    }
}
TEST_F(FilterSearchTest, RunningOutOfMemoryIsReportedAndTheNextSearchWorks) {
    // Enough locations that ranking their names needs more than anything the windows ask for.
    Choose(StateChoiceId, "Massachusetts");
    ReloadWithExtraLocations(3000);
    Find();
    // 3000 extra locations plus the 13 Massachusetts rows of the ordinary data give 3013.
    ASSERT_EQ(LocationRows(), 3013);
    ASSERT_EQ(m_panel->m_notebook->GetSelection(), 1);
    // Called before the failing search, whose failures, per the comment above, come from ranking
    // the names.
    ForgetSortKeys();
    {
        // Larger than any array of one number per location, smaller than the thirty-two bytes of
        // text per location that ranking the names reads.
        const AllocationWatch failing = AllocationWatch::FailingFromSize(16 * AllLocations.records.size());
        Find();
        // Checks that the threshold was actually reached; otherwise the test would not prove
        // anything about running out of memory.
        EXPECT_GT(failing.Failures(), 0u);
    }
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].message, "There is not enough memory to complete the search.");
    EXPECT_EQ(m_dialogs.shown[0].caption, "Information Message");
    // A failed search leaves the same empty state as a search with no match: no rows, no selection
    // and a blank count line. The progress dialog is gone, the frame is enabled and no search is
    // left running.
    EXPECT_EQ(SearchResults.count, 0);
    EXPECT_EQ(LocationRows(), 0);
    EXPECT_EQ(m_panel->m_providerGrid->GetNumberRows(), 0);
    EXPECT_EQ(m_panel->m_selectedLocationId, "-1");
    EXPECT_EQ(CountLine(), " ");
    EXPECT_FALSE(m_panel->m_mapLink->IsShown());
    EXPECT_EQ(m_panel->m_progressDialog, nullptr);
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_FALSE(SearchRunning());

    // With memory again, the same search shows its results.
    Find();
    // A successful search adds no message box, so the count stays at the one from the failure.
    EXPECT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(LocationRows(), 3013);
    EXPECT_EQ(CountLine(), " 3013 Locations found.");
    EXPECT_EQ(Cell(0, 0), "Airport Terminal Two Departure Lounge North Wing");
    EXPECT_EQ(m_panel->m_selectedLocationId, "B03");
}
}  // namespace
