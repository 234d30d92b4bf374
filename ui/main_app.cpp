// Start-up of the program: the file checks, the locale and catalog, the loading and the main window.
#include "main_app.h"

#include <array>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "data_text.h"
#include "main_frame.h"
#include "progress_dialog.h"
#include "store_load.h"
#include "tables.h"

const char* const RequiredFiles[12] = {
    "cities.txt",         "states.txt",    "countries.txt",        "location_types.txt",
    "hotspots.txt",       "providers.txt", "distancestatectr.txt", "distancecityctr.txt",
    "distancezipctr.txt", "header.xpm",    "empower.xpm",          "Corvana.mo",
};

namespace {

// Finds the program's catalog as the file "<domain>.mo" in the working directory, which is where
// start-up checked for it; every other domain is looked up as usual.
class WorkingDirCatalogLoader : public wxFileTranslationsLoader {
public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override {
        const wxString file = domain + ".mo";
        if (domain == "Corvana" && wxFileName::FileExists(file)) return wxMsgCatalog::CreateFromFile(file, domain);
        return wxFileTranslationsLoader::LoadCatalog(domain, lang);
    }
};

// What the progress dialog shows after each load of StartUpLoads: how far it moves and the message
// then (before translation); no message: the dialog is not updated. The progress reaches 7 of the
// dialog's 10 before the hotspot database, the longest load, and never its end, so the dialog never
// hides itself.
struct LoadProgress {
    int step;
    const char* message;
};
constexpr std::array<LoadProgress, StartUpLoads.size()> StartUpProgress = {{
    {3, wxTRANSLATE("Initializing app...")},
    {1, wxTRANSLATE("Initializing app...")},
    {1, wxTRANSLATE("Initializing app...")},
    {1, wxTRANSLATE("Initializing app...")},
    {1, wxTRANSLATE("Loading hotspot data...")},
    {0, nullptr},
}};

bool AllFilesPresent() {
    for (const char* name : RequiredFiles) {
        // wxFile::Exists is false for a directory, as a missing file must be.
        if (!wxFileName::FileExists(name)) return false;
    }
    return true;
}

}  // namespace

bool StartApplication(wxApp& app, wxLocale& locale) {
    if (!AllFilesPresent()) {
        wxMessageDialog message(nullptr,
                                wxGetTranslation("Data is not loaded.  Please restart the application and proceed "
                                                 "through the data update process."),
                                wxGetTranslation("User Action Required"), wxOK | wxICON_NONE, wxPoint(200, 200));
        // This library would add an information icon to a plain OK box; the message has none.
        message.ShowModal();
        // The loop is not running yet, so ending it must wait until it starts.
        app.CallAfter([&app] { app.ExitMainLoop(); });
        return true;
    }

    {
        // A language without an installed system locale is no reason for a dialog: the texts
        // then show as written.
        wxLogNull quiet;
        locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
        if (wxTranslations* translations = wxTranslations::Get()) translations->SetLoader(new WorkingDirCatalogLoader);
        locale.AddCatalog("Corvana");
    }

    // The pictures are decoded by content, so the XPM reader must be known before the panels load.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM)) wxImage::AddHandler(new wxXPMHandler);

    int progress = 0;
    auto* dialog =
        new ProgressDialog(_("Ardenlo"), _("Initializing app..."), 10, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    for (size_t i = 0; i < StartUpLoads.size(); ++i) {
        StartUpLoads[i].load();
        const LoadProgress& shown = StartUpProgress[i];
        if (shown.message == nullptr) continue;
        progress += shown.step;
        dialog->Update(progress, wxGetTranslation(shown.message));
    }
    // Deleted at the first idle time, once the main window is up.
    dialog->Destroy();

    TheMainFrame = new MainFrame;
    TheMainFrame->SetStatusText(LastUpdatedLine(), 0);
    TheMainFrame->Show(true);
    return true;
}

wxString LastUpdatedLine() {
    // Never translated: the date text is the data's own, shown as far as a status line shows it.
    return wxString::Format("Locations/Hotspots last updated %s", ShownFromData(DataDateText));
}

bool MainApp::OnInit() { return StartApplication(*this, m_locale); }
