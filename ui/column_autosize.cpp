// Column widths from a width bound per text and a few real measurements.
#include "column_autosize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <wx/dcclient.h>

#include "data_text.h"

namespace {
using Advances = std::array<double, 256>;

// The advances of one font, measured character by character: those below `measured` are done.
struct AdvanceTable {
    Advances advances{};
    int measured = 1;
};

AdvanceTable& TableOf(const wxFont& font) {
    static std::map<wxString, AdvanceTable> tables;
    return tables[font.GetNativeFontInfoDesc()];
}

// The average advance of each Latin-1 character, taken from a long run of it so that the
// per-glyph rounding of the extent disappears; up to `count` more characters of the table.
void Measure(wxDC& dc, const wxFont& font, AdvanceTable& table, int count) {
    constexpr int run = 64;
    Advances& advances = table.advances;
    dc.SetFont(font);
    const int end = std::min(256, table.measured + count);
    for (int c = table.measured; c < end; ++c) {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(wxString(wxUniChar(c), run), &w, &h);
        // A character that does not keep to the run's average (a zero-width mark, say) still gets
        // a bound: its single width is never less than its share of the run.
        wxCoord single = 0;
        dc.GetTextExtent(wxString(wxUniChar(c)), &single, &h);
        advances[c] = std::max(static_cast<double>(w) / run, static_cast<double>(single) - 1.0);
    }
    table.measured = end;
}

const Advances& AdvancesOf(wxDC& dc, const wxFont& font) {
    AdvanceTable& table = TableOf(font);
    if (table.measured < 256) Measure(dc, font, table, 256);
    return table.advances;
}

struct Candidate {
    float bound;
    int row;
};

// Kept between calls: the first touch of their pages is costly.
std::vector<float> RowBounds;
std::vector<Candidate> Candidates;
// How many rows of their room PrepareAutoSize has touched.
size_t TouchedRows = 0;

int MeasureText(wxDC& dc, const wxString& text) {
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return w;
}

// Where many texts tie near the top, measuring stops after this many and takes the next bound.
constexpr size_t MaxMeasured = 48;
}  // namespace

double WidthBoundSlack(size_t length) { return 2.0 + static_cast<double>(length) / 16.0; }

bool PrepareAutoSize(size_t rows, size_t& work) {
    if (RowBounds.capacity() < rows || Candidates.capacity() < rows) TouchedRows = 0;
    if (TouchedRows >= rows) return true;
    if (work == 0) return false;
    RowBounds.reserve(rows);
    Candidates.reserve(rows);
    // A slice at a time; the auto-size sets the sizes it needs anyway.
    const size_t slice = std::min(work, rows - TouchedRows);
    work -= slice;
    TouchedRows += slice;
    if (RowBounds.size() < TouchedRows) RowBounds.resize(TouchedRows);
    if (Candidates.size() < TouchedRows) Candidates.resize(TouchedRows);
    return TouchedRows >= rows;
}

bool MeasureCellFont(wxGrid* grid, int characters) {
    const wxFont font = grid->GetDefaultCellFont();
    AdvanceTable& table = TableOf(font);
    if (table.measured < 256 && characters > 0) {
        wxClientDC dc(grid->GetGridWindow());
        Measure(dc, font, table, characters);
    }
    return table.measured == 256;
}

TextWidthBound::TextWidthBound(wxGrid* grid, const wxString& suffix) {
    wxClientDC dc(grid->GetGridWindow());
    m_advances = AdvancesOf(dc, grid->GetDefaultCellFont()).data();
    const wxScopedCharBuffer bytes = suffix.mb_str(wxConvISO8859_1);
    m_suffixLength = bytes.length();
    for (size_t i = 0; i < m_suffixLength; ++i) m_suffixWidth += m_advances[static_cast<unsigned char>(bytes[i])];
}

