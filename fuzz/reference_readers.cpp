// Rule-by-rule readers of hotspots.txt, the lookup tables and the centroid tables.
#include "reference_readers.h"

#include <algorithm>
#include <climits>

namespace {

// A stored text is a C string: whatever stands behind a NUL is not part of it.
std::string UpToNul(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Digits after optional white space and sign, clamped to 32 bits as a 32-bit long would hold them.
int32_t LeadingNumber(std::string_view text, bool skipSpace) {
    size_t i = 0;
    if (skipSpace) {
        while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 1LL << 40) magnitude = 1LL << 40;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The text stream's word reading: separators and line ends divide words, each word is trimmed.
class Words {
public:
    Words(std::string_view bytes, char separator) : m_bytes(bytes), m_separator(separator) {}

    std::string Next() {
        auto divides = [&](char c) { return c == m_separator || c == '\r' || c == '\n'; };
        while (m_pos < m_bytes.size() && divides(m_bytes[m_pos])) ++m_pos;
        if (m_pos == m_bytes.size()) {
            m_ended = true;
            return {};
        }
        const size_t start = m_pos;
        while (m_pos < m_bytes.size() && !divides(m_bytes[m_pos])) ++m_pos;
        std::string_view word = m_bytes.substr(start, m_pos - start);
        if (m_pos == m_bytes.size()) {
            m_ended = true;
        } else if (m_bytes[m_pos++] == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
            // A CR takes one LF behind it along. A CR as the last byte ends its line like any
            // line break: the end is met by the next read.
            ++m_pos;
        }
        while (!word.empty() && IsAsciiSpace(word.back())) word.remove_suffix(1);
        while (!word.empty() && IsAsciiSpace(word.front())) word.remove_prefix(1);
        return UpToNul(word);
    }

    bool Ended() const { return m_ended; }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
    char m_separator;
    bool m_ended = false;
};

}  // namespace

ExpectedHotspots ReadHotspotsByRule(std::string_view plain) {
    ExpectedHotspots out;
    enum { Count, Date, Records } phase = Count;
    int field = 0;
    std::string lastNewId;
    bool newLocation = false;
    std::string tail[16];

    size_t pos = 0;
    while (pos < plain.size() && plain[pos] != '\0') {
        const size_t bar = plain.find('|', pos);
        if (bar == std::string_view::npos) break;
        const std::string text = UpToNul(plain.substr(pos, bar - pos));
        pos = bar + 1;
        if (pos < plain.size() && plain[pos] == '\r') ++pos;
        if (pos < plain.size() && plain[pos] == '\n') ++pos;

        if (phase == Count) {
            out.hotspotCount = LeadingNumber(text, true);
            phase = Date;
            continue;
        }
        if (phase == Date) {
            out.dateText = text;
            phase = Records;
            continue;
        }
        if (field == 0) {
            newLocation = text != lastNewId;
            if (newLocation) {
                out.locations.emplace_back();
                out.locations.back()[0] = text;
                lastNewId = text;
            }
        } else if (newLocation && (field <= 11 || field == 14)) {
            // Record field 14 lands in the thirteenth location field, the others in order.
            out.locations.back()[field == 14 ? 12 : field] = text;
        }
        tail[field] = text;
        if (field == 15) {
            out.providerRows[lastNewId].push_back({tail[11], tail[13], tail[15], tail[14], tail[12]});
            ++out.rowCount;
            field = 0;
        } else {
            ++field;
        }
    }
    return out;
}

ExpectedTable ReadLookupByRule(std::string_view bytes, size_t wordsPerEntry) {
    ExpectedTable out;
    Words words(bytes, '|');
    out.announced = std::max(LeadingNumber(words.Next(), false), 0);
    out.header = words.Next();
    while (!words.Ended() && out.entries.size() < static_cast<size_t>(out.announced)) {
        Fields entry{words.Next()};
        if (entry[0].empty() && words.Ended()) break;
        while (entry.size() < wordsPerEntry) entry.push_back(words.Next());
        out.entries.push_back(entry);
    }
    return out;
}

ExpectedCentroids ReadCentroidsByRule(std::string_view bytes, size_t wordsPerGroup) {
    ExpectedCentroids out;
    Words words(bytes, ',');
    while (!words.Ended()) {
        Fields group;
        while (group.size() < wordsPerGroup) group.push_back(words.Next());
        if (group[0].empty() && words.Ended()) break;
        const std::string key = wordsPerGroup == 4 ? group[0] + "|" + group[1] : group[0];
        out.pairs[key].emplace_back(group[wordsPerGroup - 2], group[wordsPerGroup - 1]);
        ++out.pairCount;
    }
    return out;
}
