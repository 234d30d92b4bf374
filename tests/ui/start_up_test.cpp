// Start-up: the twelve-file check, the loading progress, and the main frame it opens.
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>

#include "main_app.h"
#include "main_frame.h"
#include "progress_watch.h"
#include "search_panel.h"
#include "ui_fixture.h"
#include "window_manager_hints.h"

namespace {

const wxString MissingMessage =
    "Data is not loaded.  Please restart the application and proceed through the data update process.";

struct MissingCase {
    const char* name;
    bool asDirectory;
};

class MissingFileTest : public UiTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileTest, ShowsOneMessageOpensNoWindowAndEndsTheLoop) {
    const MissingCase& c = GetParam();
    Remove(c.name);
    if (c.asDirectory) std::filesystem::create_directory(m_dir / c.name);

    EXPECT_TRUE(StartUp());

    ASSERT_EQ(ShownDialogs().size(), 1u);
    const ShownDialog& shown = ShownDialogs()[0];
    EXPECT_EQ(shown.caption, "User Action Required");
    EXPECT_EQ(shown.message, MissingMessage);
    EXPECT_EQ(shown.style & (wxOK | wxCANCEL | wxYES_NO | wxICON_MASK), wxOK | wxICON_NONE) << "one OK button, no icon";
    EXPECT_EQ(shown.parent, nullptr);
    EXPECT_EQ(TheMainFrame, nullptr);
    EXPECT_TRUE(wxTopLevelWindows.empty());
    EXPECT_EQ(CountryTable.count, 0) << "nothing may be loaded";
    EXPECT_EQ(HotspotCount, 0);
    // The end of the loop waits for the loop to start.
    EXPECT_TRUE(wxTheApp->HasPendingEvents());
    Flush();
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingFileTest,
                         ::testing::Values(MissingCase{"cities.txt", false}, MissingCase{"states.txt", false},
                                           MissingCase{"countries.txt", false},
                                           MissingCase{"location_types.txt", false}, MissingCase{"hotspots.txt", false},
                                           MissingCase{"providers.txt", false},
                                           MissingCase{"distancestatectr.txt", false},
                                           MissingCase{"distancecityctr.txt", false},
                                           MissingCase{"distancezipctr.txt", false}, MissingCase{"header.xpm", false},
                                           MissingCase{"empower.xpm", false}, MissingCase{"Corvana.mo", false},
                                           MissingCase{"cities.txt", true}, MissingCase{"Corvana.mo", true}),
                         [](const auto& testCase) {
                             std::string name = testCase.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name + (testCase.param.asDirectory ? "_directory" : "");
                         });

using StartUpTest = UiTest;

TEST_F(StartUpTest, FilesAreLookedUpInTheWorkingDirectory) {
    // The same files one level up do not count.
    std::filesystem::create_directory(m_dir / "sub");
    std::filesystem::current_path(m_dir / "sub");
    EXPECT_TRUE(StartUp());
    EXPECT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(TheMainFrame, nullptr);
    std::filesystem::current_path(m_dir);
    Flush();
}

// Which of the start-up loads have run, one bit each: providers, location types, countries, cities,
// states, then the hotspot database. Loaded in that order, the first n loads give the n lowest bits.
int LoadsDone() {
    return (ProviderTable.count > 0) | (LocationTypeTable.count > 0) << 1 | (CountryTable.count > 0) << 2 |
           (CityTable.count > 0) << 3 | (StateTable.count > 0) << 4 | (HotspotCount > 0) << 5;
}