float TextWidthBound::operator()(std::string_view bytes) const {
    // A text of several lines is as wide as its widest line; the suffix ends the last. Each line
    // counts as far as it is shown, so that a long one costs its shown part and a search for its end.
    double widest = 0;
    for (size_t start = 0;;) {
        const size_t end = bytes.find('\n', start);
        const std::string_view line = ShownPart(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        double sum = 0;
        for (const char c : line) sum += m_advances[static_cast<unsigned char>(c)];
        if (end == std::string_view::npos) {
            sum += m_suffixWidth;
            return static_cast<float>(std::max(widest, sum + WidthBoundSlack(line.size() + m_suffixLength)));
        }
        widest = std::max(widest, sum + WidthBoundSlack(line.size()));
        start = end + 1;
    }
}

namespace {
// A line as a cell shows it: its shown part, and after the last line the suffix, as far as the
// line is shown.
wxString ShownLine(std::string_view bytes, const wxString& suffix) {
    wxString line = FromData(ShownPart(bytes));
    if (!suffix.empty()) line = (line + suffix).Left(MostShownCharacters);
    return line;
}

// What tells texts apart for their width: a text of one line is as wide as its shown part.
std::string_view WidthKey(std::string_view bytes) {
    return bytes.find('\n') == std::string_view::npos ? ShownPart(bytes) : bytes;
}

// The width of a text's widest line, as the library measures the text. The lines of a text of
// many lines are measured as the rows are, in order of falling bound until no bound left exceeds
// the widest measured: the cost follows the lines that can be the widest, not all of them.
double MeasureWidestLine(wxDC& dc, std::string_view bytes, const wxString& suffix, const TextWidthBound& bound) {
    if (bytes.find('\n') == std::string_view::npos) return MeasureText(dc, ShownLine(bytes, suffix));
    struct Line {
        float bound;
        std::string_view bytes;
        bool last;
    };
    std::vector<Line> lines;
    for (size_t start = 0;;) {
        const size_t end = bytes.find('\n', start);
        const std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
        // Each line's bound counts the suffix too: a little high for all but the last, never low.
        lines.push_back({bound(line), line, end == std::string_view::npos});
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.bound > b.bound; });
    std::unordered_set<std::string_view> measured;
    double widest = 0;
    for (const Line& line : lines) {
        if (line.bound <= widest) break;
        if (measured.size() == MaxMeasured) return std::max(widest, std::ceil(static_cast<double>(line.bound)));
        if (!line.last && !measured.insert(ShownPart(line.bytes)).second) continue;
        widest = std::max(widest, static_cast<double>(MeasureText(dc, ShownLine(line.bytes, line.last ? suffix : ""))));
    }
    return widest;
}
}  // namespace

void AutoSizeTextColumn(wxGrid* grid, int col, int rows, const CellBytes& bytesOf, const wxString& suffix,
                        const CellBound& boundOf) {
    const TextWidthBound bound(grid, suffix);
    wxClientDC dc(grid->GetGridWindow());
    dc.SetFont(grid->GetDefaultCellFont());

    std::vector<float>& bounds = RowBounds;
    bounds.resize(std::max(rows, 0));
    float top = 0;
    for (int r = 0; r < rows; ++r) {
        bounds[r] = boundOf ? boundOf(r) : bound(bytesOf(r));
        top = std::max(top, bounds[r]);
    }

    // Only texts whose bound comes near the top bound can be the widest.
    const float near = top - 16.0f;
    std::vector<Candidate>& candidates = Candidates;
    candidates.clear();
    float farBound = 0;  // the highest bound left out here
    for (int r = 0; r < rows; ++r) {
        if (bounds[r] > near) {
            candidates.push_back({bounds[r], r});
        } else {
            farBound = std::max(farBound, bounds[r]);
        }
    }
    const auto higher = [](const Candidate& a, const Candidate& b) { return a.bound > b.bound; };
    const size_t sorted = std::min<size_t>(candidates.size(), 4096);
    if (sorted < candidates.size())
        std::nth_element(candidates.begin(), candidates.begin() + sorted, candidates.end(), higher);
    std::sort(candidates.begin(), candidates.begin() + sorted, higher);

    // Measure the distinct texts in order of falling bound until no bound left can beat the widest
    // measured. Where many texts tie near the top (postal codes, say), stop after a few dozen and
    // take the next bound instead: never narrower than the widest text, at most the slack wider.
    std::unordered_set<std::string_view> measured;
    double widest = 0;
    size_t i = 0;
    for (; i < sorted; ++i) {
        const Candidate& c = candidates[i];
        if (c.bound <= widest) break;
        if (measured.size() == MaxMeasured) {
            widest = std::ceil(c.bound);
            break;
        }
        const std::string_view bytes = bytesOf(c.row);
        if (!measured.insert(WidthKey(bytes)).second) continue;
        widest = std::max(widest, MeasureWidestLine(dc, bytes, suffix, bound));
    }
    // Past the sorted part no bound exceeds the one that nth_element left at its start.
    if (i == sorted && sorted < candidates.size() && candidates[sorted].bound > widest)
        widest = std::ceil(candidates[sorted].bound);
    if (farBound > widest) widest = std::ceil(farBound);

    dc.SetFont(grid->GetLabelFont());
    int extent = std::max(static_cast<int>(widest), MeasureText(dc, grid->GetColLabelValue(col)));
    // As the grid does: a margin around text, or the default width for an empty column.
    extent = extent == 0 ? grid->GetDefaultColSize() : extent + 10;
    grid->SetColSize(col, extent);
    grid->SetColMinimalWidth(col, extent);
}
