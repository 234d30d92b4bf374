// Xlib is kept to this file: its macros (None, Status, Bool) clash with other headers.
#include "window_manager_hints.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "display_backend.h"

unsigned long XWindowOf(GtkWidget* toplevel) { return GDK_WINDOW_XID(gtk_widget_get_window(toplevel)); }

long MotifWmFunctions(unsigned long xWindow) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long functions = -1;
    if (XGetWindowProperty(display, xWindow, hintsAtom, 0, 5, False, hintsAtom, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count >= 2) {
        // flags, then functions; the functions count only when the flags say so
        const long* hints = reinterpret_cast<const long*>(data);
        if (hints[0] & 1) functions = hints[1];
    }
    if (data != nullptr) XFree(data);
    return functions;
}

long WindowManagerFunctions(GtkWidget* toplevel) {
    if (!OnWayland()) return MotifWmFunctions(XWindowOf(toplevel));
    // A compositor moves any window; it resizes and maximizes one whose least and largest sizes
    // differ (GTK makes them one for a window that is not resizable); GTK's own title bar offers
    // minimizing for a normal window and closing for a deletable one.
    GtkWindow* window = GTK_WINDOW(toplevel);
    long functions = MwmMove;
    if (gtk_window_get_resizable(window)) functions |= MwmResize | MwmMaximize;
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_NORMAL) functions |= MwmMinimize;
    if (gtk_window_get_deletable(window)) functions |= MwmClose;
    return functions;
}

void SendCloseRequest(unsigned long xWindow) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, xWindow, False, NoEventMask, &event);
    XCloseDisplay(display);
}
