// Radius searches through the "Find Locations" button: centres, first-use loads, fall-backs, the country message.
#include <cstdint>
#include <filesystem>

#include <wx/grid.h>
#include <wx/notebook.h>

#include "centroid_loaders.h"
#include "labels.h"
#include "results_fixture.h"
#include "results_page.h"
#include "search_panel.h"
#include "window_ids.h"

namespace {

class RadiusTest : public ResultsTest {
protected:
    std::vector<wxString> ResultNames() const {
        std::vector<wxString> names;
        for (int r = 0; r < LocationRows(); ++r) names.push_back(Cell(r, 0));
        return names;
    }
    static std::vector<int> Values(const std::vector<ProgressUpdate>& updates) {
        std::vector<int> values;
        for (const auto& u : updates) values.push_back(u.value);
        return values;
    }
    static std::vector<wxString> Messages(const std::vector<ProgressUpdate>& updates) {
        std::vector<wxString> messages;
        for (const auto& u : updates) messages.push_back(u.message);
        return messages;
    }
};

// A five-mile search around Boston. The city file lists B05 at 0.4, B01 at 2.5, ZZZ at 1, B03 at
// 4.9, B02 at 5 and B04 at 5.01, so the rows follow that order, ZZZ is skipped because no location
// has that id, 5 is still within the radius and 5.01 is not.
TEST_F(RadiusTest, AroundACityKeepsCentroidOrderAndShowsDistances) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    ChooseRadius("5");
    const auto updates = Find();
    // The middle step is the city table loading on its first use, which brackets the search
    // messages.
    EXPECT_EQ(Values(updates), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Messages(updates), (std::vector<wxString>{"Gathering results for radius search...",
                                                        "Loading mapping data...please be patient",
                                                        "Gathering results for radius search..."}));
    // The main window stays closed to input for every step of the progress dialog.
    for (const auto& u : updates) EXPECT_FALSE(u.frameEnabled);
    EXPECT_EQ(ResultNames(),
              (std::vector<wxString>{"Book Nook", "Aroma Cafe", "Airport Terminal Two Departure Lounge North Wing",
                                     "Grand Central Station Main Hall"}));
    EXPECT_EQ(ColumnLabels(), (std::vector<wxString>{"Location", "Distance", "Address", "City", "Postal Code"}));
    // Distances show without trailing decimals: 0.4 stays "0.4 miles" and 5 becomes "5 miles", not
    // "5.0".
    EXPECT_EQ(Cell(0, 1), "0.4 miles");
    EXPECT_EQ(Cell(3, 1), "5 miles");
    EXPECT_EQ(Cell(0, 2), "4 Page St");
    EXPECT_EQ(Cell(0, 3), "Boston");
    EXPECT_EQ(Cell(0, 4), "02134");
    EXPECT_EQ(CountLine(), " 4 Locations found within 5 mile(s) of center of Boston");
    // After the search the first row is selected: its name fills the detail label, its id B05 is
    // kept, the map link shows, the results page comes to the front and row 0 is selected up to
    // its last column, 4.
    EXPECT_EQ(m_panel->m_nameLabel->GetLabel(), "Book Nook");
    EXPECT_EQ(m_panel->m_selectedLocationId, "B05");
    EXPECT_TRUE(m_panel->m_mapLink->IsShown());
    EXPECT_EQ(m_panel->m_notebook->GetSelection(), 1);
    EXPECT_TRUE(m_panel->m_locationGrid->IsInSelection(0, 4));
    EXPECT_TRUE(m_frame->IsEnabled());

    // The city table is loaded now: the same search makes no progress update at all.
    EXPECT_TRUE(Find().empty());
    // The repeated search still finds the same four rows.
    EXPECT_EQ(LocationRows(), 4);
}

