// The one-time work that makes the first search as fast as later ones, done in idle time.
#pragma once

#include <cstddef>

class Corvana;

// The one-time work that makes the first search as fast as later ones (the sort keys, the width
// bounds of the location grid's texts, the location index of the radius searches), done while
// the program is idle after start-up, a few milliseconds at a time and never inside a search. A
// search that comes first does what it needs itself; either way the results are the same.
void StartSearchPreparation(Corvana& panel);
// One step of that work, about `work` locations' worth; true once everything is prepared for the
// current locations and the grid's font. With no work it only tells.
bool PrepareSearchStep(Corvana& panel, size_t work);
