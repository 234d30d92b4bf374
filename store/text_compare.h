// The readings of data-file texts that searches compare by: whole numbers, decimals and
// case-insensitive text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// ASCII white space: what the readings skip and the searches and the table reader trim, never a
// Latin-1 byte above 127.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A text as a C string reads it: up to its first NUL.
inline std::string_view KeyText(std::string_view key) {
    if (key.empty()) return key;
    const void* nul = std::memchr(key.data(), '\0', key.size());
    return nul == nullptr ? key : key.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - key.data()));
}

// The text without the blanks at either end, as the table reader and the controls' texts trim.
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

// The text as a whole number: leading white space, an optional sign, then decimal digits up to
// the first other character; 0 when there are none. Saturates instead of overflowing.
inline int64_t ReadWholeNumber(const char* text);
// The longest leading decimal number (sign, digits with an optional "." fraction, exponent) after
// leading white space, with "." as separator whatever the locale; 0 when there is none.
double ReadDecimal(std::string_view text);

// Case folding of Latin-1 text as a Latin-1 locale folds it, whatever locale is in force: the
// data files are Latin-1, and a UTF-8 locale's C library would fold no byte above 127. Letters
// A to Z and the accented capitals 0xC0 to 0xDE (not the multiplication sign 0xD7) pair with
// the letters 0x20 above them; every other byte, ß and ÿ among them, stays as it is.
struct CaseTables {
    unsigned char lower[256];
    unsigned char upper[256];
};
inline constexpr CaseTables Latin1Case = [] {
    CaseTables tables{};
    for (int c = 0; c < 256; ++c) {
        const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        const bool small = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        tables.lower[c] = static_cast<unsigned char>(capital ? c + 0x20 : c);
        tables.upper[c] = static_cast<unsigned char>(small ? c - 0x20 : c);
    }
    return tables;
}();

// Case-insensitive comparison of two texts: letters folded to lower case, then compared by byte
// value; a proper prefix is the smaller.
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(const char* a, const char* b);
// True when text begins with prefix, both with their letters turned to upper case.
bool StartsWithNoCase(const char* text, const char* prefix);

// Inline: the sorts read a number from every record.
inline int64_t ReadWholeNumber(const char* text) {
    auto digit = [](unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; };
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (IsBlank(static_cast<char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Eighteen digits never overflow; only longer numbers need the careful path.
    uint64_t value = 0;
    int count = 0;
    for (; count < 18 && digit(*p); ++p, ++count) value = value * 10 + (*p - '0');
    if (digit(*p)) {
        const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        for (; digit(*p); ++p) {
            const unsigned d = *p - '0';
            if (value > (limit - d) / 10) {
                value = limit;
                break;
            }
            value = value * 10 + d;
        }
    }
    return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}
