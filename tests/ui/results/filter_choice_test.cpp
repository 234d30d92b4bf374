// The filter choice: its bulk fill against the library's one-by-one fill, and the look and size of
// its control, which does not measure every row.
#include "filter_choice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <utility>
#include <vector>

#include <wx/choice.h>

#include "../pointer.h"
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

// Runs the event loop until the condition holds; false when it still does not after 20 seconds.
bool WaitFor(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}

// What the opened drop-down list shows, and where, in the coordinates that GTK places it in: the
// screen's on X11; on Wayland, where a window does not know its place, the window's, and the
// monitor as if the window's corner were the screen's.
struct Opened {
    GdkRectangle popup{}, control{}, area{};
    int rowHeight = 0;
    int rowsInSight = 0;         // whole rows the list has room for
    bool scrolls = false;        // more rows than it shows
    bool showsSelected = false;  // the selected row whole in sight
};

bool operator==(const GdkRectangle& a, const GdkRectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Text(const GdkRectangle& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

Opened Measure(wxWindow* choice) {
    Opened seen;
    GtkWidget* combo = choice->GetHandle();
    GtkTreeView* list = PopupList(choice);
    GdkWindow* popup = gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(list)));
    gdk_window_get_origin(popup, &seen.popup.x, &seen.popup.y);
    seen.popup.width = gdk_window_get_width(popup);
    seen.popup.height = gdk_window_get_height(popup);
    GtkAllocation control;
    gtk_widget_get_allocation(combo, &control);
    gdk_window_get_root_coords(gtk_widget_get_window(combo), control.x, control.y, &seen.control.x, &seen.control.y);
    seen.control.width = control.width;
    seen.control.height = control.height;
    gdk_monitor_get_workarea(
        gdk_display_get_monitor_at_window(gtk_widget_get_display(combo), gtk_widget_get_window(combo)), &seen.area);

    GtkTreePath* selected = gtk_tree_path_new_from_indices(gtk_combo_box_get_active(GTK_COMBO_BOX(combo)), -1);
    GdkRectangle row, sight;
    gtk_tree_view_get_background_area(list, selected, nullptr, &row);
    gtk_tree_view_get_visible_rect(list, &sight);
    gtk_tree_path_free(selected);
    seen.rowHeight = row.height;
    // Cell areas are given relative to the part in sight.
    seen.showsSelected = row.y >= 0 && row.y + row.height <= sight.height;
    seen.rowsInSight = row.height > 0 ? sight.height / row.height : 0;
    GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(list));
    seen.scrolls = gtk_adjustment_get_upper(scroll) > gtk_adjustment_get_page_size(scroll);
    return seen;
}

// Clicks the choice as a user does and waits until its list is shown, laid out and drawn with the
// selected row in sight; then reads it and closes it.
Opened OpenAndMeasure(wxWindow* choice) {
    GtkTreeView* list = PopupList(choice);
    GtkWidget* popup = gtk_widget_get_toplevel(GTK_WIDGET(list));
    bool drawn = false;
    const gulong handler = g_signal_connect(list, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) {
                                                *static_cast<bool*>(flag) = true;
                                                return FALSE;
                                            }),
                                            &drawn);
    Pointer pointer;
    pointer.MoveTo(choice, wxPoint(choice->GetClientSize().x / 2, choice->GetClientSize().y / 2));
    pointer.Click();
    const bool settled = WaitFor([&] {
        return drawn && gtk_widget_get_mapped(popup) &&
               gtk_widget_get_allocated_height(popup) == gdk_window_get_height(gtk_widget_get_window(popup)) &&
               Measure(choice).showsSelected;
    });
    EXPECT_TRUE(settled) << "the list did not open on the selected row";
    Opened seen;
    if (gtk_widget_get_mapped(popup)) seen = Measure(choice);
    g_signal_handler_disconnect(list, handler);
    gtk_combo_box_popdown(GTK_COMBO_BOX(choice->GetHandle()));
    // The display's answers to the closing (the pointer grab given up) come before the next click.
    gdk_display_sync(gtk_widget_get_display(popup));
    EXPECT_TRUE(WaitFor([&] { return !gtk_widget_get_mapped(popup) && !g_main_context_pending(nullptr); }));
    return seen;
}

