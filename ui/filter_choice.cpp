// The filter choice: a plain wxChoice whose bulk fill and clear, on GTK, keep the toolkit's per-row
// work out of the way, so that lists of a million entries fill and clear in linear time.
#include "filter_choice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include <wx/arrstr.h>

#include "data_text.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#endif

namespace {
// The text of an item's list row: the start of a long one, as GTK lays out every character of a
// row that it measures or draws.
std::string_view RowText(const char* text) { return {text, strnlen(text, MostShownCharacters)}; }
}  // namespace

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

// The list view of the combo box's drop-down list, which GTK keeps to itself but for its accessible.
GtkTreeView* PopupList(GtkWidget* combo) {
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(combo));
    GtkWidget* list = accessible != nullptr && GTK_IS_ACCESSIBLE(accessible)
                          ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible))
                          : nullptr;
    return list != nullptr && GTK_IS_TREE_VIEW(list) ? GTK_TREE_VIEW(list) : nullptr;
}

// Past this many rows the drop-down list gives all rows the height of the first: measuring every
// row, as the list view does before it first shows, takes seconds for a hundred thousand.
constexpr unsigned int FixedHeightRows = 1000;

void UseFixedRowHeight(GtkTreeView* list, bool fixed) {
    if (list == nullptr || gtk_tree_view_get_fixed_height_mode(list) == fixed) return;
    GtkTreeViewColumn* column = gtk_tree_view_get_column(list, 0);
    if (column == nullptr) return;
    if (fixed) {
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
        gtk_tree_view_set_fixed_height_mode(list, TRUE);
    } else {
        gtk_tree_view_set_fixed_height_mode(list, FALSE);
        gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_GROW_ONLY);
    }
}

void Latin1ToUtf8(std::string_view text, std::string& out) {
    out.clear();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
}

// GTK sizes the drop-down list each time it opens, from what the list's scroller asks for: with the
// scroll bar taken away, all rows that the list view has measured, which before its first showing
// are none. The list then grows to all rows once shown, past the screen for a long list and past
// 32,767 pixels (some 1,400 rows) past what X draws, which ends the program. So the scroller asks
// for the height of all rows, at most the screen's, before GTK measures it; GTK then opens the list
// below or above the control, where it fits, or on the larger side, cut to the room there is.

// The height of all rows of the drop-down list, from the first row's: the list view's own sum
// needs every row measured; 0 when it has none.
double RowsHeight(GtkTreeView* list) {
    GtkTreeModel* model = list != nullptr ? gtk_tree_view_get_model(list) : nullptr;
    GtkTreeIter first;
    if (model == nullptr || !gtk_tree_model_get_iter_first(model, &first)) return 0;
    GtkTreeViewColumn* column = gtk_tree_view_get_column(list, 0);
    gtk_tree_view_column_cell_set_cell_data(column, model, &first, FALSE, FALSE);
    int rowHeight = 0, separator = 0;
    gtk_tree_view_column_cell_get_size(column, nullptr, nullptr, nullptr, nullptr, &rowHeight);
    gtk_widget_style_get(GTK_WIDGET(list), "vertical-separator", &separator, nullptr);
    return static_cast<double>(gtk_tree_model_iter_n_children(model, nullptr)) * (rowHeight + separator);
}

GdkRectangle WorkArea(GtkWidget* widget) {
    GdkRectangle area{0, 0, 0, 0};
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window != nullptr) {
        gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gtk_widget_get_display(widget), window), &area);
    }
    return area;
}

// GTK takes the scroll bar away to measure the list, and gives it back (always shown) when it has
// cut the list to the room there is.
void OnPopupPolicy(GObject* object, GParamSpec*, gpointer self) {
    auto* choice = static_cast<FilterChoice*>(self);
    GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(object);
    GtkPolicyType horizontal = GTK_POLICY_NEVER, vertical = GTK_POLICY_NEVER;
    gtk_scrolled_window_get_policy(scroller, &horizontal, &vertical);
    if (vertical == GTK_POLICY_ALWAYS) {
        // The popup's own height, which GTK sets next, is then the list's.
        gtk_scrolled_window_set_min_content_height(scroller, -1);
        return;
    }
    if (vertical != GTK_POLICY_NEVER) return;
    GtkWidget* combo = choice->GetHandle();
    GtkTreeView* list = PopupList(combo);
    const double rows = std::min<double>(RowsHeight(list), WorkArea(combo).height);
    gtk_scrolled_window_set_min_content_height(scroller, static_cast<int>(std::ceil(rows)));
    gtk_scrolled_window_set_policy(scroller, horizontal, GTK_POLICY_AUTOMATIC);
    // GTK puts the cursor on the selected row once the list is shown, but leaves it out of sight
    // further down a long list; a scroll asked for now is done when the list is first laid out.
    const int active = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    if (list != nullptr && active >= 0 && !gtk_widget_get_mapped(GTK_WIDGET(list))) {
        GtkTreePath* path = gtk_tree_path_new_from_indices(active, -1);
        gtk_tree_view_scroll_to_cell(list, path, nullptr, TRUE, 0.5f, 0.0f);
        gtk_tree_path_free(path);
    }
}

