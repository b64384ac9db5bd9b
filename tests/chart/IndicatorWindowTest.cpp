/*
 * Checks how an indicator window stores up to four studies, numbers them, keeps a selection and
 * owns them. Fill adds counted instances, and the live count then tells a deleted study from a
 * detached one. A study accepted by AddIndicator or ReplaceIndicator belongs to the window, which
 * deletes it on removal, on replacement or at its own end; after a refused add or a detach it is
 * the caller's. Studies that change slot through a detach or swap lose their computed series.
 */
#include "chart/IndicatorWindow.h"

#include <gtest/gtest.h>

#include "studies/IndSettings.h"
#include "tests/studies/IndTestSupport.h"

namespace {

// An instance that counts how many of its kind are alive, so the tests see
// exactly which instances a window deletes.
class CountedInd : public CP_IndSettings {
public:
    explicit CountedInd(int kind) { m_studyId = kind; ++s_alive; }
    // Runs also when a window deletes through a CP_IndSettings pointer, since the destructor is
    // virtual.
    ~CountedInd() override { --s_alive; }
    static int s_alive;
};
int CountedInd::s_alive = 0;

// Gives an instance a computed series so the tests can see it dropped.
void MarkComputed(CP_IndSettings& ind)
{
    // Sets all three things IsDropped looks at, so a drop that forgets one of them is noticed.
    ind.Series(16) = {1.0, 2.0};
    ind.SetComputed(16, true);
    ind.SetProgress(16, 1);
}

bool IsDropped(const CP_IndSettings& ind)
{
    return !ind.IsComputed(16) && ind.Series(16).empty() && ind.GetProgress(16) == 0;
}

class IndicatorWindowTest : public ::testing::Test {
protected:
    // The counter is static and outlives a test, so without this a leak in one test would also
    // fail the next.
    void SetUp() override { CountedInd::s_alive = 0; }
    // Windows local to a test body are gone by now, so a study still counted here was not deleted
    // by its owner.
    void TearDown() override { EXPECT_EQ(CountedInd::s_alive, 0) << "an instance leaked"; }

    // Fills the window with `count` counted instances of kinds 0, 1, 2 ...
    void Fill(IndicatorWindow& w, int count)
    {
        // count may be at most 4, the size of m_ind and the capacity of a window.
        for (int i = 0; i < count; ++i) {
            m_ind[i] = new CountedInd(i);
            // A failed ASSERT returns from Fill alone; the calling test runs on.
            ASSERT_TRUE(w.AddIndicator(m_ind[i]));
        }
    }

    qrn::test::ScopedSettingsFolder m_settings;
    CP_IndSettings* m_ind[4] = {};
};

// The selection starts at 0 although that slot is empty; after the last study is removed it is -1
// instead.
TEST_F(IndicatorWindowTest, NewWindowIsEmptyWithSlotZeroSelected)
{
    IndicatorWindow w;
    EXPECT_EQ(w.GetIndicatorCount(), 0);
    EXPECT_EQ(w.GetSelectedSlot(), 0);
    EXPECT_EQ(w.GetIndicator(0), nullptr);
    EXPECT_TRUE(w.m_rect.IsRectNull());
}

TEST_F(IndicatorWindowTest, AddTakesTheNextSlotNumbersAndSelectsIt)
{
    IndicatorWindow w;
    Fill(w, 3);
    EXPECT_EQ(w.GetIndicatorCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.GetIndicator(i), m_ind[i]);
        EXPECT_EQ(m_ind[i]->m_slot, i);
    }
    EXPECT_EQ(w.GetSelectedSlot(), 2);
}

TEST_F(IndicatorWindowTest, FifthStudyIsRefusedAndStaysTheCallers)
{
    IndicatorWindow w;
    Fill(w, 4);
    w.SetSelectedSlot(1);
    auto* extra = new CountedInd(5);
    EXPECT_FALSE(w.AddIndicator(extra));
    EXPECT_EQ(w.GetIndicatorCount(), 4);
    EXPECT_EQ(w.GetSelectedSlot(), 1);
    EXPECT_EQ(w.GetIndicator(4), nullptr);
    // The refused study keeps the slot number -1, which means it is in no window.
    EXPECT_EQ(extra->m_slot, -1);
    delete extra;
}

