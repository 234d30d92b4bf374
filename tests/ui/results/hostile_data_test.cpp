// The main window on hostile data files: choice lists of many thousands of entries, and fields of
// many thousands of lines. Where a test shows that a cost does not grow with the data, it compares
// the hostile case with an ordinary case of the same size, by a ratio generous enough for a loaded
// machine, never by an absolute time.
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "column_autosize.h"
#include "data_text.h"
#include "filter_choice.h"
#include "hostile_shapes.h"
#include "labels.h"
#include "main_app.h"
#include "main_frame.h"
#include "pango_work.h"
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

namespace {
// The list view of a choice's drop-down list, which GTK shows through its accessible only.
GtkTreeView* PopupList(wxWindow* choice) {
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(choice->GetHandle()));
    return GTK_TREE_VIEW(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
}

gboolean NoteDrawn(GtkWidget*, cairo_t*, gpointer drawn) {
    *static_cast<bool*>(drawn) = true;
    return FALSE;
}

// Opens a choice's drop-down list and closes it once its rows have been drawn.
void OpenDropDown(wxWindow* choice) {
    bool drawn = false;
    GtkTreeView* list = PopupList(choice);
    const gulong handler = g_signal_connect_after(list, "draw", G_CALLBACK(NoteDrawn), &drawn);
    gtk_combo_box_popup(GTK_COMBO_BOX(choice->GetHandle()));
    for (int wait = 0; wait < 1000 && !drawn; ++wait) Settle(10);
    g_signal_handler_disconnect(list, handler);
    gtk_combo_box_popdown(GTK_COMBO_BOX(choice->GetHandle()));
    EXPECT_TRUE(drawn);
}

// Selects an item of a choice and tells the panel, as a user's pick does.
void Choose(FilterChoice* choice, int item) {
    ASSERT_NE(item, wxNOT_FOUND);
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(event);
}

// Lets the windows paint until they lay out no more text, so that the work counted next is the
// next step's own (a bounded wait).
void Quiesce() {
    for (int tries = 0; tries < 200; ++tries) {
        const PangoWorkCounter counter;
        Settle(30);
        if (counter.Layouts() == 0) return;
    }
}

// Pango's work for one step.
struct StepWork {
    size_t characters = 0;  // of the different texts, each once
    size_t longest = 0;     // the most characters of one text
};

// A text of one line, far longer than any window shows, in each place of the data files that the
// windows show: the step that shows it hands Pango about what it hands for the longest text that
// shows whole there, no text longer than that one, and the program keeps the text whole.
TEST_F(HostileDataTest, LongLineCostsWhatItShows) {
    const std::string whole = shapes::LongLine(MostShownCharacters);
    const std::string longer = shapes::LongLine(64 * 1024), longest = shapes::LongLine(1024 * 1024);
    // The first location alone is in city 2, and it is 00000 of the postal distances.
    const auto firstInCity2 = [](std::string hotspots) {
        hotspots.replace(hotspots.find("100000 Main St||1|"), 18, "100000 Main St||2|");
        return hotspots;
    };
    const auto find = [&] {
        Find();
        m_panel->m_locationGrid->Refresh();
        m_panel->m_locationGrid->Update();
    };
    const struct {
        const char* place;
        std::function<void(const std::string&)> write;
        std::function<void()> step;
        // What the windows hold of the text afterwards: the whole text where they keep it.
        std::function<void(const wxString&)> check;
    } cases[] = {
        {"location name", [&](const std::string& t) { WriteHotspots(shapes::HotspotText(200, t)); }, find,
         [&](const wxString& t) {
             EXPECT_EQ(m_panel->m_locationGrid->GetCellValue(0, 0), t);
             EXPECT_EQ(m_panel->m_nameLabel->m_fullText, t);
         }},
        {"additional detail", [&](const std::string& t) { WriteHotspots(shapes::HotspotText(200, "Aroma Cafe", t)); },
         find, [&](const wxString& t) { EXPECT_EQ(m_panel->m_detailLabel->m_fullText, t); }},
        {"city name",
         [&](const std::string& t) {
             WriteFile("cities.txt", "2|Cities|\r\n1|1|1|Springfield|\r\n2|1|1|" + t + "|\r\n");
             WriteHotspots(firstInCity2(shapes::HotspotText(200, "Aroma Cafe")));
         },
         find, [&](const wxString& t) { EXPECT_EQ(m_panel->m_locationGrid->GetCellValue(0, 2), t); }},
        {"provider name",
         [&](const std::string& t) {
             WriteFile("providers.txt", shapes::NamedTable({t, "Provider 2"}));
         },
         [&] {
             Find();
             m_panel->m_providerGrid->Refresh();
             m_panel->m_providerGrid->Update();
             m_panel->m_notebook->SetSelection(0);
             OpenDropDown(m_panel->m_providerChoice);
         },
         [&](const wxString& t) {
             EXPECT_EQ(m_panel->m_providerGrid->GetCellValue(0, 0), t);
             EXPECT_EQ(m_panel->m_providerChoice->GetString(1), t.Left(MostShownCharacters));
             EXPECT_STREQ(static_cast<const char*>(m_panel->m_providerChoice->GetClientData(1)), "1");
         }},
        {"postal distance",
         [&](const std::string& t) { WriteFile("distancezipctr.txt", "1,00000,H100000,1 " + t + "\r\n"); },
         [&] {
             m_panel->m_postalCodeText->ChangeValue("00000");
             dynamic_cast<wxChoice*>(m_panel->FindWindow(RadiusChoiceId))->SetStringSelection("5");
             find();
         },
         [&](const wxString& t) { EXPECT_EQ(m_panel->m_locationGrid->GetCellValue(0, 1), "1 " + t + " miles"); }},
        {"radius centre",
         [&](const std::string& t) {
             WriteFile("cities.txt", "2|Cities|\r\n1|1|1|Springfield|\r\n2|1|1|" + t + "|\r\n");
             WriteFile("distancecityctr.txt", "2,H100000,1\r\n");
             WriteHotspots(firstInCity2(shapes::HotspotText(200, "Aroma Cafe")));
         },
         [&] {
             Choose(m_panel->m_stateChoice, m_panel->m_stateChoice->FindString("Alabama"));
             Choose(m_panel->m_cityChoice, 2);
             dynamic_cast<wxChoice*>(m_panel->FindWindow(RadiusChoiceId))->SetStringSelection("5");
             find();
         },
         [&](const wxString& t) {
             EXPECT_EQ(m_panel->m_locationGrid->GetCellValue(0, 3), t);
             const wxString line = " 1 Location found within 5 mile(s) of center of " + t;
             EXPECT_EQ(m_panel->m_countBar->m_message->GetLabel(), line.Left(MostShownCharacters));
         }},
        {"database date",
         [&](const std::string& t) {
             std::string hotspots = shapes::HotspotText(200, "Aroma Cafe");
             WriteHotspots(hotspots.replace(hotspots.find("December 2026"), 13, t));
         },
         [&] {
             // As the start-up does.
             m_frame->SetStatusText(LastUpdatedLine(), 0);
             m_frame->GetStatusBar()->Update();
         },
         [&](const wxString& t) {
             const wxString line = m_frame->GetStatusBar()->GetStatusText(0);
             const wxString start = "Locations/Hotspots last updated ";
             EXPECT_EQ(line, start + t.Left(MostShownCharacters));
         }},
    };
    for (const auto& c : cases) {
        std::vector<StepWork> work;
        for (const std::string* text : {&whole, &longer, &longest}) {
            shapes::WriteDataSet(m_dir);
            c.write(*text);
            Open();
            Quiesce();
            {
                const PangoWorkCounter counter;
                c.step();
                work.push_back({counter.DistinctCharacters(), counter.Longest()});
            }
            c.check(wxString(text->data(), wxConvISO8859_1, text->size()));
        }
        // The text reached Pango; beyond what shows, its length costs nothing more. A paint that
        // falls between two steps of the display, or not, may add a piece of a text or not.
        EXPECT_GE(work[0].longest, MostShownCharacters) << c.place;
        for (size_t i : {1, 2}) {
            EXPECT_EQ(work[i].longest, work[0].longest) << c.place << " " << i;
            EXPECT_LT(work[i].characters, 2 * work[0].characters) << c.place << " " << i;
        }
    }
}
}  // namespace
