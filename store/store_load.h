// The whole start-up load in one call, for tools and tests that need no progress between steps.
#pragma once

// The five lookup tables, then the hotspot database, in the order the program loads them.
void LoadStore();
