// The "Find Locations" handler: runs the filter or radius search and shows its outcome.
#include "find_search.h"

#include <chrono>
#include <memory>
#include <new>
#include <string>

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "centroid_loaders.h"
#include "column_autosize.h"
#include "data_text.h"
#include "filter_choice.h"
#include "grid_tables.h"
#include "hotspot_search.h"
#include "labels.h"
#include "progress_dialog.h"
#include "result_set.h"
#include "results_page.h"
#include "search_panel.h"

namespace {
int RunningSearches = 0;
int EndedSearches = 0;

// The controls hold Unicode; the store's texts are single bytes. A character beyond Latin-1 can
// match nothing, so it becomes a byte that no data text holds in its place.
std::string ToData(const wxString& text) {
    std::string bytes;
    bytes.reserve(text.length());
    for (const wxUniChar c : text) bytes += c.GetValue() <= 0xFF ? static_cast<char>(c.GetValue()) : '\x7F';
    return bytes;
}

std::string_view CellOr(Text text) { return text == nullptr ? std::string_view() : std::string_view(text); }

Text NameOf(const TextHash<Text>& index, Text id) {
    const Text* name = index.Find(id);
    return name == nullptr ? EmptyText : *name;
}

// Takes up to `want` units from the work left; 0 once it is spent.
size_t Take(size_t& work, size_t want) {
    if (work == SIZE_MAX) return want;
    const size_t taken = std::min(work, want);
    work -= taken;
    return taken;
}

// Width bounds of the grid's text fields for every location, kept in AllLocations order: worked
// out once, in file order (where the texts lie in memory in sequence), then read per result row.
// They follow the locations and the grid's font, and can be worked out a few at a time.
class LocationFieldBounds {
public:
    enum Field { Name, Address, City, Postal, FieldCount };

    // One field's bounds, all worked out first when they are not yet.
    const std::vector<float>& Of(wxGrid* grid, Field field) {
        Follow(grid);
        size_t work = SIZE_MAX;
        Fill(grid, field, work);
        return m_fields[field].bounds;
    }

    // Works out some of the four fields' bounds, about `work` locations' worth; true once all are.
    bool Step(wxGrid* grid, size_t& work) {
        Follow(grid);
        if (!MeasureCellFont(grid, 0)) {
            if (work == 0) return false;
            // Measuring a character of the font costs about as much as bounding a few hundred texts.
            const size_t characters = std::max<size_t>(1, Take(work, 4096) / 512);
            if (!MeasureCellFont(grid, static_cast<int>(characters))) return false;
        }
        for (int field = 0; field < FieldCount; ++field) {
            if (!Fill(grid, static_cast<Field>(field), work)) return false;
        }
        return true;
    }

    static std::string_view FieldOf(const LocationRecord& record, Field field) {
        switch (field) {
            case Name: return record.name;
            case Address: return record.address;
            case City: return NameOf(CityNameHash, record.cityId);
            default: return record.postalCode;
        }
    }

private:
    struct Bounds {
        std::vector<float> bounds;
        size_t done = 0;  // locations worked out, in order
    };

    // Starts afresh when the locations were replaced or the grid's font changed.
    void Follow(wxGrid* grid) {
        const wxString font = grid->GetDefaultCellFont().GetNativeFontInfoDesc();
        if (font == m_font && LocationsGeneration() == m_generation && AllLocations.records.size() == m_count) return;
        for (Bounds& field : m_fields) field = Bounds{};
        m_font = font;
        m_generation = LocationsGeneration();
        m_count = AllLocations.records.size();
    }

    bool Fill(wxGrid* grid, Field field, size_t& work) {
        Bounds& f = m_fields[field];
        if (f.done == m_count) return true;
        if (work == 0) return false;
        // The room is taken at once, its pages touched a slice at a time.
        if (f.bounds.capacity() < m_count) f.bounds.reserve(m_count);
        const TextWidthBound bound(grid);
        const auto& records = AllLocations.records;
        // A bound reads a text's shown part and looks for its line ends: a long text counts as
        // the ordinary ones its bytes would make.
        while (f.done < m_count && work > 0) {
            const std::string_view text = FieldOf(records[f.done], field);
            f.bounds.push_back(bound(text));
            ++f.done;
            Take(work, 1 + text.size() / BytesPerLocation);
        }
        return f.done == m_count;
    }

    static constexpr size_t BytesPerLocation = 64;

