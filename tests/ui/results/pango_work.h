// What the windows hand Pango to lay out, counted: the work of measuring and drawing texts, which
// grows with every character given, whoever gives it (the program, the library or GTK).
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_set>

// Counts the texts given to Pango while it lives.
class PangoWorkCounter {
public:
    PangoWorkCounter();
    ~PangoWorkCounter();
    PangoWorkCounter(const PangoWorkCounter&) = delete;
    PangoWorkCounter& operator=(const PangoWorkCounter&) = delete;

    size_t Layouts() const { return m_layouts; }        // texts given
    size_t Characters() const { return m_characters; }  // their characters
    size_t Longest() const { return m_longest; }        // the characters of the longest
    // The characters of the different texts given: each text once, however often the windows
    // paint it, so that the figure does not follow the timing of the paints.
    size_t DistinctCharacters() const { return m_distinctCharacters; }

    void Count(std::string_view text, size_t characters);

private:
    size_t m_layouts = 0;
    size_t m_characters = 0;
    size_t m_longest = 0;
    size_t m_distinctCharacters = 0;
    std::unordered_set<size_t> m_seen;  // hashes of the texts given
};
