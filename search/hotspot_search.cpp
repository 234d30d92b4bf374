// The decisions of one "Find Locations" search, free of any window.
#include "hotspot_search.h"

#include <new>

#include "centroid_loaders.h"
#include "radius_search.h"
#include "tables.h"
#include "text_compare.h"

// Marks a text that the window passes through the message catalog, so that the catalog check finds it.
#define CATALOG_TEXT(text) text

const char* SearchMessageText(SearchMessage message) {
    switch (message) {
        case SearchMessage::GatheringResults: return CATALOG_TEXT("Gathering results...");
        case SearchMessage::GatheringRadiusResults: return CATALOG_TEXT("Gathering results for radius search...");
        case SearchMessage::LoadingMappingData: return CATALOG_TEXT("Loading mapping data...please be patient");
    }
    return "";
}

const char* LazyLoadFile(LazyLoad load) {
    switch (load) {
        case LazyLoad::LocationIndex: return "";
        case LazyLoad::PostalDistances: return PostalDistanceFile;
        case LazyLoad::CityDistances: return CityDistanceFile;
        case LazyLoad::StateDistances: return StateDistanceFile;
    }
    return "";
}

std::vector<FilterStep> FilterSteps(const SearchCriteria& criteria) {
    std::vector<FilterStep> steps;
    // Only the most specific of city, state and country narrows the search.
    if (!IsAnyId(criteria.cityId)) {
        steps.push_back({KeyCity, criteria.cityId});
    } else if (!IsAnyId(criteria.stateId)) {
        steps.push_back({KeyState, criteria.stateId});
    } else if (!IsAnyId(criteria.countryId)) {
        steps.push_back({KeyCountry, criteria.countryId});
    }
    if (!IsAnyId(criteria.providerId)) steps.push_back({KeyProvider, criteria.providerId});
    if (!IsAnyId(criteria.locationTypeId)) steps.push_back({KeyLocationType, criteria.locationTypeId});
    const std::string_view postalCode = TrimBlanks(criteria.postalCode);
    if (!postalCode.empty()) steps.push_back({KeyPostalCode, std::string(postalCode)});
    if (criteria.freeOnly) steps.push_back({KeyPayment, "2"});
    return steps;
}

CentreKind RadiusCentre(const SearchCriteria& criteria) {
    if (!TrimBlanks(criteria.postalCode).empty()) {
        return IsAnyId(criteria.countryId) ? CentreKind::CountryRequired : CentreKind::PostalCode;
    }
    if (!IsAnyId(criteria.cityId)) return CentreKind::City;
    if (!IsAnyId(criteria.stateId)) return CentreKind::State;
    return CentreKind::None;
}

std::string ResultCountLine(const SearchOutcome& outcome) {
    std::string line = " " + std::to_string(outcome.count);
    if (outcome.mode != SearchMode::Radius)
        return line + (outcome.count == 1 ? " Location found." : " Locations found.");
    line += outcome.count == 1 ? " Location found within " : " Locations found within ";
    return line + outcome.radius + " mile(s) of center of " + outcome.centreName;
}

SearchOutcome HotspotSearch::Run(const SearchCriteria& criteria) {
    const std::string_view radius = TrimBlanks(criteria.radius);
    if (radius.empty()) return RunFilterSearch(criteria);
    return RunRadiusSearch(criteria, radius);
}

SearchOutcome HotspotSearch::RunFilterSearch(const SearchCriteria& criteria) {
    return Guarded([&] { return FilterSearch(criteria); });
}

SearchOutcome HotspotSearch::RunRadiusSearch(const SearchCriteria& criteria, std::string_view radius) {
    return Guarded([&] { return RadiusSearch(criteria, radius); });
}

template <class Search>
SearchOutcome HotspotSearch::Guarded(Search search) {
    m_unreadTable.reset();
    try {
        return search();
    } catch (const std::bad_alloc&) {
        // Whatever step ran out, an empty result set is a whole one; what the scratch arrays
        // held goes back, so that the next search has the memory this one lacked.
        for (ResultArray* array : {&SearchResults, &MatchBuffer}) {
            array->records = decltype(array->records)();
            array->count = 0;
        }
        SearchOutcome outcome;
        outcome.mode = SearchMode::OutOfMemory;
        outcome.unreadTable = m_unreadTable;
        return outcome;
    }
}

void HotspotSearch::Advance(SearchMessage message) { m_observer.Progress(++m_progress, message); }

