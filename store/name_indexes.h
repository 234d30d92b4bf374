// The id-to-name indexes of providers, states, cities and location types.
#pragma once

// Fills ProviderNameHash, StateNameHash, CityNameHash and LocationTypeNameHash from the lookup
// tables in table order, so of two entries with one id the later name stays. The search panel
// calls it once when it fills its choices; tools that search without a panel call it after loading.
void FillNameIndexes();
