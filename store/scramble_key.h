// The key that hotspots.txt is scrambled with.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* DefaultScrambleKey = "Q7mVx2Lp9ZrT4kWc";
inline constexpr const char* ScrambleKeyVariable = "ARDENLO_SCRAMBLE_KEY";

bool IsValidScrambleKey(const std::string& key);

// The key in force: ARDENLO_SCRAMBLE_KEY when set and not empty, else the built-in default. An
// unusable value is reported on stderr and gives no key, so the database is not read.
std::optional<std::string> CurrentScrambleKey();
