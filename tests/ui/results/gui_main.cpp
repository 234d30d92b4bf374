// Test entry for the results-page tests: starts wxWidgets on the display, turns asserts into failures.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "../fail_on_assert.h"

std::vector<wxString> LoggedErrors;

namespace {
class RecordingLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        if (level <= wxLOG_Error) LoggedErrors.push_back(text);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    FailOnToolkitWarnings();
    // The browser tests point the XDG variables at a private tree for a while; GTK and GIO must
    // keep the system's icon theme and MIME database, so they take their directories now.
    g_get_system_data_dirs();
    g_get_user_data_dir();
    g_content_type_set_mime_dirs(nullptr);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start wxWidgets (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    wxSetAssertHandler(FailOnAssert);
    // Library errors (a missing picture, say) are kept for the tests instead of shown.
    delete wxLog::SetActiveTarget(new RecordingLog());
    int result = 0;
    {
        // The windows get their events from an active loop that the tests run in steps.
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
