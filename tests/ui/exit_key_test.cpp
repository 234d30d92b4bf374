// Ctrl-X: the File menu's Exit everywhere, except in the postal-code field, where it cuts.
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "main_frame.h"
#include "search_panel.h"
#include "ui_fixture.h"
#include "window_ids.h"

namespace {

// No event loop runs in the tests: lets the toolkit deliver the simulated input.
void Pump() {
    for (int i = 0; i < 10; ++i) {
        while (gtk_events_pending()) gtk_main_iteration();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(10);
    }
}

class ExitKeyTest : public UiTest {
protected:
    void PressCtrlX(wxWindow* focus) {
        TheMainFrame->Raise();
        focus->SetFocus();
        Pump();
        wxUIActionSimulator input;
        input.Char('x', wxMOD_CONTROL);
        Pump();
        Flush();
    }
};

TEST_F(ExitKeyTest, CutsInThePostalCodeField) {
    ASSERT_TRUE(StartUp());
    Flush();
    wxTextCtrl* postal = Panel()->m_postalCodeText;
    postal->SetValue("02134");
    postal->SelectAll();
    PressCtrlX(postal);
    ASSERT_FALSE(wxTopLevelWindows.empty()) << "Ctrl-X in the field closed the program";
    EXPECT_EQ(postal->GetValue(), "");
}

TEST_F(ExitKeyTest, ClosesTheProgramElsewhere) {
    ASSERT_TRUE(StartUp());
    Flush();
    PressCtrlX(Panel()->FindWindow(FindButtonId));
    EXPECT_TRUE(wxTopLevelWindows.empty());
    TheMainFrame = nullptr;  // destroyed by the library
}

}  // namespace
