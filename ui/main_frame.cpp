// The main window: title, icon, File menu, status line and the search panel as its only client.
#include "main_frame.h"

#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "cobrand.xpm"
#include "search_panel.h"
#include "window_ids.h"

MainFrame* TheMainFrame = nullptr;

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(ExitItemId, MainFrame::OnQuit)
wxEND_EVENT_TABLE()

MainFrame::MainFrame()
    // GTK tells the window manager which functions the window has, and without the close box's own
    // flag the title bar has none.
    : wxFrame(nullptr, wxID_ANY, _("Ardenlo"), wxDefaultPosition, wxSize(550, 450),
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX, "frame") {
    // The "cobrand" icon, compiled in.
    SetIcon(wxICON(cobrand));

    auto* fileMenu = new wxMenu(0L);
    fileMenu->Append(ExitItemId, _("E&xit\tCtrl-X"), _("Quit Ardenlo"), wxITEM_NORMAL);
    auto* menuBar = new wxMenuBar(wxMB_DOCKABLE);
    menuBar->Append(fileMenu, _("&File"));
    SetMenuBar(menuBar);

    m_mainPanel = new Corvana(this, wxID_ANY, _("Ardenlo"), wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU);
    SetSize(550, 450);
    CreateStatusBar(1, wxSTB_SIZEGRIP, 0, "status_line");
    m_mainPanel->m_notebook->SetSelection(0);
    m_mainPanel->GetSizer()->Fit(this);
}

void MainFrame::OnQuit(wxCommandEvent&) { Close(true); }
