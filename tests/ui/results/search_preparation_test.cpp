// The one-time preparation in idle time: a click at any point of it shows what a click without it
// shows, it starts again after a load, it waits while a search runs, and it survives running short.
#include "search_preparation.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/grid.h>

#include "failing_allocations.h"
#include "name_indexes.h"
#include "result_set.h"
#include "results_fixture.h"
#include "results_page.h"
#include "search_display.h"
#include "search_panel.h"
#include "store_load.h"
#include "tables.h"
#include "window_ids.h"

namespace {

// Everything a search shows in the location grid and around it.
struct Shown {
    std::vector<int> progress;
    std::vector<wxString> cells;  // row by row
    std::vector<int> widths;
    wxString countLine;
    wxString selectedId;
    size_t dialogs = 0;

    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
    *out << shown.cells.size() << " cells, widths";
    for (int w : shown.widths) *out << " " << w;
    *out << ", \"" << shown.countLine.utf8_string() << "\"";
}

class SearchPreparationTest : public ResultsTest {
protected:
    // The searches compared: two filter searches and a radius search after its first-use loads.
    struct Scenario {
        const char* name;
        std::function<void(SearchPreparationTest&)> set;
    };
    static std::vector<Scenario> Scenarios() {
        return {
            {"state", [](SearchPreparationTest& t) { t.Choose(StateChoiceId, "Massachusetts"); }},
            {"all five",
             [](SearchPreparationTest& t) {
                 t.Choose(StateChoiceId, "Massachusetts");
                 t.Choose(CityChoiceId, "Boston");
                 t.Choose(ProviderChoiceId, "Aero Net");
                 t.Choose(LocationTypeChoiceId, "Cafe");
                 t.TypePostalCode("021");
                 t.SetFreeOnly(true);
             }},
            {"radius",
             [](SearchPreparationTest& t) {
                 t.Choose(StateChoiceId, "Massachusetts");
                 t.Choose(CityChoiceId, "Boston");
                 t.ChooseRadius("5");
                 t.Find();  // the first radius search loads its tables; the compared ones do not
             }},
        };
    }

    Shown Search() {
        const size_t dialogsBefore = m_dialogs.shown.size();
        Shown shown;
        shown.progress = ProgressValues(Find());
        for (int r = 0; r < LocationRows(); ++r) {
            for (int c = 0; c < LocationCols(); ++c) shown.cells.push_back(Cell(r, c));
        }
        for (int c = 0; c < LocationCols(); ++c) shown.widths.push_back(m_panel->m_locationGrid->GetColSize(c));
        shown.countLine = CountLine();
        shown.selectedId = m_panel->m_selectedLocationId;
        shown.dialogs = m_dialogs.shown.size() - dialogsBefore;
        return shown;
    }

