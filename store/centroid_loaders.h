// Loaders of the three centroid tables, read on first use, and the location id index.
#pragma once

void LoadPostalDistances();
void LoadCityDistances();
void LoadStateDistances();

// Enters every record of AllLocations into LocationRecordHash; a repeated id leads to the last.
void BuildLocationIndex();
