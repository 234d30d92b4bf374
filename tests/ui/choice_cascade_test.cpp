// The filter choices: their filling, the country-state-city cascade and the stored ids.
#include <wx/choice.h>

#include "filter_choice.h"
#include "search_panel.h"
#include "tables.h"
#include "ui_fixture.h"

namespace {

// Copies every item text in order, so a whole list can be compared in a single EXPECT_EQ.
std::vector<wxString> Items(const wxChoice* choice) {
    std::vector<wxString> items;
    for (unsigned i = 0; i < choice->GetCount(); ++i) items.push_back(choice->GetString(i));
    return items;
}

// Each item's client data is read as a NUL-terminated char array holding the id, decoded as
// Latin-1 so it can be compared with a wxString.
wxString DataOf(const wxChoice* choice, unsigned n) {
    return wxString(static_cast<const char*>(choice->GetClientData(n)), wxConvISO8859_1);
}

class CascadeTest : public UiTest {
protected:
    // Selects an item the way the user does: selection first, then the handler through the event table.
    void Choose(wxChoice* choice, const wxString& text) {
        // FindString with true matches case-sensitively. SetSelection sends no event, so a
        // wxEVT_CHOICE carrying the index is built and sent through the choice's handler, the way
        // a real click arrives.
        const int n = choice->FindString(text, true);
        ASSERT_NE(n, wxNOT_FOUND) << text;
        choice->SetSelection(n);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(n);
        choice->GetEventHandler()->ProcessEvent(event);
    }
};

// The blank item is three spaces; PleaseSelect is the item offered when no country is chosen.
const wxString Blank = "   ";
const wxString PleaseSelect = "Please select a country";

TEST_F(CascadeTest, StartsOnTheDefaultCountryWithItsStatesAndNoCities) {
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    EXPECT_EQ(Items(p->m_providerChoice), (std::vector<wxString>{Blank, "FastNet", "AirZone"}));
    EXPECT_EQ(Items(p->m_locationTypeChoice), (std::vector<wxString>{Blank, "Cafe", "Hotel"}));
    EXPECT_EQ(Items(p->m_countryChoice),
              (std::vector<wxString>{Blank, "United States (US)", "Canada (CA)", "Mexico (MX)"}));
    EXPECT_EQ(p->m_countryChoice->GetStringSelection(), "United States (US)");
    EXPECT_EQ(*p->m_countryId, "1");
    // Country "1": its states, and only the blank city until a state is chosen.
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank, "Massachusetts", "New York"}));
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank}));
    EXPECT_EQ(p->m_stateChoice->GetSelection(), 0);
    EXPECT_EQ(p->m_cityChoice->GetSelection(), 0);
    for (const auto* id : {&p->m_stateId, &p->m_cityId, &p->m_providerId, &p->m_locationTypeId}) {
        EXPECT_EQ(**id, AnyId);
    }
    // The blank item's id, the one that stands for any value, is the text "1000000".
    EXPECT_EQ(DataOf(p->m_providerChoice, 0), "1000000");
    EXPECT_EQ(DataOf(p->m_providerChoice, 2), "8");
    // The indexes are filled in table order.
    EXPECT_STREQ(ProviderNameHash["7"], "FastNet");
    EXPECT_STREQ(StateNameHash["50"], "Ontario");
    EXPECT_STREQ(CityNameHash["304"], "Ottawa");
    EXPECT_STREQ(LocationTypeNameHash["4"], "Hotel");
}

// The test walks the cascade in order. The ids each step stores are read from the chosen item's
// client data.
TEST_F(CascadeTest, EveryStateOfTheCascade) {
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();

    Choose(p->m_stateChoice, "Massachusetts");
    EXPECT_EQ(*p->m_stateId, "40");
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Boston"}));
    Choose(p->m_cityChoice, "Boston");
    EXPECT_EQ(*p->m_cityId, "301");

    // Back to the blank state: the id resets, the cities and the chosen city stay.
    Choose(p->m_stateChoice, Blank);
    EXPECT_EQ(*p->m_stateId, AnyId);
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Boston"}));
    EXPECT_EQ(*p->m_cityId, "301");

    // Another country lists all its cities at once.
    Choose(p->m_countryChoice, "Canada (CA)");
    EXPECT_EQ(*p->m_countryId, "2");
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank, "Ontario"}));
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Toronto", "Ottawa"}));
    EXPECT_EQ(*p->m_stateId, AnyId);
    EXPECT_EQ(*p->m_cityId, AnyId);
    Choose(p->m_cityChoice, "Ottawa");
    EXPECT_EQ(*p->m_cityId, "304");
    // Choosing the same country again resets state and city.
    Choose(p->m_countryChoice, "Canada (CA)");
    EXPECT_EQ(*p->m_cityId, AnyId);
    EXPECT_EQ(p->m_cityChoice->GetSelection(), 0);

    // A country without states: blank state only, still all its cities (none here).
    Choose(p->m_countryChoice, "Mexico (MX)");
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank}));
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank}));

    // No country: both hold the blank and the request to pick one, whose id means any.
    Choose(p->m_countryChoice, Blank);
    EXPECT_EQ(*p->m_countryId, AnyId);
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank, PleaseSelect}));
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, PleaseSelect}));
    Choose(p->m_cityChoice, PleaseSelect);
    EXPECT_EQ(*p->m_cityId, AnyId);
    Choose(p->m_stateChoice, PleaseSelect);
    EXPECT_EQ(*p->m_stateId, AnyId);
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, PleaseSelect}));

    // Provider and location type only record the id.
    Choose(p->m_providerChoice, "AirZone");
    EXPECT_EQ(*p->m_providerId, "8");
    Choose(p->m_locationTypeChoice, "Cafe");
    EXPECT_EQ(*p->m_locationTypeId, "3");
    Choose(p->m_locationTypeChoice, Blank);
    EXPECT_EQ(*p->m_locationTypeId, AnyId);
}

