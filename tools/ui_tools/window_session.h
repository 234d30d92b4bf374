// The library started around the real main window, for the developer tools that drive it.
#pragma once

#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "tables.h"

// Answers every modal dialog with OK and names it on stderr, so that none can block a tool.
class AnswerDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        std::fprintf(stderr, "dialog answered: %s\n", static_cast<const char*>(dialog->GetTitle().utf8_str()));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// A plain application object, the image handlers and an active event loop: what the program's own
// start-up has set up by the time it creates the main window.
class WindowSession {
public:
    explicit WindowSession(char** argv) {
        wxApp::SetInstance(new wxApp());
        int argc = 1;
        m_started = wxEntryStart(argc, argv);
        if (!m_started) return;
        wxTheApp->CallOnInit();
        wxInitAllImageHandlers();
        wxLog::EnableLogging(false);
        m_loop = std::make_unique<wxGUIEventLoop>();
        m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
        m_dialogs.Register();
    }

    ~WindowSession() {
        if (!m_started) return;
        m_dialogs.Unregister();
        m_activator.reset();
        m_loop.reset();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

    bool Started() const { return m_started; }

private:
    bool m_started = false;
    std::unique_ptr<wxGUIEventLoop> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_activator;
    AnswerDialogs m_dialogs;
};
