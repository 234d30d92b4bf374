// The shortening label and the map link.
#include "labels.h"

#include <gtk/gtk.h>

#include "browser_launch.h"
#include "data_text.h"

namespace {

bool IsLineBreak(wxUniChar c) {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}
}  // namespace

TruncatedLabel::TruncatedLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxStaticText(parent, id, label, pos, size, style, "message") {}

TruncatedLabel::~TruncatedLabel() = default;

void TruncatedLabel::SetLabel(const wxString& label) {
    wxString shown = label.Left(MostShownCharacters);
    // A cut between the two characters of an escaped "&&" would leave a mnemonic marker.
    if (shown.length() < label.length() && shown.EndsWith("&")) {
        size_t ampersands = 0;
        while (ampersands < shown.length() && shown[shown.length() - 1 - ampersands] == '&') ++ampersands;
        if (ampersands % 2 == 1) shown.RemoveLast();
    }
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (IsLineBreak(*it)) *it = ' ';
    }
    wxStaticText::SetLabel(shown);
    m_labelOrig = label;
}

void TruncatedLabel::ApplyShortText(wxWindow* target) {
    // Label texts come from the data files: an "&" in a name is a character, not a mnemonic.
    // Most hold none, and are kept without a pass that copies them character by character. A
    // label that is its own target hands its text over, as the short form replaces it below.
    wxString text;
    if (target == this) {
        text.swap(m_labelOrig);
    } else {
        text = GetLabel();
    }
    if (text.find('&') != wxString::npos) text = RemoveMnemonics(text);
    m_fullText.swap(text);
    ShortenLine(m_fullText);
    if (auto* control = dynamic_cast<wxControl*>(target)) {
        control->SetLabelText(m_shortText);
    } else {
        target->SetLabel(m_shortText);
    }
}

wxString ShortFormOf(const wxString& text) {
    if (text.length() <= ShortFormCut) return text;
    const wxString head = text.Left(ShortFormCut);
    // Only the space character counts as a place to cut; tabs and the like do not.
    const size_t blank = head.find_last_of(' ');
    return (blank == wxString::npos ? head : head.Left(blank)) + "...";
}

void TruncatedLabel::ShortenLine(const wxString& text) { m_shortText = ShortFormOf(text); }

wxBEGIN_EVENT_TABLE(LinkLabel, TruncatedLabel)
    EVT_RIGHT_DOWN(LinkLabel::OnClick)
    EVT_LEFT_DOWN(LinkLabel::OnClick)
wxEND_EVENT_TABLE()

#ifdef __WXGTK__
namespace {
// A GTK label draws on its parent's window: a cursor set on the label would show over the whole
// parent. The link gets a window of its own over its text instead, which takes no events (they go
// on to the parent's window, as before) and shows the hand.
const char* const HandWindowKey = "ardenlo-hand-window";

GdkWindow* HandWindow(GtkWidget* label) {
    return static_cast<GdkWindow*>(g_object_get_data(G_OBJECT(label), HandWindowKey));
}

void PlaceHandWindow(GtkWidget* label) {
    if (GdkWindow* window = HandWindow(label)) {
        GtkAllocation allocation;
        gtk_widget_get_allocation(label, &allocation);
        gdk_window_move_resize(window, allocation.x, allocation.y, allocation.width, allocation.height);
    }
}

void AddHandWindow(GtkWidget* label) {
    GdkWindowAttr attributes = {};
    GtkAllocation allocation;
    gtk_widget_get_allocation(label, &allocation);
    attributes.x = allocation.x;
    attributes.y = allocation.y;
    attributes.width = allocation.width;
    attributes.height = allocation.height;
    attributes.wclass = GDK_INPUT_ONLY;
    attributes.window_type = GDK_WINDOW_CHILD;
    attributes.event_mask = 0;
    attributes.cursor = gdk_cursor_new_for_display(gtk_widget_get_display(label), GDK_HAND2);
    GdkWindow* window = gdk_window_new(gtk_widget_get_window(label), &attributes, GDK_WA_X | GDK_WA_Y | GDK_WA_CURSOR);
    g_object_unref(attributes.cursor);
    g_object_set_data(G_OBJECT(label), HandWindowKey, window);
    if (gtk_widget_get_mapped(label)) gdk_window_show(window);
}

void RemoveHandWindow(GtkWidget* label) {
    if (GdkWindow* window = HandWindow(label)) {
        g_object_set_data(G_OBJECT(label), HandWindowKey, nullptr);
        gdk_window_destroy(window);
    }
}

void ShowHandWindow(GtkWidget* label, bool show) {
    if (GdkWindow* window = HandWindow(label)) {
        if (show) {
            PlaceHandWindow(label);
            gdk_window_show(window);
        } else {
            gdk_window_hide(window);
        }
    }
}

void GiveHandCursor(GtkWidget* label) {
    g_signal_connect_after(label, "realize", G_CALLBACK(AddHandWindow), nullptr);
    g_signal_connect(label, "unrealize", G_CALLBACK(RemoveHandWindow), nullptr);
    g_signal_connect_after(label, "size-allocate", G_CALLBACK(+[](GtkWidget* l, GdkRectangle*) { PlaceHandWindow(l); }),
                           nullptr);
    g_signal_connect_after(label, "map", G_CALLBACK(+[](GtkWidget* l) { ShowHandWindow(l, true); }), nullptr);
    g_signal_connect(label, "unmap", G_CALLBACK(+[](GtkWidget* l) { ShowHandWindow(l, false); }), nullptr);
    if (gtk_widget_get_realized(label)) AddHandWindow(label);
}
}  // namespace
#endif

LinkLabel::LinkLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                     long style)
    : TruncatedLabel(parent, id, label, pos, size, style) {
    GiveHandCursor(GetHandle());
}

void LinkLabel::OnClick(wxMouseEvent&) { OpenInBrowser(m_fullText); }
