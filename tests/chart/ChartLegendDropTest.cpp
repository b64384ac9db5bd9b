/*
 * Drags study legend lines between indicator windows with the mouse and checks where the studies
 * and the tools drawn over them end up. The fixture builds three windows holding four studies and
 * puts one line tool on each study, remembered by the study's kind, because window and slot
 * numbers change during a drop. A test computes legend positions from the current layout, sends
 * press, move and release, and then compares the studies, the tools' places, the selection and the
 * hints.
 */
#include "studies/IndSettings.h"
#include "tests/chart/ChartInteractionSupport.h"
#include "tools/ToolFactory.h"

using namespace qrn::test;

namespace {

// Windows: 0 [volume], 1 [kind 1], 2 [kind 2, kind 3]; a tool over each study.
class ChartLegendDrop : public InteractionFixture {
protected:
    void SetUp() override
    {
        InteractionFixture::SetUp();
        ASSERT_EQ(chart->GetIndicatorWindowCount(), 1);
        ASSERT_TRUE(chart->AddIndicatorWindow(Study(1)));
        ASSERT_TRUE(chart->AddIndicatorWindow(Study(2)));
        ASSERT_TRUE(chart->GetIndicatorWindow(2)->AddIndicator(Study(3)));
        Layout();
        // The base fixture supplies window 0 with its single study; its kind is 22, the key the
        // tests use for that tool.
        for (auto [window, slot] : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}}) {
            auto tool = CreateDrawingTool(TOOL_LINE, chart.get());
            chart->AttachTool(tool.get());
            // A tool names its window by letter, 'A' for window 0, and its study by slot; PlaceOf
            // turns the letter back into a number.
            tool->SetPane('A' + window, slot);
            // The pointer is noted before release() empties the smart pointer and passes the tool
            // to the chart. The map only observes the tools and must not delete them.
            tools[KindAt(window, slot)] = tool.get();
            chart->AddTool(tool.release());
        }
    }
    static CP_IndSettings* Study(int kind)
    {
        CP_IndSettings* s = CP_IndSettings::Create();
        s->m_studyId = kind;
        return s;
    }
    int KindAt(int window, int slot) const { return chart->GetIndicator(window, slot)->m_studyId; }
    // The legend line of a study (slot -1: the window's own line).
    CPoint Legend(int window, int slot) const
    {
        const CRect pane = chart->GetIndicatorWindow(window)->m_rect;
        const int h = chart->GetRulerTextHeight();
        const int x = chart->GetArea(11).CenterPoint().x;
        if (slot < 0)
            return CPoint(x, pane.top + 1);
        // Study lines are counted upwards from the bottom of the window: with a text height of 13
        // and a bottom of 300, slot 0 is hit at 275 and slot 1 at 262. The extra pixel puts the
        // point just inside the line.
        return CPoint(x, pane.bottom - (slot + 2) * h + 1);
    }
    void Drag(CPoint from, CPoint to)
    {
        // Both points are worked out before the press, so they refer to the windows as they were
        // before the drop.
        chart->OnLButtonDown(0, from.x, from.y);
        chart->OnMouseMove(0, to.x, to.y);
        chart->OnLButtonUp(0, to.x, to.y);
    }
    // Window and slot of the tool drawn over a study kind.
    std::pair<int, int> PlaceOf(int kind) const
    {
        const DrawingTool* t = tools.at(kind);
        return {t->GetPaneLetter() - 'A', t->GetPaneIndex()};
    }

    std::map<int, DrawingTool*> tools;
};

TEST_F(ChartLegendDrop, PressingALegendLineSelectsIt)
{
    const CPoint p = Legend(2, 1);
    EXPECT_EQ(chart->OnLButtonDown(0, p.x, p.y), 0);
    EXPECT_TRUE(chart->IsLegendPressed());
    EXPECT_EQ(chart->GetSelectedWindow(), 2);
    EXPECT_EQ(chart->GetSelectedSlot(), 1);
    // The hint carries the window as -(window + 27), here -29 for window 2.
    EXPECT_TRUE(hints.Has(HINT_SHOW_TOOL_PAGE, -(2 + 27)));
}

TEST_F(ChartLegendDrop, AWindowsOnlyStudyMovesWithItsToolsAndTheWindowGoes)
{
    // Dropping on a window's own line appends the study after the ones already there. Window 1 is
    // then empty and goes, so the target moves down from number 2 to 1, and the tools' letters,
    // the study's m_window and the hint must all use the new number.
    Drag(Legend(1, 0), Legend(2, -1));
    ASSERT_EQ(chart->GetIndicatorWindowCount(), 2);
    ASSERT_EQ(chart->GetIndicatorWindow(1)->GetIndicatorCount(), 3);
    EXPECT_EQ(KindAt(1, 0), 2);
    EXPECT_EQ(KindAt(1, 1), 3);
    EXPECT_EQ(KindAt(1, 2), 1);
    EXPECT_EQ(chart->GetIndicator(1, 2)->m_window, 1);
    EXPECT_EQ(chart->GetIndicatorWindow(1)->GetSelectedSlot(), 2);
    EXPECT_EQ(PlaceOf(1), (std::pair{1, 2}));
    EXPECT_EQ(PlaceOf(2), (std::pair{1, 0}));
    EXPECT_EQ(PlaceOf(3), (std::pair{1, 1}));
    EXPECT_EQ(PlaceOf(22), (std::pair{0, 0}));
    EXPECT_EQ(chart->GetTools().size(), 4u);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -(1 + 27)));
    EXPECT_FALSE(chart->IsLegendPressed());
}

