// Data-file shapes that ordinary data never has: very long lookup lists, fields of many lines,
// floods of one byte. Shared by the window tests, the hostile-data benchmark and the fuzz seeds,
// so that each shape has one definition and every size is a parameter.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shapes {

// A providers.txt (or location_types.txt, countries.txt) of `entries` ordinary entries, ids from
// firstId on: "N|Providers|" then "id|Provider id|" lines.
std::string TwoWordTable(int entries, std::string_view header = "Providers", int firstId = 1);

// A cities.txt of `entries` ordinary cities, all in one state of one country, ids from firstId on.
std::string CityTable(int entries, std::string_view stateId, std::string_view countryId, int firstId = 1);

// A text of `lines` short lines joined by line feeds: the hostile field.
std::string ManyLines(int lines);
// An ordinary text of the same length as ManyLines(lines): the same words on one line.
std::string OneLine(int lines);
// A text of `bytes` bytes on one line: the words of OneLine, the last one cut short.
std::string LongLine(size_t bytes);

// The plain text of a hotspot database: `records` ordinary records in the given city, state and
// country, with provider and location type "1". The first record has the given name and
// additional detail; the other names ("Zone Cafe ...") sort after any name that starts below "Z".
std::string HotspotText(int records, std::string_view firstName, std::string_view firstDetail = {},
                        std::string_view cityId = "1", std::string_view stateId = "1",
                        std::string_view countryId = "1");

// HotspotText(records, ...) whose first names.size() records have these names and no detail.
std::string HotspotText(int records, const std::vector<std::string>& names);

// A two-word table (providers.txt, location_types.txt, countries.txt) of these names, ids from 1 on.
std::string NamedTable(const std::vector<std::string>& names, std::string_view header = "Providers");

// `bytes` copies of one byte.
std::string Flood(char byte, size_t bytes);

// Writes a small complete data set into dir: 20 providers, two location types, the countries
// "United States (US)" (id 1) and "Canada (CA)", the states Alabama (1) and Missouri (2) of
// country 1, 50 cities in Alabama, empty centroid tables and HotspotText(200, "Aroma Cafe").
// The hostile shapes then replace one file of it.
void WriteDataSet(const std::filesystem::path& dir);

// Writes bytes unchanged to a file, creating its directory.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Writes a hotspot database's plain text scrambled with the built-in key, as the program reads it.
void WriteScrambledHotspots(const std::filesystem::path& file, std::string plainText);

}  // namespace shapes
