// The computed store: demand computation, invalidation groups, pivots,
// Red Light Green Light states and candle marks.
#include "tests/studies/ChartPrefsTestSupport.h"

#include "chart/ChartBar.h"

#include <algorithm>
#include <vector>

using namespace chartprefs_test;

namespace {

// One request that reached the calculator hook. The tests count these records to tell a stored
// answer from a fresh computation.
struct Call {
    OverlayCalc calc;
    int line;
};
// Kept at file level because the hook is a plain function with no object of its own to hold state;
// the fixture empties it before each test.
std::vector<Call> g_calls;

// Stands in for every calculator: fills each series of the group with
// 3 values (id + bar / 10), marks them computed and records the call.
bool FakeCalculator(ChartPreferences& p, StudyChartSource*, OverlayCalc calc, int line)
{
    g_calls.push_back({calc, line});
    for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) {
        // One call fills the whole group that shares the calculator: a request for id 46 also
        // fills 0 and 47.
        if (ChartPreferences::CalculatorOf(id) != calc) continue;
        if (calc == OverlayCalc::kMovingAverage && id != line + 35) continue;
        // The value names its own origin: series 46 at bar 1 holds 46.1, so a read from the wrong
        // series or bar is visible at once.
        for (int bar = 0; bar < 3; ++bar) p.SetSeriesValue(id, bar, id + bar / 10.0);
        p.computed[id] = true;
        p.progress[id] = 2;
    }
    if (calc == OverlayCalc::kZigZag) {
        // Two pivots, at bars 0 and 4, kept apart from the zig-zag series 53 and with a flag of
        // their own.
        p.zigZagPivots = {Ziggy{0, 0}, Ziggy{4, 1}};
        p.zigZagComputed = true;
    }
    if (calc == OverlayCalc::kRlgl) {
        p.rlglStates = {0, 1, 2, 1};
        p.rlglComputed = true;
        // The states use progress slot 9, the page's id, apart from the slots of series 54 to 56.
        // The nonzero value lets a later reset be seen.
        p.progress[9] = 4;
    }
    return true;
}

// Replaces the real calculations by the fake, so these tests cover the bookkeeping alone: when a
// group is computed, what an invalidation drops and what a read past the end returns. The hook is
// shared by all stores and one test removes it, so it is installed anew each time.
class Store : public ChartPrefsTest {
protected:
    void SetUp() override
    {
        ChartPrefsTest::SetUp();
        g_calls.clear();
        ChartPreferences::SetCalculatorHook(&FakeCalculator);
    }
};

