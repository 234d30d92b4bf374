// The "Find Locations" handler: reads the search page's settings and runs the filter or radius search.
#include <string>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "filter_choice.h"
#include "hotspot_search.h"
#include "search_display.h"
#include "search_panel.h"

namespace {
// The controls hold Unicode; the store's texts are single bytes. A character beyond Latin-1 can
// match nothing, so it becomes a byte that no data text holds in its place.
std::string ToData(const wxString& text) {
    std::string bytes;
    bytes.reserve(text.length());
    for (const wxUniChar c : text) bytes += c.GetValue() <= 0xFF ? static_cast<char>(c.GetValue()) : '\x7F';
    return bytes;
}

SearchCriteria CriteriaOf(const Corvana& panel) {
    SearchCriteria criteria;
    criteria.countryId = ToData(*panel.m_countryId);
    criteria.stateId = ToData(*panel.m_stateId);
    criteria.cityId = ToData(*panel.m_cityId);
    criteria.providerId = ToData(*panel.m_providerId);
    criteria.locationTypeId = ToData(*panel.m_locationTypeId);
    criteria.postalCode = ToData(panel.m_postalCodeText->GetValue());
    criteria.freeOnly = panel.m_freeOnlyCheck->IsChecked();
    return criteria;
}
}  // namespace

void Corvana::OnFindLocations(wxCommandEvent&) {
    const wxString radius = m_radiusChoice->GetStringSelection().Strip(wxString::both);
    if (radius.empty()) {
        RunFilterSearch();
    } else {
        RunRadiusSearch(radius);
    }
}

void Corvana::RunFilterSearch() {
    SearchDisplay display(*this);
    HotspotSearch search(display);
    display.ShowOutcome(search.RunFilterSearch(CriteriaOf(*this)));
}

void Corvana::RunRadiusSearch(const wxString& radius) {
    SearchDisplay display(*this);
    HotspotSearch search(display);
    SearchCriteria criteria = CriteriaOf(*this);
    criteria.radius = ToData(radius);
    display.ShowOutcome(search.RunRadiusSearch(criteria, criteria.radius));
}
