// Times the searches on a data directory (the benchmark set of scripts/make-bench-data.sh): filter
// searches by each criterion, radius searches with their one-time loads, the one-time ranking, and
// the plain textbook algorithm for comparison.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/init.h>

#include "hotspot_search.h"
#include "name_indexes.h"
#include "result_set.h"
#include "store_load.h"
#include "tables.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of this process: what the work cost, however busy the machine is.
double CpuMs() {
    // Reads the processor time of the whole process, so time spent waiting on a busy machine is
    // left out of the figure.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Converts seconds and nanoseconds to milliseconds; for example 1 s and 500000000 ns give 1500
    // ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- The textbook algorithm, for comparison -------------------------------------------------

RecordComparator g_compare;
// qsort passes pointers to the array's elements, and each element is itself a record pointer,
// hence the double dereference. qsort's callback takes no context, so the comparator lives in
// g_compare and must be set before sorting.
int CompareForQsort(const void* a, const void* b) {
    return g_compare(**static_cast<const LocationRecord* const*>(a), **static_cast<const LocationRecord* const*>(b));
}

// Sorts with the comparator on every comparison and extracts by closing the gap after each match.
struct PlainTimes {
    // Both times are in milliseconds.
    double sort = 0, extract = 0;
    int matches = 0;
};
// Sorts the record pointers by key, then binary-searches for value. Each match found at mid is
// removed by shifting the rest of the range left one place, so the range stays sorted and the
// search goes on over it. Every shift costs time in proportion to the range, which makes
// extraction grow with the square of the input. On return, records holds only the matches.
PlainTimes PlainFilterStep(std::vector<const LocationRecord*>& records, SearchKey key, const char* value) {
    PlainTimes times;
    g_compare = ComparatorOf(key);
    auto start = Clock::now();
    std::qsort(records.data(), records.size(), sizeof(records[0]), CompareForQsort);
    times.sort = MsSince(start);
    start = Clock::now();
    std::vector<const LocationRecord*> matches;
    matches.reserve(records.size());
    // Signed bounds, so an empty vector gives hi = -1 and the loop never runs instead of wrapping
    // around.
    int64_t lo = 0, hi = static_cast<int64_t>(records.size()) - 1;
    const int mode = CompareModeOf(key);
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        const int r = CompareKey(value, KeyField(*records[mid], key), mode);
        if (r == 0) {
            matches.push_back(records[mid]);
            // Moves the hi - mid pointers after mid down onto it. Entries past hi are never read
            // again, since records is replaced by the matches at the end.
            std::memmove(&records[mid], &records[mid + 1], static_cast<size_t>(hi - mid) * sizeof(records[0]));
            --hi;
        } else if (r < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    times.extract = MsSince(start);
    times.matches = static_cast<int>(matches.size());
    records = matches;
    return times;
}

// ---- Measuring ------------------------------------------------------------------------------

class Timer : public SearchObserver {
public:
    void LoadStarted(LazyLoad) override { m_start = Clock::now(); }
    void LoadFinished(LazyLoad load) override { loads[static_cast<int>(load)] = MsSince(m_start); }
    double loads[4] = {-1, -1, -1, -1};

private:
    Clock::time_point m_start;
};

struct Timed {
    double first = 0, min = 0, median = 0;
    double cpuFirst = 0, cpuMedian = 0;
    SearchOutcome outcome;
};

// A fresh HotspotSearch runs each time, all sharing one timer. The first run is reported on its
// own, since it may include one-time loads. Medians take index size / 2, which is the middle for
// odd counts (3 of 7) and the upper middle for even ones. runs must be at least 1, and outcome
// comes from the last run.
Timed TimeSearch(const SearchCriteria& criteria, int runs, Timer& timer) {
    std::vector<double> times, cpu;
    Timed result;
    for (int i = 0; i < runs; ++i) {
        HotspotSearch search(timer);
        const double cpuStart = CpuMs();
        const auto start = Clock::now();
        result.outcome = search.Run(criteria);
        times.push_back(MsSince(start));
        cpu.push_back(CpuMs() - cpuStart);
    }
    result.first = times.front();
    result.cpuFirst = cpu.front();
    std::sort(cpu.begin(), cpu.end());
    result.cpuMedian = cpu[cpu.size() / 2];
    std::sort(times.begin(), times.end());
    result.min = times.front();
    result.median = times[times.size() / 2];
    return result;
}

// The most frequent value of a field among all locations: the hardest single criterion.
std::string MostCommon(const std::function<const char*(const LocationRecord&)>& field) {
    std::unordered_map<std::string, int> counts;
    for (const LocationRecord& r : AllLocations.records) {
        const char* value = field(r);
        if (*value != '\0') ++counts[value];
    }
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// Returns the candidate whose centre has the most pairs. The strict comparison keeps the earliest
// of any tie, and an empty string comes back if no candidate has a pair.
template <class Map>
std::string LongestCentre(const Map& map, const std::vector<std::string>& candidates) {
    std::string best;
    size_t most = 0;
    for (const std::string& c : candidates) {
        const size_t n = map.Find(c).size();
        if (n > most) most = n, best = c;
    }
    return best;
}

double FileMB(const char* name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    // Decimal megabytes, to match the MB/s figures. An unreadable file gives 0.
    return error ? 0.0 : static_cast<double>(size) / 1e6;
}

// Any mode other than Radius, Filter or OutOfMemory is printed as country-required.
void Report(const char* what, const Timed& t, const char* target) {
    std::printf("  %-40s %8.2f ms first, %7.2f min, %7.2f median; cpu %7.2f first, %6.2f median (%d, %s) %s\n", what,
                t.first, t.min, t.median, t.cpuFirst, t.cpuMedian, t.outcome.count,
                t.outcome.mode == SearchMode::Radius        ? "radius"
                : t.outcome.mode == SearchMode::Filter      ? "filter"
                : t.outcome.mode == SearchMode::OutOfMemory ? "out of memory"
                                                            : "country-required",
                target);
}

}  // namespace

int main(int argc, char** argv) {
    // Keeps wxWidgets initialised for the whole of main.
    wxInitializer initializer;
    // Takes the locale from the environment, which also sets the decimal point printf uses.
    std::setlocale(LC_ALL, "");
    if (argc < 2) {
        std::fputs("usage: bench_search DATA_DIR [RUNS]\n", stderr);
        return 2;
    }
    std::filesystem::current_path(argv[1]);
    // At least 2 runs when a count is given, so the minimum and median are not just the first run;
    // a non-number reads as 0 and becomes 2.
    const int runs = argc > 2 ? std::max(2, std::atoi(argv[2])) : 7;

    auto start = Clock::now();
    LoadStore();
    std::printf("load: %.0f ms, %d hotspots, %d locations\n", MsSince(start), HotspotCount, AllLocations.Count());
    FillNameIndexes();

    // Three times over, since other work on the machine makes single figures wander.
    std::vector<double> prepared, preparedCpu;
    for (int i = 0; i < 3; ++i) {
        // Clears the keys before each round, so every round does the full preparation rather than
        // finding it already done.
        ForgetSortKeys();
        const double cpuStart = CpuMs();
        start = Clock::now();
        PrepareSortKeys();
        prepared.push_back(MsSince(start));
        preparedCpu.push_back(CpuMs() - cpuStart);
    }
    std::printf(
        "one-time preparation (ranks of names and postal codes, numbers, scratch): %.1f ms first, then %.1f and "
        "%.1f; cpu %.1f, %.1f, %.1f  [target < 500 ms]\n",
        prepared[0], prepared[1], prepared[2], preparedCpu[0], preparedCpu[1], preparedCpu[2]);
    // The same in the steps that idle time takes; the longest is what a click may wait for.
    for (const size_t work : {size_t{2048}, size_t{8192}}) {
        ForgetSortKeys();
        std::vector<double> steps, stepsCpu;
        // Each call does about work records and returns true once preparation is complete. Every
        // call is timed on its own.
        for (bool done = false; !done;) {
            const double cpuStart = CpuMs();
            start = Clock::now();
            done = PrepareSortKeysStep(work);
            steps.push_back(MsSince(start));
            stepsCpu.push_back(CpuMs() - cpuStart);
        }
        double total = 0;
        for (double s : steps) total += s;
        // Chooses the longest step by wall time; the CPU times are sorted separately, so their
        // longest may belong to another step.
        const auto longest = std::max_element(steps.begin(), steps.end()) - steps.begin();
        std::sort(stepsCpu.begin(), stepsCpu.end());
        std::printf(
            "  in steps of %zu records: %zu steps, %.1f ms in all; longest %.2f ms (step %ld), cpu longest %.2f, "
            "median %.3f\n",
            work, steps.size(), total, steps[longest], static_cast<long>(longest), stepsCpu.back(),
            stepsCpu[stepsCpu.size() / 2]);
    }

    const std::string country = MostCommon([](auto& r) { return r.countryId; });
    const std::string state = MostCommon([](auto& r) { return r.stateId; });
    const std::string city = MostCommon([](auto& r) { return r.cityId; });
    const std::string provider = MostCommon([](auto& r) { return r.providerId; });
    const std::string type = MostCommon([](auto& r) { return r.locationTypeId; });
    // The postal code must lie in the chosen country for the postal-code radius search.
    const std::string postal =
        MostCommon([&](auto& r) { return country == Text(r.countryId) ? Text(r.postalCode) : ""; });
    // substr returns the whole code when it is shorter than two characters.
    const std::string prefix = postal.substr(0, 2);

    Timer timer;
    std::printf("filter searches (%d runs each; the most frequent value of each field):  [target <= 150 ms]\n", runs);
    SearchCriteria c;
    Report("no criteria", TimeSearch(c, runs, timer), "");
    // Each search is reset to empty criteria, so it measures that single criterion alone.
    c = {};
    c.countryId = country;
    Report(("country " + country).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.stateId = state;
    Report(("state " + state).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.cityId = city;
    Report(("city " + city).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.providerId = provider;
    Report(("provider " + provider).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.locationTypeId = type;
    Report(("location type " + type).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.postalCode = prefix;
    Report(("postal prefix " + prefix).c_str(), TimeSearch(c, runs, timer), "");
    c = {};
    c.freeOnly = true;
    Report("free only", TimeSearch(c, runs, timer), "");
    c = {};
    c.countryId = country;
    c.providerId = provider;
    c.locationTypeId = type;
    c.postalCode = prefix;
    c.freeOnly = true;
    Report("all five (country, provider, type, prefix, free)", TimeSearch(c, runs, timer), "");

    std::printf(
        "radius searches (first: with its one-time loads; later: another centre, loads done):  "
        "[target <= 5 ms later; loads >= 300 MB/s]\n");
    struct Kind {
        const char* name;
        const char* file;
        LazyLoad load;
    };
    std::vector<std::string> cityIds, stateIds;
    for (int32_t i = 0; i < CityTable.count; ++i) cityIds.emplace_back(CityTable.entries[i].id);
    for (int32_t i = 0; i < StateTable.count; ++i) stateIds.emplace_back(StateTable.entries[i].id);

    // Postal: the first search around the most frequent postal code of the most frequent country.
    c = {};
    c.countryId = country;
    c.postalCode = postal;
    c.radius = "25";
    // One run only, so the reported figure includes the location index and postal table loads,
    // read from the timer just afterwards.
    Timed first = TimeSearch(c, 1, timer);
    std::printf("  location index built: %.1f ms\n", timer.loads[static_cast<int>(LazyLoad::LocationIndex)]);
    const double postalMs = timer.loads[static_cast<int>(LazyLoad::PostalDistances)];
    // Load throughput: for example 60 MB loaded in 200 ms gives 60 / 0.2 = 300 MB/s. A load that
    // was not seen leaves -1 in the timer.
    std::printf("  postal centroid load: %.1f ms, %.1f MB, %.0f MB/s\n", postalMs, FileMB("distancezipctr.txt"),
                FileMB("distancezipctr.txt") / (postalMs / 1000));
    Report(("postal " + postal + " first").c_str(), first, "");
    // A later one: another postal code of that country.
    for (const LocationRecord& r : AllLocations.records) {
        if (country == Text(r.countryId) && postal != Text(r.postalCode)) {
            c.postalCode = r.postalCode;
            break;
        }
    }
    Report(("postal " + c.postalCode + " later").c_str(), TimeSearch(c, runs, timer), "");

    c = {};
    c.cityId = city;
    c.radius = "25";
    first = TimeSearch(c, 1, timer);
    const double cityMs = timer.loads[static_cast<int>(LazyLoad::CityDistances)];
    std::printf("  city centroid load: %.1f ms, %.1f MB, %.0f MB/s\n", cityMs, FileMB("distancecityctr.txt"),
                FileMB("distancecityctr.txt") / (cityMs / 1000));
    Report(("city " + city + " first").c_str(), first, "");
    // The large radius aims at the whole list of the city with the most pairs, the slowest case
    // once the table is loaded.
    c.cityId = LongestCentre(TheCityDistanceMap, cityIds);
    c.radius = "1000";
    Report(("city " + c.cityId + " later (longest list, all within)").c_str(), TimeSearch(c, runs, timer), "");

    c = {};
    c.stateId = state;
    c.radius = "100";
    first = TimeSearch(c, 1, timer);
    const double stateMs = timer.loads[static_cast<int>(LazyLoad::StateDistances)];
    std::printf("  state centroid load: %.1f ms, %.1f MB, %.0f MB/s\n", stateMs, FileMB("distancestatectr.txt"),
                FileMB("distancestatectr.txt") / (stateMs / 1000));
    Report(("state " + state + " first").c_str(), first, "");
    c.stateId = LongestCentre(TheStateDistanceMap, stateIds);
    c.radius = "100000";
    Report(("state " + c.stateId + " later (longest list, all within)").c_str(), TimeSearch(c, runs, timer), "");

    // The textbook algorithm on the first 20,000 locations (and 40,000 to show its growth),
    // filtering by the most frequent country, projected to the whole set.
    std::printf("textbook algorithm (comparator sort, extraction closing the gap per match), country %s:\n",
                country.c_str());
    const double total = AllLocations.Count();
    for (const int size : {20000, 40000}) {
        // Sizes larger than the store are skipped.
        if (size > AllLocations.Count()) break;
        std::vector<const LocationRecord*> records;
        // The first size records in store order.
        for (int i = 0; i < size; ++i) records.push_back(&AllLocations.records[i]);
        const PlainTimes t = PlainFilterStep(records, KeyCountry, country.c_str());
        // Projects the sort as n log n. Going from 20000 to 200000 records multiplies it by about
        // (200000 × 17.6) / (20000 × 14.3), roughly 12.3.
        const double sortProjected = t.sort * (total * std::log2(total)) / (size * std::log2(size));
        // Projects extraction as quadratic: ten times the records gives a hundred times the time.
        const double extractProjected = t.extract * (total / size) * (total / size);
        std::printf(
            "  %d locations: sort %.1f ms, extract %.1f ms (%d matches); projected at %d: sort %.0f ms, "
            "extract %.0f s\n",
            size, t.sort, t.extract, t.matches, AllLocations.Count(), sortProjected, extractProjected / 1000);
    }
    // The same step with the store's own code at full size, for the comparison.
    ResetResults();
    start = Clock::now();
    SortResults(KeyCountry);
    const double sortMs = MsSince(start);
    start = Clock::now();
    ExtractMatches(country.c_str(), KeyCountry);
    std::printf("  this store at %d locations: sort %.1f ms, extract %.1f ms (%d matches)\n", AllLocations.Count(),
                sortMs, MsSince(start), SearchResults.count);
    return 0;
}
