// Shared pieces of the tool tests: a strict JSON check and a locale that writes decimal commas.
#pragma once

#include <string>
#include <string_view>

// True when text is exactly one JSON value (RFC 8259), white space around it allowed.
bool IsValidJson(std::string_view text);

// A directory holding the locale "de_DE.UTF-8" (decimal comma), compiled once per process with
// localedef from the system's locale sources; point LOCPATH at it. Empty when it cannot be made.
const std::string& DecimalCommaLocaleDir();
