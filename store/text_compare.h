// The readings of data-file texts that searches compare by: whole numbers, decimals and
// case-insensitive text.
#pragma once

#include <cstdint>
#include <string_view>

// The text as a whole number: leading white space, an optional sign, then decimal digits up to
// the first other character; 0 when there are none. Saturates instead of overflowing.
inline int64_t ReadWholeNumber(const char* text);
// The longest leading decimal number (sign, digits with an optional "." fraction, exponent) after
// leading white space, with "." as separator whatever the locale; 0 when there is none.
double ReadDecimal(std::string_view text);

// Case-insensitive comparison of two texts: letters folded to lower case by the current locale,
// then compared by byte value; a proper prefix is the smaller.
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(const char* a, const char* b);
// True when text begins with prefix, both with their letters turned to upper case.
bool StartsWithNoCase(const char* text, const char* prefix);

// The byte tables of the current locale's tolower and toupper. Refresh them after changing
// LC_CTYPE; the searches refresh them when the locale changed since the last refresh.
struct CaseTables {
    unsigned char lower[256];
    unsigned char upper[256];
};
const CaseTables& CurrentCaseTables();
// Rebuilds the tables when LC_CTYPE changed; returns true when it did.
bool RefreshCaseTables();

// Inline: the sorts read a number from every record.
inline int64_t ReadWholeNumber(const char* text) {
    auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    auto digit = [](unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; };
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (blank(*p)) ++p;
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
