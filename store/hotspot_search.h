// The run of one "Find Locations" search without any window: which filter steps run, which
// centre a radius search takes, the one-time loads and the fall-back to the filter search.
//
// The search panel owns the five one-time flags under its own member names and hands them in
// by reference; it adds only the progress dialog and the display. A caller looks like this:
//
//     class Corvana : public wxPanel, private SearchObserver {
//         bool m_needLocationTable = true, m_needLocationIndex = true, m_needPostalDistances = true,
//              m_needCityDistances = true, m_needStateDistances = true;
//         ...
//         void OnFindLocations(wxCommandEvent&) {
//             SearchCriteria criteria;              // texts as Latin-1 bytes (wxConvISO8859_1)
//             criteria.countryId = ...;             // the five filter ids, "1000000" for any
//             criteria.postalCode = ...;            // m_postalCodeText->GetValue(), untrimmed
//             criteria.freeOnly = m_freeOnlyCheck->IsChecked();
//             criteria.radius = ...;                // m_radiusChoice->GetStringSelection(), untrimmed
//             SearchFlags flags{m_needLocationTable, m_needLocationIndex, m_needPostalDistances,
//                               m_needCityDistances, m_needStateDistances};
//             HotspotSearch search(flags, *this);
//             const SearchOutcome outcome = search.Run(criteria);
//             switch (outcome.mode) {
//                 case SearchMode::CountryRequired: ...  // "Country must be selected for search."
//                 case SearchMode::Filter: ...           // found ? show results : "No records found."
//                 case SearchMode::Radius: ...           // always found: show results, radius count line
//             }
//         }
//         // SearchObserver: called back in this order during Run.
//         void SearchStarted(SearchMode mode) override;    // set m_filterMode, m_progress = 0, create dialog
//         void CreateLocationTable() override;             // new LocationGridTable, SyncView, SetTable...
//         void Progress(int value, SearchMessage message) override;  // m_progress = value; dialog Update
//         void StepDone() override;                        // m_locationTable->SyncView()
//         void SearchEnded(SearchMode mode) override;      // filter: SyncView, AutoSize, ForceRefresh;
//                                                          // both: destroy the progress dialog
//     };
//
// Order of the calls for a filter search: SearchStarted(Filter); ResetResults; CreateLocationTable
// when m_needLocationTable is set (the run clears it); per filter step Progress(3k-2), Progress(3k-1),
// StepDone, Progress(3k); Progress(3n+1) after the sort by name; SearchEnded(Filter).
// For a radius search: SearchStarted(Radius); CreateLocationTable when needed; Progress(1) after the
// location index was built on first use; for a centroid table not loaded yet Progress(+1,
// LoadingMappingData), the load, Progress(+1, GatheringRadiusResults); the search; SearchEnded(Radius).
// When it found nothing (or had no centre) the whole filter search sequence follows, and the outcome
// is that of the filter search. A postal code without a country calls nothing and changes nothing.
#pragma once

#include <cstdint>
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

// References to the panel's one-time flags; each goes from true to false once per run.
struct SearchFlags {
    bool& needLocationTable;
    bool& needLocationIndex;
    bool& needPostalDistances;
    bool& needCityDistances;
    bool& needStateDistances;
};

enum class SearchMode { Filter, Radius, CountryRequired };

// The progress messages, untranslated; the panel passes them through the catalog.
enum class SearchMessage { GatheringResults, GatheringRadiusResults, LoadingMappingData };
const char* SearchMessageText(SearchMessage message);

// The one-time loads, for callers that time them.
enum class LazyLoad { LocationIndex, PostalDistances, CityDistances, StateDistances };

class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    virtual void SearchStarted(SearchMode /*mode*/) {}
    virtual void CreateLocationTable() {}
    virtual void Progress(int /*value*/, SearchMessage /*message*/) {}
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

// Removes ASCII white space from both ends, as the controls' texts are trimmed.
std::string_view TrimBlanks(std::string_view text);

struct SearchOutcome {
    SearchMode mode = SearchMode::Filter;
    bool found = false;      // the result set holds at least one record
    int32_t count = 0;       // SearchResults.count after the search
    std::string radius;      // radius mode: the trimmed radius text
    std::string centreName;  // radius mode: the trimmed postal code, or the city's or state's name
};

// The count line of the result-count bar: " 12 Locations found." or, for a radius search,
// " 1 Location found within 5 mile(s) of center of Boston".
std::string ResultCountLine(const SearchOutcome& outcome);

class HotspotSearch {
public:
    HotspotSearch(SearchFlags flags, SearchObserver& observer) : m_flags(flags), m_observer(observer) {}

    // What pressing "Find Locations" runs: the radius search when a radius is chosen, else the
    // filter search.
    SearchOutcome Run(const SearchCriteria& criteria);
    SearchOutcome RunFilterSearch(const SearchCriteria& criteria);
    // radius is trimmed and not empty.
    SearchOutcome RunRadiusSearch(const SearchCriteria& criteria, std::string_view radius);

    // The progress value last reported.
    int progress() const { return m_progress; }

private:
    void ApplyFilter(SearchKey key, const char* value);
    void Advance(SearchMessage message);
    template <class Load>
    void LoadOnce(bool& needed, LazyLoad what, Load load);

    SearchFlags m_flags;
    SearchObserver& m_observer;
    int m_progress = 0;
};