TEST_F(StartUpTest, ProgressShowsThreeToSevenAndStaysUntilIdle) {
    ProgressWatch watch;
    watch.marker = LoadsDone;
    ASSERT_TRUE(StartUp());

    ASSERT_EQ(watch.dialogs.size(), 1u);
    const ProgressWatch::Dialog& dialog = watch.dialogs[0];
    EXPECT_EQ(dialog.title, "Ardenlo");
    EXPECT_EQ(dialog.range, 10);
    EXPECT_EQ(dialog.Values(), (std::vector<int>{3, 4, 5, 6, 7}));
    // Each state is on the screen, the whole message and the bar at its value, before the load
    // that follows it starts: the dialog as created before the providers, 7 before the hotspots.
    const wxString init = "Initializing app...";
    const wxString loading = "Loading hotspot data...";
    const struct {
        int value;
        const wxString& message;
    } shown[] = {{0, init}, {3, init}, {4, init}, {5, init}, {6, init}, {7, loading}};
    ASSERT_EQ(dialog.steps.size(), std::size(shown));
    for (size_t i = 0; i < std::size(shown); ++i) {
        EXPECT_EQ(dialog.steps[i].value, shown[i].value);
        const int firstLoadsDone = (1 << i) - 1;
        EXPECT_TRUE(dialog.steps[i].PaintedAs(shown[i].message, firstLoadsDone))
            << "value " << shown[i].value << " not painted whole after the first " << i << " loads alone";
        EXPECT_FALSE(dialog.steps[i].hidden);
    }

    // Still there (at 7 of 10) when the frame is up; gone after the first idle time.
    ASSERT_NE(TheMainFrame, nullptr);
    EXPECT_NE(wxTopLevelWindows.Find(dialog.window), nullptr);
    EXPECT_EQ(static_cast<wxGenericProgressDialog*>(dialog.window)->GetValue(), 7);
    Flush();
    EXPECT_EQ(wxTopLevelWindows.Find(dialog.window), nullptr);
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);
    EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(StartUpTest, MainFrameTitleMenuStatusAndStyle) {
    ASSERT_TRUE(StartUp());
    Flush();
    MainFrame* frame = TheMainFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Ardenlo");
    EXPECT_EQ(frame->GetName(), "frame");
    const long style = frame->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxMINIMIZE_BOX);
    EXPECT_FALSE(style & wxMAXIMIZE_BOX);
    EXPECT_FALSE(style & wxRESIZE_BORDER);
    EXPECT_TRUE(style & wxCLOSE_BOX);
    // What the window manager is told it may offer: move, minimize and close; neither resizing
    // nor maximizing.
    const long functions = WindowManagerFunctions(frame->GetHandle());
    EXPECT_EQ(functions, MwmMove | MwmMinimize | MwmClose) << std::hex << functions;
    EXPECT_EQ(frame->GetIcons().GetIconCount(), 1u);
    EXPECT_EQ(frame->GetIcons().GetIconByIndex(0).GetWidth(), 48);

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    wxMenuItem* exit = bar->FindItem(100);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->GetItemLabel(), "E&xit\tCtrl-X");
    EXPECT_EQ(exit->GetHelp(), "Quit Ardenlo");
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 1u);

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 1);
    EXPECT_EQ(status->GetId(), 0);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(status->GetStatusText(0), "Locations/Hotspots last updated December 2026");

    EXPECT_EQ(frame->GetMainPanel()->GetParent(), frame);
    EXPECT_EQ(frame->GetMainPanel()->m_notebook->GetSelection(), 0);
    // The frame opens at the size the panel's layout needs, not at 550 x 450.
    EXPECT_EQ(frame->GetClientSize(), frame->GetMainPanel()->GetSizer()->GetMinSize());
}

TEST_F(StartUpTest, StatusLineWithoutDateText) {
    WriteHotspots("3|");
    ASSERT_TRUE(StartUp());
    ASSERT_NE(TheMainFrame, nullptr);
    EXPECT_EQ(TheMainFrame->GetStatusBar()->GetStatusText(0), "Locations/Hotspots last updated ");
}

TEST_F(StartUpTest, EmptyHotspotFileStillOpensTheWindow) {
    WriteFile("hotspots.txt", "");
    ASSERT_TRUE(StartUp());
    ASSERT_NE(TheMainFrame, nullptr);
    EXPECT_TRUE(ShownDialogs().empty());
}

TEST_F(StartUpTest, ExitMenuClosesTheFrame) {
    ASSERT_TRUE(StartUp());
    Flush();
    ASSERT_NE(TheMainFrame, nullptr);
    wxCommandEvent exit(wxEVT_MENU, 100);
    TheMainFrame->GetEventHandler()->ProcessEvent(exit);
    Flush();
    EXPECT_TRUE(wxTopLevelWindows.empty());
    TheMainFrame = nullptr;  // destroyed by the library
}

}  // namespace
