// A main window on a small data set, with modal dialogs answered and recorded, for the results-page tests.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include "main_frame.h"
#include "scratch_dir.h"

class Corvana;

// A modal dialog the code under test showed: its caption and message.
struct ShownDialog {
    wxString caption;
    wxString message;
};

class DialogRecorder : public wxModalDialogHook {
public:
    std::vector<ShownDialog> shown;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// One value a search gave its progress dialog, as the screen showed it.
struct ProgressUpdate {
    int value = 0;
    wxString message;           // the message painted with the value; empty when not painted
    bool painted = false;       // painted with the value and the whole message before the search went on
    bool dialogShown = false;   // false once the dialog has hidden itself at its maximum
    bool frameEnabled = false;  // the main window, when the dialog took the value
};

// Errors the library logged since the test program started.
extern std::vector<wxString> LoggedErrors;

// Lets pending events run for a while, so that windows lay out and paint.
void Settle(int milliseconds = 50);

// What a rectangle of a window's client area shows (on the screen, or on Wayland in the window's own
// drawing), once the window has painted.
wxImage ScreenShot(wxWindow* window, const wxRect& area);

// The contrast ratio of two colours as the web's accessibility guidelines measure it (1 to 21).
double ContrastRatio(const wxColour& a, const wxColour& b);

class ResultsTest : public DataDirTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Picks the item with this text in a filter choice and tells the panel, as a user's pick does.
    void Choose(wxWindowID choiceId, const wxString& text);
    void TypePostalCode(const wxString& text);
    void SetFreeOnly(bool on);
    void ChooseRadius(const wxString& text);
    // Presses "Find Locations" and returns the values its progress dialogs took, in order, as the
    // screen showed them. Checks that each dialog was painted when it came up and with every
    // value it took while shown, and that the main window took no input until the results were up.
    std::vector<ProgressUpdate> Find();
    // Reloads the store under the open window from the data set with extra locations. The filter
    // choices keep the ids of the texts they were filled from, which the reload frees: choose first.
    void ReloadWithExtraLocations(int extraLocations);
    // Resets the store and loads the data directory again under the open window, which the
    // program never does: the provider rows that the panel shows are of the old store, and go
    // first (reading them would be caught). The choices keep their ids of the old store.
    void ReloadStore();
    // Closes the main window and opens it again on the store as it now stands, as a start-up on
    // these data would.
    void ReopenWindow();

    wxString CountLine() const;
    wxString Cell(int row, int col) const;
    wxString ProviderCell(int row, int col) const;
    int LocationRows() const;
    int LocationCols() const;
    std::vector<wxString> ColumnLabels() const;
    std::vector<int> ProgressValues(const std::vector<ProgressUpdate>& updates) const;

protected:
    MainFrame* m_frame = nullptr;
    Corvana* m_panel = nullptr;
    DialogRecorder m_dialogs;

private:
    void OpenWindow();
};

// Writes the data set's files into dir; with extra locations, that many more cafes in Boston
// (02199), named "Extra" and their number.
void WriteFixtureData(const ScratchDir& dir, int extraLocations = 0);
