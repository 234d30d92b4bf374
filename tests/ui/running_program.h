// A program of the build started as a process of its own in a test's directory, found by its
// windows and waited for.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

// Runs a shell command and gives what it printed.
std::string Shell(const std::string& command);

// How the process starts.
struct ProgramStart {
    const char* program = ARDENLO_PROGRAM;
    std::filesystem::path errorFile;   // its standard error
    std::filesystem::path outputFile;  // its standard output; empty: the test's own
    rlim_t addressSpace = RLIM_INFINITY;
    // The window tests run without the toolkit's accessibility bridge; a desktop has it, with its
    // threads and memory.
    bool accessibilityBridge = false;
    // The first GTK program on a display loads the GL driver to choose its visuals and leaves its
    // choice on the root window for those that come later; the test process itself has been that
    // first one. When set, the program chooses again, as it does on a display of its own.
    bool firstOnDisplay = false;
};

// The program started in the working directory; killed at the end unless it ended by itself.
class RunningProgram {
public:
    explicit RunningProgram(const ProgramStart& start);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The main window's X id, once it is up: the one visible window titled "Ardenlo" taller than
    // the start-up progress dialog of the same title. 0 when none came within 10 s, or the program
    // ended before.
    unsigned long MainWindow();

    // The wait status once the program has ended (within the given seconds), else -1.
    int WaitForExit(int seconds = 10);

    std::string ErrorOutput() const { return ReadFile(m_start.errorFile); }
    std::string Output() const { return ReadFile(m_start.outputFile); }

private:
    static std::string ReadFile(const std::filesystem::path& path);
    // True once the process has ended; its wait status is then in m_status.
    bool Ended();

    ProgramStart m_start;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};
