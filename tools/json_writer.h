// A small streaming JSON writer whose texts are single-byte data-file texts read as Latin-1.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Appends one quoted JSON string to out: every byte is the Latin-1 character of its code,
// written as UTF-8; quotes, backslashes and control characters are escaped.
inline void AppendJsonString(std::string& out, std::string_view latin1) {
    out.push_back('"');
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else if (c < 0x80) {
                    out.push_back(static_cast<char>(c));
                } else {
                    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                }
        }
    }
    out.push_back('"');
}

// Writes nested objects and arrays into a string; it places the commas and colons itself.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : m_out(out) {}

    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }

    JsonWriter& Key(std::string_view name) {
        Separate();
        AppendJsonString(m_out, name);
        m_out.push_back(':');
        m_afterKey = true;
        return *this;
    }
    JsonWriter& String(std::string_view latin1) {
        Separate();
        AppendJsonString(m_out, latin1);
        return *this;
    }
    JsonWriter& Int(int64_t value) {
        Separate();
        m_out += std::to_string(value);
        return *this;
    }
    // Milliseconds and the like: three decimals are plenty. Written without the locale, whose
    // decimal comma JSON would not take; JSON has no NaN or infinity, so those are null.
    JsonWriter& Number(double value) {
        Separate();
        if (!std::isfinite(value)) {
            m_out += "null";
            return *this;
        }
        char text[400];  // the largest double has 309 digits before the point
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
        m_out.append(text, result.ptr);
        return *this;
    }
    JsonWriter& Bool(bool value) {
        Separate();
        m_out += value ? "true" : "false";
        return *this;
    }

private:
    JsonWriter& Open(char bracket) {
        Separate();
        m_out.push_back(bracket);
        m_hasItems.push_back(false);
        return *this;
    }
    JsonWriter& Close(char bracket) {
        m_out.push_back(bracket);
        m_hasItems.pop_back();
        return *this;
    }
    // A value right after its key needs no comma; any other item after the first does.
    void Separate() {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (!m_hasItems.empty()) {
            if (m_hasItems.back()) m_out.push_back(',');
            m_hasItems.back() = true;
        }
    }

    std::string& m_out;
    std::vector<bool> m_hasItems;  // one per open object or array
    bool m_afterKey = false;
};
