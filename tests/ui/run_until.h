// The window tests' bounded wait: GTK runs its pending work until a condition holds.
#pragma once

#include <functional>
#include <gtk/gtk.h>

// Lets GTK run its pending work until the condition holds; false when it did not within the limit.
inline bool RunUntil(const std::function<bool()>& condition, int limitMs = 5000) {
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(limitMs) * 1000;
    while (!condition()) {
        if (g_get_monotonic_time() > end) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}
