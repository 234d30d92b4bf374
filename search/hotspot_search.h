// The run of one "Find Locations" search without any window: which filter steps run, which
// centre a radius search takes, the one-time loads and the fall-back to the filter search.
//
// A filter search tells its observer SearchStarted(Filter), then ResultsReset once the result
// set holds every location, then per filter step k Progress(3k-2), Progress(3k-1), StepDone and
// Progress(3k), then Progress(3n+1) after the sort by name, then SearchEnded(Filter).
// A radius search tells SearchStarted(Radius); Progress(1) after building the location index on
// first use; for a centroid table not loaded yet Progress(+1, LoadingMappingData) before the
// load and Progress(+1, GatheringRadiusResults) after it; then SearchEnded(Radius). When it finds
// nothing (or has no centre) the whole filter search follows, and the outcome is the filter
// search's. A postal code without a country tells nothing and changes nothing.
// What is loaded is what the tables say of themselves (LocationIndexBuilt, CentroidMap::Loaded),
// so a reset of the store or a new load has the next radius search load again. A table that could
// not be read stays empty and not loaded: the search falls back, its outcome names the table, and
// the next radius search around a centre of its kind reads it again.
// A search that runs out of memory stops where it is, empties the result set and ends with the
// outcome OutOfMemory, without SearchEnded; the next search starts afresh.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "radius_search.h"
#include "result_set.h"

// What the user set on the search page, as the texts stand in its controls.
struct SearchCriteria {
    std::string countryId = AnyId;
    std::string stateId = AnyId;
    std::string cityId = AnyId;
    std::string providerId = AnyId;
    std::string locationTypeId = AnyId;
    std::string postalCode;  // as typed; the run trims it
    bool freeOnly = false;
    std::string radius;  // the radius choice's selected text; blank or empty means no radius
};

enum class SearchMode { Filter, Radius, CountryRequired, OutOfMemory };

// The progress messages, untranslated; the panel passes them through the catalog.
enum class SearchMessage { GatheringResults, GatheringRadiusResults, LoadingMappingData };
const char* SearchMessageText(SearchMessage message);

// The one-time loads, for callers that time them.
enum class LazyLoad { LocationIndex, PostalDistances, CityDistances, StateDistances };
// The file that a load reads; empty for the location index.
const char* LazyLoadFile(LazyLoad load);

// Follows a search's progress and steps, in the order above.
class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    virtual void SearchStarted(SearchMode /*mode*/) {}
    // The filter search has made the result set every location, before its first step.
    virtual void ResultsReset() {}
    virtual void Progress(int /*value*/, SearchMessage /*message*/) {}
    // A filter step has narrowed the result set.
    virtual void StepDone() {}
    virtual void SearchEnded(SearchMode /*mode*/) {}
    virtual void LoadStarted(LazyLoad /*load*/) {}
    virtual void LoadFinished(LazyLoad /*load*/) {}
};

// One step of a filter search: sort by key, then keep the records whose key matches value.
struct FilterStep {
    SearchKey key;
    std::string value;
};

// The filter steps that the criteria ask for, in the order they run.
std::vector<FilterStep> FilterSteps(const SearchCriteria& criteria);

enum class CentreKind { None, PostalCode, City, State, CountryRequired };
// Which centre a radius search takes with these criteria (the radius itself is not looked at).
CentreKind RadiusCentre(const SearchCriteria& criteria);

struct SearchOutcome {
    SearchMode mode = SearchMode::Filter;
    bool found = false;      // the result set holds at least one record
    int32_t count = 0;       // SearchResults.count after the search
    std::string radius;      // radius mode: the trimmed radius text
    std::string centreName;  // radius mode: the trimmed postal code, or the city's or state's name
    // A radius search whose centroid table could not be read: which one. The search then fell
    // back, whatever its mode says.
    std::optional<LazyLoad> unreadTable;
};

// The count line of the result-count bar: " 12 Locations found." or, for a radius search,
// " 1 Location found within 5 mile(s) of center of Boston".
std::string ResultCountLine(const SearchOutcome& outcome);

class HotspotSearch {
public:
    explicit HotspotSearch(SearchObserver& observer) : m_observer(observer) {}

    // What pressing "Find Locations" runs: the radius search when a radius is chosen, else the
    // filter search.
    SearchOutcome Run(const SearchCriteria& criteria);
    SearchOutcome RunFilterSearch(const SearchCriteria& criteria);
    // radius is trimmed and not empty.
    SearchOutcome RunRadiusSearch(const SearchCriteria& criteria, std::string_view radius);

    // The progress value last reported.
    int progress() const { return m_progress; }

private:
    // Runs a search; when memory runs out, leaves an empty result set and says so.
    template <class Search>
    SearchOutcome Guarded(Search search);
    SearchOutcome FilterSearch(const SearchCriteria& criteria);
    SearchOutcome RadiusSearch(const SearchCriteria& criteria, std::string_view radius);
    void ApplyFilter(SearchKey key, const char* value);
    void Advance(SearchMessage message);
    void LoadOnce(const CentroidMap& table, LazyLoad what, void (*load)());

    SearchObserver& m_observer;
    int m_progress = 0;
    std::optional<LazyLoad> m_unreadTable;  // of the running search
};
