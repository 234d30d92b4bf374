// What the X server shows in a rectangle of the screen, or what a window shows of its own on
// Wayland, read afresh at each call.
#pragma once

#include <gtk/gtk.h>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

#include "display_backend.h"

// Takes the pixels over; an empty image when there are none.
inline wxImage ImageOf(GdkPixbuf* pixbuf, const wxSize& size) {
    if (pixbuf == nullptr) return wxImage();
    wxImage image(size.x, size.y);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

// A screen device context of the library reads the screen once and then keeps handing back that
// first picture; this reads it each time. X11 only: a Wayland client cannot read the screen.
inline wxImage ReadScreen(const wxRect& area) {
    return ImageOf(gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y, area.width, area.height),
                   area.GetSize());
}

// What a window shows in a rectangle of its client area: on X11 what the screen shows there; on
// Wayland, where no client reads the screen, the whole window drawn afresh, as for the screen.
inline wxImage ReadShown(wxWindow* window, const wxRect& area) {
    const wxPoint origin = window->ClientToScreen(area.GetPosition());
    if (!OnWayland()) return ReadScreen(wxRect(origin, area.GetSize()));
    GtkWidget* toplevel = gtk_widget_get_toplevel(window->GetHandle());
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &x, &y);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.width, area.height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, x - origin.x, y - origin.y);
    gtk_widget_draw(toplevel, cr);
    cairo_destroy(cr);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, area.width, area.height);
    cairo_surface_destroy(surface);
    return ImageOf(pixbuf, area.GetSize());
}
