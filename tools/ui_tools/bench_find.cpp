// Times the program through its real windows on a data directory. Each run is a fresh process
// that starts through the program's own start-up code, so the one-time work counts where it
// falls; the figures are the median and the maximum over the runs:
//   - program start, from the process's own start to the main frame's first paint;
//   - the first "Find Locations" click without criteria, two seconds after the window showed,
//     until the grid has painted its rows, and later clicks alike;
//   - the progress dialog's first paint after a click;
//   - clicks after choosing a state (Missouri, Pennsylvania);
//   - the first postal-code radius search, and later ones; then the first city radius search;
//   - the idle-time preparation: when it was done and its longest idle slice, which is the
//     longest a click can wait for it.
//
// Usage: bench_find DATA_DIR [RUNS]   (needs a display; run under xvfb-run)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data_text.h"
#include "filter_choice.h"
#include "main_app.h"
#include "main_frame.h"
#include "results_page.h"
#include "search_panel.h"
#include "search_preparation.h"
#include "tables.h"
#include "window_ids.h"
#include "window_session.h"

namespace {

namespace fs = std::filesystem;

// A monotonic clock that every process on the machine shares, in nanoseconds.
int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Processor time of this thread: a slice's own work, apart from other processes' turns.
int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// ---- One session: a process that starts the program and clicks ---------------------------------

// The first paint of the main window, of the location grid and of a progress dialog since armed.
class PaintWatch : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window == nullptr) return Event_Skip;
        const int64_t now = NowNs();
        wxWindow* top = wxGetTopLevelParent(window);
        if (top != nullptr && top == TheMainFrame && mainWindow == 0) mainWindow = now;
        if (grid != nullptr && window == grid && now >= gridSince && gridPainted == 0) gridPainted = now;
        if (dynamic_cast<wxGenericProgressDialog*>(top) != nullptr && dialogPainted == 0) dialogPainted = now;
        return Event_Skip;
    }

    int64_t mainWindow = 0;
    wxWindow* grid = nullptr;
    int64_t gridSince = 0;
    int64_t gridPainted = 0;
    int64_t dialogPainted = 0;
};

PaintWatch Watch;

// The figures of one session, printed as "name value" lines for the parent.
void Put(const char* name, double value) { std::printf("%s %.3f\n", name, value); }

struct IdleSlices {
    int64_t longest = 0;
    int64_t longestCpu = 0;
    int64_t total = 0;
    int count = 0;
    int64_t preparedAt = 0;  // when the preparation was found complete
};

// Runs the loop as the library's main loop does: pending events first, then idle processing,
// then waiting for events. Stops at the deadline or once done() holds. Measures every idle slice
// taken while the search preparation is under way.
template <class Done>
void Pump(Corvana* panel, int64_t deadline, Done done, IdleSlices* slices = nullptr) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (!done() && NowNs() < deadline) {
        if (loop->Pending()) {
            loop->Dispatch();
            continue;
        }
        wxTheApp->ProcessPendingEvents();
        const bool preparing = panel != nullptr && !PrepareSearchStep(*panel, 0);
        const int64_t start = NowNs();
        const int64_t startCpu = ThreadCpuNs();
        const bool more = loop->ProcessIdle();
        const int64_t slice = NowNs() - start;
        if (slices != nullptr && preparing) {
            slices->longest = std::max(slices->longest, slice);
            slices->longestCpu = std::max(slices->longestCpu, ThreadCpuNs() - startCpu);
            slices->total += slice;
            ++slices->count;
            if (PrepareSearchStep(*panel, 0)) slices->preparedAt = NowNs();
        }
        if (!more) loop->DispatchTimeout(1);
    }
}

void Choose(Corvana* panel, wxWindowID id, const wxString& text) {
    auto* choice = dynamic_cast<wxChoice*>(panel->FindWindow(id));
    if (choice == nullptr || !choice->SetStringSelection(text)) {
        std::fprintf(stderr, "cannot choose '%s' in %d\n", static_cast<const char*>(text.utf8_str()), id);
        return;
    }
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
}