TEST_F(IndicatorWindowTest, AddWithoutInstanceMakesADefaultOne)
{
    IndicatorWindow w;
    // Null is a request for a new study, not an error; the window makes one with the default RSI
    // period of 14.
    ASSERT_TRUE(w.AddIndicator(nullptr));
    ASSERT_NE(w.GetIndicator(0), nullptr);
    EXPECT_EQ(w.GetIndicator(0)->m_slot, 0);
    EXPECT_EQ(w.GetIndicator(0)->m_settings.VAL_INDICATOR_PERIOD_RSI, 14);
}

// With two entries for one study, the window would delete it twice.
TEST_F(IndicatorWindowTest, AddingAnInstanceTwiceIsRefused)
{
    IndicatorWindow w;
    Fill(w, 1);
    EXPECT_FALSE(w.AddIndicator(m_ind[0]));
    EXPECT_EQ(w.GetIndicatorCount(), 1);
}

TEST_F(IndicatorWindowTest, DetachClosesTheGapAndRenumbersTheMovedStudies)
{
    IndicatorWindow w;
    Fill(w, 4);
    for (CP_IndSettings* ind : m_ind)
        MarkComputed(*ind);
    w.SetSelectedSlot(2);

    ASSERT_TRUE(w.DetachIndicator(m_ind[1]));
    EXPECT_EQ(w.GetIndicatorCount(), 3);
    EXPECT_EQ(w.GetIndicator(0), m_ind[0]);
    EXPECT_EQ(w.GetIndicator(1), m_ind[2]);
    EXPECT_EQ(w.GetIndicator(2), m_ind[3]);
    EXPECT_EQ(w.GetIndicator(3), nullptr);
    EXPECT_EQ(m_ind[0]->m_slot, 0);
    EXPECT_EQ(m_ind[2]->m_slot, 1);
    EXPECT_EQ(m_ind[3]->m_slot, 2);
    // Slot 2 now holds m_ind[3] and no longer m_ind[2], so a caller that detaches has to look
    // after the selection itself.
    EXPECT_EQ(w.GetSelectedSlot(), 2); // detaching leaves the selection alone

    EXPECT_FALSE(IsDropped(*m_ind[0])); // did not move
    EXPECT_TRUE(IsDropped(*m_ind[2]));
    EXPECT_TRUE(IsDropped(*m_ind[3]));

    EXPECT_EQ(CountedInd::s_alive, 4); // detached, not deleted
    delete m_ind[1];
}

TEST_F(IndicatorWindowTest, DetachOfAStrangerFails)
{
    IndicatorWindow w;
    Fill(w, 2);
    // Lives on the stack, so a window that deleted it on a failed remove would corrupt memory.
    CountedInd stranger(3);
    EXPECT_FALSE(w.DetachIndicator(&stranger));
    EXPECT_FALSE(w.RemoveIndicator(&stranger));
    EXPECT_FALSE(w.DetachIndicator(nullptr));
    EXPECT_EQ(w.GetIndicatorCount(), 2);
}

TEST_F(IndicatorWindowTest, RemovingTheOnlyStudyLeavesNoSelection)
{
    IndicatorWindow w;
    Fill(w, 1);
    ASSERT_TRUE(w.RemoveIndicator(m_ind[0]));
    EXPECT_EQ(w.GetIndicatorCount(), 0);
    EXPECT_EQ(w.GetSelectedSlot(), -1);
    EXPECT_EQ(w.GetIndicator(0), nullptr);
    EXPECT_EQ(CountedInd::s_alive, 0);
}

// The selected number drops by one when the removed slot lies before it, or when the selected
// study is itself removed from the last slot; otherwise it stays. Removing slot 0 with 2 selected
// gives 1, the slot m_ind[2] has moved to.
TEST_F(IndicatorWindowTest, RemoveKeepsTheSelectionOnAStudyWhereItCan)
{
    struct Case {
        int selected;         // before
        int removed;          // slot removed, of three studies
        int expectedSelected; // after
        int expectedStudy;    // index into m_ind the selection names, -1 none
    };
    const Case cases[] = {
        {2, 2, 1, 1}, // the selected last one goes: the one before it
        {0, 2, 0, 0}, // after the selection: unchanged
        {1, 1, 1, 2}, // the selected one, not last: the one that followed
        {2, 0, 1, 2}, // before the selection: still the same study
    };
    for (const Case& c : cases) {
        IndicatorWindow w;
        Fill(w, 3);
        w.SetSelectedSlot(c.selected);
        // m_ind[c.removed] dangles from here on; the checks below use other entries.
        ASSERT_TRUE(w.RemoveIndicator(m_ind[c.removed]));
        EXPECT_EQ(w.GetIndicatorCount(), 2);
        EXPECT_EQ(w.GetSelectedSlot(), c.expectedSelected) << "selected " << c.selected << " removed " << c.removed;
        EXPECT_EQ(w.GetIndicator(w.GetSelectedSlot()), m_ind[c.expectedStudy]);
        for (int i = 0; i < w.GetIndicatorCount(); ++i)
            EXPECT_EQ(w.GetIndicator(i)->m_slot, i);
    }
}