    // Drops everything prepared, as a load does, then runs `steps` small steps of the preparation.
    void PrepareSteps(size_t steps) {
        ForgetSortKeys();
        for (size_t i = 0; i < steps; ++i) PrepareSearchStep(*m_panel, 1);
    }
    // Lets the loop give idle time until the preparation is done, or for long enough to say that
    // it never gets done (a slow machine or a sanitizer needs more idle slices).
    bool IdleUntilPrepared() {
        for (int waited = 0; waited < 5000 && !PrepareSearchStep(*m_panel, 0); waited += 50) Settle(50);
        return PrepareSearchStep(*m_panel, 0);
    }
    size_t StepsToPrepare() {
        ForgetSortKeys();
        size_t steps = 1;
        while (!PrepareSearchStep(*m_panel, 1)) ++steps;
        return steps;
    }
};

TEST_F(SearchPreparationTest, AClickAnywhereInThePreparationShowsWhatAClickWithoutItShows) {
    for (const Scenario& scenario : Scenarios()) {
        SCOPED_TRACE(scenario.name);
        TearDown();
        SetUp();
        scenario.set(*this);
        PrepareSteps(0);
        const Shown unprepared = Search();
        ASSERT_GT(unprepared.cells.size(), 0u);

        const size_t steps = StepsToPrepare();
        ASSERT_GT(steps, 100u) << "small steps cut every part of the preparation";
        EXPECT_EQ(Search(), unprepared) << "after the whole preparation";

        std::vector<size_t> cuts = {1, 2, 3, steps - 1};
        for (size_t cut = 4; cut < steps; cut = cut * 3 / 2 + 1) cuts.push_back(cut);
        for (size_t cut : cuts) {
            PrepareSteps(cut);
            EXPECT_FALSE(PrepareSearchStep(*m_panel, 0)) << "not yet prepared at step " << cut;
            EXPECT_EQ(Search(), unprepared) << "clicked at step " << cut;
            // The idle time after the search finishes the preparation, which changes nothing shown.
            EXPECT_TRUE(PrepareSearchStep(*m_panel, 0)) << "prepared after the click at step " << cut;
            EXPECT_EQ(Search(), unprepared) << "clicked again after step " << cut;
        }
    }
}

TEST_F(SearchPreparationTest, IdleTimeAfterStartUpPreparesEverything) {
    PrepareSteps(0);
    EXPECT_FALSE(PrepareSearchStep(*m_panel, 0));
    Settle(50);
    EXPECT_TRUE(PrepareSearchStep(*m_panel, 0));
    EXPECT_TRUE(SortKeysPrepared());
}

TEST_F(SearchPreparationTest, ALoadDuringThePreparationStartsItAgain) {
    Choose(StateChoiceId, "Massachusetts");
    PrepareSteps(0);
    const Shown expected = Search();
    const size_t steps = StepsToPrepare();
    for (size_t cut : {steps / 4, steps / 2, steps - 1}) {
        PrepareSteps(cut);
        // The same files again, into a store reset under the open window.
        ReloadStore();
        EXPECT_FALSE(PrepareSearchStep(*m_panel, 0)) << "nothing of the old locations is kept, cut " << cut;
        Settle(50);
        EXPECT_TRUE(PrepareSearchStep(*m_panel, 0));
        EXPECT_EQ(Search(), expected) << "reloaded at step " << cut;
    }
}

// Gives the loop idle time at every paint inside a search, as the event loop may when a progress
// dialog's update lets it paint, and notes whether the preparation went on there.
class IdleInsideSearches : public wxEventFilter {
public:
    IdleInsideSearches() { wxEvtHandler::AddFilter(this); }
    ~IdleInsideSearches() override { wxEvtHandler::RemoveFilter(this); }
    IdleInsideSearches(const IdleInsideSearches&) = delete;
    IdleInsideSearches& operator=(const IdleInsideSearches&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (SearchRunning() && !m_inside && event.GetEventType() == wxEVT_PAINT) {
            m_inside = true;
            wxEventLoopBase::GetActive()->ProcessIdle();
            preparedInside.push_back(SortKeysPrepared());
            m_inside = false;
        }
        return Event_Skip;
    }

    std::vector<bool> preparedInside;

private:
    bool m_inside = false;
};

TEST_F(SearchPreparationTest, NothingIsPreparedInsideASearch) {
    Choose(StateChoiceId, "Massachusetts");
    PrepareSteps(0);
    std::vector<bool> preparedInside;
    {
        IdleInsideSearches idle;
        Find();
        preparedInside = idle.preparedInside;
    }
    ASSERT_FALSE(preparedInside.empty()) << "the search painted";
    EXPECT_EQ(preparedInside, std::vector<bool>(preparedInside.size(), false));
    EXPECT_EQ(LocationRows(), 13);
    EXPECT_TRUE(IdleUntilPrepared()) << "the idle time after the search goes on with it";
}

TEST_F(SearchPreparationTest, RunningShortInIdleTimeLeavesTheWorkToTheClick) {
    // Enough locations that ranking their names needs more than anything the windows ask for.
    Choose(StateChoiceId, "Massachusetts");
    ReloadWithExtraLocations(3000);
    PrepareSteps(0);
    const Shown expected = Search();
    PrepareSteps(0);
    {
        // The name ranking's thirty-two bytes per location cannot be had.
        const AllocationWatch failing = AllocationWatch::FailingFromSize(16 * AllLocations.records.size());
        Settle(50);
        EXPECT_GT(failing.Failures(), 0u);
        EXPECT_FALSE(PrepareSearchStep(*m_panel, 0));
    }
    Settle(50);
    EXPECT_FALSE(SortKeysPrepared()) << "no retry until a search has run";
    EXPECT_EQ(Search(), expected);
    EXPECT_TRUE(IdleUntilPrepared()) << "the idle time after the search tried again";
}

}  // namespace
