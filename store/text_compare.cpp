// Whole-number, decimal and case-insensitive readings of data-file texts.
#include "text_compare.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Scans the text itself to find where the number ends and whether it is short enough to be exact,
// then either divides or hands that span to strtod.
double ReadDecimal(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    auto at = [&](size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(text[k]) : 0; };
    while (i < n && IsBlank(text[i])) ++i;
    bool negative = false;
    // The sign is applied to the result at the end; start lies after it, so the span given to
    // strtod has no sign.
    if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
    const size_t start = i;
    uint64_t mantissa = 0;
    int significant = 0;
    int scale = 0;  // decimal places taken into the mantissa
    bool digits = false;
    for (; IsDigit(at(i)); ++i) {
        digits = true;
        if (significant < 19) {
            mantissa = mantissa * 10 + (at(i) - '0');
            // Leading zeros leave the mantissa at 0 and count for nothing: for 0.000001 the
            // mantissa ends as 1, with one significant digit and scale 6.
            if (mantissa != 0) ++significant;
        } else {
            significant = 99;  // too long for the exact path
        }
    }
    if (at(i) == '.') {
        for (++i; IsDigit(at(i)); ++i) {
            digits = true;
            if (significant < 19) {
                mantissa = mantissa * 10 + (at(i) - '0');
                if (mantissa != 0) ++significant;
                ++scale;
            } else {
                significant = 99;
            }
        }
    }
    // A sign or point with no digit, as in "-." or "abc", reads as 0.
    if (!digits) return 0.0;
    size_t end = i;
    bool exponent = false;
    if (at(i) == 'e' || at(i) == 'E') {
        size_t k = i + 1;
        if (at(k) == '+' || at(k) == '-') ++k;
        // An e without digits after it is not part of the number: "2e" and "2e+" read as 2.
        if (IsDigit(at(k))) {
            while (IsDigit(at(k))) ++k;
            end = k;
            exponent = true;
        }
    }

    // Short numbers without exponent are exact as an integer divided by a power of ten, both
    // representable, and a correctly rounded division gives the correctly rounded decimal.
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!exponent && significant <= 15 && mantissa < (uint64_t{1} << 53) && scale <= 22) {
        // For 3.14 the mantissa is 314 and the scale 2, so 314 / 100.
        const double value = static_cast<double>(mantissa) / Powers[scale];
        return negative ? -value : value;
    }

    // Otherwise the C library reads the same characters, with "." made the separator by hand.
    std::string number(text.substr(start, end - start));
    // strtod reads the current locale's decimal point, so the dot is replaced by it, for instance
    // by a comma.
    const char* point = std::localeconv()->decimal_point;
    if (point != nullptr && std::strcmp(point, ".") != 0) {
        const size_t dot = number.find('.');
        if (dot != std::string::npos) number.replace(dot, 1, point);
    }
    const double value = std::strtod(number.c_str(), nullptr);
    return negative ? -value : value;
}

int CompareNoCase(const char* a, const char* b) {
    const unsigned char* lower = Latin1Case.lower;
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const int cx = lower[*x];
        const int cy = lower[*y];
        // Stops at the first differing folded byte or at either NUL; a NUL folds to 0, so the
        // shorter of two texts equal up to it compares smaller.
        if (cx != cy || *x == 0 || *y == 0) return cx - cy;
    }
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const unsigned char* lower = Latin1Case.lower;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int cx = lower[static_cast<unsigned char>(a[i])];
        const int cy = lower[static_cast<unsigned char>(b[i])];
        if (cx != cy) return cx - cy;
    }
    // Equal over the shorter length: the shorter text is the smaller.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool StartsWithNoCase(const char* text, const char* prefix) {
    const unsigned char* upper = Latin1Case.upper;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const auto* p = reinterpret_cast<const unsigned char*>(prefix);
    for (; *p != 0; ++t, ++p) {
        // Text ending before the prefix does means no match; an empty prefix always matches.
        if (*t == 0 || upper[*t] != upper[*p]) return false;
    }
    return true;
}