TEST_F(ChartLegendDrop, AStudyDroppedOnASlotTakesItsPlace)
{
    // The target's studies go from kinds 2, 3 to 1, 3, 2: the newcomer takes slot 0, kind 3 keeps
    // slot 1 and the displaced kind 2 is appended.
    Drag(Legend(1, 0), Legend(2, 0));
    ASSERT_EQ(chart->GetIndicatorWindowCount(), 2);
    EXPECT_EQ(KindAt(1, 0), 1);
    EXPECT_EQ(KindAt(1, 2), 2) << "the study that was there goes last";
    EXPECT_EQ(chart->GetIndicatorWindow(1)->GetSelectedSlot(), 0);
    EXPECT_EQ(PlaceOf(1), (std::pair{1, 0}));
    EXPECT_EQ(PlaceOf(2), (std::pair{1, 2}));
    EXPECT_EQ(PlaceOf(3), (std::pair{1, 1}));
}

TEST_F(ChartLegendDrop, SlotsOfOneWindowSwapWithTheirTools)
{
    Drag(Legend(2, 0), Legend(2, 1));
    EXPECT_EQ(KindAt(2, 0), 3);
    EXPECT_EQ(KindAt(2, 1), 2);
    EXPECT_EQ(PlaceOf(2), (std::pair{2, 1}));
    EXPECT_EQ(PlaceOf(3), (std::pair{2, 0}));
    // The selection follows the dragged study to its new slot.
    EXPECT_EQ(chart->GetIndicatorWindow(2)->GetSelectedSlot(), 1);
    EXPECT_EQ(chart->GetIndicatorWindowCount(), 3);
}

TEST_F(ChartLegendDrop, AWholeWindowJoinsAnother)
{
    // Dragging a window's own line takes all its studies along in order, behind the one already in
    // window 0. Window 1 lies before the removed window, so its number does not change.
    Drag(Legend(2, -1), Legend(0, -1));
    ASSERT_EQ(chart->GetIndicatorWindowCount(), 2);
    ASSERT_EQ(chart->GetIndicatorWindow(0)->GetIndicatorCount(), 3);
    EXPECT_EQ(KindAt(0, 1), 2);
    EXPECT_EQ(KindAt(0, 2), 3);
    EXPECT_EQ(PlaceOf(2), (std::pair{0, 1}));
    EXPECT_EQ(PlaceOf(3), (std::pair{0, 2}));
    EXPECT_EQ(PlaceOf(1), (std::pair{1, 0}));
}

TEST_F(ChartLegendDrop, AFullWindowTakesNoMore)
{
    // With kinds 2 to 5 the window holds four studies, which is its limit; the drop of a fifth
    // must leave the studies, the tools and the window count as they were.
    ASSERT_TRUE(chart->GetIndicatorWindow(2)->AddIndicator(Study(4)));
    ASSERT_TRUE(chart->GetIndicatorWindow(2)->AddIndicator(Study(5)));
    Layout();
    Drag(Legend(1, 0), Legend(2, -1));
    EXPECT_EQ(chart->GetIndicatorWindowCount(), 3);
    EXPECT_EQ(KindAt(1, 0), 1);
    EXPECT_EQ(PlaceOf(1), (std::pair{1, 0}));
}

TEST_F(ChartLegendDrop, RightButtonSelectsTheWindowUnderTheMouse)
{
    const CPoint legend = Legend(2, 1);
    EXPECT_EQ(chart->OnRButtonDown(0, legend.x, legend.y), 0);
    EXPECT_EQ(chart->GetSelectedWindow(), 2);
    const CPoint pane = chart->GetIndicatorWindow(1)->m_rect.CenterPoint();
    chart->OnRButtonDown(0, pane.x, pane.y);
    EXPECT_EQ(chart->GetSelectedWindow(), 1);
    chart->OnRButtonDown(0, 300, 100);
    // A click outside the indicator windows keeps the earlier selection and does not clear it.
    EXPECT_EQ(chart->GetSelectedWindow(), 1) << "the price pane names no window";
}

TEST_F(ChartLegendDrop, PointerClickInAWindowSelectsIt)
{
    const CPoint pane = chart->GetIndicatorWindow(1)->m_rect.CenterPoint();
    chart->OnLButtonDown(0, pane.x, pane.y);
    EXPECT_EQ(chart->GetSelectedWindow(), 1);
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -(1 + 27)));
}

} // namespace