    Bounds m_fields[FieldCount];
    wxString m_font;
    uint64_t m_generation = 0;
    size_t m_count = 0;
};

LocationFieldBounds FieldBounds;

// Runs the one-time preparation in the panel's idle time, a few milliseconds at a time, so that
// a click waits at most for one slice.
class IdlePreparation {
public:
    explicit IdlePreparation(Corvana& panel) : m_panel(panel) {}

    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        // A search in progress yields to the event loop at its progress updates; its sort and
        // extraction share the sort keys, so they are left alone until it has ended.
        if (SearchRunning()) return;
        // After running short, tries again once a search has run: by then memory may have come free.
        if (m_gaveUp && m_gaveUpAt == EndedSearches) return;
        m_gaveUp = false;
        const auto start = std::chrono::steady_clock::now();
        try {
            while (!PrepareSearchStep(m_panel, Slice)) {
                if (std::chrono::steady_clock::now() - start >= Budget) {
                    event.RequestMore();
                    return;
                }
            }
        } catch (const std::bad_alloc&) {
            // Not now: a search that needs the memory does the work itself, or says it is short.
            m_gaveUp = true;
            m_gaveUpAt = EndedSearches;
        }
    }

private:
    static constexpr size_t Slice = 512;  // locations
    static constexpr std::chrono::milliseconds Budget{1};

    Corvana& m_panel;
    bool m_gaveUp = false;
    int m_gaveUpAt = 0;
};
}  // namespace

void StartSearchPreparation(Corvana& panel) {
    auto preparation = std::make_shared<IdlePreparation>(panel);
    panel.Bind(wxEVT_IDLE, [preparation](wxIdleEvent& event) { preparation->OnIdle(event); });
}

bool PrepareSearchStep(Corvana& panel, size_t work) {
    if (!PrepareSortKeysStep(work)) return false;
    // The sort keys' part of the step is over; the widths get a slice of their own.
    return FieldBounds.Step(panel.m_locationGrid, work) && PrepareAutoSize(AllLocations.records.size(), work) &&
           BuildLocationIndexStep(work);
}

namespace {
// The location grid shows the result set as it now stands, its columns sized for it.
void ShowLocationRows(Corvana& panel) {
    panel.m_locationTable->SyncView();
    AutoSizeLocationColumns(panel);
    panel.m_locationGrid->ForceRefresh();
}
}  // namespace

void AutoSizeLocationColumns(Corvana& panel) {
    wxGrid* grid = panel.m_locationGrid;
    const int rows = std::min(SearchResults.count, grid->GetNumberRows());
    const LocationRecord* base = AllLocations.records.data();
    const size_t count = AllLocations.records.size();
    const auto sizeField = [&](int col, LocationFieldBounds::Field field) {
        const std::vector<float>& bounds = FieldBounds.Of(grid, field);
        const auto bytesOf = [field](int r) { return LocationFieldBounds::FieldOf(*SearchResults.records[r], field); };
        const auto boundOf = [&](int r) {
            const size_t index = static_cast<size_t>(SearchResults.records[r] - base);
            return index < count ? bounds[index] : TextWidthBound(grid)(bytesOf(r));
        };
        AutoSizeTextColumn(grid, col, rows, bytesOf, wxString(), boundOf);
    };
    sizeField(0, LocationFieldBounds::Name);
    if (panel.m_filterMode) {
        sizeField(1, LocationFieldBounds::Address);
        sizeField(2, LocationFieldBounds::City);
        sizeField(3, LocationFieldBounds::Postal);
    } else {
        // Radius results are one centre's list: few enough to bound directly.
        const auto distance = [](int r) { return CellOr(NameOf(LocationDistanceHash, SearchResults.records[r]->id)); };
        AutoSizeTextColumn(grid, 1, rows, distance, wxGetTranslation(" miles"));
        sizeField(2, LocationFieldBounds::Address);
        sizeField(3, LocationFieldBounds::City);
    }
}

namespace {

// The window side of one press of the button: everything the search run reports lands here.
class SearchDisplay : public SearchObserver {
public:
    explicit SearchDisplay(Corvana& panel) : m_panel(panel) { ++RunningSearches; }
    ~SearchDisplay() override {
        CloseDialog();
        --RunningSearches;
        ++EndedSearches;
    }

    // The end of the search destroys its dialog; a search that broke off leaves it to this.
    void CloseDialog() {
        if (m_panel.m_progressDialog == nullptr) return;
        m_panel.m_progressDialog->Destroy();
        m_panel.m_progressDialog = nullptr;
    }

