// The temporary working directory behind the store tests.
#include "test_dir.h"

#include <unistd.h>

#include <fstream>

#include "hotspot_reader.h"
#include "scramble_key.h"

void StoreTest::SetUp() {
    ResetStore();
    m_oldDir = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "ardenlo-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    std::filesystem::current_path(m_dir);
}

void StoreTest::TearDown() {
    std::filesystem::current_path(m_oldDir);
    std::filesystem::remove_all(m_dir);
    ResetStore();
}

void StoreTest::WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(m_dir / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StoreTest::WriteHotspots(const std::string& plainText) {
    std::string bytes = plainText;
    const std::string key = CurrentScrambleKey().value_or(DefaultScrambleKey);
    UnscrambleBuffer(bytes.data(), key.c_str(), static_cast<long>(bytes.size()));
    WriteFile("hotspots.txt", bytes);
}
