// The small data set and main window behind the results-page tests.
#include "results_fixture.h"

#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "../progress_watch.h"
#include "../read_screen.h"
#include "main_frame.h"
#include "name_indexes.h"
#include "results_page.h"
#include "search_panel.h"
#include "store_load.h"
#include "tables.h"
#include "window_ids.h"

namespace {
// This replaces the MAP field of each fixed line, so every fixed location's link points at the
// same spot.
const char* const BostonMap = "?mlat=42.35&mlon=-71.06#map=17/42.35/-71.06";

// id|name|type|certified|address|detail|city|state|country|postal|map|provider|pricing|ssid|payment|connection
const char* const HotspotLines[] = {
    "B01|Aroma Cafe|3|1|1 Main St|Corner table by the window|301|40|1|02134|MAP|7|Free|aroma|2|2|",
    "B01|Aroma Cafe|3|1|1 Main St|Corner table by the window|301|40|1|02134|MAP|8|$5 per day|baywave|1|1|",
    "B02|Grand Central Station Main Hall|5|01|2 Station Rd||301|40|1|02135|MAP|8|$2|gcs|1|1|",
    "B03|Airport Terminal Two Departure Lounge North Wing|5|yes|Logan Airport||301|40|1|02128|MAP|9|Free|logan|2|2|",
    "B04|Harbor Hotel|4|1 |3 Harbor Way||301|40|1|02110|MAP|7|$10|harbor|1|2|",
    "B05|Book Nook|3||4 Page St||301|40|1|02134|MAP|8|Free|nook|2|2|",
    "B06|Zed Bar|3|Y|5 Last St||301|40|1|02115|MAP|7|Free|zed|0|2|",
    "B07|city library|4|1|6 Quiet St||301|40|1|02116|MAP|9|Free|books|2|2|",
    "B08|Deli Delight|3|1|7 Rye St||301|40|1|02134|MAP|8|Free|deli|2|02|",
    "B09|Ember Grill|3|1|8 Coal St||301|40|1|02118|MAP|7|Free|ember|2|3|",
    "B10|Fig Tree|3|1|9 Fruit St||301|40|1|02119|MAP|9|$1|fig|1|2|",
    "B11|Green Park|4|1|10 Lawn St||301|40|1|02120|MAP|8|Free|park|2|2|",
    "B12|Orchid Spa|4|1|11 Bloom St||301|40|1|02121|MAP|7|Free|spa|2|2|",
    "C01|Quad Coffee|3|1|1 Yard St||302|40|1|02138|MAP|7|Free|quad|2|2|",
    "N01|Times Square Kiosk|5|1|1 Broadway||303|41|1|10036|MAP|9|$3|times|1|2|",
    "N02|Village Cafe|3|1|2 Bleecker St||303|41|1|10014|MAP|8|Free|village|2|2|",
    "N03|Nowhere Diner|99|1|3 Lost Rd||999|41|1|10001|MAP|7|Free|nowhere|2|2|",
    "O01|Parliament Hill|5|1|1 Wellington St||401|50|2|K1A 0B1|MAP|7|Free|hill|2|2|",
};
}  // namespace

