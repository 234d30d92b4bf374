// Measures a refill (clear and fill) of the filter choice at several sizes, in bulk and through the
// library one item at a time, against a plain wxChoice; or the opening of its drop-down list. Needs
// a display: run under xvfb-run.
//
// Usage: choice_refill_bench [ITEMS...]        (default 1000 3000 10000 100000 1000000)
//        choice_refill_bench open [ITEMS...]   (default 5 53 211 30000 1000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include "filter_choice.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Items {
    std::vector<std::string> texts, ids;
    std::vector<FilterChoice::Item> items;
};

Items MakeItems(int n) {
    Items made;
    made.texts.reserve(n);
    made.ids.reserve(n);
    for (int i = 0; i < n; ++i) {
        made.texts.push_back("City number " + std::to_string(i));
        made.ids.push_back(std::to_string(100000 + i));
    }
    made.items.reserve(n);
    for (int i = 0; i < n; ++i) made.items.push_back({made.texts[i].c_str(), made.ids[i].c_str()});
    return made;
}

struct Times {
    double refill = 0, clear = 0;
};

// The median of three refills; each clears a full list, as the cascade does.
Times Refill(FilterChoice* choice, const Items& made) {
    std::vector<Times> rounds;
    for (int round = 0; round < 4; ++round) {
        const Clock::time_point start = Clock::now();
        choice->Clear();
        const double clear = MsSince(start);
        choice->AppendAll(made.items);
        choice->SetSelection(0);
        if (round > 0) rounds.push_back({MsSince(start), clear});
    }
    std::sort(rounds.begin(), rounds.end(), [](const Times& a, const Times& b) { return a.refill < b.refill; });
    return rounds[rounds.size() / 2];
}

bool Holds(const FilterChoice* choice, const Items& made) {
    const unsigned n = static_cast<unsigned>(made.items.size());
    return choice->GetCount() == n && choice->GetString(n - 1) == made.texts.back() &&
           static_cast<const char*>(choice->GetClientData(n - 1)) == made.ids.back().c_str();
}

#ifdef __WXGTK__
// The list view of the drop-down list, which GTK shows through its accessible only.
GtkTreeView* PopupList(FilterChoice* choice) {
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(choice->GetHandle()));
    return GTK_TREE_VIEW(gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)));
}

// Whether the list shows the row, drawn at least once since the drop-down was asked to open.
bool ShowsRow(GtkTreeView* list, int row, bool drawn) {
    GtkTreePath *from = nullptr, *to = nullptr;
    if (!drawn || !gtk_widget_get_mapped(GTK_WIDGET(list)) || !gtk_tree_view_get_visible_range(list, &from, &to))
        return false;
    const bool shows = gtk_tree_path_get_indices(from)[0] <= row && row <= gtk_tree_path_get_indices(to)[0];
    gtk_tree_path_free(from);
    gtk_tree_path_free(to);
    return shows;
}

// Opens the drop-down list and times it until the list has drawn the selected row; -1 when it
// does not within ten seconds. Closes it again.
double TimeOpening(FilterChoice* choice, int* height) {
    GtkTreeView* list = PopupList(choice);
    bool drawn = false;
    const gulong handler = g_signal_connect(list, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) {
                                                *static_cast<bool*>(flag) = true;
                                                return FALSE;
                                            }),
                                            &drawn);
    const int row = choice->GetSelection();
    const Clock::time_point start = Clock::now();
    gtk_combo_box_popup(GTK_COMBO_BOX(choice->GetHandle()));
    double ms = -1;
    while (MsSince(start) < 10000) {
        gtk_main_iteration_do(FALSE);
        if (ShowsRow(list, row, drawn)) {
            ms = MsSince(start);
            break;
        }
    }
    *height = gtk_widget_get_allocated_height(gtk_widget_get_toplevel(GTK_WIDGET(list)));
    g_signal_handler_disconnect(list, handler);
    gtk_combo_box_popdown(GTK_COMBO_BOX(choice->GetHandle()));
    // The display's answers to the closing (the grab given up) come in before the next opening.
    gdk_display_sync(gtk_widget_get_display(choice->GetHandle()));
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return ms;
}

