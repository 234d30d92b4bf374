// The drop-down choice of the search page, with a bulk fill and clear that stay fast for long lists.
#pragma once

#include <vector>

#include <wx/choice.h>

class FilterChoice : public wxChoice {
public:
    // The style argument is not passed on: every filter choice is a plain drop-down.
    FilterChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
                 const wxString choices[], long style);
    ~FilterChoice() override;

    // One item: its text as the data files hold it (single bytes, each one Latin-1 character) and,
    // as client data, an id text that outlives the choice. Its row shows the text's first
    // MostShownCharacters characters.
    struct Item {
        const char* text;
        const char* id;
    };
    // Appends all items at once; the same result as appending them one by one.
    void AppendAll(const std::vector<Item>& items);

    // How items reach the control: in bulk, past GTK's per-row work, or one by one through the
    // library (for comparison in tests and benchmarks).
    enum class Fill { Bulk, Plain };
    void SetFill(Fill fill) { m_fill = fill; }
    Fill GetFill() const { return m_fill; }

    // The library counts the rows by walking them, and every index check pays that walk.
    unsigned int GetCount() const override;

protected:
    void DoClear() override;

private:
    void AppendBulk(const std::vector<Item>& items);

    Fill m_fill = Fill::Bulk;
};
