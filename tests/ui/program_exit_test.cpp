// The real program with a file missing: one message, no main window, exit code 0.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ui_fixture.h"

namespace {

using ProgramExitTest = UiTest;

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST_F(ProgramExitTest, MissingPictureEndsWithExitCodeZeroAfterTheMessage) {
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

}  // namespace