// The header's count is 18 plus the extras, one for each line written, B01's two provider lines
// included. Every line ends in CRLF. The certified field varies in spelling, type 99 and city 999
// appear in no table, and the extra locations share Boston and 02199.
void WriteFixtureData(const ScratchDir& dir, int extraLocations) {
    std::string hotspots = std::to_string(18 + extraLocations) + "|December 2026|\r\n";
    // Each line is copied by value, so the replace leaves the constant table untouched. Only the
    // first MAP is replaced, and each line holds one.
    for (std::string line : HotspotLines) {
        line.replace(line.find("MAP"), 3, BostonMap);
        hotspots += line + "\r\n";
    }
    for (int i = 0; i < extraLocations; ++i) {
        const std::string n = std::to_string(i);
        hotspots += "X" + n + "|Extra " + n + "|3|1|" + n + " Extra St||301|40|1|02199|MAP|7|Free|x|2|2|\r\n";
    }
    dir.WriteHotspots(hotspots);
    // Each name table begins with a line of count|title.
    dir.Write("providers.txt", "3|Providers\r\n7|Aero Net\r\n8|Bay Wave\r\n9|Civic Air\r\n");
    dir.Write("location_types.txt", "3|Types\r\n3|Cafe\r\n4|Hotel\r\n5|Airport\r\n");
    dir.Write("countries.txt", "2|Countries\r\n1|United States (US)\r\n2|Canada (CA)\r\n");
    dir.Write("states.txt", "3|States\r\n40|1|Massachusetts\r\n41|1|New York\r\n50|2|Ontario\r\n");
    dir.Write("cities.txt",
              "4|Cities\r\n301|40|1|Boston\r\n302|40|1|Cambridge\r\n303|41|1|New York City\r\n401|50|2|Ottawa\r\n");
    // The city and state files hold centre id, location id and distance; the postal file puts the
    // country first. ZZZ has no location, and B04 at 5.01 lies just past a radius of 5.
    dir.Write("distancecityctr.txt",
              "301,B05,0.4\r\n301,B01,2.5\r\n301,ZZZ,1\r\n301,B03,4.9\r\n301,B02,5\r\n"
              "301,B04,5.01\r\n303,N02,1\r\n");
    dir.Write("distancezipctr.txt", "1,02134,B08,0.2\r\n1,02134,B05,3\r\n2,K1A 0B1,O01,0\r\n");
    dir.Write("distancestatectr.txt", "41,N01,3\r\n41,N02,7\r\n40,B12,1\r\n");
}

// Records the dialog's caption, and its message when it is a message dialog, then answers wxID_OK.
// If the title is empty the message dialog's own title is used.
int DialogRecorder::Enter(wxDialog* dialog) {
    ShownDialog seen;
    seen.caption = dialog->GetTitle();
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        seen.message = message->GetMessage();
        if (seen.caption.empty()) seen.caption = message->GetTitle();
    }
    shown.push_back(seen);
    return wxID_OK;
}

