// The data files' texts as the windows show them.
#pragma once

#include <cstddef>
#include <string_view>

#include <wx/string.h>

// The data files are single bytes: each byte is one Latin-1 character, taken unchanged. Written
// in place, without the conversion's buffer of its own: a data text may be many megabytes.
inline wxString FromData(std::string_view bytes) {
    wxString text(wxUniChar(' '), bytes.size());
    wxString::iterator out = text.begin();
    for (const char c : bytes) *out++ = wxUniChar(static_cast<unsigned>(static_cast<unsigned char>(c)));
    return text;
}

// The most characters of one line of a data text that the windows hand the toolkit, which lays
// out every character it is given: more than a grid cell, a list row or a status line shows of
// ordinary text across a wide screen. A longer line is shown and measured as its start.
inline constexpr size_t MostShownCharacters = 500;

// The start of a text that the windows only show, at most MostShownCharacters characters.
inline std::string_view ShownPart(std::string_view bytes) { return bytes.substr(0, MostShownCharacters); }
inline wxString ShownFromData(std::string_view bytes) { return FromData(ShownPart(bytes)); }