TEST_F(Store, PageIdsWithoutSeriesReturnZeroAndComputeNothing)
{
    ChartPreferences p;
    // These seven ids have no calculator. A read must return 0 for any bar without calling the
    // hook and without marking the id as computed.
    for (int id : {2, 4, 5, 6, 9, 13, 14}) {
        EXPECT_EQ(ChartPreferences::CalculatorOf(id), OverlayCalc::kNone) << id;
        for (int bar : {0, 1, 100}) EXPECT_EQ(p.GetOverlayValue(nullptr, id, bar, 0), 0.0) << id;
        EXPECT_FALSE(p.IsOverlayComputed(id));
    }
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(p.zigZagComputed);
    EXPECT_FALSE(p.rlglComputed);

    // Something that writes such an array is read back as it stands.
    p.SetSeriesValue(13, 4, 1.5);
    EXPECT_EQ(p.GetOverlayValue(nullptr, 13, 4, 0), 1.5);
    // Writing bar 4 into an empty array leaves the bars before it readable as 0.
    EXPECT_EQ(p.GetOverlayValue(nullptr, 13, 3, 0), 0.0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Store, EveryIdHasTheCalculatorOfItsGroup)
{
    struct Case { int first, last; OverlayCalc calc; };
    const Case cases[] = {
        {0, 0, OverlayCalc::kBollinger},     {46, 47, OverlayCalc::kBollinger},   {1, 1, OverlayCalc::kDonchian},
        {48, 48, OverlayCalc::kDonchian},    {3, 3, OverlayCalc::kParabolicSar},  {7, 7, OverlayCalc::kAlligator},
        {49, 50, OverlayCalc::kAlligator},   {8, 8, OverlayCalc::kKeltner},       {51, 52, OverlayCalc::kKeltner},
        {10, 10, OverlayCalc::kAdvantageLines}, {57, 59, OverlayCalc::kAdvantageLines},
        {11, 11, OverlayCalc::kRibbon},      {60, 66, OverlayCalc::kRibbon},      {12, 12, OverlayCalc::kCandlePatterns},
        {67, 68, OverlayCalc::kCandlePatterns}, {15, 19, OverlayCalc::kDailyPivots},
        {20, 24, OverlayCalc::kWeeklyPivots}, {25, 29, OverlayCalc::kMonthlyPivots},
        {30, 34, OverlayCalc::kIntradayPivots}, {35, 40, OverlayCalc::kMovingAverage}, {41, 41, OverlayCalc::kMax},
        {42, 45, OverlayCalc::kMovingAverage}, {53, 53, OverlayCalc::kZigZag},    {54, 56, OverlayCalc::kRlgl},
    };
    // Counts the ids the table covers. The ranges give 62, and the seven ids without a calculator
    // bring the total to kSeriesCount, so an id added without a row here fails the test.
    int covered = 0;
    for (const Case& c : cases)
        for (int id = c.first; id <= c.last; ++id, ++covered) EXPECT_EQ(ChartPreferences::CalculatorOf(id), c.calc) << id;
    EXPECT_EQ(covered + 7, ChartPreferences::kSeriesCount);
}

TEST_F(Store, ASeriesIsComputedOnceUntilInvalidated)
{
    ChartPreferences p;
    EXPECT_EQ(p.GetOverlayValue(nullptr, 46, 1, 0), 46.1);
    EXPECT_EQ(p.GetOverlayValue(nullptr, 0, 2, 0), 0.2);
    EXPECT_EQ(p.GetOverlayValue(nullptr, 47, 3, 0), 0.0); // bar equal to the size
    // The read of 46 filled the whole Bollinger group, so the reads of 0 and 47 used stored
    // values, and the read past the end did not trigger another computation.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].calc, OverlayCalc::kBollinger);

    // Any member's id brings down the whole group: 47 empties series 0 and resets the progress
    // held in slot 0.
    p.InvalidateOverlay(47, true);
    EXPECT_TRUE(p.series[0].empty());
    EXPECT_EQ(p.progress[0], 0);
    EXPECT_EQ(p.GetOverlayValue(nullptr, 0, 0, 0), 0.0);
    // The count is the real check here, because 0.0 is both the fake's value for series 0 at bar 0
    // and the answer for a missing one.
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(Store, MovingAverageLinesPassTheirLine)
{
    ChartPreferences p;
    EXPECT_EQ(p.GetOverlayValue(nullptr, 43, 1, 43 - 35), 43.1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].calc, OverlayCalc::kMovingAverage);
    EXPECT_EQ(g_calls[0].line, 8);
}

TEST_F(Store, WithoutItsCalculatorASeriesIsNotComputed)
{
    // With no hook and a null source nothing can be calculated. The ids must stay uncomputed
    // instead of being recorded as done with empty data.
    ChartPreferences::SetCalculatorHook(nullptr);
    ChartPreferences p;
    for (int id : {0, 3, 15, 35, 41, 53, 54, 68}) {
        EXPECT_EQ(p.GetOverlayValue(nullptr, id, 0, id - 35), 0.0) << id;
        EXPECT_FALSE(p.IsOverlayComputed(id)) << id;
    }
    // The fallback answers are a pivot at bar -1 and state 2.
    EXPECT_EQ(p.GetZigZagPivot(nullptr, 0).bar, -1);
    EXPECT_EQ(p.GetRLGLState(nullptr, 0), 2);
}

// Computes every group through the fake calculator.
void ComputeAll(ChartPreferences& p)
{
    // The last argument is right for the moving averages, for example 8 for id 43; the fake
    // ignores it for the other groups.
    for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) p.GetOverlayValue(nullptr, id, 0, id - 35);
    p.GetZigZagPivot(nullptr, 0);
    p.GetRLGLState(nullptr, 0);
}

TEST_F(Store, InvalidatingEverythingEmptiesTheStore)
{
    ChartPreferences p;
    ComputeAll(p);
    // An id of -1 stands for every group. With the second argument true, arrays and progress go
    // along with the flags.
    p.InvalidateOverlay(-1, true);
    for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) {
        EXPECT_FALSE(p.computed[id]) << id;
        EXPECT_TRUE(p.series[id].empty()) << id;
        EXPECT_EQ(p.progress[id], 0) << id;
    }
    EXPECT_TRUE(p.zigZagPivots.empty());
    EXPECT_FALSE(p.zigZagComputed);
    EXPECT_TRUE(p.rlglStates.empty());
    EXPECT_FALSE(p.rlglComputed);

    ComputeAll(p);
    // With false the flags fall but arrays and progress stay, so series 0 still has its three
    // values.
    p.InvalidateOverlay(-1, false);
    EXPECT_FALSE(p.computed[0]);
    EXPECT_EQ(p.series[0].size(), 3u);
    EXPECT_EQ(p.progress[0], 2);
    EXPECT_TRUE(p.zigZagPivots.empty()); // the pivots go either way
    EXPECT_EQ(p.rlglStates.size(), 4u);
}

