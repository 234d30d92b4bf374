// Entry of the window tests: starts the GUI library once, turns its asserts into test failures.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "fail_on_assert.h"
#include "ui_fixture.h"

namespace {}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    FailOnToolkitWarnings();
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the GUI library (no display?)\n");
        return 1;
    }
    wxSetAssertHandler(FailOnAssert);
    InstallTestHooks();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
