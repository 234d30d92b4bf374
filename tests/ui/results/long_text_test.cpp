// Texts longer than a cell shows: what a grid cell draws of them, and the column width they ask for.
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>

#include "column_autosize.h"
#include "grid_text_renderer.h"
#include "hostile_shapes.h"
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
}  // namespace