// Each case reuses what earlier ones loaded, so the number of progress steps shrinks once the
// index is built.
TEST_F(RadiusTest, EachCentreKindAndItsFirstUse) {
    // Postal code first: index and postal table.
    TypePostalCode(" 02134 ");
    ChooseRadius("1");
    auto updates = Find();
    // The blanks around " 02134 " are dropped. Within 1 mile the postal file gives only B08 at
    // 0.2, since B05 lies at 3.
    EXPECT_EQ(Values(updates), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ResultNames(), (std::vector<wxString>{"Deli Delight"}));
    EXPECT_EQ(CountLine(), " 1 Location found within 1 mile(s) of center of 02134");

    // A later first search around a state: only its table loads.
    TypePostalCode("");
    Choose(StateChoiceId, "New York");
    ChooseRadius("5");
    updates = Find();
    // New York's state table holds N01 at 3 and N02 at 7, so a radius of 5 keeps only N01.
    EXPECT_EQ(Values(updates), (std::vector<int>{1, 2}));
    EXPECT_EQ(ResultNames(), (std::vector<wxString>{"Times Square Kiosk"}));
    EXPECT_EQ(CountLine(), " 1 Location found within 5 mile(s) of center of New York");

    // And around a city for the first time.
    Choose(CityChoiceId, "New York City");
    updates = Find();
    EXPECT_EQ(Values(updates), (std::vector<int>{1, 2}));
    EXPECT_EQ(ResultNames(), (std::vector<wxString>{"Village Cafe"}));
    EXPECT_EQ(CountLine(), " 1 Location found within 5 mile(s) of center of New York City");
}

// With a postal code and a city both given, the count line names 02134 and the rows come from the
// postal file, B08 at 0.2 then B05 at 3, not from Boston's table.
TEST_F(RadiusTest, PostalCodeWinsOverACity) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    TypePostalCode("02134");
    ChooseRadius("5");
    Find();
    EXPECT_EQ(ResultNames(), (std::vector<wxString>{"Deli Delight", "Book Nook"}));
    EXPECT_EQ(CountLine(), " 2 Locations found within 5 mile(s) of center of 02134");
}

