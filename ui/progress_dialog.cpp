// The progress dialog that shows each of its states before its caller goes on.
#include "progress_dialog.h"

#include <algorithm>
#include <utility>

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/utils.h>

// After the library's headers: Xlib defines names such as None and Status as macros.
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

bool ShowsWhole(GtkWidget* label) {
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(label, &minimum, &natural);
    GtkAllocation allocation;
    gtk_widget_get_allocation(label, &allocation);
    GtkWidget* top = gtk_widget_get_toplevel(label);
    GdkWindow* window = gtk_widget_get_window(top);
    int x = 0;
    int y = 0;
    if (window == nullptr || !gtk_widget_translate_coordinates(label, top, 0, 0, &x, &y)) return false;
    // The window's own width, not the toplevel's allocation: GTK allocates a larger size before the
    // window system has given the window that size.
    return allocation.width >= natural && x >= 0 && x + allocation.width <= gdk_window_get_width(window);
}

bool OnScreen(GtkWidget* widget) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    if (!gtk_widget_get_mapped(top)) return false;
#ifdef GDK_WINDOWING_X11
    // GTK counts a window as mapped as soon as it asks for it; a window manager maps it later, and
    // what is drawn into a window before it is viewable is lost.
    GdkWindow* window = gtk_widget_get_window(top);
    if (window != nullptr && GDK_IS_X11_WINDOW(window)) {
        GdkDisplay* display = gdk_window_get_display(window);
        XWindowAttributes attributes;
        gdk_x11_display_error_trap_push(display);
        const Status status = XGetWindowAttributes(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &attributes);
        gdk_x11_display_error_trap_pop_ignored(display);
        return status != 0 && attributes.map_state == IsViewable;
    }
#endif
    return true;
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
    m_clock = gtk_widget_get_frame_clock(GetHandle());
    if (m_message == nullptr || m_gauge == nullptr || m_clock == nullptr) {
        m_clock = nullptr;
        m_waitForScreen = false;
        return;
    }
    g_object_ref(m_clock);
    m_handlers[0] = g_signal_connect(m_clock, "before-paint", G_CALLBACK(OnBeforePaint), this);
    m_handlers[1] = g_signal_connect_after(m_clock, "after-paint", G_CALLBACK(OnAfterPaint), this);
    m_handlers[2] = g_signal_connect_after(m_message->GetHandle(), "draw", G_CALLBACK(OnMessageDraw), this);
    m_handlers[3] = g_signal_connect_after(m_gauge->GetHandle(), "draw", G_CALLBACK(OnBarDraw), this);
    ShowOnScreen();
}

ProgressDialog::~ProgressDialog() {
    if (m_clock == nullptr) return;
    g_signal_handler_disconnect(m_clock, m_handlers[0]);
    g_signal_handler_disconnect(m_clock, m_handlers[1]);
    g_signal_handler_disconnect(m_message->GetHandle(), m_handlers[2]);
    g_signal_handler_disconnect(m_gauge->GetHandle(), m_handlers[3]);
    g_object_unref(m_clock);
}

bool ProgressDialog::Update(int value, const wxString& newmsg, bool* skip) {
    const bool goOn = wxProgressDialog::Update(value, newmsg, skip);
    // At its maximum the dialog has hidden itself; there is nothing left to show.
    if (IsShown()) ShowOnScreen();
    return goOn;
}

void ProgressDialog::OnBeforePaint(GdkFrameClock*, ProgressDialog* dialog) {
    dialog->m_painting = Painting::InFrame;
    dialog->m_paintingOnScreen = OnScreen(dialog->GetHandle());
}

void ProgressDialog::OnAfterPaint(GdkFrameClock*, ProgressDialog* dialog) { dialog->m_painting = Painting::Outside; }

void ProgressDialog::Stamp(GtkWidget* widget, Paint& paint) const {
    const gint64 frame = gdk_frame_clock_get_frame_counter(m_clock);
    switch (m_painting) {
        case Painting::InFrame:  // handed to the display with the frame
        case Painting::Now:      // straight into the window, shown with what the clock has handed over
            paint.onScreen = m_paintingOnScreen;
            paint.frame = frame;
            break;
        case Painting::Outside:  // held until the next frame hands it over
            paint.onScreen = OnScreen(widget);
            paint.frame = frame + 1;
            break;
    }
}

gboolean ProgressDialog::OnMessageDraw(GtkWidget* label, cairo_t*, ProgressDialog* dialog) {
    dialog->m_messagePaint.message = wxString::FromUTF8(gtk_label_get_text(GTK_LABEL(label)));
    dialog->m_messagePaint.messageWhole = ShowsWhole(label);
    dialog->Stamp(label, dialog->m_messagePaint);
    return FALSE;
}

gboolean ProgressDialog::OnBarDraw(GtkWidget* bar, cairo_t*, ProgressDialog* dialog) {
    dialog->m_barPaint.fraction = gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar));
    dialog->Stamp(bar, dialog->m_barPaint);
    return FALSE;
}

