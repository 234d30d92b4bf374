// The program under an address-space limit, on data of the sample set's size: at every limit that
// a desktop may set for it, it starts, searches and ends without a signal, and finds what it finds
// without a limit.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "display_backend.h"
#include "running_program.h"
#include "ui_fixture.h"
#include "window_manager_hints.h"

namespace {

constexpr rlim_t MiB = rlim_t{1} << 20;
constexpr rlim_t Limits[] = {600 * MiB, 700 * MiB, 800 * MiB};
// What the toolkit's threads take comes and goes with their timing, so each limit is tried a few
// times.
constexpr int RunsPerLimit = 3;

std::string Ending(int status) {
    if (status == -1) return "still running";
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

class AddressSpaceLimitTest : public UiTest {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#endif
        UiTest::SetUp();
        // The sample set as `make demo-data` writes it, in place of the fixture's small files.
        const std::string command = std::string("'") + ARDENLO_GENERATOR + "' --out '" + m_dir.string() +
                                    "' --hotspots 20000 --seed 1 --places '" + ARDENLO_PLACES_FILE + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // With its two local pages too, so that the library has nothing to report.
        WriteFile("html/index.htm", "<html><body>Setup</body></html>");
        WriteFile("html/promo.htm", "<html><body>Offers</body></html>");
    }

    ProgramStart Start(const char* program, rlim_t limit) const {
        ProgramStart start;
        start.program = program;
        start.errorFile = m_dir / "errors.txt";
        start.outputFile = m_dir / "output.txt";
        start.addressSpace = limit;
        start.accessibilityBridge = true;
        start.firstOnDisplay = true;
        return start;
    }

    // A run of the program with a scripted user: its count lines and messages, and how it ended.
    struct ScriptedRun {
        std::string ending;
        std::string out;
        std::string err;
    };
    ScriptedRun RunScripted(rlim_t limit) const {
        RunningProgram program(Start(ARDENLO_SCRIPTED_PROGRAM, limit));
        const int status = program.WaitForExit(120);
        return {Ending(status), program.Output(), program.ErrorOutput()};
    }
};

TEST_F(AddressSpaceLimitTest, UnderEveryLimitTheSearchesFindWhatTheyFindWithoutOne) {
    const ScriptedRun free = RunScripted(RLIM_INFINITY);
    ASSERT_EQ(free.ending, "exit status 0") << free.err;
    // Without a limit the data loaded and both radius searches found their centres, so that the
    // runs below are compared with whole searches of each kind.
    ASSERT_EQ(free.out.find("locations:0\n"), std::string::npos) << free.out;
    ASSERT_NE(free.out.find("\nfilter: "), std::string::npos) << free.out;
    for (const char* search : {"\npostal radius: ", "\ncity radius: "}) {
        const size_t line = free.out.find(search);
        ASSERT_NE(line, std::string::npos) << free.out;
        EXPECT_LT(free.out.find(" mile(s) of center of ", line), free.out.find('\n', line + 1)) << free.out;
    }
    EXPECT_EQ(free.out.find("message:"), std::string::npos) << free.out;

    for (const rlim_t limit : Limits) {
        for (int run = 1; run <= RunsPerLimit; ++run) {
            SCOPED_TRACE(std::to_string(limit / MiB) + " MiB, run " + std::to_string(run));
            const ScriptedRun limited = RunScripted(limit);
            EXPECT_EQ(limited.ending, "exit status 0") << limited.err;
            EXPECT_EQ(limited.out, free.out) << limited.err;
        }
    }
}

TEST_F(AddressSpaceLimitTest, UnderEveryLimitTheProgramStartsAndItsCloseBoxEndsIt) {
    // The real program's window is found and closed from outside, which Wayland lets no client do;
    // the scripted program above starts, searches and ends on Wayland too.
    if (OnWayland()) GTEST_SKIP() << "Wayland shows no client the windows of another program";
    for (const rlim_t limit : Limits) {
        SCOPED_TRACE(std::to_string(limit / MiB) + " MiB");
        RunningProgram program(Start(ARDENLO_PROGRAM, limit));
        const unsigned long window = program.MainWindow();
        EXPECT_NE(window, 0u) << Ending(program.WaitForExit(0)) << "\n" << program.ErrorOutput();
        if (window != 0) SendCloseRequest(window);
        EXPECT_EQ(Ending(program.WaitForExit()), "exit status 0") << program.ErrorOutput();
        // Every data file loaded whole: the loads reported nothing.
        EXPECT_EQ(program.ErrorOutput().find("Error:"), std::string::npos) << program.ErrorOutput();
    }
}

}  // namespace