// Every case ends in the filter search, so there are four columns, filter mode is on and no dialog
// appears. The progress values are the radius search's steps followed by the filter's.
TEST_F(RadiusTest, FallBacksRunTheFilterSearch) {
    const struct {
        const char* name;
        std::function<void(RadiusTest&)> set;
        std::vector<int> progress;
        const char* countLine;
    } cases[] = {
        // Only a country: no centre; the index is built, then the filter search by country.
        {"no centre", [](RadiusTest&) {}, {1, 1, 2, 3, 4}, " 16 Locations found."},
        {"centre not in its table",
         [](RadiusTest& t) {
             t.Choose(StateChoiceId, "Massachusetts");
             // Cambridge has id 302, which the city file never lists, so the filter search runs on
             // Cambridge and finds only C01.
             t.Choose(CityChoiceId, "Cambridge");
         },
         {1, 2, 3, 1, 2, 3, 4},
         " 1 Location found."},
        {"nothing within the radius",
         [](RadiusTest& t) {
             t.Choose(StateChoiceId, "Massachusetts");
             t.Choose(CityChoiceId, "Boston");
             // The nearest Boston entry is at 0.4, so nothing lies within 0.2 and the filter finds
             // Boston's twelve B ids.
             t.ChooseRadius("0.2");
         },
         {1, 2, 3, 1, 2, 3, 4},
         " 12 Locations found."},
        {"postal code missing from its table is a prefix filter",
         [](RadiusTest& t) { t.TypePostalCode("0213"); },
         {1, 2, 3, 1, 2, 3, 4, 5, 6, 7},
         " 5 Locations found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the fixture gives each case a fresh store and window, so each first-use load
        // happens again and no case sees an earlier one's state.
        TearDown();
        SetUp();
        ChooseRadius("5");
        c.set(*this);
        const auto updates = Find();
        EXPECT_EQ(Values(updates), c.progress);
        EXPECT_EQ(CountLine(), c.countLine);
        EXPECT_EQ(LocationCols(), 4);
        EXPECT_TRUE(m_panel->m_filterMode);
        EXPECT_TRUE(m_dialogs.shown.empty());
        EXPECT_TRUE(m_frame->IsEnabled());
    }
}

// The mapping table is made larger than can be held, so the radius search falls back to the filter
// search and says why in a message.
TEST_F(RadiusTest, AMappingTableThatCannotBeHeldIsSaidAndReadAgainByTheNextSearch) {
    // More than the text space holds: 4 GiB and one byte, sparse.
    const std::filesystem::path table = m_dir / "distancezipctr.txt";
    // Resizing to 2^32 + 1 bytes leaves a sparse file, so the test writes no real data.
    std::filesystem::resize_file(table, (uint64_t{1} << 32) + 1);
    TypePostalCode("02134");
    ChooseRadius("5");
    // Standard error is captured and thrown away, so whatever the failed load prints stays out of
    // the test output.
    testing::internal::CaptureStderr();
    auto updates = Find();
    testing::internal::GetCapturedStderr();
    // The radius search's values as ever, then the fall-back's, then the message.
    EXPECT_EQ(Values(updates), (std::vector<int>{1, 2, 3, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].message,
              "There is not enough memory to load the mapping data, so this search ignores the radius.");
    EXPECT_EQ(m_dialogs.shown[0].caption, "Information Message");
    // The filter on 02134 matches B01, B05 and B08, giving three.
    EXPECT_EQ(CountLine(), " 3 Locations found.");
    EXPECT_EQ(LocationCols(), 4);
    EXPECT_EQ(m_panel->m_notebook->GetSelection(), 1);
    EXPECT_TRUE(m_frame->IsEnabled());

    // Mended, the table is read by the next search around a postal code.
    std::filesystem::remove(table);
    // Now that the index is built, the next search shows only the table load and the search
    // itself, values 1 and 2, and no new dialog.
    m_scratch->Write("distancezipctr.txt", "1,02134,B08,0.2\r\n1,02134,B05,3\r\n");
    updates = Find();
    EXPECT_EQ(Values(updates), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(ResultNames(), (std::vector<wxString>{"Deli Delight", "Book Nook"}));
    EXPECT_EQ(CountLine(), " 2 Locations found within 5 mile(s) of center of 02134");
}

// A blank country stops the search before any work: there are no progress steps, the rows, the
// progress figure and the page shown stay as they were, and no index is built.
TEST_F(RadiusTest, PostalCodeWithoutCountryChangesNothing) {
    Choose(StateChoiceId, "Massachusetts");
    Find();
    const int rows = LocationRows();
    // Turning back to the first page lets the test check that the refused search does not bring
    // the results page forward.
    m_panel->m_notebook->SetSelection(0);
    const int32_t progress = m_panel->m_progress;

    Choose(CountryChoiceId, "   ");
    TypePostalCode("02134");
    ChooseRadius("5");
    const auto updates = Find();
    EXPECT_TRUE(updates.empty());
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    EXPECT_EQ(m_dialogs.shown[0].message, "Country must be selected for search.");
    EXPECT_EQ(m_dialogs.shown[0].caption, "Information Message");
    EXPECT_EQ(LocationRows(), rows);
    EXPECT_EQ(LocationCols(), 4);
    EXPECT_TRUE(m_panel->m_filterMode);
    EXPECT_EQ(m_panel->m_progress, progress);
    EXPECT_EQ(m_panel->m_notebook->GetSelection(), 0);
    EXPECT_FALSE(LocationIndexBuilt());
}

// The Distance column appears only when a radius is chosen. Choosing the blank radius brings back
// four columns, with Address again at column 1.
TEST_F(RadiusTest, ColumnsSwitchBetweenFourAndFive) {
    Choose(StateChoiceId, "Massachusetts");
    Choose(CityChoiceId, "Boston");
    Find();
    EXPECT_EQ(LocationCols(), 4);
    ChooseRadius("5");
    Find();
    EXPECT_EQ(LocationCols(), 5);
    EXPECT_EQ(m_panel->m_locationGrid->GetColLabelValue(1), "Distance");
    ChooseRadius(" ");
    Find();
    EXPECT_EQ(LocationCols(), 4);
    EXPECT_EQ(m_panel->m_locationGrid->GetColLabelValue(1), "Address");
    // In the filter search the first row is the airport entry, whose address is Logan Airport.
    EXPECT_EQ(Cell(0, 1), "Logan Airport");
}
}  // namespace
