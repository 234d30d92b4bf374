// The filter choice: its bulk fill against the library's one-by-one fill, and the look and size of
// its control, which does not measure every row.
#include "filter_choice.h"

#include <algorithm>
#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <utility>
#include <vector>

#include <wx/choice.h>

#include "data_text.h"
#include "hostile_shapes.h"
#include "results_fixture.h"
#include "search_panel.h"
#include "window_ids.h"

namespace {
using FilterChoiceTest = ResultsTest;

// Everything a user or the program can read of a choice, the toolkit's own rows included.
struct Contents {
    std::vector<std::pair<wxString, const void*>> items;
    std::vector<std::string> rows;
    int selection = wxNOT_FOUND;
    wxString selected;

    bool operator==(const Contents&) const = default;
};

Contents Read(FilterChoice* choice) {
    Contents contents;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        contents.items.emplace_back(choice->GetString(i), choice->GetClientData(i));
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(choice->GetHandle()));
    GtkTreeIter row;
    for (bool more = gtk_tree_model_get_iter_first(model, &row); more; more = gtk_tree_model_iter_next(model, &row)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &row, 0, &text, -1);
        contents.rows.emplace_back(text == nullptr ? "(null)" : text);
        g_free(text);
    }
    contents.selection = choice->GetSelection();
    contents.selected = choice->GetStringSelection();
    return contents;
}

std::vector<FilterChoice::Item> Numbered(std::vector<std::string>& texts, int count) {
    texts.clear();
    for (int i = 0; i < count; ++i) texts.push_back("Place " + std::to_string(i));
    std::vector<FilterChoice::Item> items;
    for (const std::string& text : texts) items.push_back({text.c_str(), text.c_str()});
    return items;
}

// The bulk fill of GTK and the plain fill of every other port leave a choice alike, step by step.
TEST_F(FilterChoiceTest, BulkAndPlainFillAlike) {
    auto* bulk = new FilterChoice(m_panel->m_searchPage, wxID_ANY, wxPoint(0, 0), wxSize(299, -1), 0, nullptr, 0);
    auto* plain = new FilterChoice(m_panel->m_searchPage, wxID_ANY, wxPoint(0, 40), wxSize(299, -1), 0, nullptr, 0);
    plain->SetFill(FilterChoice::Fill::Plain);
    ASSERT_EQ(bulk->GetFill(), FilterChoice::Fill::Bulk);
    const std::string longName = "\xe9" + shapes::LongLine(100000);
    const std::vector<FilterChoice::Item> data = {
        {BlankChoiceText, AnyId}, {"Caf\xe9 Cr\xe8me", "7"}, {"Barnes & Noble", "8"},  {"", "9"},
        {"Line\nbreak", "10"},    {"\xff\xa0\x80", "11"},    {longName.c_str(), "12"},
    };
    std::vector<std::string> texts;
    const std::vector<FilterChoice::Item> many = Numbered(texts, 3000);
    const std::vector<std::pair<const char*, std::function<void(FilterChoice*)>>> steps = {
        {"an item, selected",
         [](FilterChoice* c) {
             c->Append("single", const_cast<char*>("1"));
             c->SetSelection(0);
         }},
        {"data texts after it", [&](FilterChoice* c) { c->AppendAll(data); }},
        {"cleared", [](FilterChoice* c) { c->Clear(); }},
        {"refilled, an item selected",
         [&](FilterChoice* c) {
             c->AppendAll(data);
             c->SetSelection(2);
         }},
        {"fewer items than there are",
         [&](FilterChoice* c) {
             c->AppendAll({data[1], data[2]});
         }},
        {"a long list",
         [&](FilterChoice* c) {
             c->Clear();
             c->AppendAll(many);
             c->SetSelection(2999);
         }},
        {"nothing appended", [](FilterChoice* c) { c->AppendAll({}); }},
    };
    for (const auto& [what, step] : steps) {
        step(bulk);
        step(plain);
        const Contents fast = Read(bulk), slow = Read(plain);
        EXPECT_TRUE(fast == slow) << what;
        EXPECT_EQ(fast.items.size(), fast.rows.size()) << what;
    }
    EXPECT_EQ(bulk->GetCount(), 3000u);
    EXPECT_EQ(bulk->GetString(1), "Place 1");
    EXPECT_EQ(bulk->GetClientData(2999), texts[2999].c_str());
    EXPECT_EQ(bulk->GetBestSize(), plain->GetBestSize());
    // A name longer than a row shows is listed as its start, the whole name's id its client data.
    for (FilterChoice* choice : {bulk, plain}) {
        choice->Clear();
        choice->AppendAll({data[1], data.back()});
        EXPECT_EQ(choice->GetString(1), FromData(longName).Left(MostShownCharacters));
        EXPECT_STREQ(static_cast<const char*>(choice->GetClientData(1)), "12");
    }
    bulk->Destroy();
    plain->Destroy();
}

// The pixels of a window as they are on the screen, once it has been drawn there.
std::vector<unsigned char> Pixels(wxWindow* window) {
    GtkWidget* widget = window->GetHandle();
    std::vector<unsigned char> pixels;
    for (int wait = 0; wait < 100; ++wait) {
        window->Refresh();
        window->Update();
        Settle(10);
        GtkAllocation area;
        gtk_widget_get_allocation(widget, &area);
        GdkPixbuf* shot =
            gdk_pixbuf_get_from_window(gtk_widget_get_window(widget), area.x, area.y, area.width, area.height);
        if (shot == nullptr) continue;
        const guchar* data = gdk_pixbuf_read_pixels(shot);
        pixels.assign(data, data + gdk_pixbuf_get_byte_length(shot));
        g_object_unref(shot);
        if (std::any_of(pixels.begin(), pixels.end(), [](unsigned char byte) { return byte != 0; })) break;
    }
    return pixels;
}

