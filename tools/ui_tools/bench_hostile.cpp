// Times the main window on hostile data: very long choice lists, a field of many lines, texts of
// many megabytes on one line, and the disabling and enabling of the window around a search once a
// state is chosen.
//
// Usage (needs a display; run under xvfb-run):
//   bench_hostile providers N...         the main window with N providers, from the load to shown
//   bench_hostile cities N...            choosing a state that has N cities
//   bench_hostile field LINES...         one Find whose first result's name and detail have LINES
//                                        lines, then one repaint of the grid
//   bench_hostile line BYTES...          one Find whose first result's name is one line of BYTES
//                                        bytes, then one repaint of the grid
//   bench_hostile lines COUNT BYTES [RUNS]  COUNT names of BYTES bytes each on one line: the
//                                        longest idle slice until the search is prepared, then
//                                        RUNS Finds from the click until the grid has painted
//   bench_hostile provider BYTES...      a provider name of BYTES bytes: the main window, then
//                                        opening the Provider drop-down until its list has painted
//   bench_hostile distance BYTES...      a postal distance word of BYTES bytes: one radius search
//                                        around its postal code, shown in the Distance column
//   bench_hostile switch DIR STATE [RUNS]  on the data in DIR, after choosing STATE: one disable
//                                        and enable of the window, and Find from the click until
//                                        the grid has painted
// All but the last write a small data set of their own to a temporary directory. Each line ends
// with the process's peak memory from the load of the data on (on Linux; elsewhere since the start).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "filter_choice.h"
#include "hostile_shapes.h"
#include "labels.h"
#include "main_frame.h"
#include "result_set.h"
#include "results_page.h"
#include "search_panel.h"
#include "search_preparation.h"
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

// The longest idle-time handling that Drain has seen: what a click may wait for.
double LongestIdleMs = 0;

void Drain() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    const Clock::time_point start = Clock::now();
    loop->ProcessIdle();
    LongestIdleMs = std::max(LongestIdleMs, MsSince(start));
}

// The peak resident memory of the process since the last ResetPeak (Linux), else since it started.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Starts the peak again from the memory now in use, so that the data the benchmark wrote and freed
// is not counted (Linux).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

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
    ResetPeak();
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

// One repaint of the location grid, in milliseconds.
double RepaintGrid(Corvana* panel) {
    const Clock::time_point start = Clock::now();
    panel->m_locationGrid->Refresh();
    panel->m_locationGrid->Update();
    Drain();
    return MsSince(start);
}

void Field(int lines) {
    DataDir data;
    const std::string text = shapes::ManyLines(lines);
    data.Hotspots(shapes::HotspotText(200, text, text));
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    const double find = Press(panel);
    const double repaint = RepaintGrid(panel);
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

void Line(size_t bytes) {
    DataDir data;
    data.Hotspots(shapes::HotspotText(200, shapes::LongLine(bytes)));
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    const double find = Press(panel);
    const double repaint = RepaintGrid(panel);
    std::printf("%11zu bytes: one Find %8.0f ms, one repaint of the grid %6.0f ms (name column %d px); peak %.0f MiB\n",
                bytes, find, repaint, panel->m_locationGrid->GetColSize(0), PeakMiB());
    CloseMainWindow();
}

void Lines(int count, size_t bytes, int runs) {
    DataDir data;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(1000000 + i) + " ";
        names.push_back(number + shapes::LongLine(bytes > number.size() ? bytes - number.size() : 0));
    }
    data.Hotspots(shapes::HotspotText(count + 200, names));
    names.clear();
    double load = 0, window = 0;
    LongestIdleMs = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    const Clock::time_point start = Clock::now();
    while (!PrepareSearchStep(*panel, 0) && MsSince(start) < 600000) Drain();
    std::printf(
        "%d names of %zu bytes: load %.0f ms, main window %.0f ms, prepared in %.0f ms, longest idle slice "
        "%.1f ms\n",
        count, bytes, load, window, MsSince(start), LongestIdleMs);
    std::vector<double> finds;
    for (int i = 0; i < runs; ++i) finds.push_back(Press(panel));
    std::printf("  Find:");
    for (double t : finds) std::printf(" %.0f", t);
    std::printf(" ms; median %.0f (%d rows, name column %d px); peak %.0f MiB\n", Median(finds), SearchResults.count,
                panel->m_locationGrid->GetColSize(0), PeakMiB());
    CloseMainWindow();
}

