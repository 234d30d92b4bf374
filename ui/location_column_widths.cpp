// The location grid's column widths, from width bounds of every location's texts worked out once.
#include "location_column_widths.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "column_autosize.h"
#include "result_set.h"
#include "results_page.h"
#include "search_panel.h"

namespace {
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
}  // namespace

bool PrepareLocationColumnWidths(Corvana& panel, size_t& work) {
    return FieldBounds.Step(panel.m_locationGrid, work) && PrepareAutoSize(AllLocations.records.size(), work);
}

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
