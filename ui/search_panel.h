// The main search panel: the notebook with its four pages and the state that searches share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/panel.h>
#include <wx/string.h>

#include "hotspot_search.h"
#include "tables.h"

class wxBoxSizer;
class wxCheckBox;
class wxFlexGridSizer;
class wxHtmlWindow;
class wxNotebook;
class wxProgressDialog;
class wxStaticText;
class wxTextCtrl;

class ClickOnLocationPanel;
class EmpowersGraphic;
class FilterChoice;
class GridPane;
class LinkLabel;
class LocationGrid;
class LocationGridTable;
class ProviderGrid;
class ProviderGridTable;
class ResultsSplitter;
class TruncatedLabel;

class Corvana : public wxPanel {
public:
    Corvana(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
            long style);
    ~Corvana() override;

    // Page building (search page and the two HTML pages here; the results page elsewhere).
    void BuildPages();
    void BuildResultsPage();

    // The filter choices and their cascade.
    void FillChoices();
    void FillStateChoice();
    void FillCityChoice();
    void UpdateCountry();
    void OnCountrySelected(wxCommandEvent& event);
    void OnStateSelected(wxCommandEvent& event);
    void OnCitySelected(wxCommandEvent& event);
    void OnProviderSelected(wxCommandEvent& event);
    void OnLocationTypeSelected(wxCommandEvent& event);

    // The two kinds of search behind the "Find Locations" button.
    void OnFindLocations(wxCommandEvent& event);
    void RunFilterSearch();
    void RunRadiusSearch(const wxString& radius);

    // The detail display of one result row: labels, provider rows and grid, map link address.
    void ShowLocationDetails(int row);
    // What both searches do with a non-empty result set after the count line is set: row 0's
    // details, the map link and the note shown, the results page brought to the front.
    void ShowFirstResult();

    wxNotebook* m_notebook = nullptr;
    wxPanel* m_searchPage = nullptr;
    wxStaticText* m_hotspotCountText = nullptr;
    wxStaticText* m_hotspotCountCaption = nullptr;
    wxStaticText* m_locationCountText = nullptr;
    wxStaticText* m_locationCountCaption = nullptr;
    wxStaticText* m_countryCountText = nullptr;
    wxStaticText* m_countryCountCaption = nullptr;
    wxStaticText* m_introLine1 = nullptr;
    wxStaticText* m_introLine2 = nullptr;
    wxCheckBox* m_freeOnlyCheck = nullptr;
    wxStaticText* m_countryCaption = nullptr;
    FilterChoice* m_countryChoice = nullptr;
    wxStaticText* m_stateCaption = nullptr;
    FilterChoice* m_stateChoice = nullptr;
    wxStaticText* m_cityCaption = nullptr;
    FilterChoice* m_cityChoice = nullptr;
    wxStaticText* m_providerCaption = nullptr;
    FilterChoice* m_providerChoice = nullptr;
    wxStaticText* m_locationTypeCaption = nullptr;
    FilterChoice* m_locationTypeChoice = nullptr;
    wxStaticText* m_postalCodeCaption = nullptr;
    wxTextCtrl* m_postalCodeText = nullptr;
    wxStaticText* m_radiusCaption = nullptr;
    FilterChoice* m_radiusChoice = nullptr;
    EmpowersGraphic* m_brandGraphic = nullptr;
    wxPanel* m_setupPage = nullptr;
    wxHtmlWindow* m_setupHtml = nullptr;
    wxPanel* m_offersPage = nullptr;
    wxHtmlWindow* m_offersHtml = nullptr;
    // Filter ids: an entry id, or AnyId for any value. Replaced as a whole on every change.
    std::unique_ptr<wxString> m_providerId;
    std::unique_ptr<wxString> m_locationTypeId;
    std::unique_ptr<wxString> m_cityId;
    std::unique_ptr<wxString> m_stateId;
    std::unique_ptr<wxString> m_countryId;
    wxFlexGridSizer* m_mainSizer = nullptr;
    wxStaticText* m_nameCaption = nullptr;
    TruncatedLabel* m_nameLabel = nullptr;
    wxString m_selectedLocationId;
    // The provider map's entry of the selected location; empty before the first detail display.
    std::optional<LocationProviderMap::RowList> m_providerIter;
    std::vector<ProviderRow> m_providerRows;
    // The store generation (StoreGeneration) of m_providerIter and m_providerRows, and of the ids
    // that the choices hold as client data: they refer into the store's tables and texts, which a
    // reset or a new load replaces. The program loads once; tests and tools load again.
    uint64_t m_providerGeneration = 0;
    uint64_t m_choicesGeneration = 0;
    // Whether m_providerRows may be read: true unless they come from an earlier store, which
    // asserts. The choices' ids are checked likewise where they are read.
    bool ProviderRowsCurrent() const;
    TruncatedLabel* m_detailLabel = nullptr;
    wxStaticText* m_detailCaption = nullptr;
    ResultsSplitter* m_splitter = nullptr;
    GridPane* m_topPane = nullptr;
    GridPane* m_bottomPane = nullptr;
    LocationGrid* m_locationGrid = nullptr;
    ProviderGrid* m_providerGrid = nullptr;
    LocationGridTable* m_locationTable = nullptr;
    ProviderGridTable* m_providerTable = nullptr;
    wxBoxSizer* m_resultsSizer = nullptr;
    wxWindow* m_frame = nullptr;
    wxPanel* m_resultsPage = nullptr;
    TruncatedLabel* m_typeLabel = nullptr;
    wxStaticText* m_typeCaption = nullptr;
    LinkLabel* m_mapLink = nullptr;
    bool m_needLocationTable = false;
    // Whether the location index and the centroid tables are loaded, the tables say themselves
    // (LocationIndexBuilt, CentroidMap::Loaded): a flag here would go stale when the store is
    // reset or loaded again.
    bool m_filterMode = false;
    int32_t m_progress = 0;
    TruncatedLabel* m_certifiedLabel = nullptr;
    wxStaticText* m_certifiedCaption = nullptr;
    ClickOnLocationPanel* m_countBar = nullptr;
    wxBoxSizer* m_bottomPaneSizer = nullptr;
    wxBoxSizer* m_topPaneSizer = nullptr;
    wxProgressDialog* m_progressDialog = nullptr;
    wxStaticText* m_internetNote = nullptr;

private:
    wxDECLARE_CLASS(Corvana);
    wxDECLARE_EVENT_TABLE();
};

// Text of the blank first item of every filter choice; the item's id is AnyId.
inline constexpr const char* BlankChoiceText = "   ";