    // The grid gets its table when the first search starts showing results: at the start of a
    // radius search, or once a filter search has reset the result set to every location.
    void SearchStarted(SearchMode mode) override {
        m_panel.m_filterMode = mode == SearchMode::Filter;
        m_panel.m_progress = 0;
        // Disabled before the dialog exists, so that its own disabling, undone when it hides at
        // its maximum, finds the frame disabled already and leaves it so until the search ends.
        if (!m_disabler) m_disabler = std::make_unique<wxWindowDisabler>();
        const SearchMessage message =
            mode == SearchMode::Filter ? SearchMessage::GatheringResults : SearchMessage::GatheringRadiusResults;
        m_panel.m_progressDialog =
            new ProgressDialog(wxGetTranslation("Ardenlo"), wxGetTranslation(SearchMessageText(message)), Maximum,
                               m_panel.m_frame, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        if (mode == SearchMode::Radius) CreateLocationTable();
    }

    void ResultsReset() override { CreateLocationTable(); }

    void Progress(int value, SearchMessage message) override {
        m_panel.m_progress = value;
        const wxString text = wxGetTranslation(SearchMessageText(message));
        wxProgressDialog* dialog = m_panel.m_progressDialog;
        // Past the maximum the dialog has hidden itself; it takes no further values.
        if (dialog != nullptr && value <= Maximum) dialog->Update(value, text);
    }

    void StepDone() override { m_panel.m_locationTable->SyncView(); }

    void SearchEnded(SearchMode mode) override {
        if (mode == SearchMode::Filter) ShowLocationRows(m_panel);
        CloseDialog();
    }

private:
    static constexpr int Maximum = 10;

    void CreateLocationTable() {
        if (!m_panel.m_needLocationTable) return;
        auto table = std::make_unique<LocationGridTable>();
        table->SyncView();
        m_panel.m_locationGrid->SetTable(table.get(), true, wxGrid::wxGridSelectCells);
        m_panel.m_locationTable = table.release();
        // Attached once, whatever happens to the rest of this search.
        m_panel.m_needLocationTable = false;
        AutoSizeLocationColumns(m_panel);
        m_panel.m_locationGrid->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    }

    Corvana& m_panel;
    std::unique_ptr<wxWindowDisabler> m_disabler;
};

void ShowInformation(wxWindow* parent, const char* message) {
    wxMessageDialog dialog(parent, wxGetTranslation(message), wxGetTranslation("Information Message"), wxOK,
                           wxPoint(200, 200));
    dialog.ShowModal();
}
}  // namespace

bool SearchRunning() { return RunningSearches > 0; }

namespace {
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

// No result to show: no location selected, blank details, no count.
void ClearDetails(Corvana& panel) {
    panel.m_selectedLocationId = "-1";
    if (panel.m_providerTable != nullptr) {
        panel.m_providerTable->SyncView();
        panel.m_providerGrid->ForceRefresh();
    }
    for (TruncatedLabel* label : {panel.m_nameLabel, panel.m_detailLabel, panel.m_typeLabel, panel.m_certifiedLabel})
        label->SetLabel(" ");
    panel.m_mapLink->Show(false);
    panel.m_internetNote->Show(false);
    panel.m_countBar->m_message->SetLabel(" ");
}

// The search broke off with an empty result set: the grid shows it, then the message says why.
void ShowOutOfMemory(Corvana& panel) {
    if (panel.m_locationTable != nullptr) {
        panel.m_locationTable->SyncView();
        panel.m_locationGrid->ForceRefresh();
    }
    ClearDetails(panel);
    ShowInformation(panel.m_frame, "There is not enough memory to complete the search.");
}

void ShowOutcome(Corvana& panel, const SearchOutcome& outcome) {
    switch (outcome.mode) {
        case SearchMode::CountryRequired:
            ShowInformation(panel.m_frame, "Country must be selected for search.");
            return;
        case SearchMode::OutOfMemory: ShowOutOfMemory(panel); return;
        case SearchMode::Filter:
            if (!outcome.found) {
                ClearDetails(panel);
                ShowInformation(panel.m_frame, "No records found.");
                return;
            }
            break;
        case SearchMode::Radius: ShowLocationRows(panel); break;
    }
    panel.m_locationGrid->EnableEditing(false);
    panel.m_locationGrid->SelectRow(0, false);
    // The line names the centre of a radius search as the data files hold it.
    panel.m_countBar->m_message->SetLabel(ShownFromData(ResultCountLine(outcome)));
    panel.ShowFirstResult();
}

SearchFlags FlagsOf(Corvana& panel) {
    return {panel.m_needLocationIndex, panel.m_needPostalDistances, panel.m_needCityDistances,
            panel.m_needStateDistances};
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
    HotspotSearch search(FlagsOf(*this), display);
    const SearchOutcome outcome = search.RunFilterSearch(CriteriaOf(*this));
    display.CloseDialog();
    ShowOutcome(*this, outcome);
}

void Corvana::RunRadiusSearch(const wxString& radius) {
    SearchDisplay display(*this);
    HotspotSearch search(FlagsOf(*this), display);
    SearchCriteria criteria = CriteriaOf(*this);
    criteria.radius = ToData(radius);
    const SearchOutcome outcome = search.RunRadiusSearch(criteria, criteria.radius);
    display.CloseDialog();
    ShowOutcome(*this, outcome);
}
