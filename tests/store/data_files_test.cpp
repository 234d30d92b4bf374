// What counts as a data file: the same rules for the hotspot database and the tables, what each
// says when something else stands in a file's place, and reading only what a file held when opened.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include <wx/log.h>

#include "centroid_loaders.h"
#include "failing_allocations.h"
#include "hotspot_reader.h"
#include "lookup_loaders.h"
#include "raw_file.h"
#include "test_dir.h"
#include "word_reader.h"

namespace {

using DataFilesTest = DataFileCasesTest;

struct PlaceCase {
    const char* name;
    std::function<void(const std::string& file)> make;  // puts something in the file's place
    const char* hotspotError;                           // what the hotspot reader says on stderr
    const char* tableLog;                               // what a table loader logs after the name
};

TEST_F(DataFilesTest, HotspotsAndTablesTakeTheSameThingsForAFile) {
    const auto link = [](const char* target) {
        return [target](const std::string& file) { std::filesystem::create_symlink(target, file); };
    };
    const char* noOpen = "Error:  Could not open file.\n";
    const char* noLength = "Error:  Input file has no length.\n";
    const PlaceCase cases[] = {
        {"missing", [](const std::string&) {}, noOpen, " (error 2: No such file or directory)"},
        {"a directory", [](const std::string& f) { std::filesystem::create_directory(f); }, noOpen,
         " (error 21: Is a directory)"},
        {"a pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, noLength,
         " (not a regular file)"},
        {"a device", link("/dev/null"), noLength, " (not a regular file)"},
        {"a dangling link", link("nowhere.txt"), noOpen, " (error 2: No such file or directory)"},
        // A file that reports no size is read as it reports itself: empty.
        {"a file reporting no size", link("/proc/self/status"), noLength, nullptr},
        {"an empty file", [](const std::string& f) { std::ofstream{f}; }, noLength, nullptr},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const char* file : {"hotspots.txt", "providers.txt", "distancestatectr.txt"}) c.make(file);

        testing::internal::CaptureStderr();
        LoadLocationFile();
        LoadProviders();
        LoadStateDistances();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.hotspotError);
        EXPECT_EQ(AllLocations.Count(), 0);
        EXPECT_EQ(ProviderTable.count, 0);
        EXPECT_EQ(S(ProviderTable.header), "");
        EXPECT_EQ(TheStateDistanceMap.RowCount(), 0u);

        std::string expectedLog;
        if (c.tableLog != nullptr) {
            for (const char* file : {"providers.txt", "distancestatectr.txt"}) {
                expectedLog += std::string("can't open file '") + file + "'" + c.tableLog + "\n";
            }
        }
        EXPECT_EQ(m_log.text, expectedLog);
    }
}

TEST_F(DataFilesTest, TablesThroughLinksToRegularFilesLoad) {
    WriteFile("real.txt", "2|Providers\r\n1|Aero\r\n2|Bay\r\n");
    std::filesystem::create_symlink("real.txt", "providers.txt");
    LoadProviders();
    EXPECT_EQ(ProviderTable.count, 2);
    EXPECT_EQ(m_log.text, "");
}

// A table that never ends (pagemap reports size 0 and goes on for the whole address space) is
// read in a child process with bounded memory, so that reading on could not take the machine.
TEST_F(DataFilesTest, AFileThatNeverEndsIsReadAsTheSizeItReports) {
    std::filesystem::create_symlink("/proc/self/pagemap", "distancestatectr.txt");
    std::filesystem::create_symlink("/proc/self/pagemap", "cities.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit memory{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::alarm(60);
        try {
            wxLogNull quiet;
            LoadStateDistances();
            LoadCities();
            std::_Exit(TheStateDistanceMap.RowCount() == 0 && CityTable.count == 0 ? 0 : 3);
        } catch (...) {
            std::_Exit(4);  // never back into the test runner from the child
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the endless file was read into the tables";
}

TEST_F(DataFilesTest, RawFileKeepsTheLengthItHadWhenOpened) {
    WriteFile("grows.txt", "0123456789");
    platform::RawFile file("grows.txt");
    ASSERT_TRUE(file.IsOpen());
    std::ofstream(m_dir / "grows.txt", std::ios::app) << "abcdef";
    EXPECT_EQ(file.Length(), 10);
    char buffer[32] = {};
    EXPECT_EQ(file.Read(buffer, static_cast<size_t>(file.Length())), 10u);
    EXPECT_EQ(std::string(buffer), "0123456789");
}

TEST_F(DataFilesTest, RawFileOpensAPipeWithoutWaitingAndGivesItNoLength) {
    ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
    platform::RawFile pipe("pipe.txt");
    ASSERT_TRUE(pipe.IsOpen());
    EXPECT_EQ(pipe.Length(), -1);
    EXPECT_EQ(pipe.Problem(), "not a regular file");

    std::filesystem::create_directory("dir.txt");
    platform::RawFile dir("dir.txt");
    EXPECT_FALSE(dir.IsOpen());
    EXPECT_EQ(dir.Problem(), "error 21: Is a directory");

    platform::RawFile missing("missing.txt");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Length(), -1);
    EXPECT_EQ(missing.Problem(), "error 2: No such file or directory");
}

TEST_F(DataFilesTest, TableFileIsReadIntoOneBufferOfItsSize) {
    const std::string big(100000, 'x');
    for (const std::string& bytes : {std::string("3|Providers\r\n1|Aero\r\n2|Bay\r\n3|Civic\r\n"), big}) {
        WriteFile("table.txt", bytes);
        AllocationWatch watch;
        const FileBytes file = ReadWholeFile("table.txt");
        watch.Stop();
        ASSERT_EQ(file.length, bytes.size());
        EXPECT_EQ(std::string(file.data, file.length), bytes);
        // Its length and a spare byte, once: no room to grow, no second copy.
        ASSERT_EQ(watch.BufferCount(), 1u);
        EXPECT_EQ(watch.BufferSize(0), bytes.size() + 1);
    }
}

}  // namespace