#ifdef GDK_WINDOWING_WAYLAND
// A Wayland window does not know where it is on the screen, and GTK places the list as if the
// window's corner were the screen's. The compositor, which knows, may flip the list to the other
// side of the control or slide it onto the screen when told that it may. Done as the list is
// mapped: GTK has sized the popup by then, and the compositor places it when it shows it.
void OnPopupMapped(GtkWidget* scroller, gpointer self) {
    GtkWidget* popup = gtk_widget_get_toplevel(scroller);
    GtkWidget* combo = static_cast<FilterChoice*>(self)->GetHandle();
    GdkWindow* parent = gtk_widget_get_window(gtk_widget_get_toplevel(combo));
    if (gtk_widget_get_window(popup) == nullptr || parent == nullptr ||
        !GDK_IS_WAYLAND_WINDOW(gtk_widget_get_window(popup)))
        return;
    GtkAllocation control;
    gtk_widget_get_allocation(combo, &control);
    GdkRectangle anchor{0, 0, control.width, control.height};
    gdk_window_get_root_coords(gtk_widget_get_window(combo), control.x, control.y, &anchor.x, &anchor.y);
    // The side that GTK took, by its own rule: below where the list fits, else above where it fits,
    // else the side with more room. The popup's place is not yet known to its window.
    int width = 0, height = 0;
    gtk_widget_get_size_request(popup, &width, &height);
    const GdkRectangle area = WorkArea(combo);
    const int roomBelow = area.y + area.height - (anchor.y + anchor.height), roomAbove = anchor.y - area.y;
    const bool below = height <= roomBelow || (height > roomAbove && roomBelow > roomAbove);
    const int x = std::max(area.x, std::min(anchor.x, area.x + area.width - width));
    int parentX = 0, parentY = 0;
    gdk_window_get_origin(parent, &parentX, &parentY);
    const int dx = x - anchor.x;
    anchor.x -= parentX;
    anchor.y -= parentY;
    gdk_window_move_to_rect(gtk_widget_get_window(popup), &anchor,
                            below ? GDK_GRAVITY_SOUTH_WEST : GDK_GRAVITY_NORTH_WEST,
                            below ? GDK_GRAVITY_NORTH_WEST : GDK_GRAVITY_SOUTH_WEST,
                            static_cast<GdkAnchorHints>(GDK_ANCHOR_FLIP_Y | GDK_ANCHOR_SLIDE), dx, 0);
}
#endif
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
    if (GtkTreeView* list = PopupList(m_widget)) {
        GtkWidget* scroller = gtk_widget_get_parent(GTK_WIDGET(list));
        if (GTK_IS_SCROLLED_WINDOW(scroller)) {
            // Scrolling at rest, the list sees GTK take the scroll bar away before each opening.
            GtkPolicyType horizontal = GTK_POLICY_NEVER, vertical = GTK_POLICY_NEVER;
            gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(scroller), &horizontal, &vertical);
            gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), horizontal, GTK_POLICY_AUTOMATIC);
            g_signal_connect(scroller, "notify::vscrollbar-policy", G_CALLBACK(OnPopupPolicy), this);
#ifdef GDK_WINDOWING_WAYLAND
            g_signal_connect(scroller, "map", G_CALLBACK(OnPopupMapped), this);
#endif
        }
    }
#endif
    // A sizer asks for the best size of a control whose size is not fully given, and the library's
    // best size of a choice measures every item, for a width that the given one overrides. The
    // height is the control's own and the same for any items: take it now, while the list is empty.
    const wxSize given = GetMinSize();
    if (given.x != wxDefaultCoord && given.y == wxDefaultCoord) SetMinSize(wxSize(given.x, GetBestSize().y));
}

FilterChoice::~FilterChoice() {
#ifdef __WXGTK__
    if (GtkTreeView* list = PopupList(m_widget)) {
        g_signal_handlers_disconnect_by_data(gtk_widget_get_parent(GTK_WIDGET(list)), this);
    }
#endif
    // The library's destructor clears the list row by row; a bulk clear here spares that.
    Clear();
}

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
        texts.push_back(FromData(RowText(item.text)));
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
        Latin1ToUtf8(RowText(item.text), utf8);
        AppendText(store, utf8.c_str());
    }

    const int active = gtk_combo_box_get_active(combo);
    UseFixedRowHeight(PopupList(m_widget), GetCount() + items.size() > FixedHeightRows);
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
