// What the "Find Locations" button adds to a search run: the progress dialog, the disabled window and the display.
#pragma once

class Corvana;

// Auto-sizes columns 0 to 3 of the location grid over the current result set as
// wxGrid::AutoSizeColumn(col, true) would, without measuring every row.
void AutoSizeLocationColumns(Corvana& panel);

// True from the creation of a search's progress dialog until its results are on screen.
bool SearchRunning();
