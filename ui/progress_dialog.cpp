// The progress dialog that shows each of its states before its caller goes on.
#include "progress_dialog.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/utils.h>

bool ShowsWhole(GtkWidget* label) {
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(label, &minimum, &natural);
    GtkAllocation allocation;
    gtk_widget_get_allocation(label, &allocation);
    GtkWidget* top = gtk_widget_get_toplevel(label);
    int x = 0;
    int y = 0;
    if (!gtk_widget_translate_coordinates(label, top, 0, 0, &x, &y)) return false;
    return allocation.width >= natural && x >= 0 && x + allocation.width <= gtk_widget_get_allocated_width(top);
}

ProgressDialog::ProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style)
    : wxProgressDialog(title, message, maximum, parent, style) {
    for (wxWindow* child : GetChildren()) {
        if (auto* gauge = dynamic_cast<wxGauge*>(child)) {
            m_gauge = gauge;
        } else if (auto* text = dynamic_cast<wxStaticText*>(child); text != nullptr && m_message == nullptr) {
            m_message = text;
        }
    }
    if (m_message == nullptr || m_gauge == nullptr) {
        m_waitForScreen = false;
        return;
    }
    m_drawHandlers[0] = g_signal_connect_after(
        m_message->GetHandle(), "draw", G_CALLBACK(+[](GtkWidget* label, cairo_t*, Painted* painted) {
            painted->message = wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label)));
            painted->messageWhole = ShowsWhole(label);
            return FALSE;
        }),
        &m_painted);
    m_drawHandlers[1] = g_signal_connect_after(
        m_gauge->GetHandle(), "draw", G_CALLBACK(+[](GtkWidget* bar, cairo_t*, Painted* painted) {
            painted->fraction = gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar));
            return FALSE;
        }),
        &m_painted);
    ShowOnScreen();
}

ProgressDialog::~ProgressDialog() {
    if (m_message != nullptr && m_drawHandlers[0] != 0)
        g_signal_handler_disconnect(m_message->GetHandle(), m_drawHandlers[0]);
    if (m_gauge != nullptr && m_drawHandlers[1] != 0)
        g_signal_handler_disconnect(m_gauge->GetHandle(), m_drawHandlers[1]);
}

bool ProgressDialog::Update(int value, const wxString& newmsg, bool* skip) {
    const bool goOn = wxProgressDialog::Update(value, newmsg, skip);
    // At its maximum the dialog has hidden itself; there is nothing left to show.
    if (IsShown()) ShowOnScreen();
    return goOn;
}

bool ProgressDialog::PaintedAsItStands() const {
    return m_painted.messageWhole && m_painted.message == m_message->GetLabelText() &&
           m_painted.fraction == gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(m_gauge->GetHandle()));
}

void ProgressDialog::PaintNow() {
    // Waiting for the toolkit's next frame costs up to a frame per update; most updates can be laid
    // out and painted at once, and the wait below is left only for what this does not settle (a
    // window that is not mapped yet, say).
    GtkWidget* top = static_cast<GtkWidget*>(GetHandle());
    gtk_container_check_resize(GTK_CONTAINER(top));
    if (GdkWindow* window = gtk_widget_get_window(top)) {
        gdk_window_invalidate_rect(window, nullptr, TRUE);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(window, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

void ProgressDialog::ShowOnScreen() {
    if (!m_waitForScreen) return;
    // Repaint the whole dialog, so that what was painted before counts for nothing.
    m_painted = Painted();
    Refresh();
    PaintNow();
    // Only window events run meanwhile, as in the library's own updates: no input, no idle work.
    const wxLongLong deadline = wxGetLocalTimeMillis() + PaintWaitLimitMs;
    while (!PaintedAsItStands()) {
        if (wxGetLocalTimeMillis() > deadline) {
            m_waitForScreen = false;
            break;
        }
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop != nullptr && loop->Pending()) {
            loop->YieldFor(wxEVT_CATEGORY_UI);
        } else {
            wxMilliSleep(1);
        }
    }
    // Hand the painted window to the display server now, not after the work that follows.
    gdk_display_flush(gdk_display_get_default());
}

#else

ProgressDialog::ProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style)
    : wxProgressDialog(title, message, maximum, parent, style) {}

ProgressDialog::~ProgressDialog() = default;

bool ProgressDialog::Update(int value, const wxString& newmsg, bool* skip) {
    return wxProgressDialog::Update(value, newmsg, skip);
}

#endif