// Each size on a new choice, whose first opening is the one that sizes the list.
int TimeOpenings(wxPanel* panel, const std::vector<int>& sizes) {
    std::printf("opening the drop-down list until it has drawn the selected (middle) row, in ms\n");
    std::printf("%8s  %10s  %10s  %16s\n", "items", "first", "second", "popup heights");
    for (const int n : sizes) {
        const Items made = MakeItems(n);
        auto* choice = new FilterChoice(panel, wxID_ANY, wxPoint(20, 300), wxSize(299, -1), 0, nullptr, 0);
        choice->AppendAll(made.items);
        choice->SetSelection(n / 2);
        // GTK places the list by the control, which must be laid out and shown first.
        GtkWidget* control = choice->GetHandle();
        while (!gtk_widget_get_mapped(control) || gtk_widget_get_allocated_height(control) <= 1)
            gtk_main_iteration_do(TRUE);
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        int firstHeight = 0, secondHeight = 0;
        const double first = TimeOpening(choice, &firstHeight);
        const double second = TimeOpening(choice, &secondHeight);
        std::printf("%8d  %10.1f  %10.1f  %7d %7d\n", n, first, second, firstHeight, secondHeight);
        std::fflush(stdout);
        choice->Destroy();
        if (first < 0 || second < 0) return 1;
    }
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const bool open = argc > 1 && std::string(argv[1]) == "open";
    std::vector<int> sizes;
    for (int i = open ? 2 : 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty() && open) sizes = {5, 53, 211, 30000, 1000000};
    if (sizes.empty()) sizes = {1000, 3000, 10000, 100000, 1000000};

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* panel = new wxPanel(frame);
    auto* bulk = new FilterChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(299, -1), 0, nullptr, 0);
    auto* oneByOne = new FilterChoice(panel, wxID_ANY, wxPoint(0, 40), wxSize(299, -1), 0, nullptr, 0);
    oneByOne->SetFill(FilterChoice::Fill::Plain);
    auto* plain = new wxChoice(panel, wxID_ANY, wxPoint(0, 80), wxSize(299, -1));
    frame->SetClientSize(400, 700);
    frame->Show();
#ifdef __WXGTK__
    if (open) {
        while (!gtk_widget_get_mapped(frame->GetHandle())) gtk_main_iteration_do(TRUE);
        const int failed = TimeOpenings(panel, sizes);
        frame->Destroy();
        wxEntryCleanup();
        return failed;
    }
#endif

    std::printf("median of three refills, in ms\n");
    std::printf("%8s  %10s  %10s  %12s  %14s\n", "items", "bulk", "bulk clear", "one by one", "plain wxChoice");
    for (const int n : sizes) {
        const Items made = MakeItems(n);
        const Times fast = Refill(bulk, made);
        const Times slow = n <= 100000 ? Refill(oneByOne, made) : Times{-1, -1};
        if (!Holds(bulk, made) || (slow.refill >= 0 && !Holds(oneByOne, made))) {
            std::fprintf(stderr, "wrong contents after refill\n");
            return 1;
        }
        oneByOne->Clear();
        double plainTime = -1;
        if (n <= 3000) {  // the library's own fill grows quadratically; 10,000 take many seconds
            const Clock::time_point start = Clock::now();
            plain->Clear();
            for (const auto& item : made.items) plain->Append(item.text, const_cast<char*>(item.id));
            plain->SetSelection(0);
            plainTime = MsSince(start);
            plain->Clear();
        }
        const auto cell = [](double ms) {
            char text[32] = "(skipped)";
            if (ms >= 0) std::snprintf(text, sizeof text, "%.1f", ms);
            return std::string(text);
        };
        std::printf("%8d  %10.1f  %10.1f  %12s  %14s\n", n, fast.refill, fast.clear, cell(slow.refill).c_str(),
                    cell(plainTime).c_str());
        std::fflush(stdout);
    }
    frame->Destroy();
    wxEntryCleanup();
    return 0;
}
