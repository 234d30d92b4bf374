// A program of the build started as a process of its own, found by its windows and waited for.
#include "running_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

// The process's environment as POSIX provides it: a null-terminated array of "NAME=value" strings,
// walked once in the constructor to build the child's environment.
extern char** environ;

namespace {
// Deletes the GDK_VISUALS property from the root window of the default display, so the next GTK
// program on that display chooses its visuals again. When no display can be opened it does
// nothing.
void ForgetChosenVisuals() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "GDK_VISUALS", False));
    XCloseDisplay(display);
}
}  // namespace

// Only standard output is read, in pieces of at most 255 characters; a failed popen gives an empty
// string and the command's exit status is dropped.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out;
}

RunningProgram::RunningProgram(const ProgramStart& start) : m_start(start) {
    // Everything the child needs is made here: between fork and exec this threaded process may
    // only make system calls.
    std::vector<char*> environment;
    // With accessibilityBridge set, each NO_AT_BRIDGE= entry is left out (13 is that prefix's
    // length), so the child starts with the bridge; otherwise every variable is passed on as it
    // is.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!m_start.accessibilityBridge || std::strncmp(*variable, "NO_AT_BRIDGE=", 13) != 0)
            environment.push_back(*variable);
    }
    environment.push_back(nullptr);
    // The program path serves both as the file execve opens and as argv[0]; no arguments follow.
    char* const argv[] = {const_cast<char*>(m_start.program), nullptr};
    const rlimit limit{m_start.addressSpace, m_start.addressSpace};
    const std::string errorFile = m_start.errorFile.string(), outputFile = m_start.outputFile.string();
    if (m_start.firstOnDisplay) ForgetChosenVisuals();

    // On failure fork gives -1: Started() is then false and the destructor kills nothing.
    m_pid = fork();
    if (m_pid == 0) {
        // Each start truncates the error file; if it cannot be opened the child keeps the test's
        // own standard error.
        const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (error >= 0) dup2(error, 2);
        if (!outputFile.empty()) {
            const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output >= 0) dup2(output, 1);
        }
        // Exit codes 126 (the address-space limit could not be set) and 127 (execve failed) show
        // up in the status WaitForExit returns. _exit skips the stdio flushing and exit handlers
        // copied from the parent.
        if (limit.rlim_cur != RLIM_INFINITY && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        execve(argv[0], argv, environment.data());
        _exit(127);
    }
}

RunningProgram::~RunningProgram() {
    // A process that already ended and was reaped is not killed. Otherwise the blocking waitpid
    // after SIGKILL reaps it, so no zombie remains.
    if (m_pid > 0 && !Ended()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool RunningProgram::Ended() {
    // WNOHANG gives 0 while the child runs. The result is latched so the reaped pid is never
    // waited for again.
    if (!m_ended && m_pid > 0) m_ended = waitpid(m_pid, &m_status, WNOHANG) == m_pid;
    return m_ended;
}

unsigned long RunningProgram::MainWindow() {
    // At most 100 polls 100 ms apart, about 10 s, stopping early once the program has ended.
    for (int i = 0; i < 100 && !Ended(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::istringstream ids(Shell("xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) +
                                     " --name '^Ardenlo$' 2>/dev/null"));
        for (std::string id; ids >> id;) {
            const std::string geometry = Shell("xdotool getwindowgeometry " + id + " 2>/dev/null");
            // xdotool prints a line like "Geometry: 640x480"; the number after the 'x' is the
            // height, so 480 > 300 takes this id. Without that line find gives npos and the id is
            // skipped.
            const size_t x = geometry.find('x', geometry.find("Geometry: "));
            if (x != std::string::npos && std::stoi(geometry.substr(x + 1)) > 300) return std::stoul(id);
        }
    }
    return 0;
}

int RunningProgram::WaitForExit(int seconds) {
    // Polls every 100 ms: seconds = 10 gives up to 100 polls. m_status is the raw wait status, to
    // be read with WIFEXITED and the like.
    for (int i = 0; i < seconds * 10 && !Ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return Ended() ? m_status : -1;
}

std::string RunningProgram::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    // Reads the whole file; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