TEST_F(Store, ZigZagPivotsFallOnlyWithTheZigZagPage)
{
    ChartPreferences p;
    ComputeAll(p);
    // Set by hand, since the fake does not write slot 6 and the reset below would otherwise prove
    // nothing.
    p.progress[6] = 5;
    p.InvalidateOverlay(7, true);
    EXPECT_EQ(p.zigZagPivots.size(), 2u);
    EXPECT_TRUE(p.zigZagComputed);
    EXPECT_FALSE(p.computed[49]);
    EXPECT_TRUE(p.series[50].empty());

    // Page 6 drops pivots, flag and progress even though clearing is not asked for.
    p.InvalidateOverlay(6, false);
    EXPECT_TRUE(p.zigZagPivots.empty());
    EXPECT_FALSE(p.zigZagComputed);
    EXPECT_EQ(p.progress[6], 0);
    EXPECT_TRUE(p.computed[53]); // the zig-zag series has its own id
}

TEST_F(Store, RedLightGreenLightGroup)
{
    ChartPreferences p;
    ComputeAll(p);
    // Page id 9 reaches the states and the three series together; invalidating series 55 by its
    // own id, as in the group table further down, leaves the states computed.
    p.InvalidateOverlay(9, false);
    EXPECT_FALSE(p.rlglComputed);
    EXPECT_FALSE(p.computed[54]);
    EXPECT_FALSE(p.computed[56]);
    EXPECT_EQ(p.series[55].size(), 3u);
    EXPECT_EQ(p.rlglStates.size(), 4u);

    // The flags are already down at this point; asking again with clearing must still empty the
    // arrays.
    p.InvalidateOverlay(9, true);
    EXPECT_TRUE(p.series[54].empty());
    EXPECT_TRUE(p.series[55].empty());
    EXPECT_TRUE(p.series[56].empty());
    EXPECT_TRUE(p.rlglStates.empty());
    EXPECT_EQ(p.progress[9], 0);
    EXPECT_EQ(p.progress[54], 0);

    g_calls.clear();
    EXPECT_EQ(p.GetRLGLState(nullptr, 1), 1);
    EXPECT_EQ(p.GetOverlayValue(nullptr, 55, 1, 0), 55.1);
    // The state request filled series 54 to 56 as well, so reading 55 needs no second call.
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(Store, RibbonKeepsItsProgress)
{
    ChartPreferences p;
    ComputeAll(p);
    for (bool clear : {true, false}) {
        // Refills the group on each pass, because the previous pass emptied it. One read of id 11
        // is enough for all eight series.
        p.GetOverlayValue(nullptr, 11, 0, 0);
        p.InvalidateOverlay(63, clear);
        for (int id : {11, 60, 61, 62, 63, 64, 65, 66}) {
            EXPECT_FALSE(p.computed[id]) << id;
            // Unlike the other groups, the ribbon loses its arrays whether or not clearing is
            // asked for, yet keeps its progress of 2 in both cases.
            EXPECT_TRUE(p.series[id].empty()) << id;
            EXPECT_EQ(p.progress[id], 2) << id;
        }
    }
}

TEST_F(Store, GroupsFallTogether)
{
    // An id to invalidate, the series that must fall with it, and the progress slot that must
    // return to 0. The ribbon has no row because its progress is kept.
    struct Case { int id; std::vector<int> fallen; int progressHolder; };
    const Case cases[] = {
        {47, {0, 46, 47}, 0},       {48, {1, 48}, 1},           {50, {7, 49, 50}, 7},
        {8, {8, 51, 52}, 8},        {58, {10, 57, 58, 59}, 10}, {68, {12, 67, 68}, 12},
        {17, {15, 16, 17, 18, 19}, 15}, {24, {20, 21, 22, 23, 24}, 20}, {25, {25, 26, 27, 28, 29}, 25},
        {33, {30, 31, 32, 33, 34}, 30}, {36, {35, 36, 37, 38, 39, 40, 42, 43, 44, 45}, 36},
        {41, {41}, 41},             {53, {53}, 53},             {3, {3}, 3},
        {55, {55}, 55},
    };
    for (const Case& c : cases) {
        // A fresh, fully computed store for each row, so that the groups that must survive are
        // checked as strictly as those that must fall.
        ChartPreferences p;
        ComputeAll(p);
        p.InvalidateOverlay(c.id, true);
        for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) {
            if (ChartPreferences::CalculatorOf(id) == OverlayCalc::kNone) continue; // never computed
            const bool fallen = std::find(c.fallen.begin(), c.fallen.end(), id) != c.fallen.end();
            EXPECT_EQ(p.computed[id], !fallen) << "invalidate " << c.id << ", id " << id;
            EXPECT_EQ(p.series[id].empty(), fallen) << "invalidate " << c.id << ", id " << id;
        }
        EXPECT_EQ(p.progress[c.progressHolder], 0) << c.id;
        // Pivots and states outlast every row, including 53 and 55: they fall with page ids 6 and
        // 9 or with -1, not with a series id.
        EXPECT_TRUE(p.zigZagComputed) << c.id;
        EXPECT_TRUE(p.rlglComputed) << c.id;
    }
}

