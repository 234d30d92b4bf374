// The shortening rule of the detail labels, and the map link opening the browser on either mouse button.
#include "labels.h"

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "../pointer.h"
#include "browser_launch.h"
#include "data_text.h"
#include "fake_browser.h"
#include "results_fixture.h"

namespace {
class LabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "labels", wxPoint(50, 50), wxSize(500, 200));
        m_panel = new wxPanel(m_frame);
        m_frame->Show();
    }
    void TearDown() override {
        m_frame->Destroy();
        Settle(10);
    }
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};

TEST_F(LabelsTest, ShorteningRule) {
    const struct {
        const char* text;
        const char* shortened;
    } cases[] = {
        {"", ""},
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0123"},      // exactly 30
        {"abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz0123..."},  // 31, no blank
        // Blanks at 7, 16, 20, 25 and 30: the one at 30 is outside the first 30 characters.
        {"abcdefg hijklmno pqr stuv wxyz 12345", "abcdefg hijklmno pqr stuv..."},
        {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "abcdefghijklmnopqrstuvwxyz0123..."},  // 40, no blank
        {" bcdefghijklmnopqrstuvwxyz0123456789", "..."},  // only blank is the first character
        {"abcdefghijklmnopqrstuvwxyz0123 56789", "abcdefghijklmnopqrstuvwxyz0123..."},  // first blank at 30
        {"abcdefghijklmnopqrstuvwxy  0123456", "abcdefghijklmnopqrstuvwxy ..."},        // two blanks side by side
        {"abcdefghijklmnopqrstuvw\txyz0123456", "abcdefghijklmnopqrstuvw\txyz012..."},  // a tab is no blank
        {"Grand Central Station Main Hall", "Grand Central Station Main..."},
        {"Airport Terminal Two Departure Lounge North Wing", "Airport Terminal Two..."},
        {"Barnes & Noble", "Barnes & Noble"},  // an ampersand is shown, not taken as a mnemonic
        {"Barrel & Crown & Anchor Dining Rooms", "Barrel & Crown & Anchor..."},
        {"Caf\xe9 Cr\xe8me Br\xfbl\xe9\x65 and Tea Room Downtown", "Caf\xe9 Cr\xe8me Br\xfbl\xe9\x65 and Tea..."},
    };
    auto* label = new TruncatedLabel(m_panel, wxID_ANY, " ", wxDefaultPosition, wxDefaultSize, 0);
    EXPECT_EQ(label->GetName(), "message");
    EXPECT_TRUE(label->m_fullText.empty());
    for (const auto& c : cases) {
        const wxString text(c.text, wxConvISO8859_1);
        label->SetLabelText(text);
        label->ApplyShortText(label);
        EXPECT_EQ(label->GetLabelText(), wxString(c.shortened, wxConvISO8859_1)) << c.text;
        EXPECT_EQ(label->m_fullText, text) << c.text;
        EXPECT_EQ(label->m_shortText, wxString(c.shortened, wxConvISO8859_1)) << c.text;
    }
}

// A label keeps the text it is given whole, and shows it on one line, as far as a label can show
// it: a data text may hold any number of line breaks and any length.
TEST_F(LabelsTest, ShowsItsTextOnOneLine) {
    constexpr size_t most = MostShownCharacters;
    const wxString cutInPair = wxString('x', most - 1) + "&&y" + wxString('z', 5000);
    const wxString cutAfterPair = wxString('x', most - 2) + "&&y" + wxString('z', 5000);
    const struct {
        wxString text;
        wxString shown;
    } cases[] = {
        {"plain", "plain"},
        {"two\nlines", "two lines"},
        {"cr\rlf\r\nend", "cr lf  end"},
        {wxString("vt\vff\fnel") + wxUniChar(0x85) + "ls" + wxUniChar(0x2028) + "ps" + wxUniChar(0x2029),
         "vt ff nel ls ps "},
        {"tab\tstays", "tab\tstays"},
        {"Barnes && Noble\nLine", "Barnes & Noble Line"},
        {wxString('a', most), wxString('a', most)},
        {wxString('a', most + 1), wxString('a', most)},
        // A cut between the two characters of an escaped ampersand shows neither, one after both
        // shows the ampersand.
        {cutInPair, wxString('x', most - 1)},
        {cutAfterPair, wxString('x', most - 2) + "&"},
    };
    auto* label = new TruncatedLabel(m_panel, wxID_ANY, " ", wxDefaultPosition, wxDefaultSize, 0);
    for (const auto& c : cases) {
        label->SetLabel(c.text);
        EXPECT_EQ(label->GetLabel(), c.text) << c.text.Left(40);
        EXPECT_EQ(wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label->GetHandle()))), c.shown) << c.text.Left(40);
    }
    // As high as a label of one line.
    auto* oneLine = new TruncatedLabel(m_panel, wxID_ANY, "one line", wxDefaultPosition, wxDefaultSize, 0);
    label->SetLabel("one\ntwo\nthree\nfour");
    EXPECT_EQ(label->GetBestSize().y, oneLine->GetBestSize().y);
}

TEST_F(LabelsTest, LinkOpensItsAddressOnLeftAndRightMouseDown) {
    FakeBrowser browser;
    auto* link = new LinkLabel(m_panel, wxID_ANY, "Map of Location", wxPoint(20, 20), wxDefaultSize, 0);
    link->m_fullText = "https://www.openstreetmap.org/?mlat=40.71234&mlon=-74.00601#map=17/40.71234/-74.00601";
    Settle(100);
    Pointer pointer;
    pointer.MoveTo(link, wxPoint(5, link->GetClientSize().y / 2));
    Settle(30);
    pointer.Click(wxMOUSE_BTN_LEFT);
    Settle(50);
    pointer.Click(wxMOUSE_BTN_RIGHT);
    Settle(50);
    const auto calls = browser.Calls(2);
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& args : calls) EXPECT_EQ(args, std::vector<std::string>{link->m_fullText.ToStdString()});
    // A click beside the link opens nothing.
    pointer.MoveTo(link, wxPoint(link->GetClientSize().x, link->GetClientSize().y) + wxPoint(40, 40));
    Settle(30);
    pointer.Click(wxMOUSE_BTN_LEFT);
    Settle(100);
    EXPECT_EQ(browser.Calls(3, 300).size(), 2u);
}

}  // namespace