void HotspotSearch::ApplyFilter(SearchKey key, const char* value) {
    SortResults(key);
    Advance(SearchMessage::GatheringResults);
    ExtractMatches(value, key);
    Advance(SearchMessage::GatheringResults);
    m_observer.StepDone();
}

SearchOutcome HotspotSearch::FilterSearch(const SearchCriteria& criteria) {
    m_progress = 0;
    m_observer.SearchStarted(SearchMode::Filter);
    const std::vector<FilterStep> steps = FilterSteps(criteria);
    ResetResults();
    m_observer.ResultsReset();
    for (const FilterStep& step : steps) {
        ApplyFilter(step.key, step.value.c_str());
        Advance(SearchMessage::GatheringResults);
    }
    SortResults(KeyName);
    Advance(SearchMessage::GatheringResults);
    m_observer.SearchEnded(SearchMode::Filter);

    SearchOutcome outcome;
    outcome.mode = SearchMode::Filter;
    outcome.count = SearchResults.count;
    outcome.found = SearchResults.count != 0;
    return outcome;
}

namespace {

// Builds the location index; when memory runs out half-way, what it filled is dropped, so that no
// location goes missing from it unnoticed: the next radius search builds it again.
void BuildWholeIndexOrNothing() {
    try {
        BuildLocationIndex();
    } catch (const std::bad_alloc&) {
        ForgetLocationIndex();
        throw;
    }
}

}  // namespace

void HotspotSearch::LoadOnce(const CentroidMap& table, LazyLoad what, void (*load)()) {
    if (table.Loaded()) return;
    Advance(SearchMessage::LoadingMappingData);
    m_observer.LoadStarted(what);
    load();
    // A table that could not be read is empty: the search finds no centre in it and falls back.
    if (!table.Loaded()) m_unreadTable = what;
    m_observer.LoadFinished(what);
    Advance(SearchMessage::GatheringRadiusResults);
}

SearchOutcome HotspotSearch::RadiusSearch(const SearchCriteria& criteria, std::string_view radius) {
    const std::string_view postalCode = TrimBlanks(criteria.postalCode);
    const CentreKind centre = RadiusCentre(criteria);
    SearchOutcome outcome;
    if (centre == CentreKind::CountryRequired) {
        outcome.mode = SearchMode::CountryRequired;
        outcome.count = SearchResults.count;
        return outcome;
    }

    m_progress = 0;
    m_observer.SearchStarted(SearchMode::Radius);
    // The index is built once per load of the store, with its progress value; a later search finds
    // it whole, unless the locations changed without a load (only tests and tools do that), when
    // the records it leads to are entered again.
    const bool indexFirstUse = !LocationIndexBuilt();
    if (indexFirstUse) m_observer.LoadStarted(LazyLoad::LocationIndex);
    BuildWholeIndexOrNothing();
    if (indexFirstUse) {
        m_observer.LoadFinished(LazyLoad::LocationIndex);
        Advance(SearchMessage::GatheringRadiusResults);
    }

    bool found = false;
    switch (centre) {
        case CentreKind::PostalCode:
            LoadOnce(ThePostalDistanceMap, LazyLoad::PostalDistances, LoadPostalDistances);
            found = SearchPostalRadius(criteria.countryId, postalCode, radius, criteria.locationTypeId,
                                       criteria.providerId, criteria.freeOnly);
            outcome.centreName = postalCode;
            break;
        case CentreKind::City:
            LoadOnce(TheCityDistanceMap, LazyLoad::CityDistances, LoadCityDistances);
            found = SearchCityRadius(criteria.cityId, radius, criteria.locationTypeId, criteria.providerId,
                                     criteria.freeOnly);
            if (found) outcome.centreName = CityNameHash[criteria.cityId];
            break;
        case CentreKind::State:
            LoadOnce(TheStateDistanceMap, LazyLoad::StateDistances, LoadStateDistances);
            found = SearchStateRadius(criteria.stateId, radius, criteria.locationTypeId, criteria.providerId,
                                      criteria.freeOnly);
            if (found) outcome.centreName = StateNameHash[criteria.stateId];
            break;
        case CentreKind::None:
        case CentreKind::CountryRequired: break;
    }
    m_observer.SearchEnded(SearchMode::Radius);

    // No centre, or nothing within the radius: the criteria still narrow a plain filter search.
    if (!found) {
        SearchOutcome fallBack = FilterSearch(criteria);
        fallBack.unreadTable = m_unreadTable;
        return fallBack;
    }

    outcome.mode = SearchMode::Radius;
    outcome.found = true;
    outcome.count = SearchResults.count;
    outcome.radius = radius;
    return outcome;
}