bool ProgressDialog::Presented(gint64 frame) const {
    // A frame carries what earlier frames drew; the display has shown this frame's content once it
    // has shown a frame from this one on. Complete means shown where the display tells (Wayland, an
    // X compositor that reports drawn frames), else handed over.
    const gint64 last = gdk_frame_clock_get_frame_counter(m_clock);
    if (frame > last) return false;
    for (gint64 f = std::max(frame, gdk_frame_clock_get_history_start(m_clock)); f <= last; ++f) {
        GdkFrameTimings* timings = gdk_frame_clock_get_timings(m_clock, f);
        if (timings != nullptr && gdk_frame_timings_get_complete(timings)) return true;
    }
    return false;
}

std::pair<gint64, gint64> ProgressDialog::DisplayNews() const {
    const gint64 last = gdk_frame_clock_get_frame_counter(m_clock);
    gint64 complete = -1;
    for (gint64 f = gdk_frame_clock_get_history_start(m_clock); f <= last; ++f) {
        GdkFrameTimings* timings = gdk_frame_clock_get_timings(m_clock, f);
        if (timings != nullptr && gdk_frame_timings_get_complete(timings)) complete = f;
    }
    return {last, complete};
}

bool ProgressDialog::ShownAsItStands() const {
    const bool messageShown =
        m_messagePaint.message == m_message->GetLabelText() && m_messagePaint.messageWhole && m_messagePaint.onScreen;
    const bool barShown =
        m_barPaint.fraction == gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(m_gauge->GetHandle())) &&
        m_barPaint.onScreen;
    return messageShown && barShown && Presented(std::max(m_messagePaint.frame, m_barPaint.frame));
}

bool ProgressDialog::PaintNow() {
#ifdef GDK_WINDOWING_X11
    // The frame clock paints at most once a refresh of the screen, which would make each of a quick
    // run of updates wait for one. An X window shows what is drawn into it at once, once it is
    // viewable and laid out at the size it has.
    GtkWidget* top = static_cast<GtkWidget*>(GetHandle());
    GdkWindow* window = gtk_widget_get_window(top);
    if (window == nullptr || !GDK_IS_X11_WINDOW(window) || !OnScreen(top)) return false;
    // Lay the dialog out now; a layout that needs another window size waits for the window manager,
    // and so does the paint.
    bool laidOut = false;
    const unsigned long handler = g_signal_connect(
        top, "size-allocate", G_CALLBACK(+[](GtkWidget*, GdkRectangle*, bool* done) { *done = true; }), &laidOut);
    gtk_widget_queue_resize(top);
    gtk_container_check_resize(GTK_CONTAINER(top));
    g_signal_handler_disconnect(top, handler);
    if (!laidOut) return false;

    const cairo_rectangle_int_t whole = {0, 0, gdk_window_get_width(window), gdk_window_get_height(window)};
    cairo_region_t* region = cairo_region_create_rectangle(&whole);
    GdkDrawingContext* context = gdk_window_begin_draw_frame(window, region);
    m_painting = Painting::Now;
    m_paintingOnScreen = true;
    gtk_widget_draw(top, gdk_drawing_context_get_cairo_context(context));
    m_painting = Painting::Outside;
    gdk_window_end_draw_frame(window, context);
    cairo_region_destroy(region);
    return true;
#else
    return false;
#endif
}

void ProgressDialog::ShowOnScreen() {
    if (!m_waitForScreen) return;
    GtkWidget* top = static_cast<GtkWidget*>(GetHandle());
    if (!ShownAsItStands()) PaintNow();
    // Only window events run meanwhile, as in the library's own updates: no input, no idle work.
    const wxLongLong start = wxGetLocalTimeMillis();
    wxLongLong lastNewsAt = start;
    std::pair<gint64, gint64> lastNews = DisplayNews();
    while (!ShownAsItStands()) {
        const wxLongLong now = wxGetLocalTimeMillis();
        if (const std::pair<gint64, gint64> news = DisplayNews(); news != lastNews) {
            lastNews = news;
            lastNewsAt = now;
        }
        if (now - lastNewsAt > QuietDisplayLimitMs || now - start > ScreenWaitLimitMs) {
            m_waitForScreen = false;
            break;
        }
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop != nullptr && loop->Pending()) {
            loop->YieldFor(wxEVT_CATEGORY_UI);
            continue;
        }
        // Nothing left to run: ask for what is missing. A part painted while the window could not be
        // seen is painted again (a window mapped since, with its drawing kept, gets no expose to
        // paint it); a paint held for the next frame needs that frame.
        for (auto [widget, paint] :
             {std::pair{m_message->GetHandle(), &m_messagePaint}, std::pair{m_gauge->GetHandle(), &m_barPaint}}) {
            if (!paint->onScreen && paint->frame >= 0 && OnScreen(top)) {
                paint->frame = -1;
                gtk_widget_queue_draw(widget);
            }
        }
        if (std::max(m_messagePaint.frame, m_barPaint.frame) > gdk_frame_clock_get_frame_counter(m_clock))
            gdk_frame_clock_request_phase(m_clock, GDK_FRAME_CLOCK_PHASE_PAINT);
        wxMilliSleep(1);
    }
    // Hand what is drawn to the display server now, not after the work that follows.
    gdk_display_flush(gtk_widget_get_display(top));
}
