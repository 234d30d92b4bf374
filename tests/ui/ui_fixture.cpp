// The window-test fixture: a working directory with small data files and the real start-up.
#include "ui_fixture.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "image_panels.h"
#include "main_app.h"
#include "main_frame.h"
#include "search_panel.h"
#include "tables.h"

// The first line carries the announced count and the date text that the main frame's status line
// shows. L1 appears on two lines, once with provider 7 and once with provider 8, so the six
// records name five locations.
const char* const DefaultHotspots =
    "950|December 2026|\r\n"
    "L1|Cafe One|3|1|1 Main St||301|40|1|02131|map/1|7|$5/day|one|1|2|\r\n"
    "L1|Cafe One|3|1|1 Main St||301|40|1|02131|map/1|8||one-free|2|1|\r\n"
    "L2|Hotel Two|4|0|2 Main St||302|41|1|10001|map/2|7|$9/day|two|1|2|\r\n"
    "L3|Cafe Three|3|1|3 King St||303|50|2|M5V|map/3|8||three|2|1|\r\n"
    "L4|Diner Four|3|1|4 Bank St||304|50|2|K1P|map/4|8||four|2|1|\r\n"
    "L5|Library Five|4|1|5 Elm St||301|40|1|02135|map/5|7||five|2|1|\r\n";

namespace {

// Returning anything other than wxID_NONE from Enter makes ShowModal return that value without the
// dialog appearing. Each modal dialog is therefore recorded and answered with OK, and no test
// waits on the screen.
class AnswerDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        ShownDialog shown;
        shown.className = dialog->GetClassInfo()->GetClassName();
        shown.parent = dialog->GetParent();
        // Only message dialogs carry the caption, text and button/icon style as separate values;
        // any other dialog records just its title.
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            shown.caption = message->GetCaption();
            shown.message = message->GetMessage();
            shown.style = message->GetMessageDialogStyle();
        } else {
            shown.caption = dialog->GetTitle();
        }
        ShownDialogs().push_back(shown);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

class RecordLog : public wxLog {
protected:
    // The level is dropped: every message, whatever its severity, lands in the same list.
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { LoggedMessages().push_back(msg); }
};

}  // namespace

// Function-local statics exist as soon as the hooks first call these, before or between tests;
// UiTest::SetUp clears them so each test sees only its own records.
std::vector<ShownDialog>& ShownDialogs() {
    static std::vector<ShownDialog> dialogs;
    return dialogs;
}

std::vector<wxString>& LoggedMessages() {
    static std::vector<wxString> messages;
    return messages;
}

void InstallTestHooks() {
    // The hook is static so it stays registered for the whole run; main calls this once, after the
    // GUI library starts.
    static AnswerDialogs hook;
    hook.Register();
    // SetActiveTarget hands back the previous target, which is deleted here so that only the
    // recorder remains.
    delete wxLog::SetActiveTarget(new RecordLog);
}

// Recorders and globals are reset before the files are written, so nothing left by an earlier test
// counts.
void UiTest::SetUp() {
    DataDirTest::SetUp();
    ShownDialogs().clear();
    LoggedMessages().clear();
    TheMainFrame = nullptr;
    HeaderBitmap = nullptr;
    BrandBitmap = nullptr;

    // Each table opens with a line giving its entry count and a label, followed by that many
    // entries.
    WriteFile("providers.txt", "2|providers|\r\n7|FastNet|\r\n8|AirZone|\r\n");
    WriteFile("location_types.txt", "2|types|\r\n3|Cafe|\r\n4|Hotel|\r\n");
    WriteFile("countries.txt", "3|countries|\r\n1|United States (US)|\r\n2|Canada (CA)|\r\n3|Mexico (MX)|\r\n");
    WriteFile("states.txt", "3|states|\r\n40|1|Massachusetts|\r\n41|1|New York|\r\n50|2|Ontario|\r\n");
    WriteFile("cities.txt",
              "4|cities|\r\n301|40|1|Boston|\r\n302|41|1|New York|\r\n303|50|2|Toronto|\r\n304|50|2|Ottawa|\r\n");
    // The distance tables announce zero entries; start-up only needs the files to be present.
    WriteFile("distancestatectr.txt", "0|state centres|\r\n");
    WriteFile("distancecityctr.txt", "0|city centres|\r\n");
    WriteFile("distancezipctr.txt", "0|postal centres|\r\n");
    WriteHotspots(DefaultHotspots);
    CopyIn(ARDENLO_DATA_DIR "/images/header.xpm", "header.xpm");
    CopyIn(ARDENLO_DATA_DIR "/images/empower.xpm", "empower.xpm");
    CopyIn(ARDENLO_CATALOG, "Corvana.mo");
}

void UiTest::TearDown() {
    // A frame left open by a test is deleted, and Flush then runs the deferred deletions before
    // the locale is dropped.
    if (TheMainFrame != nullptr) delete TheMainFrame;
    TheMainFrame = nullptr;
    Flush();
    m_locale.reset();
    DataDirTest::TearDown();
}

void UiTest::CopyIn(const std::filesystem::path& from, const std::string& name) {
    std::filesystem::copy_file(from, m_dir / name, std::filesystem::copy_options::overwrite_existing);
}

// remove_all also clears a directory created under a data file's name.
void UiTest::Remove(const std::string& name) { std::filesystem::remove_all(m_dir / name); }

bool UiTest::StartUp() {
    // A fresh wxLocale for each start-up; TearDown releases it.
    m_locale = std::make_unique<wxLocale>();
    return StartApplication(*wxTheApp, *m_locale);
}

void UiTest::Flush() {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

Corvana* UiTest::Panel() const { return TheMainFrame != nullptr ? TheMainFrame->GetMainPanel() : nullptr; }
