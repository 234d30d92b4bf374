// Turns the GUI library's asserts, and GTK's and GLib's warnings, into failures of the running test.
#pragma once

#include <glib.h>

#include <cstring>
#include <gtest/gtest.h>

#include <wx/string.h>

inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

// A warning or critical of the toolkit means a window was built or laid out wrong (a scroll bar
// given less room than it needs, say); it fails the test that caused it, and is printed as usual.
inline GLogWriterOutput FailOnToolkitWarning(GLogLevelFlags level, const GLogField* fields, gsize count,
                                             gpointer data) {
    if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
        const char* domain = "";
        const char* message = "";
        for (gsize i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
            if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
        }
        ADD_FAILURE() << "toolkit message (" << domain << "): " << message;
    }
    return g_log_writer_default(level, fields, count, data);
}

// Installs both; the log writer before the toolkit starts, so that nothing it says goes unseen.
inline void FailOnToolkitWarnings() { g_log_set_writer_func(FailOnToolkitWarning, nullptr, nullptr); }
