// The program with a scripted user: the same start-up, main loop and handlers as the program, and
// once the main window has painted and its idle-time preparation is done, three clicks of "Find
// Locations" (without criteria, around a postal code, around a city) and File, Exit. Each search's
// count line and every message shown go to standard output, one a line, so that a test can compare
// runs.
#include <cstdio>
#include <string_view>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "data_text.h"
#include "filter_choice.h"
#include "main_app.h"
#include "main_frame.h"
#include "results_page.h"
#include "search_panel.h"
#include "search_preparation.h"
#include "tables.h"
#include "window_ids.h"

namespace {

void Say(const char* what, const wxString& text) {
    std::printf("%s:%s\n", what, static_cast<const char*>(text.utf8_str()));
    std::fflush(stdout);
}

// Answers every modal dialog with OK, as a user reading it would, and writes its message.
class AnswerDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        Say("message", message != nullptr ? message->GetMessage() : dialog->GetTitle());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

void Choose(Corvana& panel, wxWindowID id, unsigned int item) {
    auto* choice = wxDynamicCast(panel.FindWindow(id), wxChoice);
    if (choice == nullptr || item >= choice->GetCount()) return;
    choice->SetSelection(static_cast<int>(item));
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
}

void Find(Corvana& panel, const char* what) {
    wxCommandEvent click(wxEVT_BUTTON, FindButtonId);
    click.SetEventObject(panel.FindWindow(FindButtonId));
    panel.FindWindow(FindButtonId)->GetEventHandler()->ProcessEvent(click);
    Say(what, panel.m_countBar->m_message->GetLabel());
}

// The postal code of the first location in the country that the search page starts with.
wxString FirstPostalCode() {
    for (const LocationRecord& record : AllLocations.records) {
        if (std::string_view(record.countryId) == "1" && *record.postalCode != '\0') return FromData(record.postalCode);
    }
    return "";
}

// Notes the main frame's first paint.
class PaintWatch : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT && TheMainFrame != nullptr) {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (window != nullptr && wxGetTopLevelParent(window) == TheMainFrame) painted = true;
        }
        return Event_Skip;
    }
    bool painted = false;
};

class ScriptedApp : public wxApp {
public:
    bool OnInit() override {
        m_dialogs.Register();
        wxEvtHandler::AddFilter(&m_paints);
        const bool started = StartApplication(*this, m_locale);
        if (TheMainFrame != nullptr) {
            m_wait.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWait(); });
            m_wait.Start(WaitStepMs);
        }
        return started;
    }
    int OnExit() override {
        wxEvtHandler::RemoveFilter(&m_paints);
        m_dialogs.Unregister();
        return wxApp::OnExit();
    }

private:
    static constexpr int WaitStepMs = 20;
    // The preparation may stay undone when memory is short; the user clicks all the same.
    static constexpr int MostWaitSteps = 500;

    void OnWait() {
        Corvana& panel = *TheMainFrame->GetMainPanel();
        if (!m_paints.painted && ++m_waited < MostWaitSteps) return;
        if (!PrepareSearchStep(panel, 0) && ++m_waited < MostWaitSteps) return;
        m_wait.Stop();
        RunScript(panel);
    }

    static void RunScript(Corvana& panel) {
        Say("locations", wxString::Format("%zu", AllLocations.records.size()));
        Find(panel, "filter");

        panel.m_postalCodeText->ChangeValue(FirstPostalCode());
        panel.m_radiusChoice->SetStringSelection("5");
        Find(panel, "postal radius");

        panel.m_postalCodeText->ChangeValue("");
        Choose(panel, StateChoiceId, 1);
        Choose(panel, CityChoiceId, 1);
        Find(panel, "city radius");

        wxCommandEvent exit(wxEVT_MENU, ExitItemId);
        TheMainFrame->GetEventHandler()->ProcessEvent(exit);
    }

    wxLocale m_locale;
    AnswerDialogs m_dialogs;
    PaintWatch m_paints;
    wxTimer m_wait;
    int m_waited = 0;
};

}  // namespace

wxIMPLEMENT_APP(ScriptedApp);