TEST_F(Store, InvalidatingWithoutClearKeepsArraysAndProgress)
{
    ChartPreferences p;
    ComputeAll(p);
    // Id 16 stands for the daily group 15 to 19: the flag of 19 falls, but its three values and
    // the progress in slot 15 remain.
    p.InvalidateOverlay(16, false);
    EXPECT_FALSE(p.computed[19]);
    EXPECT_EQ(p.series[19].size(), 3u);
    EXPECT_EQ(p.progress[15], 2);
}

TEST_F(Store, ZigZagPivots)
{
    ChartPreferences p;
    // A negative index is answered before anything is computed, as the empty call list shows.
    Ziggy none = p.GetZigZagPivot(nullptr, -1);
    EXPECT_EQ(none.bar, -1);
    EXPECT_EQ(none.high, 0);
    EXPECT_TRUE(g_calls.empty());

    const Ziggy second = p.GetZigZagPivot(nullptr, 1);
    EXPECT_EQ(second.bar, 4);
    EXPECT_EQ(second.high, 1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].calc, OverlayCalc::kZigZag);

    // An index equal to the number of pivots gives the same empty answer and does not compute
    // again.
    EXPECT_EQ(p.GetZigZagPivot(nullptr, 2).bar, -1);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(Store, RedLightGreenLightStates)
{
    ChartPreferences p;
    // 2 is the answer outside the stored range, on either side. It is also a real state in the
    // fake's data, at bar 2, so a caller cannot tell the two apart.
    EXPECT_EQ(p.GetRLGLState(nullptr, -1), 2);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(p.GetRLGLState(nullptr, 0), 0);
    EXPECT_EQ(p.GetRLGLState(nullptr, 3), 1);
    EXPECT_EQ(p.GetRLGLState(nullptr, 4), 2);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(Store, CandleMarksGoToThePricePaneCell)
{
    ChartPreferences p;
    // The same store serves both passes, and each ends with the flag cleared by the unmark step,
    // so the second pass starts as the first did.
    for (bool reversed : {false, true}) {
        p.BOOL_PAT_FILTER_REV = reversed;
        ChartBar marked;
        p.MarkCandleSignal(&marked);
        EXPECT_TRUE(p.candleSignalMarked);
        EXPECT_EQ(marked.GetSignal(0x800000, 10, 4), reversed ? -1 : 1);
        EXPECT_EQ(marked.HasAnyUp(), !reversed);
        EXPECT_EQ(marked.HasAnyDown(), reversed);

        ChartBar unmarked;
        // Puts an unrelated mark on the bar first, to show that unmarking leaves other bits alone.
        unmarked.SetUp(0x1, 10, 4);
        p.UnmarkCandleSignal(&unmarked);
        EXPECT_FALSE(p.candleSignalMarked);
        // Unmarking writes the opposite mark into the cell rather than emptying it: -1 normally, 1
        // when reversed.
        EXPECT_EQ(unmarked.GetSignal(0x800000, 10, 4), reversed ? 1 : -1);
        EXPECT_EQ(unmarked.GetSignal(0x1, 10, 4), 1); // nothing is cleared
        EXPECT_FALSE(unmarked.HasSignal(0x800000 >> 1));
    }
}

TEST_F(Store, ConstructionStartsEmpty)
{
    ChartPreferences p;
    for (int id = 0; id < ChartPreferences::kSeriesCount; ++id) {
        EXPECT_FALSE(p.computed[id]);
        EXPECT_TRUE(p.series[id].empty());
        EXPECT_EQ(p.progress[id], 0);
    }
    EXPECT_FALSE(p.candleSignalMarked);
    EXPECT_FALSE(p.rlglLatch);
    // The members that do not start at zero: the state begins as rising, with a spread of 3.
    EXPECT_TRUE(p.psarState.rising);
    EXPECT_EQ(p.psarState.pipSpread, 3);
    EXPECT_EQ(p.rlglPsarState.sar, 0.0);
}

} // namespace
