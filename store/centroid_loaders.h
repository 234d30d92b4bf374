// Loaders of the three centroid tables, read on first use, and the location id index.
#pragma once

#include <cstddef>

void LoadPostalDistances();
void LoadCityDistances();
void LoadStateDistances();

// Enters every record of AllLocations into LocationRecordHash; a repeated id leads to the last.
// Records that steps below have entered for the current locations are not entered again.
void BuildLocationIndex();
// The same a little at a time, for idle time: lays out the index's room or enters records, about
// `work` records' worth, and takes what it did from work. True once every record is in; with no
// work it only tells.
bool BuildLocationIndexStep(size_t& work);
// Empties LocationRecordHash; the next build starts again from the first record.
void ForgetLocationIndex();
