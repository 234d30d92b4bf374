// The main window: title, icon, File menu, status line and the search panel.
#pragma once

#include <wx/frame.h>

class Corvana;

class MainFrame : public wxFrame {
public:
    MainFrame();

    Corvana* GetMainPanel() const { return m_mainPanel; }
    void OnQuit(wxCommandEvent& event);

private:
    Corvana* m_mainPanel = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The main frame; null until start-up has created it, never reset.
extern MainFrame* TheMainFrame;
