// A fresh directory for the data files of one test, and the hotspot database as the program reads it.
#pragma once

#include <filesystem>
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

// A hotspot database's plain text scrambled with key (by default the key in force, as the program
// reads it).
std::string Scrambled(std::string plainText);
std::string Scrambled(std::string plainText, const std::string& key);
