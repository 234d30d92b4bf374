// The program's progress dialog: each state it is given is on the screen before the caller goes on.
#pragma once

#include <gtk/gtk.h>
#include <utility>

#include <wx/progdlg.h>

class wxGauge;
class wxStaticText;

// A wxProgressDialog that, when it is created and after every Update, waits until a frame that
// shows its whole message and its current value has reached the screen. On GTK the library's
// dialog only lets pending events run, and GTK lays out, paints and hands a window to the display
// on its own frame clock: a long load right after an update then showed an unpainted body, a
// message cut to its old width or a bar still near 0 for the whole load.
class ProgressDialog : public wxProgressDialog {
public:
    ProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style);
    ~ProgressDialog() override;

    using wxProgressDialog::Update;
    bool Update(int value, const wxString& newmsg = wxEmptyString, bool* skip = nullptr) override;

private:
    // A wait for the screen goes on while the display keeps taking frames, for at most the longer
    // limit; once the display has taken none for the shorter one (a compositor that shows nothing
    // of the dialog, say), or the longer one is over, the dialog is not waited for again. A busy
    // machine slows the frames down but does not stop them.
    static constexpr int QuietDisplayLimitMs = 500;
    static constexpr int ScreenWaitLimitMs = 5000;

    // The last paint of the message or of the bar: what it showed, whether the window could be seen
    // then, and the number of the frame clock's frame that hands it to the display.
    struct Paint {
        wxString message;  // of the message
        bool messageWhole = false;
        double fraction = -1;  // of the bar
        bool onScreen = false;
        gint64 frame = -1;
    };

    // Where the paint under way goes: in a frame of the dialog's frame clock, straight into the
    // window (PaintNow), or outside both, held for the next frame.
    enum class Painting { Outside, InFrame, Now };

    void ShowOnScreen();
    bool PaintNow();
    bool ShownAsItStands() const;
    bool Presented(gint64 frame) const;
    // The frame clock's last frame and the last frame that the display has shown or taken: either
    // moves on while the display is at work.
    std::pair<gint64, gint64> DisplayNews() const;
    void Stamp(GtkWidget* widget, Paint& paint) const;

    static void OnBeforePaint(GdkFrameClock* clock, ProgressDialog* dialog);
    static void OnAfterPaint(GdkFrameClock* clock, ProgressDialog* dialog);
    static gboolean OnMessageDraw(GtkWidget* label, cairo_t*, ProgressDialog* dialog);
    static gboolean OnBarDraw(GtkWidget* bar, cairo_t*, ProgressDialog* dialog);

    wxStaticText* m_message = nullptr;
    wxGauge* m_gauge = nullptr;
    GdkFrameClock* m_clock = nullptr;
    Painting m_painting = Painting::Outside;
    bool m_paintingOnScreen = false;  // the window could be seen when the paint under way began
    Paint m_messagePaint;
    Paint m_barPaint;
    bool m_waitForScreen = true;
    unsigned long m_handlers[4] = {0, 0, 0, 0};
};

// True when a GTK label's allocation holds its whole text and lies inside its toplevel window as
// the window system has sized it.
bool ShowsWhole(GtkWidget* label);
// True when what GTK draws into the widget's toplevel window can be seen: on X11, the window is
// viewable (the window manager has mapped it and every window around it); elsewhere, it is mapped.
bool OnScreen(GtkWidget* widget);
