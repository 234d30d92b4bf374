// Counts the texts given to Pango by standing in for its one entry point for them, then passing
// each on. The test program exports this definition, so GTK and the library call it too.
#include "pango_work.h"

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <pango/pango.h>
#include <string_view>
#include <vector>

namespace {
std::vector<PangoWorkCounter*> Counters;
}  // namespace

PangoWorkCounter::PangoWorkCounter() { Counters.push_back(this); }

PangoWorkCounter::~PangoWorkCounter() { Counters.erase(std::find(Counters.begin(), Counters.end(), this)); }

void PangoWorkCounter::Count(std::string_view text, size_t characters) {
    ++m_layouts;
    m_characters += characters;
    m_longest = std::max(m_longest, characters);
    if (m_seen.insert(std::hash<std::string_view>()(text)).second) m_distinctCharacters += characters;
}

extern "C" void pango_layout_set_text(PangoLayout* layout, const char* text, int length) {
    using SetText = void (*)(PangoLayout*, const char*, int);
    static const auto pango = reinterpret_cast<SetText>(dlsym(RTLD_NEXT, "pango_layout_set_text"));
    const std::string_view bytes = text == nullptr ? std::string_view()
                                   : length < 0    ? std::string_view(text)
                                                   : std::string_view(text, length);
    const size_t characters = static_cast<size_t>(g_utf8_strlen(bytes.data(), static_cast<gssize>(bytes.size())));
    for (PangoWorkCounter* counter : Counters) counter->Count(bytes, characters);
    pango(layout, text, length);
}
