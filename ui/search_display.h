// What one press of "Find Locations" shows: the progress dialog, the disabled window and the outcome.
#pragma once

#include <memory>

#include <wx/utils.h>

#include "hotspot_search.h"

class Corvana;

// The window side of one search run: everything the run reports lands here. It lives for one press
// of the button and leaves the window as the search's outcome has it.
class SearchDisplay : public SearchObserver {
public:
    explicit SearchDisplay(Corvana& panel);
    ~SearchDisplay() override;

    // The end of the search destroys its dialog; a search that broke off leaves it to this.
    void CloseDialog();

    void SearchStarted(SearchMode mode) override;
    void ResultsReset() override;
    void Progress(int value, SearchMessage message) override;
    void StepDone() override;
    void SearchEnded(SearchMode mode) override;

    // Shows the outcome once the dialog is gone: the results with row 0's details, or the message
    // that says why there are none.
    void ShowOutcome(const SearchOutcome& outcome);

    // True from the creation of a search's progress dialog until its results are on screen.
    static bool Running() { return s_running > 0; }
    // How many searches have ended in this run.
    static int EndedCount() { return s_ended; }

private:
    static constexpr int Maximum = 10;

    void CreateLocationTable();

    Corvana& m_panel;
    std::unique_ptr<wxWindowDisabler> m_disabler;

    static int s_running;
    static int s_ended;
};

inline bool SearchRunning() { return SearchDisplay::Running(); }
inline int EndedSearchCount() { return SearchDisplay::EndedCount(); }
