// The scramble key setting.
#include "scramble_key.h"

#include <cstdio>
#include <cstdlib>

bool IsValidScrambleKey(const std::string& key) {
    if (key.size() != 16) return false;
    for (const char c : key) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) return false;
    }
    return true;
}

std::optional<std::string> CurrentScrambleKey() {
    const char* value = std::getenv(ScrambleKeyVariable);
    // Set but empty means the default, as for the program's other settings.
    if (value == nullptr || *value == '\0') return std::string(DefaultScrambleKey);
    if (!IsValidScrambleKey(value)) {
        std::fprintf(stderr, "Error:  %s must be 16 ASCII letters and digits; hotspots.txt not read.\n",
                     ScrambleKeyVariable);
        return std::nullopt;
    }
    return std::string(value);
}
