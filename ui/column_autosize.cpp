// Column widths from a width bound per text and a few real measurements.
#include "column_autosize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_set>
#include <vector>

#include <wx/dcclient.h>

namespace {
using Advances = std::array<double, 256>;

// The average advance of each Latin-1 character, taken from a long run of it so that the
// per-glyph rounding of the extent disappears.
const Advances& AdvancesOf(wxDC& dc, const wxFont& font) {
    static std::map<wxString, Advances> cache;
    const wxString key = font.GetNativeFontInfoDesc();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    constexpr int run = 64;
    Advances advances{};
    dc.SetFont(font);
    for (int c = 1; c < 256; ++c) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(wxString(wxUniChar(c), run), &w, &h);
        // A character that does not keep to the run's average (a zero-width mark, say) still gets
        // a bound: its single width is never less than its share of the run.
        wxCoord single = 0;
        dc.GetTextExtent(wxString(wxUniChar(c)), &single, &h);
        advances[c] = std::max(static_cast<double>(w) / run, static_cast<double>(single) - 1.0);
    }
    return cache.emplace(key, advances).first->second;
}

int MeasureText(wxDC& dc, const wxString& text) {
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return w;
}
}  // namespace

double WidthBoundSlack(size_t length) { return 2.0 + static_cast<double>(length) / 16.0; }

void AutoSizeTextColumn(wxGrid* grid, int col, int rows, const CellBytes& bytesOf, const wxString& suffix) {
    wxClientDC dc(grid->GetGridWindow());
    const wxFont cellFont = grid->GetDefaultCellFont();
    const Advances& adv = AdvancesOf(dc, cellFont);
    dc.SetFont(cellFont);

    const wxScopedCharBuffer suffixBytes = suffix.mb_str(wxConvISO8859_1);
    double suffixWidth = 0;
    for (size_t i = 0; i < suffixBytes.length(); ++i) suffixWidth += adv[static_cast<unsigned char>(suffixBytes[i])];

    struct Candidate {
        double bound;
        int row;
    };
    std::vector<float> bounds(std::max(rows, 0));
    double top = -1;
    for (int r = 0; r < rows; ++r) {
        const std::string_view bytes = bytesOf(r);
        double sum = suffixWidth;
        for (const char c : bytes) sum += adv[static_cast<unsigned char>(c)];
        const double bound = sum + WidthBoundSlack(bytes.size() + suffixBytes.length());
        bounds[r] = static_cast<float>(bound);
        top = std::max(top, bound);
    }

    int widest = 0;
    std::unordered_set<const char*> measured;  // equal texts often share one stored copy
    double floor = top;
    while (floor > 0 && widest < floor) {
        // Take the next band of bounds; the band widens if its texts all measure narrower.
        const double ceiling = floor;
        floor = std::max(0.0, ceiling - 8.0);
        std::vector<Candidate> band;
        for (int r = 0; r < rows; ++r) {
            if (bounds[r] > floor && bounds[r] <= ceiling) band.push_back({bounds[r], r});
        }
        std::sort(band.begin(), band.end(), [](const Candidate& a, const Candidate& b) { return a.bound > b.bound; });
        for (const Candidate& c : band) {
            if (c.bound <= widest) break;
            const std::string_view bytes = bytesOf(c.row);
            if (!measured.insert(bytes.data()).second) continue;
            const wxString text = wxString(bytes.data(), wxConvISO8859_1, bytes.size()) + suffix;
            widest = std::max(widest, MeasureText(dc, text));
        }
    }

    dc.SetFont(grid->GetLabelFont());
    int extent = std::max(widest, MeasureText(dc, grid->GetColLabelValue(col)));
    // As the grid does: a margin around text, or the default width for an empty column.
    extent = extent == 0 ? grid->GetDefaultColSize() : extent + 10;
    grid->SetColSize(col, extent);
    grid->SetColMinimalWidth(col, extent);
}
