// The filter choice: a plain wxChoice whose bulk fill and clear bypass the popup's per-row rebuild.
#include "filter_choice.h"

#include <gtk/gtk.h>

#include <wx/arrstr.h>

namespace {
// GtkComboBoxText keeps the item text in the first column of its list store.
constexpr int TextColumn = 0;
}  // namespace

FilterChoice::FilterChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
                           const wxString choices[], long /*style*/)
    : wxChoice(parent, id, pos, size, n, choices, 0, wxDefaultValidator, "choice") {
    // A drop-down list rather than a menu: the list view draws only the rows in sight, while a
    // menu builds one widget per item, which makes long lists slow to fill and to clear.
    static GtkCssProvider* listPopup = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "* { -GtkComboBox-appears-as-list: 1; }", -1, nullptr);
        return css;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_widget), GTK_STYLE_PROVIDER(listPopup),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void FilterChoice::AppendAll(const std::vector<Item>& items) {
    if (items.empty()) return;
    wxArrayString texts;
    texts.reserve(items.size());
    std::vector<void*> data;
    data.reserve(items.size());
    for (const Item& item : items) {
        texts.push_back(item.first);
        data.push_back(const_cast<char*>(item.second));
    }
    Append(texts, data.data());
}

template <class Fill>
void FilterChoice::WithModelDetached(Fill fill) {
    GtkComboBox* combo = GTK_COMBO_BOX(m_widget);
    GtkTreeModel* model = gtk_combo_box_get_model(combo);
    if (model == nullptr) {
        fill();
        return;
    }
    GTKDisableEvents();
    const int active = gtk_combo_box_get_active(combo);
    g_object_ref(model);
    gtk_combo_box_set_model(combo, nullptr);
    m_detachedModel = model;
    fill();
    m_detachedModel = nullptr;
    gtk_combo_box_set_model(combo, model);
    g_object_unref(model);
    if (active >= 0 && active < gtk_tree_model_iter_n_children(model, nullptr)) {
        gtk_combo_box_set_active(combo, active);
    }
    GTKEnableEvents();
}

unsigned int FilterChoice::GetCount() const {
    if (m_detachedModel != nullptr) {
        return static_cast<unsigned int>(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(m_detachedModel), nullptr));
    }
    return wxChoice::GetCount();
}

int FilterChoice::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                                wxClientDataType type) {
    // A single item goes straight in; detaching costs a rebuild of the popup, worth it only for many.
    if (items.GetCount() < 2 || m_detachedModel != nullptr) {
        return wxChoice::DoInsertItems(items, pos, clientData, type);
    }
    int last = wxNOT_FOUND;
    WithModelDetached([&] { last = wxChoice::DoInsertItems(items, pos, clientData, type); });
    return last;
}

void FilterChoice::GTKInsertComboBoxTextItem(unsigned int n, const wxString& text) {
    GtkTreeModel* model =
        m_detachedModel != nullptr ? GTK_TREE_MODEL(m_detachedModel) : gtk_combo_box_get_model(GTK_COMBO_BOX(m_widget));
    gtk_list_store_insert_with_values(GTK_LIST_STORE(model), nullptr, static_cast<int>(n), TextColumn,
                                      static_cast<const char*>(text.utf8_str()), -1);
}

void FilterChoice::DoClear() {
    WithModelDetached([this] { gtk_list_store_clear(GTK_LIST_STORE(m_detachedModel)); });
    m_clientData.Clear();
    InvalidateBestSize();
}