// A drop-down list opens below its control, or above it when it fits there and not below, with
// all its rows when they fit; a longer list takes the larger side, up to the screen's edge, and
// scrolls. The list is always inside the screen, opens on its selected row, and opens the same
// way again. GTK sizes the list before its rows are measured: past 32,767 pixels (some 1,400
// rows) an X error ends the program, and a list sized by its scroll bar alone is two rows high.
TEST_F(FilterChoiceTest, ListOpensWithTheRowsThatFitOnTheScreen) {
    // A second choice at the bottom of the search page, where the room above is the larger.
    const wxSize page = m_panel->m_searchPage->GetClientSize();
    auto* low = new FilterChoice(m_panel->m_searchPage, wxID_ANY, wxPoint(0, 0), wxSize(299, -1), 0, nullptr, 0);
    low->Move(page.x - 299, page.y - low->GetSize().y);
    struct Case {
        FilterChoice* choice;
        int rows;
        int selected;
    };
    const Case cases[] = {
        {m_panel->m_stateChoice, 5, 2},
        {m_panel->m_stateChoice, 53, 52},
        {m_panel->m_stateChoice, 211, 105},
        {m_panel->m_stateChoice, 30000, 29999},
        {low, 5, 4},
        {low, 53, 0},
        {low, 30000, 15000},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.rows) + " rows, " + (c.choice == low ? "low choice" : "state choice");
        c.choice->Clear();
        c.choice->AppendAll(Numbered(texts, c.rows));
        c.choice->SetSelection(c.selected);
        ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(c.choice->GetHandle()); })) << what;
        const Opened seen = OpenAndMeasure(c.choice);
        const GdkRectangle &popup = seen.popup, &control = seen.control, &area = seen.area;
        ASSERT_GT(seen.rowHeight, 0) << what;
        EXPECT_TRUE(seen.showsSelected) << what;

        // Inside the screen, at the control's left edge, touching it from below or from above.
        EXPECT_GE(popup.x, area.x) << what << ": " << Text(popup);
        EXPECT_LE(popup.x + popup.width, area.x + area.width) << what << ": " << Text(popup);
        EXPECT_GE(popup.y, area.y) << what << ": " << Text(popup);
        EXPECT_LE(popup.y + popup.height, area.y + area.height) << what << ": " << Text(popup);
        EXPECT_EQ(popup.x, control.x) << what;
        const int controlBottom = control.y + control.height;
        const bool below = popup.y == controlBottom;
        EXPECT_TRUE(below || popup.y + popup.height == control.y)
            << what << ": " << Text(popup) << " by " << Text(control);

        // All rows, or as many as the larger side has room for.
        const int roomBelow = area.y + area.height - controlBottom, roomAbove = control.y - area.y;
        const int frame = popup.height - seen.rowsInSight * seen.rowHeight;  // borders, and a part row
        const bool fits = c.rows * seen.rowHeight + frame <= std::max(roomBelow, roomAbove);
        if (fits) {
            EXPECT_FALSE(seen.scrolls) << what;
            EXPECT_EQ(seen.rowsInSight, c.rows) << what;
            EXPECT_EQ(below, c.rows * seen.rowHeight + frame <= roomBelow) << what;
        } else {
            EXPECT_TRUE(seen.scrolls) << what;
            if (roomBelow != roomAbove) {
                EXPECT_EQ(below, roomBelow > roomAbove) << what;
            }
            EXPECT_EQ(popup.height, std::max(roomBelow, roomAbove))
                << what << ": " << Text(popup) << " by " << Text(control);
            EXPECT_LT(frame, seen.rowHeight + 8) << what;
        }
        std::printf("%s: %d rows in sight of %d px, list %dx%d at %d,%d, control at %d,%d, screen %dx%d\n",
                    what.c_str(), seen.rowsInSight, seen.rowHeight, popup.width, popup.height, popup.x, popup.y,
                    control.x, control.y, area.width, area.height);

        const Opened again = OpenAndMeasure(c.choice);
        EXPECT_TRUE(again.popup == popup) << what << ": " << Text(again.popup) << " then " << Text(popup);
        EXPECT_EQ(again.rowsInSight, seen.rowsInSight) << what;
    }
    low->Destroy();
}
}  // namespace
