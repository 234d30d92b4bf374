// Follows the program's progress dialogs as the screen shows them: every value the bar is given,
// and what every paint of the message and of the bar showed, read from the dialog's GTK widgets,
// with the frame that handed it to the display and whether the display showed that frame.
#pragma once

#include <cmath>
#include <functional>
#include <gtk/gtk.h>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include "main_frame.h"
#include "progress_dialog.h"

// How a paint of the dialog reached the screen, as the watch sees it: whether its window could be
// seen when it was drawn, and the frame of the dialog's frame clock that handed it to the display.
// On X11 a paint outside the clock's frames goes straight into the window; on Wayland it waits for
// the next frame, and a frame counts once the compositor has told that it showed it.
class FrameLog {
public:
    static constexpr gint64 Direct = -1;

    explicit FrameLog(GdkFrameClock* clock, bool x11) : m_clock(GDK_FRAME_CLOCK(g_object_ref(clock))), m_x11(x11) {}
    ~FrameLog() { g_object_unref(m_clock); }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    GdkFrameClock* Clock() const { return m_clock; }
    bool X11() const { return m_x11; }
    bool inFrame = false;

    // The frame that hands over a paint made now.
    gint64 FrameOfPaintNow() const {
        const gint64 counter = gdk_frame_clock_get_frame_counter(m_clock);
        if (inFrame) return counter;
        return m_x11 ? Direct : counter + 1;
    }
    void HandedOver(gint64 frame, int marker) { m_handedOver[frame] = marker; }
    // The marker when the frame was handed to the display; none if it never was.
    std::optional<int> HandOverMarker(gint64 frame) const {
        const auto it = m_handedOver.find(frame);
        if (it == m_handedOver.end()) return std::nullopt;
        return it->second;
    }
    gint64 LastHandedOver() const { return m_handedOver.empty() ? Direct : m_handedOver.rbegin()->first; }
    // Notes every frame the display reports shown; the clock keeps the timings of its last frames only.
    void Poll() {
        const gint64 last = gdk_frame_clock_get_frame_counter(m_clock);
        for (gint64 f = gdk_frame_clock_get_history_start(m_clock); f <= last; ++f) {
            GdkFrameTimings* timings = gdk_frame_clock_get_timings(m_clock, f);
            if (timings != nullptr && gdk_frame_timings_get_complete(timings)) m_shown.insert(f);
        }
    }
    // A frame shows what the frames before it drew.
    bool Shown(gint64 frame) {
        Poll();
        return m_shown.lower_bound(frame) != m_shown.end();
    }

private:
    GdkFrameClock* m_clock;
    bool m_x11;
    std::map<gint64, int> m_handedOver;
    std::set<gint64> m_shown;
};

class ProgressWatch : public wxEventFilter {
public:
    // Where one paint went and what the program had done by then.
    struct Paint {
        int marker = 0;
        bool visible = false;  // the dialog's window could be seen
        gint64 frame = FrameLog::Direct;
        std::shared_ptr<FrameLog> log;

        // Handed to the display before the program went on from the marker (any marker: none given),
        // into a window that could be seen, and shown.
        bool Reached(std::optional<int> atMarker) const {
            if (!visible || log == nullptr) return false;
            if (atMarker && marker != *atMarker) return false;
            if (frame == FrameLog::Direct) return true;
            const std::optional<int> handedOver = log->HandOverMarker(frame);
            return handedOver && (!atMarker || *handedOver == *atMarker) && log->Shown(frame);
        }
    };
    // One paint of the message or of the bar.
    struct MessagePaint : Paint {
        wxString text;
        bool whole = false;  // the allocation holds the whole text, inside the dialog
    };
    struct BarPaint : Paint {
        int value = -1;
    };
    // The dialog's state from one value to the next (the first one from its creation).
    struct Step {
        int value = 0;
        bool frameEnabled = false;  // the main frame, at the moment the bar took the value
        bool hidden = false;        // the dialog hid itself before the next value
        std::vector<MessagePaint> messagePaints;
        std::vector<BarPaint> barPaints;
        // The last paint of the message before this step, which the screen still shows while the
        // message is not painted again, and the last frame handed over by then.
        std::optional<MessagePaint> messageBefore;
        gint64 lastFrameBefore = FrameLog::Direct;

        // The message as the screen shows it in this step: its last paint.
        wxString ShownMessage() const {
            if (!messagePaints.empty()) return messagePaints.back().text;
            return messageBefore ? messageBefore->text : wxString();
        }

