// Counts the texts given to Pango by standing in for its one entry point for them, then passing
// each on. The test program exports this definition, so GTK and the library call it too.
#include "pango_work.h"

#include <dlfcn.h>

#include <algorithm>
#include <pango/pango.h>
#include <vector>

namespace {
std::vector<PangoWorkCounter*> Counters;
}  // namespace

PangoWorkCounter::PangoWorkCounter() { Counters.push_back(this); }

PangoWorkCounter::~PangoWorkCounter() { Counters.erase(std::find(Counters.begin(), Counters.end(), this)); }

void PangoWorkCounter::Count(size_t characters) {
    ++m_layouts;
    m_characters += characters;
    m_longest = std::max(m_longest, characters);
}

extern "C" void pango_layout_set_text(PangoLayout* layout, const char* text, int length) {
    using SetText = void (*)(PangoLayout*, const char*, int);
    static const auto pango = reinterpret_cast<SetText>(dlsym(RTLD_NEXT, "pango_layout_set_text"));
    const size_t characters = text == nullptr ? 0 : static_cast<size_t>(g_utf8_strlen(text, length));
    for (PangoWorkCounter* counter : Counters) counter->Count(characters);
    pango(layout, text, length);
}
