// A fresh directory for the data files of one test, and the hotspot database as the program reads it.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

class ScratchDir {
public:
    // Makes "<prefix>-XXXXXX" under the system's temporary directory; throws when it cannot.
    explicit ScratchDir(std::string_view prefix);
    // Gives the working directory back when it was entered, then removes the directory.
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Makes it the working directory until the object ends.
    void Enter();

    // Writes bytes unchanged to a file of the directory, creating its sub-directories.
    void Write(const std::string& name, std::string_view bytes) const;
    // Writes a hotspot database's plain text as hotspots.txt, scrambled with the key in force.
    void WriteHotspots(const std::string& plainText) const;

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;  // the working directory before Enter; empty until then
};

// Makes a fresh scratch directory the working directory for the test's life, with the store emptied
// before and after.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes unchanged to a file of the working directory.
    void WriteFile(const std::string& name, const std::string& bytes) { m_scratch->Write(name, bytes); }
    // Writes text scrambled with the key in force, as hotspots.txt.
    void WriteHotspots(const std::string& plainText) { m_scratch->WriteHotspots(plainText); }

    std::optional<ScratchDir> m_scratch;
    std::filesystem::path m_dir;
};

// A hotspot database's plain text scrambled with key (by default the key in force, as the program
// reads it).
std::string Scrambled(std::string plainText);
std::string Scrambled(std::string plainText, const std::string& key);
