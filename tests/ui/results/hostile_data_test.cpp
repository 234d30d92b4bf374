// The main window on hostile data files: choice lists of many thousands of entries, and fields of
// many thousands of lines. Where a test shows that a cost does not grow with the data, it compares
// the hostile case with an ordinary case of the same size, by a ratio generous enough for a loaded
// machine, never by an absolute time.
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtk/gtk.h>
#include <string>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/notebook.h>

#include "column_autosize.h"
#include "filter_choice.h"
#include "hostile_shapes.h"
#include "labels.h"
#include "main_frame.h"
#include "results_fixture.h"
#include "results_page.h"
#include "scratch_dir.h"
#include "search_panel.h"
#include "store_load.h"
#include "tables.h"
#include "window_ids.h"

namespace {
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs everything pending, without waiting.
void Drain() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    loop->ProcessIdle();
}

// The least time of up to `runs` runs: a busy machine makes some runs slower, none faster. It
// stops early once a run comes within `enough`.
double Least(const std::function<double()>& run, double enough = 0, int runs = 3) {
    double least = run();
    for (int i = 1; i < runs && least > enough; ++i) least = std::min(least, run());
    return least;
}

class HostileDataTest : public DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        shapes::WriteDataSet(m_dir);
        m_dialogs.Register();
    }

    void TearDown() override {
        Close();
        m_dialogs.Unregister();
        DataDirTest::TearDown();
    }

    // Loads the data files and opens the main window; the milliseconds until it has painted.
    double Open() {
        Close();
        ResetStore();
        const Clock::time_point start = Clock::now();
        LoadStore();
        m_frame = new MainFrame();
        TheMainFrame = m_frame;
        m_panel = m_frame->GetMainPanel();
        m_frame->Show();
        m_frame->Update();
        Drain();
        return MsSince(start);
    }

    void Close() {
        if (m_frame == nullptr) return;
        m_frame->Destroy();
        m_frame = nullptr;
        TheMainFrame = nullptr;
        Settle(10);
    }

    // Presses "Find Locations"; the milliseconds until the grid has painted.
    double Find() {
        m_panel->m_notebook->SetSelection(0);
        Drain();
        const Clock::time_point start = Clock::now();
        wxWindow* button = m_panel->FindWindow(FindButtonId);
        wxCommandEvent event(wxEVT_BUTTON, FindButtonId);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        m_panel->m_locationGrid->Update();
        Drain();
        return MsSince(start);
    }

    double RepaintGrid() {
        const Clock::time_point start = Clock::now();
        m_panel->m_locationGrid->Refresh();
        m_panel->m_locationGrid->Update();
        return MsSince(start);
    }

    MainFrame* m_frame = nullptr;
    Corvana* m_panel = nullptr;
    DialogRecorder m_dialogs;
};

// A provider list of many entries opens the window about as fast as the same entries given as
// cities, which no choice lists at start-up: a choice fills in time linear in its entries.
TEST_F(HostileDataTest, LongProviderListFillsInLinearTime) {
    constexpr int Entries = 20000;
    WriteFile("cities.txt", shapes::CityTable(Entries, "1", "1"));
    const double ordinary = Least([&] { return Open(); });
    ASSERT_EQ(m_panel->m_providerChoice->GetCount(), 21u);

    WriteFile("cities.txt", shapes::CityTable(50, "1", "1"));
    WriteFile("providers.txt", shapes::TwoWordTable(Entries));
    const double hostile = Least([&] { return Open(); }, 4 * ordinary);
    EXPECT_LT(hostile, 4 * ordinary) << "ordinary " << ordinary << " ms";

    FilterChoice* providers = m_panel->m_providerChoice;
    ASSERT_EQ(providers->GetCount(), static_cast<unsigned>(Entries + 1));
    EXPECT_EQ(providers->GetString(Entries), "Provider 20000");
    EXPECT_STREQ(static_cast<const char*>(providers->GetClientData(Entries)), "20000");
    EXPECT_EQ(providers->GetSelection(), wxNOT_FOUND);

    // Choosing a state of as many cities lists them all, blank first.
    WriteFile("cities.txt", shapes::CityTable(Entries, "2", "1"));
    Open();
    FilterChoice* states = m_panel->m_stateChoice;
    states->SetSelection(states->FindString("Missouri"));
    wxCommandEvent event(wxEVT_CHOICE, StateChoiceId);
    event.SetEventObject(states);
    states->GetEventHandler()->ProcessEvent(event);
    FilterChoice* cities = m_panel->m_cityChoice;
    ASSERT_EQ(cities->GetCount(), static_cast<unsigned>(Entries + 1));
    EXPECT_EQ(cities->GetSelection(), 0);
    EXPECT_EQ(cities->GetString(0), "   ");
    EXPECT_EQ(cities->GetString(Entries), "Springfield 20000");
}

// A name and a detail of many lines cost one Find and one repaint about what the same text on one
// line costs, and show as the rules say: the short form on one line, the cell's first line, the
// column as wide as the widest line.
TEST_F(HostileDataTest, FieldOfManyLinesCostsWhatItShows) {
    constexpr int Lines = 20000;
    const std::string ordinaryText = shapes::OneLine(Lines);
    const std::string hostileText = shapes::ManyLines(Lines);
    ASSERT_EQ(ordinaryText.size(), hostileText.size());

    WriteHotspots(shapes::HotspotText(200, ordinaryText, ordinaryText));
    Open();
    const double ordinaryFind = Find();
    const double ordinaryPaint = Least([&] { return RepaintGrid(); });

    WriteHotspots(shapes::HotspotText(200, hostileText, hostileText));
    Open();
    // The first Find runs one-time work in both cases; it must not take much longer here.
    const double hostileFind = Find();
    const double hostilePaint = Least([&] { return RepaintGrid(); }, 4 * ordinaryPaint + 5);
    EXPECT_LT(hostileFind, 4 * ordinaryFind + 50) << "ordinary " << ordinaryFind << " ms";
    EXPECT_LT(hostilePaint, 4 * ordinaryPaint + 5) << "ordinary " << ordinaryPaint << " ms";

    // The row of many lines sorts first and is shown.
    const wxString text(hostileText.data(), wxConvISO8859_1, hostileText.size());
    ASSERT_EQ(m_panel->m_locationGrid->GetCellValue(0, 0), text);
    const wxString shortForm = "Wi-Fi\nWi-Fi\nWi-Fi\nWi-Fi\nWi-Fi\n...";
    for (TruncatedLabel* label : {m_panel->m_nameLabel, m_panel->m_detailLabel}) {
        EXPECT_EQ(label->m_fullText, text);
        EXPECT_EQ(label->GetLabel(), shortForm);
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label->GetHandle())), "Wi-Fi Wi-Fi Wi-Fi Wi-Fi Wi-Fi ...");
        EXPECT_EQ(label->GetSize().y, m_panel->m_certifiedLabel->GetSize().y);
    }

    // The name column is as wide as the grid's own measure of its texts makes it: the width of
    // "Wi-Fi" is no rival for the other names, which tie near the top by the hundred and so may
    // come out a few pixels wider.
    wxGrid* grid = m_panel->m_locationGrid;
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());
    int widest = 0;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const wxString cell = row == 0 ? wxString("Wi-Fi") : grid->GetCellValue(row, 0);
        widest = std::max(widest, dc.GetMultiLineTextExtent(cell).x);
    }
    EXPECT_GE(grid->GetColSize(0), widest + 10);
    EXPECT_LE(grid->GetColSize(0), widest + 10 + static_cast<int>(WidthBoundSlack(16)) + 1);
}
}  // namespace
