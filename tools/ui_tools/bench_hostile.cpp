// Times the main window on hostile data: very long choice lists, a field of many lines, and the
// disabling and enabling of the window around a search once a state is chosen.
//
// Usage (needs a display; run under xvfb-run):
//   bench_hostile providers N...         the main window with N providers, from the load to shown
//   bench_hostile cities N...            choosing a state that has N cities
//   bench_hostile field LINES...         one Find whose first result's name and detail have LINES
//                                        lines, then one repaint of the grid
//   bench_hostile switch DIR STATE [RUNS]  on the data in DIR, after choosing STATE: one disable
//                                        and enable of the window, and Find from the click until
//                                        the grid has painted
// The first three write a small data set of their own to a temporary directory.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include "filter_choice.h"
#include "hostile_shapes.h"
#include "labels.h"
#include "main_frame.h"
#include "result_set.h"
#include "results_page.h"
#include "search_panel.h"
#include "store_load.h"
#include "tables.h"
#include "window_ids.h"
#include "window_session.h"

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Drain() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    loop->ProcessIdle();
}

bool Choose(Corvana* panel, wxWindowID id, const wxString& text) {
    auto* choice = dynamic_cast<wxChoice*>(panel->FindWindow(id));
    if (choice == nullptr || !choice->SetStringSelection(text)) {
        std::printf("  cannot choose '%s' in %d\n", static_cast<const char*>(text.utf8_str()), id);
        return false;
    }
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
    return true;
}

// Presses "Find Locations" and waits until the grid has painted and the window is idle.
double Press(Corvana* panel) {
    const Clock::time_point start = Clock::now();
    wxCommandEvent event(wxEVT_BUTTON, FindButtonId);
    wxWindow* button = panel->FindWindow(FindButtonId);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    panel->m_locationGrid->Update();
    Drain();
    return MsSince(start);
}

// A small complete data set in a fresh temporary directory, made the working directory.
class DataDir {
public:
    DataDir() {
        std::string pattern = (fs::temp_directory_path() / "ardenlo-hostile-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_dir = pattern;
        shapes::WriteDataSet(m_dir);
        m_oldDir = fs::current_path();
        fs::current_path(m_dir);
    }
    ~DataDir() {
        fs::current_path(m_oldDir);
        fs::remove_all(m_dir);
    }
    void Write(const char* name, const std::string& bytes) { shapes::WriteBytes(m_dir / name, bytes); }
    void Hotspots(const std::string& plain) { shapes::WriteScrambledHotspots(m_dir / "hotspots.txt", plain); }

private:
    fs::path m_dir;
    fs::path m_oldDir;
};

// Loads the store from the working directory and opens the main window on it.
Corvana* OpenMainWindow(double* loadMs, double* windowMs) {
    ResetStore();
    Clock::time_point start = Clock::now();
    LoadStore();
    *loadMs = MsSince(start);
    start = Clock::now();
    TheMainFrame = new MainFrame();
    TheMainFrame->Show();
    Drain();
    *windowMs = MsSince(start);
    return TheMainFrame->GetMainPanel();
}

void CloseMainWindow() {
    TheMainFrame->Destroy();
    TheMainFrame = nullptr;
    Drain();
}

void Providers(int count) {
    DataDir data;
    data.Write("providers.txt", shapes::TwoWordTable(count));
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    std::printf("%9d providers: load %8.0f ms, main window %8.0f ms (%u items)\n", count, load, window,
                panel->m_providerChoice->GetCount());
    CloseMainWindow();
}

void Cities(int count) {
    DataDir data;
    data.Write("cities.txt", shapes::CityTable(count, "2", "1"));
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    const Clock::time_point start = Clock::now();
    Choose(panel, StateChoiceId, "Missouri");
    Drain();
    const double choose = MsSince(start);
    std::printf("%9d cities: main window %8.0f ms, choosing their state %8.0f ms (%u items)\n", count, window, choose,
                panel->m_cityChoice->GetCount());
    CloseMainWindow();
}

void Field(int lines) {
    DataDir data;
    const std::string text = shapes::ManyLines(lines);
    data.Hotspots(shapes::HotspotText(200, text, text));
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    const double find = Press(panel);
    const Clock::time_point start = Clock::now();
    panel->m_locationGrid->Refresh();
    panel->m_locationGrid->Update();
    Drain();
    const double repaint = MsSince(start);
    wxString label = panel->m_nameLabel->GetLabel();
    label.Replace("\n", "\\n");
    std::printf("%9d lines: one Find %8.0f ms, one repaint of the grid %8.0f ms (name label \"%s\")\n", lines, find,
                repaint, static_cast<const char*>(label.utf8_str()));
    CloseMainWindow();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Switch(const char* dir, const wxString& state, int runs) {
    const fs::path oldDir = fs::current_path();
    fs::current_path(dir);
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    std::printf("load %.0f ms, main window %.0f ms\n", load, window);
    // The one-time work of the first search (sort ranks, the location table, width bounds) first.
    PrepareSortKeys();
    std::printf("first search, without criteria: %.0f ms\n", Press(panel));
    panel->m_notebook->SetSelection(0);
    if (!Choose(panel, StateChoiceId, state)) return;
    Drain();
    std::printf("%s: %u cities\n", static_cast<const char*>(state.utf8_str()), panel->m_cityChoice->GetCount() - 1);
    std::vector<double> toggles, finds;
    for (int i = 0; i < runs; ++i) {
        Clock::time_point start = Clock::now();
        {
            wxWindowDisabler disabler;
            Drain();
        }
        Drain();
        toggles.push_back(MsSince(start));
        // Back to the search page, as the user is when pressing the button again.
        panel->m_notebook->SetSelection(0);
        Drain();
        finds.push_back(Press(panel));
    }
    const auto report = [](const char* what, const std::vector<double>& times) {
        std::printf("%s:", what);
        for (double t : times) std::printf(" %.0f", t);
        std::printf(" ms; median %.0f, max %.0f\n", Median(times), *std::max_element(times.begin(), times.end()));
    };
    report("disable and enable the window", toggles);
    report("click to grid painted", finds);
    std::printf("(%d rows)\n", SearchResults.count);
    CloseMainWindow();
    fs::current_path(oldDir);
}

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s providers N... | cities N... | field LINES... | switch DIR STATE [RUNS]\n"
                 "(needs a display: run under xvfb-run)\n",
                 program);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage(argv[0]);
    const std::string what = argv[1];
    WindowSession session(argv);
    if (!session.Started()) return 1;
    if (what == "switch") {
        Switch(argv[2], argc > 3 ? wxString::FromUTF8(argv[3]) : "Missouri", argc > 4 ? std::atoi(argv[4]) : 7);
        return 0;
    }
    for (int i = 2; i < argc; ++i) {
        const int n = std::atoi(argv[i]);
        if (what == "providers") {
            Providers(n);
        } else if (what == "cities") {
            Cities(n);
        } else if (what == "field") {
            Field(n);
        } else {
            return Usage(argv[0]);
        }
        std::fflush(stdout);
    }
    return 0;
}
