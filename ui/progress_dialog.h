// The program's progress dialog: each state it is given is on the screen before the caller goes on.
#pragma once

#include <wx/progdlg.h>

class wxGauge;
class wxStaticText;

// A wxProgressDialog that, when it is created and after every Update, waits until the toolkit has
// laid it out for its whole message and painted it with its current message and value. On GTK the
// library's dialog only lets pending events run, and GTK lays out and paints a window on its own
// frame clock: a long load right after an update then showed a black box, a message cut to its
// old width or a bar still near 0 for the whole load. On other ports the library's Update stands.
class ProgressDialog : public wxProgressDialog {
public:
    ProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style);
    ~ProgressDialog() override;

    using wxProgressDialog::Update;
    bool Update(int value, const wxString& newmsg = wxEmptyString, bool* skip = nullptr) override;

#ifdef __WXGTK__
private:
    // How long one wait for the screen may take at most; a dialog that was not painted in that time
    // (its window not mapped, say) is not waited for again.
    static constexpr int PaintWaitLimitMs = 500;

    void PaintNow();
    void ShowOnScreen();
    bool PaintedAsItStands() const;

    wxStaticText* m_message = nullptr;
    wxGauge* m_gauge = nullptr;
    // What the last paint of the message and of the bar showed.
    struct Painted {
        wxString message;
        bool messageWhole = false;
        double fraction = -1;
    } m_painted;
    bool m_waitForScreen = true;
    unsigned long m_drawHandlers[2] = {0, 0};
#endif
};

#ifdef __WXGTK__
// True when a GTK label's allocation holds its whole text and lies inside its window.
bool ShowsWhole(GtkWidget* label);
#endif
