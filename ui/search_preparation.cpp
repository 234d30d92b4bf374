// The search preparation in the panel's idle time, a slice at a time.
#include "search_preparation.h"

#include <chrono>
#include <memory>
#include <new>

#include "centroid_loaders.h"
#include "location_column_widths.h"
#include "result_set.h"
#include "search_display.h"
#include "search_panel.h"

namespace {
// Runs the one-time preparation in the panel's idle time, a few milliseconds at a time, so that
// a click waits at most for one slice.
class IdlePreparation {
public:
    explicit IdlePreparation(Corvana& panel) : m_panel(panel) {}

    void OnIdle(wxIdleEvent& event) {
        event.Skip();
        // A search in progress yields to the event loop at its progress updates; its sort and
        // extraction share the sort keys, so they are left alone until it has ended.
        if (SearchRunning()) return;
        // After running short, tries again once a search has run: by then memory may have come free.
        if (m_gaveUp && m_gaveUpAt == EndedSearchCount()) return;
        m_gaveUp = false;
        const auto start = std::chrono::steady_clock::now();
        try {
            while (!PrepareSearchStep(m_panel, Slice)) {
                if (std::chrono::steady_clock::now() - start >= Budget) {
                    event.RequestMore();
                    return;
                }
            }
        } catch (const std::bad_alloc&) {
            // Not now: a search that needs the memory does the work itself, or says it is short.
            m_gaveUp = true;
            m_gaveUpAt = EndedSearchCount();
        }
    }

private:
    static constexpr size_t Slice = 512;  // locations
    static constexpr std::chrono::milliseconds Budget{1};

    Corvana& m_panel;
    bool m_gaveUp = false;
    int m_gaveUpAt = 0;
};
}  // namespace

void StartSearchPreparation(Corvana& panel) {
    auto preparation = std::make_shared<IdlePreparation>(panel);
    panel.Bind(wxEVT_IDLE, [preparation](wxIdleEvent& event) { preparation->OnIdle(event); });
}

bool PrepareSearchStep(Corvana& panel, size_t work) {
    if (!PrepareSortKeysStep(work)) return false;
    // The sort keys' part of the step is over; the widths get a slice of their own.
    return PrepareLocationColumnWidths(panel, work) && BuildLocationIndexStep(work);
}
