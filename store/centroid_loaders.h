// Loaders of the three centroid tables, read on first use, and the location id index.
#pragma once

#include <cstddef>

// The files of the three tables, in the working directory.
inline constexpr char PostalDistanceFile[] = "distancezipctr.txt";
inline constexpr char CityDistanceFile[] = "distancecityctr.txt";
inline constexpr char StateDistanceFile[] = "distancestatectr.txt";

// Each adds its table's pairs to its map and marks the map loaded, also when the file is missing
// (the error log says so). A table that cannot be held (memory runs out, or it does not fit in the
// text space) is dropped whole, which empties the map and leaves it not loaded, and stderr says so.
void LoadPostalDistances();
void LoadCityDistances();
void LoadStateDistances();

// Enters every record of AllLocations into LocationRecordHash; a repeated id leads to the last.
// Records that steps below have entered for the current locations are not entered again.
void BuildLocationIndex();
// Whether BuildLocationIndex has run since the store was last reset or loaded (StoreGeneration).
// Calling it again is cheap while the locations stay, and enters them again when they changed.
bool LocationIndexBuilt();
// The same a little at a time, for idle time: lays out the index's room or enters records, about
// `work` records' worth, and takes what it did from work. True once every record is in; with no
// work it only tells.
bool BuildLocationIndexStep(size_t& work);
// Empties LocationRecordHash; the next build starts again from the first record.
void ForgetLocationIndex();
