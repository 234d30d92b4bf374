// The real program: with a file missing, one message, no main window, exit code 0; with all its
// files, its close box ends it as File, Exit does, and it says nothing on standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "display_backend.h"
#include "ui_fixture.h"
#include "window_manager_hints.h"

namespace {

using ProgramExitTest = UiTest;

// These tests find the program's windows from outside (xdotool, the X close request): Wayland lets
// no client see or drive another's windows.
constexpr const char* NoOutsideView = "Wayland shows no client the windows of another program";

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

// The real program started in the fixture directory, its standard error kept in a file.
class RunningProgram {
public:
    explicit RunningProgram(std::filesystem::path errorFile) : m_errorFile(std::move(errorFile)) {
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(m_errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) dup2(fd, 2);
            execl(ARDENLO_PROGRAM, ARDENLO_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningProgram() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return m_pid > 0; }

    // The main window's X id, once it is up: the one visible window titled "Ardenlo" taller than
    // the start-up progress dialog of the same title. 0 when none came within 10 s.
    unsigned long MainWindow() const {
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::istringstream ids(Shell("xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) +
                                         " --name '^Ardenlo$' 2>/dev/null"));
            for (std::string id; ids >> id;) {
                const std::string geometry = Shell("xdotool getwindowgeometry " + id + " 2>/dev/null");
                const size_t x = geometry.find('x', geometry.find("Geometry: "));
                if (x != std::string::npos && std::stoi(geometry.substr(x + 1)) > 300) return std::stoul(id);
            }
        }
        return 0;
    }

    // The exit status once the program has ended (within 10 s), else -1.
    int WaitForExit() {
        int status = 0;
        for (int i = 0; i < 100 && !m_ended; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m_ended = waitpid(m_pid, &status, WNOHANG) == m_pid;
        }
        return m_ended ? status : -1;
    }

    std::string ErrorOutput() const {
        std::ifstream in(m_errorFile);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_errorFile;
    pid_t m_pid = -1;
    bool m_ended = false;
};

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
        RunningProgram program(m_dir / "program-errors.txt");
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
