// The pointer as a user moves and presses it over the windows under test: on X11 the X server's
// own pointer; on Wayland, where no client may move the pointer, GTK's own events for the window
// under the point, as they come from the compositor.
#pragma once

#include <gtk/gtk.h>

#include <wx/gdicmn.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "display_backend.h"

class Pointer {
public:
    // Moves to a point of the window's client area; with a button down, the window that took the
    // press keeps the pointer's events, as GTK's implicit grab does.
    void MoveTo(wxWindow* window, const wxPoint& client) {
        const wxPoint screen = window->ClientToScreen(client);
        if (!OnWayland()) {
            m_simulator.MouseMove(screen);
            return;
        }
        if (m_button == 0) {
            GdkWindow* toplevel = gtk_widget_get_window(gtk_widget_get_toplevel(window->GetHandle()));
            int x = 0, y = 0;
            gdk_window_get_origin(toplevel, &x, &y);
            m_target = WindowAt(toplevel, screen.x - x, screen.y - y);
        }
        m_screen = screen;
        Send(GDK_MOTION_NOTIFY, 0);
    }
    void Press(int button = wxMOUSE_BTN_LEFT) {
        if (!OnWayland()) {
            m_simulator.MouseDown(button);
            return;
        }
        Send(GDK_BUTTON_PRESS, button);
        m_button = button;
    }
    void Release(int button = wxMOUSE_BTN_LEFT) {
        if (!OnWayland()) {
            m_simulator.MouseUp(button);
            return;
        }
        Send(GDK_BUTTON_RELEASE, button);
        m_button = 0;
    }
    void Click(int button = wxMOUSE_BTN_LEFT) {
        Press(button);
        Release(button);
    }

private:
    // The innermost shown window that holds the point, given in parent's coordinates: the one
    // GDK hands a real pointer's events to.
    static GdkWindow* WindowAt(GdkWindow* parent, int x, int y) {
        for (GList* child = gdk_window_peek_children(parent); child != nullptr; child = child->next) {
            auto* window = static_cast<GdkWindow*>(child->data);
            int left = 0, top = 0;
            gdk_window_get_position(window, &left, &top);
            if (gdk_window_is_visible(window) && x >= left && y >= top && x < left + gdk_window_get_width(window) &&
                y < top + gdk_window_get_height(window)) {
                return WindowAt(window, x - left, y - top);
            }
        }
        return parent;
    }

    // The window that takes an event of the type at the pointer's window: the innermost one that
    // asks for such events, as GDK chooses; input-only windows over a widget (a cursor's area, say)
    // let them through to the windows below.
    static GdkWindow* EventWindow(GdkWindow* window, GdkEventType type) {
        const int wanted = type == GDK_MOTION_NOTIFY  ? GDK_POINTER_MOTION_MASK | GDK_BUTTON_MOTION_MASK
                           : type == GDK_BUTTON_PRESS ? GDK_BUTTON_PRESS_MASK
                                                      : GDK_BUTTON_RELEASE_MASK;
        for (GdkWindow* w = window; w != nullptr; w = gdk_window_get_parent(w)) {
            if ((gdk_window_get_events(w) & wanted) != 0 || gdk_window_get_parent(w) == nullptr) return w;
        }
        return window;
    }

    void Send(GdkEventType type, int button) {
        if (m_target == nullptr) return;
        // A press holds its window for the events that follow until the release.
        GdkWindow* target = m_grab != nullptr ? m_grab : EventWindow(m_target, type);
        if (type == GDK_BUTTON_PRESS) m_grab = target;
        int rootX = 0, rootY = 0;
        gdk_window_get_origin(target, &rootX, &rootY);
        GdkDisplay* display = gdk_window_get_display(target);
        GdkDevice* device = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        GdkEvent* event = gdk_event_new(type);
        const guint held = m_button == 0 ? 0 : GDK_BUTTON1_MASK << (m_button - 1);
        // Motion and button events carry the same place and state under the same names.
        const auto place = [&](auto& fields) {
            fields.window = GDK_WINDOW(g_object_ref(target));
            fields.time = GDK_CURRENT_TIME;
            fields.x = m_screen.x - rootX;
            fields.y = m_screen.y - rootY;
            fields.x_root = m_screen.x;
            fields.y_root = m_screen.y;
            fields.state = held;
        };
        if (type == GDK_MOTION_NOTIFY) {
            place(event->motion);
        } else {
            place(event->button);
            event->button.button = static_cast<guint>(button);
        }
        gdk_event_set_device(event, device);
        gdk_event_set_source_device(event, device);
        gtk_main_do_event(event);
        gdk_event_free(event);
        if (type == GDK_BUTTON_RELEASE) m_grab = nullptr;
    }

    wxUIActionSimulator m_simulator;
    GdkWindow* m_target = nullptr;  // the innermost window under the pointer
    GdkWindow* m_grab = nullptr;    // the window that took the press, while the button is down
    wxPoint m_screen;
    int m_button = 0;
};
