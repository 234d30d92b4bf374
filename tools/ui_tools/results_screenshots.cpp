// Shoots the results page after a filter search and after a radius search, run through the real
// "Find Locations" handler on a data directory: the busiest city's locations, then those within
// 5 miles of it. Usage: results_screenshots DATA_DIR OUT_DIR   (needs a display and ImageMagick)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/utils.h>

#include "data_text.h"
#include "filter_choice.h"
#include "main_app.h"
#include "main_frame.h"
#include "results_page.h"
#include "search_panel.h"
#include "store_load.h"
#include "tables.h"
#include "window_ids.h"
#include "window_session.h"

namespace {
// Runs the active event loop for about the given time in 10 ms steps: waiting events, then posted
// events, then idle handlers, then a sleep. For example, Drain(500) makes 50 rounds. It needs an
// active loop, which WindowSession sets up.
void Drain(int milliseconds) {
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int waited = 0; waited < milliseconds; waited += 10) {
        while (loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        loop->ProcessIdle();
        wxMilliSleep(10);
    }
}

// Selecting a string raises no event by itself, so a wxEVT_CHOICE is sent as a user's pick would
// send it. The function returns false when the window is not a wxChoice or does not hold the text.
bool Choose(Corvana* panel, wxWindowID id, const wxString& text) {
    auto* choice = dynamic_cast<wxChoice*>(panel->FindWindow(id));
    if (choice == nullptr || !choice->SetStringSelection(text)) return false;
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
    return true;
}

// Sends the press to the Find button's own handler, then drains for half a second so that the
// results can be laid out and drawn.
void Press(Corvana* panel) {
    wxWindow* button = panel->FindWindow(FindButtonId);
    wxCommandEvent event(wxEVT_BUTTON, FindButtonId);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    Drain(500);
}

// Takes the whole screen and crops it to the frame's screen rectangle. For example, 800x600 at (0,
// 0) gives "-crop 800x600+0+0", and +repage drops the crop's offset from the PNG.
bool Shoot(const std::string& outDir, const char* name) {
    const wxRect r = TheMainFrame->GetScreenRect();
    const std::string file = outDir + "/" + name + ".png";
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y) +
                                " +repage '" + file + "'";
    if (std::system(command.c_str()) != 0) return false;
    std::printf("wrote %s\n", file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[2];
    // Because outDir is used after this change, a relative OUT_DIR ends up inside DATA_DIR.
    if (::chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    WindowSession session(argv);
    if (!session.Started()) return 1;

    LoadStore();
    TheMainFrame = new MainFrame();
    // The status line as the program's start-up writes it.
    TheMainFrame->SetStatusText(LastUpdatedLine(), 0);
    TheMainFrame->SetPosition(wxPoint(0, 0));
    TheMainFrame->Show();
    Drain(300);
    Corvana* panel = TheMainFrame->GetMainPanel();

    // The city with the most locations, and its state and country.
    std::map<std::string_view, int> perCity;
    // Counts the locations per city id. Cities that have none get a count of 0 from the lookup
    // below.
    for (const LocationRecord& record : AllLocations.records) ++perCity[record.cityId];
    const CityEntry* city = nullptr;
    int most = 0;
    for (int i = 0; i < CityTable.count; ++i) {
        const int n = perCity[CityTable.entries[i].id];
        // The strict comparison keeps the first city in table order when two cities have the same
        // count.
        if (n > most) {
            most = n;
            city = &CityTable.entries[i];
        }
    }
    if (city == nullptr) {
        std::fprintf(stderr, "no city with locations\n");
        return 1;
    }
    bool chosen = true;
    for (int i = 0; i < CountryTable.count; ++i)
        if (std::string_view(CountryTable.entries[i].id) == city->countryId)
            chosen = Choose(panel, CountryChoiceId, FromData(CountryTable.entries[i].name)) && chosen;
    for (int i = 0; i < StateTable.count; ++i)
        if (std::string_view(StateTable.entries[i].id) == city->stateId)
            chosen = Choose(panel, StateChoiceId, FromData(StateTable.entries[i].name)) && chosen;
    chosen = Choose(panel, CityChoiceId, FromData(city->name)) && chosen;
    // The shots are still taken with whatever choices did succeed.
    if (!chosen) std::fprintf(stderr, "could not choose the city %s\n", city->name);

    Press(panel);
    bool shot = Shoot(outDir, "results-filter");
    // The radius is set without an event; the next press reads it.
    panel->m_radiusChoice->SetStringSelection("5");
    Press(panel);
    // Show the second row's location, as a user's click would.
    if (panel->m_locationGrid->GetNumberRows() > 1) {
        panel->m_locationGrid->SetGridCursor(1, 0);
        Drain(300);
    }
    // Shoot runs first, so the radius shot is taken even when the filter shot failed.
    shot = Shoot(outDir, "results-radius") && shot;

    TheMainFrame->Destroy();
    // Lets the destruction of the frame be processed before the program ends.
    Drain(50);
    return shot ? 0 : 1;
}
