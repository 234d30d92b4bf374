// The real program: with a file missing, one message, no main window, exit code 0; with all its
// files, its close box ends it as File, Exit does, and it says nothing on standard error.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "display_backend.h"
#include "running_program.h"
#include "ui_fixture.h"
#include "window_manager_hints.h"

namespace {

using ProgramExitTest = UiTest;

// These tests find the program's windows from outside (xdotool, the X close request): Wayland lets
// no client see or drive another's windows.
constexpr const char* NoOutsideView = "Wayland shows no client the windows of another program";

TEST_F(ProgramExitTest, MissingPictureEndsWithExitCodeZeroAfterTheMessage) {
    if (OnWayland()) GTEST_SKIP() << NoOutsideView;
    Remove("empower.xpm");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        execl(ARDENLO_PROGRAM, ARDENLO_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait for the message, check that no main window is up, and press its OK button.
    // Only the child's windows count: this process has windows of its own.
    const std::string ofChild = " --pid " + std::to_string(child);
    std::string dialog;
    for (int i = 0; i < 100 && dialog.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        dialog = Shell("xdotool search --all --onlyvisible" + ofChild +
                       " --name '^User Action Required$' 2>/dev/null | head -1");
    }
    EXPECT_FALSE(dialog.empty()) << "no message window appeared";
    EXPECT_EQ(Shell("xdotool search --all --onlyvisible" + ofChild + " --name '^Ardenlo$' 2>/dev/null"), "");
    if (!dialog.empty()) {
        dialog.pop_back();
        Shell("xdotool windowfocus --sync " + dialog + " key Return 2>/dev/null");
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 100 && done == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = waitpid(child, &status, WNOHANG);
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the program did not end after the message";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ProgramExitTest, CloseBoxEndsTheProgramAsExitDoesAndNothingGoesToStandardError) {
    if (OnWayland()) GTEST_SKIP() << NoOutsideView;
    const struct {
        const char* name;
        std::function<void(unsigned long window)> close;
    } ways[] = {
        {"the close box", [](unsigned long window) { SendCloseRequest(window); }},
        {"File, Exit",
         [](unsigned long window) {
             Shell("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+x 2>/dev/null");
         }},
    };
    // With its two local pages too, so that the library has nothing to report at all.
    WriteFile("html/index.htm", "<html><body>Setup</body></html>");
    WriteFile("html/promo.htm", "<html><body>Offers</body></html>");
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ProgramStart start;
        start.errorFile = m_dir / "program-errors.txt";
        RunningProgram program(start);
        ASSERT_TRUE(program.Started());
        const unsigned long window = program.MainWindow();
        ASSERT_NE(window, 0u) << "no main window appeared";
        // A window manager that honours these hints shows the close box only with the close function.
        const long functions = MotifWmFunctions(window);
        EXPECT_EQ(functions, MwmMove | MwmMinimize | MwmClose) << std::hex << functions;

        way.close(window);
        const int status = program.WaitForExit();
        ASSERT_NE(status, -1) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(program.ErrorOutput(), "");
    }
}

}  // namespace
