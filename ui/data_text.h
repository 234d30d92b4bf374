// The data files' texts as the windows show them.
#pragma once

#include <string_view>

#include <wx/string.h>

// The data files are single bytes: each byte is one Latin-1 character, taken unchanged.
inline wxString FromData(std::string_view bytes) { return wxString(bytes.data(), wxConvISO8859_1, bytes.size()); }
