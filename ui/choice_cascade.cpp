// The filling of the filter choices, the country-state-city cascade and the selection handlers.
#include <vector>

#include "data_text.h"
#include "filter_choice.h"
#include "name_indexes.h"
#include "search_panel.h"
#include "tables.h"

namespace {

bool SameId(const wxString& id, const char* other) { return id.CmpNoCase(FromData(other)) == 0; }

// The id of the selected item; empty when nothing is selected. The ids point into the store that
// filled the choices; one reset or loaded again since reads as any value, and asserts.
std::unique_ptr<wxString> SelectedId(const Corvana& panel, const FilterChoice* choice) {
    wxCHECK_MSG(panel.m_choicesGeneration == StoreGeneration(), std::make_unique<wxString>(AnyId),
                "the choices' ids are kept across a reset or a new load of the store");
    const int selection = choice->GetSelection();
    if (selection == wxNOT_FOUND) return std::make_unique<wxString>();
    const auto* id = static_cast<const char*>(choice->GetClientData(selection));
    return std::make_unique<wxString>(id == nullptr ? wxString() : FromData(id));
}

FilterChoice::Item BlankItem() { return {BlankChoiceText, AnyId}; }

const char* const PleaseSelectCountry = "Please select a country";

// The blank item, then room for the entries of a table.
std::vector<FilterChoice::Item> StartItems(size_t entries) {
    std::vector<FilterChoice::Item> items;
    items.reserve(entries + 1);
    items.push_back(BlankItem());
    return items;
}

// Replaces the items of a choice and selects the blank first item.
void Refill(FilterChoice* choice, const std::vector<FilterChoice::Item>& items) {
    choice->Clear();
    choice->AppendAll(items);
    choice->SetSelection(0);
}

}  // namespace

void Corvana::FillChoices() {
    m_choicesGeneration = StoreGeneration();
    std::vector<FilterChoice::Item> items = StartItems(ProviderTable.entries.size());
    for (const ProviderEntry& e : ProviderTable.entries) items.push_back({e.name, e.id});
    m_providerChoice->AppendAll(items);

    items = StartItems(CountryTable.entries.size());
    for (const CountryEntry& e : CountryTable.entries) items.push_back({e.name, e.id});
    m_countryChoice->AppendAll(items);

    items = StartItems(LocationTypeTable.entries.size());
    for (const LocationTypeEntry& e : LocationTypeTable.entries) items.push_back({e.name, e.id});
    m_locationTypeChoice->AppendAll(items);
    // The provider, state, city and location-type names by id, later entries winning.
    FillNameIndexes();

    FillStateChoice();
    FillCityChoice();
}

void Corvana::FillStateChoice() {
    std::vector<FilterChoice::Item> items{BlankItem()};
    m_stateId = std::make_unique<wxString>(AnyId);
    if (SameId(*m_countryId, AnyId)) {
        items.push_back({PleaseSelectCountry, AnyId});
    } else {
        for (const StateEntry& e : StateTable.entries) {
            if (SameId(*m_countryId, e.countryId)) items.push_back({e.name, e.id});
        }
    }
    Refill(m_stateChoice, items);
}

void Corvana::FillCityChoice() {
    std::vector<FilterChoice::Item> items{BlankItem()};
    m_cityId = std::make_unique<wxString>(AnyId);
    if (SameId(*m_countryId, AnyId)) {
        items.push_back({PleaseSelectCountry, AnyId});
    } else {
        const bool anyState = SameId(*m_stateId, AnyId);
        for (const CityEntry& e : CityTable.entries) {
            if (SameId(*m_countryId, e.countryId) && (anyState || SameId(*m_stateId, e.stateId))) {
                items.push_back({e.name, e.id});
            }
        }
    }
    Refill(m_cityChoice, items);
}

void Corvana::UpdateCountry() {
    m_countryId = SelectedId(*this, m_countryChoice);
    FillStateChoice();
    if (!SameId(*m_countryId, "1")) {
        FillCityChoice();
        return;
    }
    // Country "1" has too many cities to list before a state narrows them.
    std::vector<FilterChoice::Item> items{BlankItem()};
    Refill(m_cityChoice, items);
    m_cityId = std::make_unique<wxString>(AnyId);
}

void Corvana::OnCountrySelected(wxCommandEvent&) { UpdateCountry(); }

void Corvana::OnStateSelected(wxCommandEvent&) {
    m_stateId = SelectedId(*this, m_stateChoice);
    if (!SameId(*m_stateId, AnyId)) FillCityChoice();
}

void Corvana::OnCitySelected(wxCommandEvent&) { m_cityId = SelectedId(*this, m_cityChoice); }

void Corvana::OnProviderSelected(wxCommandEvent&) { m_providerId = SelectedId(*this, m_providerChoice); }

void Corvana::OnLocationTypeSelected(wxCommandEvent&) { m_locationTypeId = SelectedId(*this, m_locationTypeChoice); }
