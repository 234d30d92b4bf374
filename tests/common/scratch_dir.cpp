// The scratch directories of the tests.
#include "scratch_dir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "hotspot_reader.h"
#include "scramble_key.h"
#include "tables.h"

ScratchDir::ScratchDir(std::string_view prefix) {
    // mkdtemp fills the six trailing X characters in place, so the pattern is built in a
    // std::string whose writable buffer it changes, and that filled string becomes the path.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory like " + pattern);
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Only an entered directory has an earlier one to go back to; errors go into an ignored code
    // so that failing to change back or to remove does not throw from the destructor.
    if (!m_previous.empty()) std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDir::Enter() {
    // Only the first Enter records the old directory, so a second Enter still leads back to where
    // the test started.
    if (m_previous.empty()) m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

void ScratchDir::Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = m_path / name;
    // A name such as "sub/file.txt" gets its sub-directory made first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDir::WriteHotspots(const std::string& plainText) const { Write("hotspots.txt", Scrambled(plainText)); }

void DataDirTest::SetUp() {
    ResetStore();
    m_scratch.emplace("ardenlo-test");
    m_scratch->Enter();
    m_dir = m_scratch->Path();
}

void DataDirTest::TearDown() {
    m_scratch.reset();
    ResetStore();
}

std::string Scrambled(std::string plainText) {
    // With no key in force, DefaultScrambleKey is used.
    return Scrambled(std::move(plainText), CurrentScrambleKey().value_or(DefaultScrambleKey));
}

std::string Scrambled(std::string plainText, const std::string& key) {
    // Scrambling and unscrambling are the same XOR.
    UnscrambleBuffer(plainText.data(), key.c_str(), static_cast<long>(plainText.size()));
    return plainText;
}
