// The message catalog: which texts go through it, and which never do.
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "filter_choice.h"
#include "main_frame.h"
#include "search_panel.h"
#include "ui_fixture.h"
#include "window_ids.h"

namespace {

// Before each test starts the program, the test catalog is placed among the fixture's files under
// the name Corvana.mo.
class CatalogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CopyIn(ARDENLO_TEST_CATALOG, "Corvana.mo");
    }
};

// The test catalog wraps its translations in brackets. A bracketed text therefore shows that a
// string went through the catalog, and a bare one shows that it did not. The default country is
// looked up by its translated name, which selects "Canada (CA)" with id "2".
TEST_F(CatalogTest, TranslatesLabelsTitlesAndTheDefaultCountry) {
    // The test catalog maps the default country onto another name of the list.
    ASSERT_TRUE(StartUp());
    ASSERT_NE(TheMainFrame, nullptr);
    Corvana* p = Panel();
    EXPECT_EQ(TheMainFrame->GetTitle(), "[Ardenlo]");
    EXPECT_EQ(TheMainFrame->GetMenuBar()->GetMenuLabel(0), "[&File]");
    EXPECT_EQ(TheMainFrame->GetMenuBar()->FindItem(100)->GetHelp(), "[Quit Ardenlo]");
    EXPECT_EQ(p->m_notebook->GetPageText(0), "[Find Hotspots]");
    EXPECT_EQ(p->m_notebook->GetPageText(1), "[Search Results]");
    EXPECT_EQ(p->m_notebook->GetPageText(2), "[Wi-Fi Setup]");
    EXPECT_EQ(p->m_notebook->GetPageText(3), "[Special Offers]");
    EXPECT_EQ(p->m_hotspotCountCaption->GetLabel(), "[Hotspots]");
    EXPECT_EQ(p->m_countryCaption->GetLabel(), "[Country]");
    EXPECT_EQ(p->m_introLine1->GetLabel(), "[Use our search tools below to find the nearest]");
    EXPECT_EQ(p->m_freeOnlyCheck->GetLabel(), "[Search only free hotspots]");
    EXPECT_EQ(p->FindWindow(FindButtonId)->GetLabel(), "[Find Locations]");
    EXPECT_EQ(p->m_countryChoice->GetStringSelection(), "Canada (CA)");
    EXPECT_EQ(*p->m_countryId, "2");

    // Never translated: the status format, the counts, the radius items, the blank items and the
    // country request, and everything read from the data files.
    EXPECT_EQ(TheMainFrame->GetStatusBar()->GetStatusText(0), "Locations/Hotspots last updated December 2026");
    EXPECT_EQ(p->m_hotspotCountText->GetLabel(), "950");
    EXPECT_EQ(p->m_radiusChoice->GetString(3), "1");
    EXPECT_EQ(p->m_providerChoice->GetString(0), "   ");
    EXPECT_EQ(p->m_providerChoice->GetString(1), "FastNet");
    // Selecting item 0, the blank, and calling UpdateCountry directly gives the no-country state,
    // whose request text must stay untranslated.
    p->m_countryChoice->SetSelection(0);
    p->UpdateCountry();
    EXPECT_EQ(p->m_stateChoice->GetString(1), "Please select a country");
}

// Without cities.txt, exactly one dialog is shown, and its caption stays untranslated even though
// a catalog is present.
TEST_F(CatalogTest, MissingFileMessageIsNeverTranslated) {
    Remove("cities.txt");
    ASSERT_TRUE(StartUp());
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].caption, "User Action Required");
    Flush();
}

// When the translated default names no listed country, nothing is selected and the id stays empty
// rather than taking the any-value id.
TEST_F(CatalogTest, DefaultCountryTranslatedToANameNotInTheList) {
    WriteFile("countries.txt", "2|countries|\r\n1|United States (US)|\r\n3|Mexico (MX)|\r\n");
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Panel()->m_countryChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(*Panel()->m_countryId, "");
}

}  // namespace