        // On the screen showing this value and the whole of this message; with a marker, painted
        // and handed to the display at a time when the marker function gave it.
        bool PaintedAs(const wxString& message, std::optional<int> atMarker = std::nullopt) const {
            bool messageShown = false;
            for (const MessagePaint& p : messagePaints)
                messageShown = messageShown || (p.text == message && p.whole && p.Reached(atMarker));
            // Painted before the step and handed over before it began.
            if (messagePaints.empty() && messageBefore) {
                const MessagePaint& p = *messageBefore;
                messageShown = p.text == message && p.whole && p.Reached(std::nullopt) &&
                               (p.frame == FrameLog::Direct || p.frame <= lastFrameBefore);
            }
            bool valueShown = false;
            for (const BarPaint& p : barPaints) valueShown = valueShown || (p.value == value && p.Reached(atMarker));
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
            if (hook.object != nullptr) {
                g_signal_handler_disconnect(hook.object, hook.handler);
                g_object_remove_weak_pointer(hook.object, reinterpret_cast<gpointer*>(&hook.object));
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
        GObject* object;
        unsigned long handler;
    };
    std::list<Hook> m_hooks;  // a list: the hooks' object fields are weak pointers and must not move
    // Dialogs are kept by index: the vector grows while hooks of earlier dialogs may still fire.
    struct Target {
        ProgressWatch* watch;
        size_t dialog;
        std::shared_ptr<FrameLog> log;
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

    void Connect(gpointer object, const char* signal, GCallback callback, Target* target, bool after) {
        const unsigned long id = after ? g_signal_connect_after(object, signal, callback, target)
                                       : g_signal_connect(object, signal, callback, target);
        m_hooks.push_back({G_OBJECT(object), id});
        g_object_add_weak_pointer(G_OBJECT(object), reinterpret_cast<gpointer*>(&m_hooks.back().object));
    }

    // Named, not included: the X headers' macros would clash with the store's names.
    static bool IsX11(GdkWindow* window) {
        const GType x11Window = g_type_from_name("GdkX11Window");
        return window != nullptr && x11Window != 0 && G_TYPE_CHECK_INSTANCE_TYPE(window, x11Window);
    }

    static void Stamp(Paint& paint, GtkWidget* widget, Target* target) {
        paint.marker = target->watch->marker();
        paint.visible = OnScreen(widget);
        paint.frame = target->log->FrameOfPaintNow();
        paint.log = target->log;
    }

    void Watch(wxGenericProgressDialog* window) {
        Dialog dialog;
        dialog.window = window;
        dialog.title = window->GetTitle();
        dialog.message = window->GetMessage();
        dialog.range = window->GetRange();
        dialog.steps.push_back(StepAt(window->GetValue()));
        dialogs.push_back(dialog);
        GdkFrameClock* clock = gtk_widget_get_frame_clock(window->GetHandle());
        if (clock == nullptr) return;
        // The hooks reach the watch and the dialog's index through a target that lives as long as the watch.
        auto log = std::make_shared<FrameLog>(clock, IsX11(gtk_widget_get_window(window->GetHandle())));
        m_targets.push_back(std::make_unique<Target>(Target{this, dialogs.size() - 1, log}));
        Target* target = m_targets.back().get();
        Connect(clock, "before-paint", G_CALLBACK(OnBeforePaint), target, false);
        Connect(clock, "after-paint", G_CALLBACK(OnAfterPaint), target, true);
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

    static void OnBeforePaint(GdkFrameClock*, Target* target) { target->log->inFrame = true; }
    static void OnAfterPaint(GdkFrameClock* clock, Target* target) {
        target->log->inFrame = false;
        target->log->HandedOver(gdk_frame_clock_get_frame_counter(clock), target->watch->marker());
        target->log->Poll();
    }
    static void OnFraction(GtkWidget* bar, GParamSpec*, Target* target) {
        Dialog& dialog = Of(target);
        const double fraction = gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar));
        const Step& previous = dialog.steps.back();
        Step step = StepAt(static_cast<int>(std::lround(fraction * dialog.range)));
        step.messageBefore =
            previous.messagePaints.empty() ? previous.messageBefore : std::optional(previous.messagePaints.back());
        step.lastFrameBefore = target->log->LastHandedOver();
        target->log->Poll();
        dialog.steps.push_back(step);
    }
    static gboolean OnBarDraw(GtkWidget* bar, cairo_t*, Target* target) {
        Dialog& dialog = Of(target);
        BarPaint paint;
        paint.value =
            static_cast<int>(std::lround(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)) * dialog.range));
        Stamp(paint, bar, target);
        dialog.steps.back().barPaints.push_back(paint);
        return FALSE;
    }
    static gboolean OnMessageDraw(GtkWidget* label, cairo_t*, Target* target) {
        MessagePaint paint;
        paint.text = wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label)));
        paint.whole = ShowsWhole(label);
        Stamp(paint, label, target);
        Of(target).steps.back().messagePaints.push_back(paint);
        return FALSE;
    }
};
