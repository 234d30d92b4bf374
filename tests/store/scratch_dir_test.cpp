// The scratch directory under every fixture: a test that leaves the working directory elsewhere,
// or leaves files behind, spoils the tests after it.
#include "scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes, NULs and CRs included.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ScratchDir, EndingGivesTheWorkingDirectoryBackOnlyWhenEnteredAndRemovesEverything) {
    const fs::path before = fs::current_path();
    // Runs once with Enter and once without; either way, once the ScratchDir leaves scope the
    // working directory is the earlier one and the directory with its nested files is gone.
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "entered" : "never entered");
        fs::path path;
        {
            ScratchDir dir("ardenlo-scratch");
            path = dir.Path();
            EXPECT_TRUE(fs::is_directory(path));
            EXPECT_EQ(path.filename().string().rfind("ardenlo-scratch-", 0), 0u) << path;
            if (enter) {
                dir.Enter();
                EXPECT_TRUE(fs::equivalent(fs::current_path(), path));
            }
            // The nested path shows Write creates missing subdirectories and the removal at the
            // end is recursive.
            dir.Write("sub/deeper/file.txt", "left behind");
        }
        EXPECT_EQ(fs::current_path(), before);
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}

TEST(ScratchDir, WritesBytesAsGivenAndReplacesAnEarlierFile) {
    ScratchDir dir("ardenlo-scratch");
    // The length is passed so the embedded NUL stays part of the bytes.
    const std::string bytes("a\0b\r\n\xff", 6);
    dir.Write("one.txt", "an earlier and longer text");
    // The shorter second write must leave no tail of the longer first one.
    dir.Write("one.txt", bytes);
    EXPECT_EQ(Contents(dir.Path() / "one.txt"), bytes);

    // WriteHotspots stores scrambled bytes, which Scrambled turns back into the given text.
    dir.WriteHotspots("1|Dec 2026|\r\n");
    const std::string stored = Contents(dir.Path() / "hotspots.txt");
    EXPECT_NE(stored, "1|Dec 2026|\r\n");
    EXPECT_EQ(Scrambled(stored), "1|Dec 2026|\r\n");
}
