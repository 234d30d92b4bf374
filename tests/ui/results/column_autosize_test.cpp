// The fast column auto-size gives the widths that wxGrid::AutoSizeColumn gives, as width and as minimum.
#include "column_autosize.h"

#include <random>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/grid.h>

#include "results_fixture.h"

namespace {
// A plain string table: what the real auto-size measures cell by cell.
class TextTable : public wxGridTableBase {
public:
    // GetValue widens the stored bytes as ISO 8859-1 and adds the suffix. The fast auto-size is
    // handed the same bytes and suffix separately, so both measure the same text. There is one
    // column, labelled "Location".
    explicit TextTable(std::vector<std::string> texts, wxString suffix)
        : m_texts(std::move(texts)), m_suffix(std::move(suffix)) {}
    int GetNumberRows() override { return static_cast<int>(m_texts.size()); }
    int GetNumberCols() override { return 1; }
    wxString GetValue(int row, int) override {
        return wxString(m_texts[row].data(), wxConvISO8859_1, m_texts[row].size()) + m_suffix;
    }
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int) override { return "Location"; }

    std::vector<std::string> m_texts;
    wxString m_suffix;
};

// Shows the minimal width, which the grid keeps to itself.
class OpenGrid : public wxGrid {
public:
    using wxGrid::GetColMinimalWidth;
    using wxGrid::wxGrid;
};

// Each text is 0 to maxLength characters, each drawn from lowest to highest inclusive. With 160 to
// 255 the bytes become Latin-1 characters once TextTable widens them.
std::vector<std::string> RandomTexts(std::mt19937& rng, size_t count, int maxLength, int lowest, int highest) {
    std::vector<std::string> texts(count);
    for (auto& text : texts) {
        const int length = static_cast<int>(rng() % (maxLength + 1));
        for (int i = 0; i < length; ++i) text += static_cast<char>(lowest + rng() % (highest - lowest + 1));
    }
    return texts;
}

// Each case first lets wxGrid::AutoSizeColumn set the width and the minimal width. It then resets
// them to 3 and 1, so AutoSizeTextColumn must set both itself to match.
TEST(ColumnAutoSizeTest, SameWidthsAsTheGrid) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "widths", wxDefaultPosition, wxSize(600, 400));
    auto* grid = new OpenGrid(frame, wxID_ANY);
    frame->Show();
    std::mt19937 rng(7);
    const struct {
        const char* name;
        std::vector<std::string> texts;
        wxString suffix;
    } cases[] = {
        {"empty column", {}, ""},
        {"empty texts", {"", "", ""}, ""},
        {"label wider than cells", {"a", "bb"}, ""},
        {"fixture names",
         {"Aroma Cafe", "Grand Central Station Main Hall", "Airport Terminal Two Departure Lounge North Wing",
          "city library", "Zed Bar"},
         ""},
        {"kerning pairs", {"AVAVAVAVAVAVAVAVAVAV", "WWWWWWWWWWWWWWWWWW", "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"}, ""},
        {"distances with a suffix", {"0.4", "12.75", "1", ""}, " miles"},
        {"printable ASCII", RandomTexts(rng, 3000, 40, 32, 126), ""},
        {"Latin-1 letters", RandomTexts(rng, 2000, 40, 160, 255), ""},
        {"same length, varied glyphs", RandomTexts(rng, 2000, 25, 65, 122), ""},
    };
    for (const auto& c : cases) {
        auto* table = new TextTable(c.texts, c.suffix);
        // With true the grid owns the table and frees it when the next case's table replaces it.
        // That is why table is read only within this pass.
        grid->SetTable(table, true);
        grid->AutoSizeColumn(0, true);
        const int expected = grid->GetColSize(0);
        const int expectedMin = grid->GetColMinimalWidth(0);
        grid->SetColSize(0, 3);
        grid->SetColMinimalWidth(0, 1);
        const std::vector<std::string>& texts = table->m_texts;
        AutoSizeTextColumn(
            grid, 0, static_cast<int>(texts.size()), [&](int row) { return std::string_view(texts[row]); }, c.suffix);
        EXPECT_EQ(grid->GetColSize(0), expected) << c.name;
        EXPECT_EQ(grid->GetColMinimalWidth(0), expectedMin) << c.name;
    }
    frame->Destroy();
    Settle(10);
}

// Thousands of texts of one width tie near the top: the column takes the next bound instead of
// measuring them all, so it may come out a few pixels wider, never narrower.
TEST(ColumnAutoSizeTest, ManyTiesStayWithinTheSlack) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ties", wxDefaultPosition, wxSize(600, 400));
    auto* grid = new OpenGrid(frame, wxID_ANY);
    frame->Show();
    std::mt19937 rng(11);
    // Every code has five digits, so thousands of texts tie near the widest width.
    std::vector<std::string> codes(20000);
    for (auto& code : codes) code = std::to_string(10000 + rng() % 90000);
    auto* table = new TextTable(codes, "");
    grid->SetTable(table, true);
    grid->AutoSizeColumn(0, true);
    const int expected = grid->GetColSize(0);
    AutoSizeTextColumn(grid, 0, static_cast<int>(codes.size()), [&](int row) { return std::string_view(codes[row]); });
    EXPECT_GE(grid->GetColSize(0), expected);
    // The upper bound is the grid's width plus WidthBoundSlack(5) plus one pixel. The minimal
    // width must follow whatever width was chosen.
    EXPECT_LE(grid->GetColSize(0), expected + static_cast<int>(WidthBoundSlack(5)) + 1);
    EXPECT_EQ(grid->GetColMinimalWidth(0), grid->GetColSize(0));
    frame->Destroy();
    Settle(10);
}
}  // namespace
