// The chart view's mouse routing, playback keys and cursors.
#include "tests/shell_ui/ViewFixture.h"

#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"
#include "shell/PlaybackClock.h"

#include <algorithm>

namespace qrn::test {
namespace {

class ChartViewInputTest : public ViewFixture {
protected:
    // Two charts side by side (or one above the other), painted once so their areas are laid out.
    void TwoCharts()
    {
        first = AddChart();
        second = AddChart();
        ShowGrid();
        view->resize(800, 600);
        view->DrawChart(-1);
    }
    CPoint CentreOfPricePane(const CChart& chart) const
    {
        const CRect& pane = chart.GetArea(5);
        return CPoint(pane.left + pane.Width() / 2, pane.top + pane.Height() / 2);
    }

    std::shared_ptr<CChart> first;
    std::shared_ptr<CChart> second;
};

TEST_F(ChartViewInputTest, ALeftPressActivatesTheChartUnderItAndTellsThePanels)
{
    TwoCharts();
    doc->SetActiveChart(first->GetChartId(), 1);
    hints.hints.clear();
    const CPoint point = CentreOfPricePane(*second);
    view->OnLButtonDown(MK_LBUTTON, point);
    EXPECT_EQ(doc->GetActiveChartIndex(), second->GetChartId());
    EXPECT_TRUE(hints.Has(HINT_SELECT_CHART, second->GetChartId()));
    EXPECT_TRUE(hints.Has(HINT_BARS_CHANGED, HintRecorder::kNoArgument));
    EXPECT_EQ(view->PressCell(), second->GetGridCell());
    EXPECT_TRUE(second->IsLeftDown()) << "the press itself still reaches the chart";
    view->OnLButtonUp(0, point);
    EXPECT_FALSE(second->IsLeftDown());
    EXPECT_FALSE(view->HasCapture());
}

// While the playback follows the incoming data (the clock does not move),
// a press on another chart repaints both charts at once: the one that lost
// the focus shows its grey caption without waiting for the next data.
TEST_F(ChartViewInputTest, APressOnAnotherChartRepaintsTheChartThatLostTheFocus)
{
    TwoCharts();
    if (doc->GetPlaybackCommand() != ID_PLAYBACK_AUTOFOLLOW_CMD)
        doc->PlaybackCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);  // the command toggles it
    ASSERT_EQ(doc->GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW_CMD);
    doc->SetActiveChart(first->GetChartId(), 1);
    view->DrawChart(-1);
    hints.drawn.clear();
    view->OnLButtonDown(MK_LBUTTON, CentreOfPricePane(*second));
    const auto drew = [&](int id) { return std::find(hints.drawn.begin(), hints.drawn.end(), id) != hints.drawn.end(); };
    EXPECT_TRUE(drew(first->GetChartId())) << "the chart that lost the focus";
    EXPECT_TRUE(drew(second->GetChartId()));
    view->OnLButtonUp(0, CentreOfPricePane(*second));
}

TEST_F(ChartViewInputTest, APressOnNoChartCapturesButReachesNoChart)
{
    AddChart();
    const auto other = AddChart();
    doc->RemoveChartFromGrid(other->GetChartId());
    ShowGrid();
    view->OnLButtonDown(MK_LBUTTON, CPoint(900, 900));
    EXPECT_TRUE(view->HasCapture());
    EXPECT_EQ(view->PressCell(), CPoint(-1, -1));
}

TEST_F(ChartViewInputTest, NavigationKeysStepThePlaybackWhileNoToolIsInHand)
{
    const auto chart = AddChart();
    const std::vector<PriceBar> bars = History(120);
    doc->SetPlayToDate(bars[100].GetDate());
    struct Case {
        UINT key;
        int expectedBar;
    };
    for (const Case& c : {Case{VK_RIGHT, 101}, Case{VK_LEFT, 100}, Case{VK_UP, 100}, Case{VK_END, 119},
                          Case{VK_HOME, -1}}) {
        SCOPED_TRACE(c.key);
        view->OnKeyDown(c.key, 1, 0);
        if (c.expectedBar >= 0)
            EXPECT_EQ(doc->GetPlayToDate(), bars[c.expectedBar].GetDate());
        else
            EXPECT_LT(doc->GetPlayToDate(), bars[100].GetDate());
    }
}

TEST_F(ChartViewInputTest, ALeaveForgetsTheMouseAndRepaintsTheChartItLeft)
{
    TwoCharts();
    const CPoint point = CentreOfPricePane(*first);
    view->OnMouseMove(0, point);
    EXPECT_EQ(view->MousePoint(), point);
    hints.drawn.clear();
    view->OnMouseLeave();
    EXPECT_EQ(view->MousePoint(), ChartView::kMouseOutside);
    EXPECT_EQ(hints.drawn, std::vector<int>{first->GetChartId()});
}

TEST_F(ChartViewInputTest, CursorsFollowTheToolAndTheKeys)
{
    TwoCharts();
    ManualKeyboardState keys;
    ScopedService installed(static_cast<IKeyboardState&>(keys));
    const CPoint pane = CentreOfPricePane(*first);
    struct Case {
        int tool;
        int heldKey;
        ChartView::Cursor cursor;
    };
    using Cursor = ChartView::Cursor;
    for (const Case& c : {Case{ID_TOOL_POINTER, 0, Cursor::Arrow}, Case{ID_TOOL_POINTER, VK_CONTROL, Cursor::SizeAll},
                          Case{32859, 0, Cursor::IBeam}, Case{ID_TOOL_FIRST, 0, Cursor::Cross},
                          Case{32861, 0, Cursor::Cross}, Case{ID_TOOL_PAN, 0, Cursor::SizeAll},
                          Case{ID_TOOL_LAST, 0, Cursor::MagnifyPlus}, Case{ID_TOOL_LAST, VK_MENU, Cursor::MagnifyMinus}}) {
        SCOPED_TRACE(c.tool);
        doc->SetToolCommand(c.tool);
        if (c.heldKey)
            keys.SetDown(c.heldKey, true);
        EXPECT_EQ(view->CursorAt(pane), c.cursor);
        if (c.heldKey)
            keys.SetDown(c.heldKey, false);
    }
    doc->SetToolCommand(ID_TOOL_POINTER);
    const CRect& title = first->GetArea(1);
    EXPECT_EQ(view->CursorAt(CPoint(title.left + 5, title.top + 2)), Cursor::Arrow);
    first->SetDataLoaded(false);
    EXPECT_EQ(view->CursorAt(pane), Cursor::Wait);
}

TEST_F(ChartViewInputTest, TheRightMarginLineShowsTheSplitCursor)
{
    TwoCharts();
    const CRect& pane = first->GetArea(5);
    const int right = pane.left + pane.Width() -
                      static_cast<int>(static_cast<float>(pane.Width()) * first->Prefs().FLT_CHART_MARGINS[2] / 100.0);
    const CRect& axis = first->GetArea(7);
    ASSERT_FALSE(axis.IsRectEmpty());
    const int y = axis.top + axis.Height() / 2;
    EXPECT_EQ(view->CursorAt(CPoint(right + 1, y)), ChartView::Cursor::SplitHorizontal);
    EXPECT_EQ(view->CursorAt(CPoint(axis.left + 1, y)), ChartView::Cursor::SizeWE);
}

} // namespace
} // namespace qrn::test
