// Follows the program's progress dialogs as the screen shows them: every value the bar is given,
// and what every paint of the message and of the bar showed, read from the dialog's GTK widgets.
#pragma once

#include <cmath>
#include <functional>
#include <gtk/gtk.h>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include "main_frame.h"
#include "progress_dialog.h"

class ProgressWatch : public wxEventFilter {
public:
    // One paint of the message or of the bar, and what the program had done by then.
    struct MessagePaint {
        wxString text;
        bool whole = false;  // the allocation holds the whole text, inside the dialog
        int marker = 0;
    };
    struct BarPaint {
        int value = -1;
        int marker = 0;
    };
    // The dialog's state from one value to the next (the first one from its creation).
    struct Step {
        int value = 0;
        bool frameEnabled = false;  // the main frame, at the moment the bar took the value
        bool hidden = false;        // the dialog hid itself before the next value
        std::vector<MessagePaint> messagePaints;
        std::vector<BarPaint> barPaints;

        // Painted showing this value and the whole of this message; with a marker, at a time when
        // the marker function gave it.
        bool PaintedAs(const wxString& message, std::optional<int> atMarker = std::nullopt) const {
            const auto when = [&](int marker) { return !atMarker || marker == *atMarker; };
            bool messageShown = false;
            for (const MessagePaint& p : messagePaints)
                messageShown = messageShown || (p.text == message && p.whole && when(p.marker));
            bool valueShown = false;
            for (const BarPaint& p : barPaints) valueShown = valueShown || (p.value == value && when(p.marker));
            return messageShown && valueShown;
        }
    };
    struct Dialog {
        wxString title;
        wxString message;
        int range = 0;
        wxWindow* window = nullptr;
        std::vector<Step> steps;  // steps[0]: as created; then one per value given

        std::vector<int> Values() const {
            std::vector<int> values;
            for (size_t i = 1; i < steps.size(); ++i) values.push_back(steps[i].value);
            return values;
        }
    };

    // Called at every paint; its result is kept with the paint (what the program had done by then).
    std::function<int()> marker = [] { return 0; };
    std::vector<Dialog> dialogs;
    // The main frame's state whenever a notebook page came to the front.
    std::vector<bool> frameEnabledAtPageChange;

    ProgressWatch() { wxEvtHandler::AddFilter(this); }
    ~ProgressWatch() override {
        wxEvtHandler::RemoveFilter(this);
        for (Hook& hook : m_hooks) {
            if (hook.widget != nullptr) {
                g_signal_handler_disconnect(hook.widget, hook.handler);
                g_object_remove_weak_pointer(G_OBJECT(hook.widget), reinterpret_cast<gpointer*>(&hook.widget));
            }
        }
    }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_SHOW) {
            auto* dialog = dynamic_cast<wxGenericProgressDialog*>(event.GetEventObject());
            if (dialog != nullptr) {
                if (static_cast<wxShowEvent&>(event).IsShown()) {
                    if (Find(dialog) == nullptr) Watch(dialog);
                } else if (Dialog* d = Find(dialog)) {
                    d->steps.back().hidden = true;
                }
            }
        } else if (event.GetEventType() == wxEVT_NOTEBOOK_PAGE_CHANGED) {
            frameEnabledAtPageChange.push_back(FrameEnabled());
        }
        return Event_Skip;
    }

private:
    struct Hook {
        GtkWidget* widget;
        unsigned long handler;
    };
    std::list<Hook> m_hooks;  // a list: the hooks' widget fields are weak pointers and must not move
    // Dialogs are kept by index: the vector grows while hooks of earlier dialogs may still fire.
    struct Target {
        ProgressWatch* watch;
        size_t dialog;
    };
    std::vector<std::unique_ptr<Target>> m_targets;

    static bool FrameEnabled() { return TheMainFrame != nullptr && TheMainFrame->IsEnabled(); }

    static Step StepAt(int value) {
        Step step;
        step.value = value;
        step.frameEnabled = FrameEnabled();
        return step;
    }

    Dialog* Find(wxWindow* window) {
        for (Dialog& d : dialogs)
            if (d.window == window) return &d;
        return nullptr;
    }

    void Connect(GtkWidget* widget, const char* signal, GCallback callback, Target* target, bool after) {
        const unsigned long id = after ? g_signal_connect_after(widget, signal, callback, target)
                                       : g_signal_connect(widget, signal, callback, target);
        m_hooks.push_back({widget, id});
        g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&m_hooks.back().widget));
    }

    // Whole, and on the screen: the dialog's window is mapped.
    static bool ShowsWholeOnScreen(GtkWidget* label) {
        return gtk_widget_get_mapped(gtk_widget_get_toplevel(label)) && ShowsWhole(label);
    }

    void Watch(wxGenericProgressDialog* window) {
        Dialog dialog;
        dialog.window = window;
        dialog.title = window->GetTitle();
        dialog.message = window->GetMessage();
        dialog.range = window->GetRange();
        dialog.steps.push_back(StepAt(window->GetValue()));
        dialogs.push_back(dialog);
        // The hooks reach the watch and the dialog's index through a target that lives as long as the watch.
        m_targets.push_back(std::make_unique<Target>(Target{this, dialogs.size() - 1}));
        Target* target = m_targets.back().get();
        bool messageFound = false;
        for (wxWindow* child : window->GetChildren()) {
            GtkWidget* widget = child->GetHandle();
            if (dynamic_cast<wxGauge*>(child) != nullptr) {
                Connect(widget, "notify::fraction", G_CALLBACK(OnFraction), target, false);
                Connect(widget, "draw", G_CALLBACK(OnBarDraw), target, true);
            } else if (dynamic_cast<wxStaticText*>(child) != nullptr && !messageFound) {
                messageFound = true;
                Connect(widget, "draw", G_CALLBACK(OnMessageDraw), target, true);
            }
        }
    }

    static Dialog& Of(Target* target) { return target->watch->dialogs[target->dialog]; }

    static void OnFraction(GtkWidget* bar, GParamSpec*, Target* target) {
        Dialog& dialog = Of(target);
        const double fraction = gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar));
        dialog.steps.push_back(StepAt(static_cast<int>(std::lround(fraction * dialog.range))));
    }
    static gboolean OnBarDraw(GtkWidget* bar, cairo_t*, Target* target) {
        Dialog& dialog = Of(target);
        const double fraction = gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar));
        dialog.steps.back().barPaints.push_back(
            {static_cast<int>(std::lround(fraction * dialog.range)), target->watch->marker()});
        return FALSE;
    }
    static gboolean OnMessageDraw(GtkWidget* label, cairo_t*, Target* target) {
        Of(target).steps.back().messagePaints.push_back({wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label))),
                                                         ShowsWholeOnScreen(label), target->watch->marker()});
        return FALSE;
    }
};
