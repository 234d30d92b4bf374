// Times "Find Locations" through the real button handler on a data directory: a search without
// criteria and a radius search, each from the click until the grid has painted its rows.
//
// Usage: bench_find DATA_DIR [RUNS]   (needs a display; run under xvfb-run)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "filter_choice.h"
#include "find_search.h"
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

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Drain() {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    loop->ProcessIdle();
}

void Choose(Corvana* panel, wxWindowID id, const wxString& text) {
    auto* choice = wxDynamicCast(panel->FindWindow(id), wxChoice);
    if (choice == nullptr || !choice->SetStringSelection(text)) {
        std::printf("  cannot choose '%s' in %d\n", static_cast<const char*>(text.utf8_str()), id);
        return;
    }
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
}

// Presses the button and waits for the grid to paint; returns the milliseconds taken.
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

void Report(const char* what, const std::vector<double>& times, Corvana* panel) {
    std::printf("%s:", what);
    for (double t : times) std::printf(" %.0f", t);
    std::printf(" ms  (%d rows; %s)\n", SearchResults.count,
                static_cast<const char*>(panel->m_countBar->m_message->GetLabel().utf8_str()));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    if (::chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    WindowSession session(argv);
    if (!session.Started()) return 1;

    Clock::time_point start = Clock::now();
    LoadStore();
    std::printf("store load: %.0f ms, %d locations\n", MsSince(start), AllLocations.Count());

    start = Clock::now();
    TheMainFrame = new MainFrame();
    TheMainFrame->Show();
    Drain();
    Corvana* panel = TheMainFrame->GetMainPanel();
    std::printf("main window: %.0f ms\n", MsSince(start));

    // One-time work: the ranks of names and postal codes, then the first search, which creates the
    // location table and the width bounds of the location fields.
    start = Clock::now();
    PrepareSortKeys();
    std::printf("sort key ranks: %.0f ms\n", MsSince(start));
    Choose(panel, CountryChoiceId, "   ");
    std::printf("first search without criteria (one-time work included): %.0f ms\n", Press(panel));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(Press(panel));
    Report("search without criteria", times, panel);

    // The auto-size alone, for the four columns of the full result set.
    start = Clock::now();
    AutoSizeLocationColumns(*panel);
    std::printf("auto-size of 4 columns over %d rows: %.1f ms\n", SearchResults.count, MsSince(start));

    // Radius search: first around any city to load the index and the city table, then around the
    // city whose centroid list is longest, with the widest radius.
    const CityEntry* busiest = nullptr;
    size_t busiestSize = 0;
    panel->m_radiusChoice->SetStringSelection("100");
    for (int pass = 0; pass < 2; ++pass) {
        const CityEntry& city = busiest != nullptr ? *busiest : CityTable.entries[0];
        wxString country;
        for (int i = 0; i < CountryTable.count; ++i)
            if (std::string_view(CountryTable.entries[i].id) == city.countryId)
                country = Latin1(CountryTable.entries[i].name);
        wxString state;
        for (int i = 0; i < StateTable.count; ++i)
            if (std::string_view(StateTable.entries[i].id) == city.stateId) state = Latin1(StateTable.entries[i].name);
        Choose(panel, CountryChoiceId, country);
        Choose(panel, StateChoiceId, state);
        Choose(panel, CityChoiceId, Latin1(city.name));
        if (pass == 0) {
            std::printf("first radius search (index and city table loads included): %.0f ms\n", Press(panel));
            for (int i = 0; i < CityTable.count; ++i) {
                const size_t size = TheCityDistanceMap.Find(CityTable.entries[i].id).size();
                if (size > busiestSize) {
                    busiestSize = size;
                    busiest = &CityTable.entries[i];
                }
            }
            std::printf("busiest city: %s (%zu centroid entries)\n", busiest->name, busiestSize);
        }
    }
    times.clear();
    for (int i = 0; i < runs; ++i) times.push_back(Press(panel));
    Report("radius search", times, panel);

    TheMainFrame->Destroy();
    Drain();
    return 0;
}