#ifdef __WXGTK__
// The list view of a choice's drop-down list, which GTK shows through its accessible only.
GtkTreeView* PopupList(wxWindow* choice) {
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(choice->GetHandle()));
    return GTK_TREE_VIEW(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
}

void Provider(size_t bytes) {
    DataDir data;
    std::vector<std::string> names;
    for (int i = 1; i < 20; ++i) names.push_back("Provider " + std::to_string(i));
    names.push_back(shapes::LongLine(bytes));
    data.Write("providers.txt", shapes::NamedTable(names));
    names.clear();
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    GtkTreeView* list = PopupList(panel->m_providerChoice);
    bool painted = false;
    const gulong handler =
        g_signal_connect_after(list, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean {
                                   *static_cast<bool*>(flag) = true;
                                   return FALSE;
                               }),
                               &painted);
    const Clock::time_point start = Clock::now();
    gtk_combo_box_popup(GTK_COMBO_BOX(panel->m_providerChoice->GetHandle()));
    while (!painted && MsSince(start) < 600000) {
        Drain();
        if (!painted) wxMilliSleep(1);
    }
    const double open = MsSince(start);
    g_signal_handler_disconnect(list, handler);
    gtk_combo_box_popdown(GTK_COMBO_BOX(panel->m_providerChoice->GetHandle()));
    Drain();
    std::printf("%11zu bytes: load %6.0f ms, main window %8.0f ms, opening the drop-down %8.0f ms%s; peak %.0f MiB\n",
                bytes, load, window, open, painted ? "" : " (never painted)", PeakMiB());
    CloseMainWindow();
}
#endif

void Distance(size_t bytes) {
    DataDir data;
    // The first location's postal code is 00000; its distance word starts with a number.
    data.Write("distancezipctr.txt", "1,00000,H100000,1 " + shapes::LongLine(bytes) + "\r\n");
    double load = 0, window = 0;
    Corvana* panel = OpenMainWindow(&load, &window);
    panel->m_postalCodeText->ChangeValue("00000");
    if (!Choose(panel, RadiusChoiceId, "5")) return;
    const double find = Press(panel);
    std::printf("%11zu bytes: one radius Find %8.0f ms (%d rows, distance column %d px); peak %.0f MiB\n", bytes, find,
                SearchResults.count, panel->m_locationGrid->GetColSize(1), PeakMiB());
    CloseMainWindow();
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
    std::fprintf(
        stderr,
        "usage: %s providers N... | cities N... | field LINES... | line BYTES... | lines COUNT BYTES [RUNS] |\n"
        "       provider BYTES... | distance BYTES... | switch DIR STATE [RUNS]\n"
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
    if (what == "lines") {
        if (argc < 4) return Usage(argv[0]);
        Lines(std::atoi(argv[2]), std::strtoull(argv[3], nullptr, 10), argc > 4 ? std::atoi(argv[4]) : 5);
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
        } else if (what == "line") {
            Line(std::strtoull(argv[i], nullptr, 10));
#ifdef __WXGTK__
        } else if (what == "provider") {
            Provider(std::strtoull(argv[i], nullptr, 10));
#endif
        } else if (what == "distance") {
            Distance(std::strtoull(argv[i], nullptr, 10));
        } else {
            return Usage(argv[0]);
        }
        std::fflush(stdout);
    }
    return 0;
}