// Clicks "Find Locations" and runs the loop until the grid has painted after the handler; prints
// the milliseconds from the click to that paint and to the progress dialog's first paint (-1 when
// the dialog never painted).
void Click(Corvana* panel, const char* gridName, const char* dialogName) {
    Watch.grid = panel->m_locationGrid->GetGridWindow();
    Watch.gridPainted = 0;
    Watch.dialogPainted = 0;
    Watch.gridSince = INT64_MAX;
    wxWindow* button = panel->FindWindow(FindButtonId);
    wxCommandEvent event(wxEVT_BUTTON, FindButtonId);
    event.SetEventObject(button);
    const int64_t click = NowNs();
    button->GetEventHandler()->ProcessEvent(event);
    // Paints inside the handler show the rows before the search ended.
    Watch.gridSince = NowNs();
    Pump(panel, NowNs() + 10'000'000'000, [] { return Watch.gridPainted != 0; });
    Put(gridName, Watch.gridPainted != 0 ? Ms(Watch.gridPainted - click) : -1);
    Put(dialogName, Watch.dialogPainted != 0 ? Ms(Watch.dialogPainted - click) : -1);
}

// A postal code of the most frequent country among the first locations: the centre of the
// postal radius search.
wxString PostalCentre() {
    for (const LocationRecord& record : AllLocations.records) {
        if (std::string_view(record.countryId) == "1" && *record.postalCode != '\0') return FromData(record.postalCode);
    }
    return "";
}

int Session(const char* dir, int64_t processStart, int clicks) {
    if (::chdir(dir) != 0) return 1;
    wxApp::SetInstance(new wxApp());
    int argc = 1;
    char name[] = "bench_find";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) return 1;
    wxTheApp->CallOnInit();
    wxLog::EnableLogging(false);
    int status = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        AnswerDialogs dialogs;
        dialogs.Register();
        wxEvtHandler::AddFilter(&Watch);
        wxLocale locale;

        const int64_t startUp = NowNs();
        StartApplication(*wxTheApp, locale);
        const int64_t startedUp = NowNs();
        Pump(nullptr, NowNs() + 20'000'000'000, [] { return Watch.mainWindow != 0; });
        if (TheMainFrame == nullptr || Watch.mainWindow == 0) {
            std::fprintf(stderr, "the main window did not show\n");
            status = 1;
        } else {
            Put("process_to_start_up", Ms(startUp - processStart));
            Put("start_up_code", Ms(startedUp - startUp));
            Put("start_to_shown", Ms(Watch.mainWindow - processStart));
            Corvana* panel = TheMainFrame->GetMainPanel();

            // Idle time as the main loop gives it, until two seconds after the window showed.
            Choose(panel, CountryChoiceId, BlankChoiceText);
            IdleSlices slices;
            Pump(
                panel, Watch.mainWindow + 2'000'000'000, [] { return false; }, &slices);
            Put("prepared_after_shown", slices.preparedAt != 0 ? Ms(slices.preparedAt - Watch.mainWindow) : -1);
            Put("longest_idle_slice", Ms(slices.longest));
            Put("longest_idle_slice_cpu", Ms(slices.longestCpu));
            Put("idle_slices", slices.count);
            Put("idle_total", Ms(slices.total));

            Click(panel, "first_click", "dialog_first_click");
            for (int i = 0; i < clicks; ++i) Click(panel, "later_click", "dialog_later_click");

            Choose(panel, CountryChoiceId, "United States (US)");
            for (const char* state : {"Missouri", "Pennsylvania"}) {
                Choose(panel, StateChoiceId, state);
                Pump(panel, NowNs() + 200'000'000, [] { return false; });
                for (int i = 0; i < clicks; ++i) Click(panel, "state_click", "dialog_state_click");
            }

            Choose(panel, CountryChoiceId, "United States (US)");
            panel->m_postalCodeText->ChangeValue(PostalCentre());
            panel->m_radiusChoice->SetStringSelection("5");
            Click(panel, "first_postal_radius", "dialog_first_postal_radius");
            std::fprintf(stderr, "postal radius search:%s\n",
                         static_cast<const char*>(panel->m_countBar->m_message->GetLabel().utf8_str()));
            for (int i = 0; i < clicks; ++i) Click(panel, "later_postal_radius", "dialog_later_postal_radius");

            // The first city radius search, around the first city of Missouri, which reads the
            // city table.
            panel->m_postalCodeText->ChangeValue("");
            Choose(panel, StateChoiceId, "Missouri");
            auto* cities = wxDynamicCast(panel->FindWindow(CityChoiceId), wxChoice);
            if (cities != nullptr && cities->GetCount() > 1) Choose(panel, CityChoiceId, cities->GetString(1));
            Click(panel, "first_city_radius", "dialog_first_city_radius");
            std::fprintf(stderr, "city radius search:%s\n",
                         static_cast<const char*>(panel->m_countBar->m_message->GetLabel().utf8_str()));

            TheMainFrame->Destroy();
            Pump(nullptr, NowNs() + 100'000'000, [] { return false; });
        }
        wxEvtHandler::RemoveFilter(&Watch);
        dialogs.Unregister();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}

// ---- The parent: a data directory with the program's files, the runs, the table ---------------

// The data files linked from the data directory, the program's own files copied beside them.
fs::path MakeRunDirectory(const fs::path& data) {
    std::string pattern = (fs::temp_directory_path() / "ardenlo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path dir = pattern;
    for (const char* file : RequiredFiles) {
        if (fs::exists(data / file)) fs::create_symlink(fs::absolute(data / file), dir / file);
    }
    const fs::path source = ARDENLO_SOURCE_DIR;
    for (const char* image : {"header.xpm", "empower.xpm"}) {
        fs::copy_file(source / "data/images" / image, dir / image, fs::copy_options::overwrite_existing);
    }
    fs::create_directories(dir / "html");
    for (const char* page : {"index.htm", "promo.htm"}) fs::copy_file(source / "data/html" / page, dir / "html" / page);
    fs::copy_file(ARDENLO_BUILT_CATALOG, dir / "Corvana.mo", fs::copy_options::overwrite_existing);
    return dir;
}

// Runs one session in a child process and collects its figures.
bool RunSession(const fs::path& dir, int clicks, std::map<std::string, std::vector<double>>& figures) {
    int out[2];
    if (::pipe(out) != 0) return false;
    const std::string clickText = std::to_string(clicks);
    const int64_t start = NowNs();
    const std::string startText = std::to_string(start);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl("/proc/self/exe", "bench_find", "--session", dir.c_str(), startText.c_str(), clickText.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    char name[64];
    double value = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (std::sscanf(line.c_str(), "%63s %lf", name, &value) == 2) figures[name].push_back(value);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Row(const char* what, const std::vector<double>& values, const char* target) {
    std::vector<double> seen;
    for (double v : values) {
        if (v >= 0) seen.push_back(v);
    }
    std::printf("%-62s", what);
    if (seen.empty()) {
        std::printf(" %9s %9s", "-", "-");
    } else {
        std::sort(seen.begin(), seen.end());
        std::printf(" %9.0f %9.0f", seen[seen.size() / 2], seen.back());
    }
    std::printf("  %2zu", seen.size());
    if (seen.size() < values.size()) std::printf(" (%zu never)", values.size() - seen.size());
    std::printf("  %s\n", target);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--session") {
        // A child of the runs below: DIR START CLICKS.
        if (argc != 5) return 2;
        return Session(argv[2], std::atoll(argv[3]), std::atoi(argv[4]));
    }
    if (argc < 2 || !fs::is_regular_file(fs::path(argv[1]) / "hotspots.txt")) {
        std::fprintf(stderr, "usage: %s DATA_DIR [RUNS]   (DATA_DIR holds hotspots.txt and the other data files)\n",
                     argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int clicks = 3;
    const fs::path dir = MakeRunDirectory(argv[1]);
    if (dir.empty()) return 1;

    std::map<std::string, std::vector<double>> f;
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        if (!RunSession(dir, clicks, f)) ++failed;
    }
    fs::remove_all(dir);

    const std::string failures = failed > 0 ? " (" + std::to_string(failed) + " failed)" : "";
    std::printf("%d runs of a fresh process%s; milliseconds: median, max, count\n", runs, failures.c_str());
    Row("Program start to main window shown", f["start_to_shown"], "target <= 1000 median");
    Row("  process start to start-up code (libraries, toolkit)", f["process_to_start_up"], "");
    Row("  start-up code (checks, loads, main frame)", f["start_up_code"], "");
    Row("First click to grid painted, no criteria, 2 s after shown", f["first_click"], "target <= 150");
    Row("  later clicks, no criteria", f["later_click"], "");
    Row("Click to grid painted after choosing a state", f["state_click"], "target <= 100, max <= 150");
    Row("First postal radius search, click to grid painted", f["first_postal_radius"], "target <= 400");
    Row("  later postal radius searches", f["later_postal_radius"], "");
    Row("First city radius search (after the postal ones)", f["first_city_radius"], "");
    std::vector<double> dialogs;
    for (const char* name : {"dialog_first_click", "dialog_later_click", "dialog_state_click",
                             "dialog_first_postal_radius", "dialog_later_postal_radius", "dialog_first_city_radius"}) {
        dialogs.insert(dialogs.end(), f[name].begin(), f[name].end());
    }
    Row("Progress dialog painted after a click (every click)", dialogs, "target <= 50");
    Row("  after the first click", f["dialog_first_click"], "");
    Row("Idle preparation done, after the window showed", f["prepared_after_shown"], "");
    Row("  longest idle slice while preparing (a click's wait)", f["longest_idle_slice"], "");
    Row("  the same in processor time of the program's thread", f["longest_idle_slice_cpu"], "");
    Row("  idle slices while preparing", f["idle_slices"], "");
    Row("  idle time spent preparing", f["idle_total"], "");
    return failed == 0 ? 0 : 1;
}
