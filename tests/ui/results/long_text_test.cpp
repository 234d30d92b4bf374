// Texts longer than a cell shows: what a grid cell draws of them, and the column width they ask for.
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>

#include "column_autosize.h"
#include "data_text.h"
#include "grid_text_renderer.h"
#include "hostile_shapes.h"
#include "pango_work.h"
#include "results_fixture.h"

namespace {
TEST(LongTextTest, VisibleCellTextKeepsTheLinesAndColumnsInSight) {
    const struct {
        const char* text;
        size_t lines, columns;
        const char* visible;
    } cases[] = {
        {"", 2, 5, ""},
        {"short", 2, 5, "short"},
        {"longer", 2, 5, "longe"},
        {"a\nb", 2, 5, "a\nb"},
        {"a\nb\n", 2, 5, "a\nb"},
        {"a\n", 2, 5, "a\n"},
        {"one\ntwo\nthree", 2, 5, "one\ntwo"},
        {"\n\n\n\n", 3, 5, "\n\n"},
        {"abcdefgh\nijklmnop\nqrst", 2, 3, "abc\nijk"},
        {"tab\tand\rcarriage", 1, 20, "tab\tand\rcarriage"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleCellText(c.text, c.lines, c.columns), c.visible) << c.text;
    }
    // A text of many lines costs what the cell shows.
    const wxString many = shapes::ManyLines(100000);
    EXPECT_EQ(VisibleCellText(many, 3, 40), "Wi-Fi\nWi-Fi\nWi-Fi");
}

// A grid that shows the minimal width, which it keeps to itself.
class OpenGrid : public wxGrid {
public:
    using wxGrid::GetColMinimalWidth;
    using wxGrid::wxGrid;
};

// A text of several lines is as wide as its widest line, as the library measures it, while only
// the lines that can be the widest are measured.
TEST(LongTextTest, ColumnOfTextsOfManyLinesAsWideAsTheGridMakesIt) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "lines", wxDefaultPosition, wxSize(600, 400));
    auto* grid = new OpenGrid(frame, wxID_ANY);
    frame->Show();
    const std::string widest = "A much wider line than all the others";
    const struct {
        const char* name;
        std::vector<std::string> texts;
        wxString suffix;
    } cases[] = {
        {"widest line in the middle", {"short\n" + widest + "\nend", "one line"}, ""},
        {"widest line last, with the suffix", {"0.4\n12.75", "1\n2\n3.5"}, " miles"},
        {"empty lines", {"\n\n", "\n", ""}, ""},
        {"carriage returns stay in their lines", {"a\r\nbb\r\n", "ccc"}, ""},
        {"thousands of equal lines", {shapes::ManyLines(5000), "Wi-Fi Wi-Fi"}, ""},
        {"thousands of lines, one wide",
         {shapes::ManyLines(3000) + "\n" + widest + "\n" + shapes::ManyLines(3000)},
         ""},
    };
    for (const auto& c : cases) {
        wxGridStringTable* table = new wxGridStringTable(static_cast<int>(c.texts.size()), 1);
        for (size_t r = 0; r < c.texts.size(); ++r)
            table->SetValue(static_cast<int>(r), 0, wxString(c.texts[r].data(), wxConvISO8859_1) + c.suffix);
        grid->SetTable(table, true);
        grid->AutoSizeColumn(0, true);
        const int expected = grid->GetColSize(0);
        const int expectedMin = grid->GetColMinimalWidth(0);
        grid->SetColSize(0, 3);
        AutoSizeTextColumn(
            grid, 0, static_cast<int>(c.texts.size()), [&](int row) { return std::string_view(c.texts[row]); },
            c.suffix);
        EXPECT_EQ(grid->GetColSize(0), expected) << c.name;
        EXPECT_EQ(grid->GetColMinimalWidth(0), expectedMin) << c.name;
    }
    frame->Destroy();
    Settle(10);
}

// Each text as a cell shows it: every line cut to the characters shown, the suffix after the last
// line as far as that line is shown.
wxString AsShown(const std::string& text, const wxString& suffix) {
    wxString shown;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        wxString cell = wxString(line.data(), wxConvISO8859_1, line.size()).Left(MostShownCharacters);
        if (end == std::string::npos) {
            shown += (cell + suffix).Left(MostShownCharacters);
            return shown;
        }
        shown += cell + "\n";
        start = end + 1;
    }
}

// A line longer than a cell shows counts as far as it shows: the column is as wide as the grid
// makes it for the shown parts, and no more than a shown line of a text reaches Pango.
TEST(LongTextTest, LongLinesCountAsFarAsTheyShow) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "long lines", wxDefaultPosition, wxSize(600, 400));
    auto* grid = new OpenGrid(frame, wxID_ANY);
    frame->Show();
    const std::string wide(MostShownCharacters - 100, 'W');
    std::vector<std::string> tied;
    for (int i = 0; i < 10; ++i) tied.push_back(std::to_string(10 + i) + " " + shapes::LongLine(200000));
    const struct {
        const char* name;
        std::vector<std::string> texts;
        wxString suffix;
    } cases[] = {
        {"one line far longer than shown", {shapes::LongLine(1000000), "Aroma Cafe"}, ""},
        {"just longer than shown",
         {shapes::LongLine(MostShownCharacters + 1), shapes::LongLine(MostShownCharacters)},
         ""},
        {"a long line, then a wider one", {shapes::LongLine(300000) + "\n" + wide + "\nend"}, ""},
        {"a long distance with its unit", {"1 " + shapes::LongLine(300000), "0.5"}, " miles"},
        {"a short line whose unit goes past what shows", {shapes::LongLine(MostShownCharacters - 3)}, " miles"},
        {"long lines that tie", tied, ""},
    };
    for (const auto& c : cases) {
        wxGridStringTable* table = new wxGridStringTable(static_cast<int>(c.texts.size()), 1);
        for (size_t r = 0; r < c.texts.size(); ++r)
            table->SetValue(static_cast<int>(r), 0, AsShown(c.texts[r], c.suffix));
        grid->SetTable(table, true);
        grid->AutoSizeColumn(0, true);
        const int expected = grid->GetColSize(0);
        const int expectedMin = grid->GetColMinimalWidth(0);
        grid->SetColSize(0, 3);
        const PangoWorkCounter work;
        AutoSizeTextColumn(
            grid, 0, static_cast<int>(c.texts.size()), [&](int row) { return std::string_view(c.texts[row]); },
            c.suffix);
        EXPECT_EQ(grid->GetColSize(0), expected) << c.name;
        EXPECT_EQ(grid->GetColMinimalWidth(0), expectedMin) << c.name;
        EXPECT_LE(work.Longest(), MostShownCharacters) << c.name;
        EXPECT_GT(work.Layouts(), 0u) << c.name;
    }
    frame->Destroy();
    Settle(10);
}
}  // namespace
