// Fuzz target: the three centroid table loaders, each reading the same bytes.
#include <unistd.h>

#include <string_view>

#include "centroid_loaders.h"
#include "fuzz_support.h"
#include "store_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The lambda runs once per process, and PrepareCentroidScratch links the city and state
    // centroid names to distancezipctr.txt, so the single write below reaches all three loaders.
    static const bool ready = [] {
        PrepareCentroidScratch();
        return true;
    }();
    (void)ready;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteScratchFile("distancezipctr.txt", bytes);

    ResetStore();
    LoadPostalDistances();
    LoadCityDistances();
    LoadStateDistances();

    // The postal map is checked against groups of four words; city and state both use three-word
    // groups, so that reading is built once and shared.
    CheckCentroids(ThePostalDistanceMap, ReadCentroidsByRule(bytes, 4));
    const ExpectedCentroids threeWords = ReadCentroidsByRule(bytes, 3);
    CheckCentroids(TheCityDistanceMap, threeWords);
    CheckCentroids(TheStateDistanceMap, threeWords);
    return 0;
}
