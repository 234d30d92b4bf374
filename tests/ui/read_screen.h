// What the X server shows in a rectangle of the screen, read afresh at each call.
#pragma once

#include <gtk/gtk.h>

#include <wx/gdicmn.h>
#include <wx/image.h>

// A screen device context of the library reads the screen once and then keeps handing back that
// first picture; this reads it each time.
inline wxImage ReadScreen(const wxRect& area) {
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), area.x, area.y, area.width, area.height);
    if (pixbuf == nullptr) return wxImage();
    wxImage image(area.width, area.height);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}
