// The detail labels of the results page: a label that shows a shortened form of its text, and the map link.
#pragma once

#include <cstddef>

#include <wx/stattext.h>

// A text longer than ShortFormCut characters shows cut at or before that many and followed by
// "...": a short form holds at most LongestShortForm characters.
inline constexpr size_t ShortFormCut = 30;
inline constexpr size_t LongestShortForm = ShortFormCut + 3;

// The short form of a text.
wxString ShortFormOf(const wxString& text);

// A static text that can show a short form of its text (at most 30 characters plus "...") and
// keeps the text it held before.
class TruncatedLabel : public wxStaticText {
public:
    TruncatedLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
                   long style);
    ~TruncatedLabel() override;

    // Keeps label as the label's text (GetLabel returns it whole) and shows it on one line, line
    // breaks as blanks, as far as a label can show it (MostShownCharacters): a data text may be
    // megabytes of lines.
    void SetLabel(const wxString& label) override;

    // Keeps the label's current text as the full text and shows its short form on target.
    void ApplyShortText(wxWindow* target);
    // Computes the short form of text into m_shortText.
    void ShortenLine(const wxString& text);

    wxString m_shortText;
    wxString m_fullText;  // for a LinkLabel: the address that a click opens
};

// A TruncatedLabel that opens m_fullText in the web browser on a left or right mouse-down.
class LinkLabel : public TruncatedLabel {
public:
    LinkLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
              long style);

    void OnClick(wxMouseEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
