// A temporary working directory for tests that read data files, and a clean store per test.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include <wx/log.h>

#include "scratch_dir.h"
#include "tables.h"

using StoreTest = DataDirTest;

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