// Ids compare as text, so "01" is not "1". Only the country whose id is exactly "1", here
// Elsewhere, waits for a state before listing cities, while "01" shows Alphaville at once. City
// rows carry a state id and then a country id.
TEST_F(CascadeTest, CountryWithLeadingZeroIsNotCountryOneAndMatchesByText) {
    WriteFile("countries.txt", "2|countries|\r\n01|United States (US)|\r\n1|Elsewhere|\r\n");
    WriteFile("states.txt", "3|states|\r\n40|01|Alpha|\r\n41|1|Beta|\r\n42|1|Gamma|\r\n");
    WriteFile("cities.txt", "3|cities|\r\n301|40|01|Alphaville|\r\n302|41|1|Betatown|\r\n303|42|1|Gammaburg|\r\n");
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    EXPECT_EQ(*p->m_countryId, "01");
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank, "Alpha"}));
    // Not the special country: its cities are listed at once.
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Alphaville"}));

    Choose(p->m_countryChoice, "Elsewhere");
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank, "Beta", "Gamma"}));
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank}));
    Choose(p->m_stateChoice, "Gamma");
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Gammaburg"}));
}

// Every id match ignores case: country "Ab" matches "aB" and "AB", and "ab" too. Before a state is
// chosen, all of the country's cities show, including Other, whose state s2 does not exist.
// Choosing Upper (S1) then keeps only Lower, whose state is s1.
TEST_F(CascadeTest, IdsCompareIgnoringCase) {
    WriteFile("countries.txt", "1|countries|\r\nAb|United States (US)|\r\n");
    WriteFile("states.txt", "1|states|\r\nS1|aB|Upper|\r\n");
    WriteFile("cities.txt", "2|cities|\r\nC1|s1|AB|Lower|\r\nC2|s2|ab|Other|\r\n");
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank, "Upper"}));
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Lower", "Other"}));
    Choose(p->m_stateChoice, "Upper");
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Lower"}));
}

// If the default country is absent, nothing is selected and the id stays empty, so states and
// cities hold only the blank.
TEST_F(CascadeTest, DefaultCountryMissingLeavesNoSelection) {
    WriteFile("countries.txt", "2|countries|\r\n2|Canada (CA)|\r\n3|Mexico (MX)|\r\n");
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    EXPECT_EQ(p->m_countryChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(*p->m_countryId, "");
    EXPECT_EQ(Items(p->m_stateChoice), (std::vector<wxString>{Blank}));
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank}));
}

// Both rows with the same id appear in the choices, but each name index keeps the later name,
// since the later row overwrites the earlier entry.
TEST_F(CascadeTest, DuplicateIdsListBothNamesAndIndexKeepsTheLater) {
    WriteFile("providers.txt", "2|providers|\r\n7|First|\r\n7|Second|\r\n");
    WriteFile("location_types.txt", "2|types|\r\n3|Old|\r\n3|New|\r\n");
    WriteFile("cities.txt", "2|cities|\r\n301|40|1|Boston|\r\n301|40|1|Boston Two|\r\n");
    ASSERT_TRUE(StartUp());
    Corvana* p = Panel();
    EXPECT_EQ(Items(p->m_providerChoice), (std::vector<wxString>{Blank, "First", "Second"}));
    EXPECT_STREQ(ProviderNameHash["7"], "Second");
    EXPECT_STREQ(LocationTypeNameHash["3"], "New");
    EXPECT_STREQ(CityNameHash["301"], "Boston Two");
    Choose(p->m_stateChoice, "Massachusetts");
    EXPECT_EQ(Items(p->m_cityChoice), (std::vector<wxString>{Blank, "Boston", "Boston Two"}));
}

// The byte 0xE9 from the file is taken as Latin-1, so the item equals the same character written
// in UTF-8.
TEST_F(CascadeTest, DataTextsAreTakenByteForByte) {
    WriteFile("providers.txt", std::string("1|providers|\r\n7|Caf\xe9 Net|\r\n"));
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(Panel()->m_providerChoice->GetString(1), wxString::FromUTF8("Caf\xc3\xa9 Net"));
}

// AppendAll adds after the existing items and leaves the selection alone. Each item keeps the
// exact pointer it was given, and Clear drops both the items and the selection.
TEST_F(CascadeTest, BulkFillKeepsClientDataAndSelection) {
    ASSERT_TRUE(StartUp());
    FilterChoice* c = Panel()->m_cityChoice;
    // Static storage keeps the pointers valid for as long as the choice holds them.
    static const char* ids[] = {"a", "b", "c"};
    c->Clear();
    // Append takes a non-const void* as client data, hence the const_cast. The stored pointers are
    // compared by identity at the GetClientData check.
    c->Append("single", const_cast<char*>(AnyId));
    c->SetSelection(0);
    c->AppendAll({{"x", ids[0]}, {"y", ids[1]}, {"z", ids[2]}});
    EXPECT_EQ(c->GetCount(), 4u);
    EXPECT_EQ(c->GetSelection(), 0);
    EXPECT_EQ(c->GetStringSelection(), "single");
    EXPECT_EQ(c->GetClientData(3), ids[2]);
    EXPECT_EQ(c->GetString(2), "y");
    c->Clear();
    EXPECT_EQ(c->GetCount(), 0u);
    EXPECT_EQ(c->GetSelection(), wxNOT_FOUND);
}

}  // namespace