TEST_F(IndicatorWindowTest, SwapExchangesRenumbersAndDropsSeries)
{
    IndicatorWindow w;
    Fill(w, 3);
    for (int i = 0; i < 3; ++i)
        MarkComputed(*m_ind[i]);

    // With three studies this exchanges slots 2 and 0, while slot 1 keeps both its place and its
    // series.
    w.SwapIndicators(-1, 0); // -1: the last occupied slot
    EXPECT_EQ(w.GetIndicator(0), m_ind[2]);
    EXPECT_EQ(w.GetIndicator(2), m_ind[0]);
    EXPECT_EQ(m_ind[2]->m_slot, 0);
    EXPECT_EQ(m_ind[0]->m_slot, 2);
    EXPECT_TRUE(IsDropped(*m_ind[0]));
    EXPECT_TRUE(IsDropped(*m_ind[2]));
    EXPECT_FALSE(IsDropped(*m_ind[1]));
}

TEST_F(IndicatorWindowTest, SwapWithAnEmptyOrUnknownSlotDoesNothing)
{
    IndicatorWindow w;
    Fill(w, 2);
    // Slots 2 and 3 are empty, 7 lies beyond the window, and -2 does not share the special meaning
    // of -1.
    for (auto [a, b] : {std::pair{0, 2}, std::pair{0, 3}, std::pair{-2, 0}, std::pair{0, 7}}) {
        w.SwapIndicators(a, b);
        EXPECT_EQ(w.GetIndicator(0), m_ind[0]);
        EXPECT_EQ(w.GetIndicator(1), m_ind[1]);
    }
}

TEST_F(IndicatorWindowTest, ReplaceDeletesTheOldStudyAndLeavesNumbering)
{
    IndicatorWindow w;
    Fill(w, 2);
    auto* fresh = new CountedInd(9);
    ASSERT_TRUE(w.ReplaceIndicator(1, fresh));
    EXPECT_EQ(w.GetIndicator(1), fresh);
    EXPECT_EQ(fresh->m_slot, -1); // the chart numbers it
    EXPECT_EQ(CountedInd::s_alive, 2);

    // Deleting the old study without comparing the pointers would free the very one being put in.
    ASSERT_TRUE(w.ReplaceIndicator(1, fresh)); // the same one again: kept
    EXPECT_EQ(w.GetIndicator(1), fresh);
    EXPECT_EQ(CountedInd::s_alive, 2);
}

TEST_F(IndicatorWindowTest, DeleteAllReportsWhetherAnythingWasThere)
{
    IndicatorWindow w;
    EXPECT_FALSE(w.DeleteAll());
    Fill(w, 3);
    EXPECT_TRUE(w.DeleteAll());
    EXPECT_EQ(w.GetIndicatorCount(), 0);
    EXPECT_EQ(CountedInd::s_alive, 0);
}

TEST_F(IndicatorWindowTest, GetIndicatorPastTheCountIsNull)
{
    IndicatorWindow w;
    Fill(w, 4);
    // All four slots are full, so index 4 has to be stopped by a bounds check and not by an empty
    // slot.
    EXPECT_EQ(w.GetIndicator(4), nullptr);
    // Unlike in SwapIndicators, -1 does not name the last study here.
    EXPECT_EQ(w.GetIndicator(-1), nullptr);
    EXPECT_EQ(w.GetIndicator(3), m_ind[3]);
}

TEST_F(IndicatorWindowTest, AWindowGoingAwayDeletesItsStudies)
{
    {
        // The inner scope ends the window's life before the count is read again.
        IndicatorWindow w;
        Fill(w, 4);
        EXPECT_EQ(CountedInd::s_alive, 4);
    }
    EXPECT_EQ(CountedInd::s_alive, 0);
}

} // namespace
