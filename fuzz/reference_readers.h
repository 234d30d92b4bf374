// Plain, slow readers of the data files written straight from the file rules, against which the
// fuzz targets check what the store's readers stored.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Fields = std::vector<std::string>;

struct ExpectedHotspots {
    int32_t hotspotCount = 0;
    std::string dateText;
    std::vector<std::array<std::string, 13>> locations;       // in the store's field order
    std::map<std::string, std::vector<Fields>> providerRows;  // 5 texts a row, rows in file order
    size_t rowCount = 0;
};

// The store expected after parsing the unscrambled text of hotspots.txt.
ExpectedHotspots ReadHotspotsByRule(std::string_view plain);

struct ExpectedTable {
    int32_t announced = 0;  // the count word, negative ones as 0
    std::string header;
    std::vector<Fields> entries;
};

// The lookup table expected from a file's bytes with the given words per entry.
ExpectedTable ReadLookupByRule(std::string_view bytes, size_t wordsPerEntry);

struct ExpectedCentroids {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> pairs;  // by centre key
    size_t pairCount = 0;
};

// The centroid map expected from a file's bytes; a group of 4 words makes the postal key.
ExpectedCentroids ReadCentroidsByRule(std::string_view bytes, size_t wordsPerGroup);