// Dispatches pending events, pending handlers and idle processing in turns of about 5 ms until the
// time is up. The loop always runs at least once, even for 0, and it needs an active event loop.
void Settle(int milliseconds) {
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    do {
        while (loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        loop->ProcessIdle();
        wxMilliSleep(5);
    } while (wxGetLocalTimeMillis() < end);
}

// Refresh and Update force a paint before the pause, so the pixels read are current.
wxImage ScreenShot(wxWindow* window, const wxRect& area) {
    window->Refresh();
    window->Update();
    Settle(50);
    return ReadShown(window, area);
}

// WCAG contrast from sRGB relative luminance, the same whichever colour comes first. For black and
// white it gives (1 + 0.05) / (0 + 0.05) = 21.
double ContrastRatio(const wxColour& a, const wxColour& b) {
    const auto luminance = [](const wxColour& colour) {
        const auto linear = [](unsigned char channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) + 0.0722 * linear(colour.Blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The data must exist before LoadStore reads it, and the recorder is registered before the window
// opens, so a dialog raised while the window is built is recorded too.
void ResultsTest::SetUp() {
    DataDirTest::SetUp();
    WriteFixtureData(*m_scratch);
    LoadStore();
    m_dialogs.Register();
    OpenWindow();
}

void ResultsTest::OpenWindow() {
    TheMainFrame = new MainFrame();
    m_frame = TheMainFrame;
    m_panel = m_frame->GetMainPanel();
    m_frame->Show();
    Settle();
}

// The pause between destroying the old frame and opening the new one lets the pending destruction
// finish first.
void ResultsTest::ReopenWindow() {
    m_frame->Destroy();
    TheMainFrame = nullptr;
    m_frame = nullptr;
    m_panel = nullptr;
    Settle(10);
    OpenWindow();
}

// The frame can be null here, for example when a test is torn down and set up again within itself.
void ResultsTest::TearDown() {
    m_dialogs.Unregister();
    if (m_frame != nullptr) m_frame->Destroy();
    TheMainFrame = nullptr;
    Settle(10);
    DataDirTest::TearDown();
}

// SetStringSelection sends no event, so a wxEVT_CHOICE is built and processed to run the panel's
// handlers as a user's choice would. The ASSERTs end the helper early when the choice or the text
// is missing.
void ResultsTest::Choose(wxWindowID choiceId, const wxString& text) {
    auto* choice = dynamic_cast<wxChoice*>(m_panel->FindWindow(choiceId));
    ASSERT_NE(choice, nullptr) << choiceId;
    ASSERT_TRUE(choice->SetStringSelection(text)) << text;
    wxCommandEvent event(wxEVT_CHOICE, choiceId);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    event.SetString(choice->GetStringSelection());
    choice->GetEventHandler()->ProcessEvent(event);
}

// ChangeValue sends no text event; the field is read only when a search runs.
void ResultsTest::TypePostalCode(const wxString& text) { m_panel->m_postalCodeText->ChangeValue(text); }

void ResultsTest::SetFreeOnly(bool on) { m_panel->m_freeOnlyCheck->SetValue(on); }

// Unlike Choose, this sends no event, because the radius is read when Find runs.
void ResultsTest::ChooseRadius(const wxString& text) {
    auto* choice = dynamic_cast<wxChoice*>(m_panel->FindWindow(RadiusChoiceId));
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(choice->SetStringSelection(text)) << text;
}

// Clicks Find through a button event and lets 20 ms of events run. It then turns each progress
// dialog the watch saw into updates. Step 0 is the dialog appearing and must already be painted
// while the frame is disabled; for the first dialog that happens before the result count changes.
// Each later step becomes one update.
std::vector<ProgressUpdate> ResultsTest::Find() {
    ProgressWatch watch;
    // The result set's count tells whether the search has done its work yet.
    watch.marker = [] { return SearchResults.count; };
    const int countBefore = SearchResults.count;
    wxWindow* button = m_panel->FindWindow(FindButtonId);
    EXPECT_NE(button, nullptr);
    if (button != nullptr) {
        wxCommandEvent event(wxEVT_BUTTON, FindButtonId);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    Settle(20);

    std::vector<ProgressUpdate> updates;
    for (const ProgressWatch::Dialog& dialog : watch.dialogs) {
        // On the screen as soon as it is up: the first before the search has changed the result set.
        const bool first = &dialog == &watch.dialogs.front();
        EXPECT_TRUE(dialog.steps[0].PaintedAs(dialog.message, first ? std::optional<int>(countBefore) : std::nullopt))
            << "not painted when it came up: " << dialog.message;
        EXPECT_FALSE(dialog.steps[0].frameEnabled);
        for (size_t i = 1; i < dialog.steps.size(); ++i) {
            const ProgressWatch::Step& step = dialog.steps[i];
            ProgressUpdate update;
            update.value = step.value;
            update.message = step.ShownMessage();
            update.painted = step.PaintedAs(update.message);
            update.dialogShown = !step.hidden;
            update.frameEnabled = step.frameEnabled;
            // A step must be painted unless its dialog was hidden by then.
            EXPECT_TRUE(update.painted || step.hidden) << "value " << step.value << " not painted";
            updates.push_back(update);
        }
    }
    // The results page comes to the front at the end of a search, the window still closed to input.
    for (bool enabled : watch.frameEnabledAtPageChange) EXPECT_FALSE(enabled);
    return updates;
}

void ResultsTest::ReloadWithExtraLocations(int extraLocations) {
    WriteFixtureData(*m_scratch, extraLocations);
    ReloadStore();
}

// The panel's provider rows and iterator are cleared before the store is reset and loaded again.
void ResultsTest::ReloadStore() {
    m_panel->m_providerRows.clear();
    m_panel->m_providerIter.reset();
    ResetStore();
    LoadStore();
    // What the panel did when it was built.
    FillNameIndexes();
}

// The search's summary line as the count bar shows it, leading blank included.
wxString ResultsTest::CountLine() const { return m_panel->m_countBar->m_message->GetLabel(); }

wxString ResultsTest::Cell(int row, int col) const { return m_panel->m_locationGrid->GetCellValue(row, col); }

wxString ResultsTest::ProviderCell(int row, int col) const { return m_panel->m_providerGrid->GetCellValue(row, col); }

int ResultsTest::LocationRows() const { return m_panel->m_locationGrid->GetNumberRows(); }

int ResultsTest::LocationCols() const { return m_panel->m_locationGrid->GetNumberCols(); }

std::vector<wxString> ResultsTest::ColumnLabels() const {
    std::vector<wxString> labels;
    for (int c = 0; c < LocationCols(); ++c) labels.push_back(m_panel->m_locationGrid->GetColLabelValue(c));
    return labels;
}

std::vector<int> ResultsTest::ProgressValues(const std::vector<ProgressUpdate>& updates) const {
    std::vector<int> values;
    for (const auto& u : updates) values.push_back(u.value);
    return values;
}
