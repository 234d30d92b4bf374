// A fixture directory with the twelve program files, the real start-up run in it, and recorders
// for the modal dialogs and log messages it produces.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <wx/intl.h>
#include <wx/string.h>
#include <wx/window.h>

#include "scratch_dir.h"

class Corvana;

struct ShownDialog {
    wxString className;
    wxString caption;
    wxString message;
    long style = 0;
    wxWindow* parent = nullptr;
};

// Answers every modal dialog with OK (recording it) and collects log messages.
void InstallTestHooks();
std::vector<ShownDialog>& ShownDialogs();
std::vector<wxString>& LoggedMessages();

class UiTest : public DataDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void CopyIn(const std::filesystem::path& from, const std::string& name);
    void Remove(const std::string& name);

    // Runs the program's start-up in the fixture directory; returns its result.
    bool StartUp();
    // Lets pending events and idle work (such as deferred deletions) run.
    static void Flush();

    Corvana* Panel() const;

    std::unique_ptr<wxLocale> m_locale;
};

// The plain text of the default fixture's hotspot database: 950 announced, 5 locations.
extern const char* const DefaultHotspots;
