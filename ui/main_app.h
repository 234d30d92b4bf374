// The application object: start-up checks, loading and the main window.
#pragma once

#include <wx/app.h>
#include <wx/intl.h>

class MainApp : public wxApp {
public:
    bool OnInit() override;

private:
    wxLocale m_locale;
};

// The whole start-up: checks the twelve files, sets up the locale and catalog, loads the store
// behind a progress dialog and shows the main frame. With a file missing it shows one message and
// has the main loop end as soon as it starts. Returns true in both cases.
bool StartApplication(wxApp& app, wxLocale& locale);

// The status line that start-up shows: the date text of the hotspot database.
wxString LastUpdatedLine();

// The files that must be present in the working directory, in the order they are checked.
extern const char* const RequiredFiles[12];