bool FitsModel(wxWindow* choice) {
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(choice->GetHandle()));
    gboolean fit = TRUE;
    g_object_get(view, "fit-model", &fit, nullptr);
    return fit != FALSE;
}

// Disabling and enabling the window allocates it anew; a cell view that fits the model would then
// measure every row of every choice. The choices keep their size and look without it.
TEST_F(FilterChoiceTest, ControlsMeasureOnlyTheRowTheyShow) {
    for (wxWindowID id :
         {CountryChoiceId, StateChoiceId, CityChoiceId, ProviderChoiceId, LocationTypeChoiceId, RadiusChoiceId}) {
        EXPECT_FALSE(FitsModel(m_panel->FindWindow(id))) << id;
    }
    // Against the library's own choice with the same items: the same best and minimal sizes.
    FilterChoice* state = m_panel->m_stateChoice;
    auto* plain = new wxChoice(m_panel->m_searchPage, wxID_ANY, wxPoint(0, 0), wxSize(299, -1));
    for (unsigned i = 0; i < state->GetCount(); ++i) plain->Append(state->GetString(i));
    plain->Append("A name far wider than the control is wide, on and on and on");
    state->Append("A name far wider than the control is wide, on and on and on", const_cast<char*>("0"));
    plain->SetSelection(1);
    state->SetSelection(1);
    Settle(50);
    EXPECT_EQ(state->GetBestSize(), plain->GetBestSize());
    EXPECT_EQ(state->GetEffectiveMinSize(), plain->GetEffectiveMinSize());
    EXPECT_EQ(state->GetSize(), plain->GetSize());

    // The same pixels as when the cell view fits the model.
    const std::vector<unsigned char> shown = Pixels(state);
    gtk_cell_view_set_fit_model(GTK_CELL_VIEW(gtk_bin_get_child(GTK_BIN(state->GetHandle()))), TRUE);
    Settle(50);
    EXPECT_EQ(state->GetSize(), plain->GetSize());
    EXPECT_TRUE(Pixels(state) == shown);
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0), static_cast<std::ptrdiff_t>(shown.size()));
    plain->Destroy();
}
// The list view of a choice's drop-down list, which GTK shows through its accessible only.
GtkTreeView* PopupList(wxWindow* choice) {
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(choice->GetHandle()));
    return GTK_TREE_VIEW(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
}

// GTK opens a drop-down list for the first time at the height of all its rows: past 32,767 pixels
// (some 1,400 rows) the X server refuses the window and the program ends. A long list opens
// within the screen, scrolled to the selected row; a short one as GTK opens it.
TEST_F(FilterChoiceTest, LongListOpensWithinTheScreen) {
    std::vector<std::string> texts;
    for (const int rows : {5, 3000, 200000}) {
        // A choice of its own each time: the first opening of a list is the one that GTK sizes wrong.
        auto* choice = new FilterChoice(m_panel->m_searchPage, wxID_ANY, m_panel->m_cityChoice->GetPosition(),
                                        wxSize(299, -1), 0, nullptr, 0);
        choice->AppendAll(Numbered(texts, rows));
        choice->SetSelection(rows / 2);
        Settle(50);
        gtk_combo_box_popup(GTK_COMBO_BOX(choice->GetHandle()));
        GtkTreeView* list = PopupList(choice);
        GtkWidget* popup = gtk_widget_get_toplevel(GTK_WIDGET(list));
        // The popup settles over a few frames (more under a loaded machine or a sanitizer): wait
        // until it shows the selected row, or for long enough to say that it never does.
        const auto showsSelected = [&] {
            GtkTreePath *from = nullptr, *to = nullptr;
            if (!gtk_widget_get_mapped(popup) || !gtk_tree_view_get_visible_range(list, &from, &to)) return false;
            const bool shows =
                gtk_tree_path_get_indices(from)[0] <= rows / 2 && gtk_tree_path_get_indices(to)[0] >= rows / 2;
            gtk_tree_path_free(from);
            gtk_tree_path_free(to);
            return shows;
        };
        Settle(300);
        for (int waited = 0; waited < 5000 && !showsSelected(); waited += 50) Settle(50);
        ASSERT_TRUE(gtk_widget_get_mapped(popup)) << rows;
        GdkRectangle area;
        gdk_monitor_get_workarea(
            gdk_display_get_monitor_at_window(gtk_widget_get_display(popup), gtk_widget_get_window(popup)), &area);
        EXPECT_LE(gtk_widget_get_allocated_height(popup), area.height) << rows;
        GtkTreePath *first = nullptr, *last = nullptr;
        ASSERT_TRUE(gtk_tree_view_get_visible_range(list, &first, &last)) << rows;
        const int from = gtk_tree_path_get_indices(first)[0], to = gtk_tree_path_get_indices(last)[0];
        EXPECT_LE(from, rows / 2) << rows;
        EXPECT_GE(to, rows / 2) << rows;
        if (rows == 5) {
            EXPECT_EQ(std::make_pair(from, to), std::make_pair(0, 4));
        }
        gtk_tree_path_free(first);
        gtk_tree_path_free(last);
        gtk_combo_box_popdown(GTK_COMBO_BOX(choice->GetHandle()));
        choice->Destroy();
        Settle(50);
    }
}
}  // namespace
