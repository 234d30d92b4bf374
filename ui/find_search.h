// What the "Find Locations" button adds to a search run: the progress dialog, the disabled window and the display.
#pragma once

#include <functional>

#include <wx/string.h>

class Corvana;

// Auto-sizes columns 0 to 3 of the location grid over the current result set as
// wxGrid::AutoSizeColumn(col, true) would, without measuring every row.
void AutoSizeLocationColumns(Corvana& panel);

// True from the creation of a search's progress dialog until its results are on screen.
bool SearchRunning();

// Called with every progress update of a search, after the dialog has taken it: the value, the
// message, and whether the dialog and the main frame are still shown and enabled. Empty unless a
// test or a benchmark wants to follow a search.
struct ProgressUpdate {
    int value;
    wxString message;
    bool dialogShown;
    bool frameEnabled;
};
extern std::function<void(const ProgressUpdate&)> ProgressTrace;
