// The shortening label and the map link.
#include "labels.h"

#include "browser_launch.h"

namespace {
// More characters than any screen holds in a line of the labels' smallest font.
constexpr size_t MostShown = 2000;

bool IsLineBreak(wxUniChar c) {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}
}  // namespace

TruncatedLabel::TruncatedLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxStaticText(parent, id, label, pos, size, style, "message") {}

TruncatedLabel::~TruncatedLabel() = default;

void TruncatedLabel::SetLabel(const wxString& label) {
    wxString shown = label.Left(MostShown);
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
    m_fullText = GetLabelText();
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

LinkLabel::LinkLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                     long style)
    : TruncatedLabel(parent, id, label, pos, size, style) {}

void LinkLabel::OnClick(wxMouseEvent&) { OpenInBrowser(m_fullText); }
