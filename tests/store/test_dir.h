// A temporary working directory for tests that read data files, and a clean store per test.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <wx/log.h>

#include "scratch_dir.h"
#include "tables.h"

// Makes a fresh directory the working directory for the test's life and empties the store.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes unchanged to a file of the working directory.
    void WriteFile(const std::string& name, const std::string& bytes);
    // Writes text scrambled with the key in force, as hotspots.txt.
    void WriteHotspots(const std::string& plainText);

    std::optional<ScratchDir> m_scratch;
    std::filesystem::path m_dir;
};

// Collects the messages that the readers send to the library's error log, one a line.
class CapturedLog : public wxLog {
public:
    std::string text;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
        text += message.ToStdString() + "\n";
    }
};

// A store test that reads several files in turn, with the error log captured.
class DataFileCasesTest : public StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Empties the working directory, the store and the captured log between the cases of one table.
    void Fresh();

    CapturedLog m_log;
    wxLog* m_previousLog = nullptr;
};

// Reads a text as the grid would compare it.
inline std::string S(Text t) { return t == nullptr ? std::string("<null>") : std::string(t); }
