// A recursive-descent JSON validator and the decimal-comma locale of the tool tests.
#include "tool_test_support.h"

#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace {

// All the parsers share one cursor, m_pos, over the text. Each parser starts at the cursor, moves
// past what it accepts, and returns false at the first byte that breaks the grammar.
class JsonChecker {
public:
    explicit JsonChecker(std::string_view text) : m_text(text) {}

    // White space may surround the value, but anything left after it, as in "[1]]", makes the
    // document invalid.
    bool Document() {
        SkipSpace();
        if (!Value(0)) return false;
        SkipSpace();
        return m_pos == m_text.size();
    }

private:
    // Nesting deeper than 64 levels is rejected, which bounds the recursion. The first byte picks
    // the parser, and anything unrecognised falls to Number, which then rejects it.
    bool Value(int depth) {
        if (depth > 64 || m_pos >= m_text.size()) return false;
        switch (m_text[m_pos]) {
            case '{': return Composite('}', depth, true);
            case '[': return Composite(']', depth, false);
            case '"': return String();
            case 't': return Literal("true");
            case 'f': return Literal("false");
            case 'n': return Literal("null");
            default: return Number();
        }
    }

    // Objects and arrays share this parser; for an object, a string key and a colon come before
    // each value. An empty container closes at once. After a comma another member is required, so
    // in "[1,]" the ']' reaches Number and fails.
    bool Composite(char close, int depth, bool object) {
        ++m_pos;
        SkipSpace();
        if (Peek() == close) {
            ++m_pos;
            return true;
        }
        for (;;) {
            if (object) {
                if (!String()) return false;
                SkipSpace();
                if (Peek() != ':') return false;
                ++m_pos;
                SkipSpace();
            }
            if (!Value(depth + 1)) return false;
            SkipSpace();
            if (Peek() == close) {
                ++m_pos;
                return true;
            }
            if (Peek() != ',') return false;
            ++m_pos;
            SkipSpace();
        }
    }

    // Raw bytes below 0x20 are rejected, while bytes from 0x80 up pass unchecked. An escape must
    // be one of the eight short forms, or u with four hex digits. Reaching the end without a
    // closing quote fails.
    bool String() {
        if (Peek() != '"') return false;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const auto c = static_cast<unsigned char>(m_text[m_pos++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c == '\\') {
                const char e = Peek();
                ++m_pos;
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i, ++m_pos) {
                        if (!std::isxdigit(static_cast<unsigned char>(Peek()))) return false;
                    }
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos || e == '\0') {
                    return false;
                }
            }
        }
        return false;
    }

    // After a lone 0 no digit is consumed. In "01" Number returns true after the 0, and the caller
    // then fails on the stray 1. A fraction or exponent needs at least one digit, which rejects
    // "1.", while ".5" fails because no integer part is present.
    bool Number() {
        if (Peek() == '-') ++m_pos;
        if (Peek() == '0') {
            ++m_pos;
        } else if (!Digits()) {
            return false;
        }
        if (Peek() == '.') {
            ++m_pos;
            if (!Digits()) return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_pos;
            if (Peek() == '+' || Peek() == '-') ++m_pos;
            if (!Digits()) return false;
        }
        return true;
    }

    bool Digits() {
        const size_t start = m_pos;
        while (Peek() >= '0' && Peek() <= '9') ++m_pos;
        return m_pos > start;
    }

    // The whole word must match, so "nul" fails. substr clamps at the end of the text, so a short
    // text is never read past.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }

    // '\0' serves as the end sentinel. Since no parser accepts a '\0' byte, the end of the text
    // and an embedded NUL both fail alike.
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    void SkipSpace() {
        // Only the four white-space characters JSON allows are skipped.
        while (m_pos < m_text.size() && std::string_view(" \t\r\n").find(m_text[m_pos]) != std::string_view::npos) {
            ++m_pos;
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

}  // namespace

// Each call builds a fresh checker, so no cursor state carries over between calls.
bool IsValidJson(std::string_view text) { return JsonChecker(text).Document(); }

const std::string& DecimalCommaLocaleDir() {
    // The lambda runs once per process, and its result is cached even when empty, so a failed
    // build is not retried.
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ardenlo-locale-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return std::string();
        // atexit takes a plain function pointer, so its lambda cannot capture. A second static
        // keeps the path for it, and the whole tree is removed at process exit.
        static const std::string made = pattern;
        std::atexit([] { std::filesystem::remove_all(made); });
        // The path is wrapped in single quotes for the shell, and all output is discarded.
        const std::string command = "localedef -i de_DE -f UTF-8 '" + pattern + "/de_DE.UTF-8' >/dev/null 2>&1";
        // localedef warns about some locale sources yet writes the locale; what counts is the result.
        (void)std::system(command.c_str());
        // The exit status is ignored; success is judged by whether the compiled LC_NUMERIC file
        // exists.
        return std::filesystem::exists(pattern + "/de_DE.UTF-8/LC_NUMERIC") ? pattern : std::string();
    }();
    return dir;
}
