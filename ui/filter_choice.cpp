// The filter choice: a plain wxChoice whose bulk fill and clear, on GTK, keep the toolkit's per-row
// work out of the way, so that lists of a million entries fill and clear in linear time.
#include "filter_choice.h"

#include <string>

#include <wx/arrstr.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#ifdef __WXGTK__
namespace {
// GtkComboBoxText keeps the item text in the first column of its list store; the library sets no
// other column.
constexpr int TextColumn = 0;

// A new, empty list store with the columns of model.
GtkListStore* EmptyStoreLike(GtkTreeModel* model) {
    const int columns = gtk_tree_model_get_n_columns(model);
    std::vector<GType> types(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) types[static_cast<size_t>(c)] = gtk_tree_model_get_column_type(model, c);
    return gtk_list_store_newv(columns, types.data());
}

void AppendText(GtkListStore* store, const char* utf8) {
    gtk_list_store_insert_with_values(store, nullptr, -1, TextColumn, utf8, -1);
}

void Latin1ToUtf8(const char* text, std::string& out) {
    out.clear();
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
}
}  // namespace
#endif

FilterChoice::FilterChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
                           const wxString choices[], long /*style*/)
    : wxChoice(parent, id, pos, size, n, choices, 0, wxDefaultValidator, "choice") {
#ifdef __WXGTK__
    // A drop-down list rather than a menu: a menu builds one widget per item and links each in at
    // the end of a list, so a long list takes quadratic time to fill and to clear, while the list
    // view draws only the rows in sight.
    static GtkCssProvider* listPopup = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "* { -GtkComboBox-appears-as-list: 1; }", -1, nullptr);
        return css;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_widget), GTK_STYLE_PROVIDER(listPopup),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The combo box reads that setting when told that its style changed, which would otherwise
    // happen only once the window is shown, after the first lists went into the menu.
    g_signal_emit_by_name(m_widget, "style-updated");
    // The control's width is fixed; fitting the widest row would measure every row at each size
    // allocation, and the window is allocated anew whenever it is disabled or enabled.
    if (GtkWidget* view = gtk_bin_get_child(GTK_BIN(m_widget)); view != nullptr && GTK_IS_CELL_VIEW(view)) {
        gtk_cell_view_set_fit_model(GTK_CELL_VIEW(view), FALSE);
    }
#endif
    // A sizer asks for the best size of a control whose size is not fully given, and the library's
    // best size of a choice measures every item, for a width that the given one overrides. The
    // height is the control's own and the same for any items: take it now, while the list is empty.
    const wxSize given = GetMinSize();
    if (given.x != wxDefaultCoord && given.y == wxDefaultCoord) SetMinSize(wxSize(given.x, GetBestSize().y));
}

// The library's destructor clears the list row by row; a bulk clear here spares that.
FilterChoice::~FilterChoice() { Clear(); }

void FilterChoice::AppendAll(const std::vector<Item>& items) {
    if (items.empty()) return;
#ifdef __WXGTK__
    // Copying the rows there are into a new store pays only when as many new ones come.
    if (m_fill == Fill::Bulk && !HasClientObjectData() && items.size() >= GetCount()) {
        AppendBulk(items);
        return;
    }
#endif
    wxArrayString texts;
    texts.reserve(items.size());
    std::vector<void*> data;
    data.reserve(items.size());
    for (const Item& item : items) {
        texts.push_back(wxString(item.text, wxConvISO8859_1));
        data.push_back(const_cast<char*>(item.id));
    }
    Append(texts, data.data());
}

#ifdef __WXGTK__
unsigned int FilterChoice::GetCount() const {
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(m_widget));
    return model == nullptr ? 0u : static_cast<unsigned int>(gtk_tree_model_iter_n_children(model, nullptr));
}

void FilterChoice::AppendBulk(const std::vector<Item>& items) {
    // Every row that goes into a model on show reaches the model's listeners one at a time; a new
    // store has none, and the combo box takes it whole.
    GtkComboBox* combo = GTK_COMBO_BOX(m_widget);
    GtkTreeModel* old = gtk_combo_box_get_model(combo);
    GtkListStore* store = EmptyStoreLike(old);
    GtkTreeIter row;
    for (bool more = gtk_tree_model_get_iter_first(old, &row); more; more = gtk_tree_model_iter_next(old, &row)) {
        gchar* text = nullptr;
        gtk_tree_model_get(old, &row, TextColumn, &text, -1);
        AppendText(store, text);
        g_free(text);
    }
    std::string utf8;
    for (const Item& item : items) {
        Latin1ToUtf8(item.text, utf8);
        AppendText(store, utf8.c_str());
    }

    const int active = gtk_combo_box_get_active(combo);
    GTKDisableEvents();
    gtk_combo_box_set_model(combo, GTK_TREE_MODEL(store));
    g_object_unref(store);
    if (active >= 0) gtk_combo_box_set_active(combo, active);
    GTKEnableEvents();

    SetClientDataType(wxClientData_Void);
    m_clientData.reserve(m_clientData.size() + items.size());
    for (const Item& item : items) m_clientData.push_back(const_cast<char*>(item.id));
    InvalidateBestSize();
}

void FilterChoice::DoClear() {
    if (m_fill == Fill::Plain) {
        wxChoice::DoClear();
        return;
    }
    // Clearing a store on show removes its rows one by one past every listener; a new empty store
    // replaces them all at once.
    GtkComboBox* combo = GTK_COMBO_BOX(m_widget);
    GtkListStore* store = EmptyStoreLike(gtk_combo_box_get_model(combo));
    GTKDisableEvents();
    gtk_combo_box_set_model(combo, GTK_TREE_MODEL(store));
    g_object_unref(store);
    GTKEnableEvents();
    m_clientData.Clear();
    InvalidateBestSize();
}
#endif
