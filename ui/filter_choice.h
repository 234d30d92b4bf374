// The drop-down choice of the search page, with a bulk fill and clear that stay fast for long lists.
#pragma once

#include <utility>
#include <vector>

#include <wx/choice.h>

class FilterChoice : public wxChoice {
public:
    // The style argument is not passed on: every filter choice is a plain drop-down.
    FilterChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
                 const wxString choices[], long style);

    // One item: its text and, as client data, an id text that outlives the choice.
    using Item = std::pair<wxString, const char*>;
    // Appends all items at once; the same result as appending them one by one.
    void AppendAll(const std::vector<Item>& items);

    unsigned int GetCount() const override;

protected:
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                      wxClientDataType type) override;
    void DoClear() override;
    void GTKInsertComboBoxTextItem(unsigned int n, const wxString& text) override;

private:
    // Runs fill with the list model taken off the combo box, so that the popup does not rebuild
    // itself after every row; the selection is kept.
    template <class Fill>
    void WithModelDetached(Fill fill);

    void* m_detachedModel = nullptr;  // the GtkListStore while it is off the combo box
};
