// The chart view's mouse routing, playback keys and cursors.
#include "tests/shell_ui/ViewFixture.h"

#include "chart/ChartAreas.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"
#include "shell/PlaybackClock.h"
#include "tests/support/MarketClockAt.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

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

    // The pixels of the chart's column and row through the point: where its
    // crosshair runs.
    static std::vector<QRgb> CrossLines(const QImage& image, const CChart& chart, QPoint point)
    {
        const CRect& area = chart.GetArea(AREA_CHART);
        std::vector<QRgb> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            pixels.push_back(image.pixel(point.x(), y));
        for (int x = area.left; x < area.right; ++x)
            pixels.push_back(image.pixel(x, point.y()));
        return pixels;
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
    const MarketClockAt today(bars.back().GetDate());  // End follows the market from its newest bar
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
            EXPECT_EQ(doc->GetPlayToDate().NewYork(), bars[c.expectedBar].GetDate());
        else
            EXPECT_LT(doc->GetPlayToDate().NewYork(), bars[100].GetDate());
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

// A context menu holds the pointer while it is open: closed by a click
// elsewhere with the pointer off the view, the chart loses the crosshair the
// pointer left there, though the view was told of no leave. (The pointer's
// moves reach the view as its own mouse events, never as the window system's
// enter and leave, as under a menu's hold of the pointer.)
TEST_F(ChartViewInputTest, AContextMenuClosedElsewhereTakesTheCrosshairAway)
{
    TwoCharts();
    first->MutablePrefs().VAL_CHART_SHOW_CURSOR_LINE = 1;
    const QPoint offTheView(view->width() + 300, view->height() + 300);
    QCursor::setPos(offTheView);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->DrawChart(-1);
    const CPoint point = CentreOfPricePane(*first);
    const QPoint over(point.x, point.y);
    const auto crossLines = [&] { return CrossLines(view->BackBuffer(), *first, over); };
    const std::vector<QRgb> plain = crossLines();
    QMouseEvent move(QEvent::MouseMove, over, view->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &move);
    ASSERT_EQ(view->MousePoint(), point);
    ASSERT_FALSE(crossLines() == plain) << "no crosshair was drawn under the pointer";

    // Once the menu shows: the pointer goes elsewhere and a click there
    // closes the menu.
    bool menuShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        menuShown = true;
        closer.stop();
        const QPoint elsewhere = view->mapToGlobal(offTheView + QPoint(10, 10));
        QCursor::setPos(elsewhere);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->mapFromGlobal(elsewhere));
    });
    closer.start(20);
    QTest::mousePress(view.get(), Qt::RightButton, {}, over);
    closer.stop();
    ASSERT_TRUE(menuShown) << "the right press opened no menu";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(view->MousePoint(), ChartView::kMouseOutside);
    EXPECT_TRUE(crossLines() == plain) << "the crosshair stayed on the chart";
}

// Closed with the pointer still over the view, by Escape or by choosing
// an entry that changes nothing on the chart, the menu takes the crosshair
// (and its time tag) away with it; the pointer's next move brings it back.
TEST_F(ChartViewInputTest, AContextMenuClosedOverTheViewTakesTheCrosshairAway)
{
    TwoCharts();
    first->MutablePrefs().VAL_CHART_SHOW_CURSOR_LINE = 1;
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    const CPoint point = CentreOfPricePane(*first);
    const QPoint over(point.x, point.y);
    const auto crossLines = [&] { return CrossLines(view->BackBuffer(), *first, over); };
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
    };
    enum class Close { Escape, HideBuySellArrows };
    for (const Close close : {Close::Escape, Close::HideBuySellArrows}) {
        SCOPED_TRACE(close == Close::Escape ? "closed by Escape" : "closed by Hide Buy/Sell Arrows");
        QCursor::setPos(view->mapToGlobal(over));
        view->OnMouseLeave();
        const std::vector<QRgb> plain = crossLines();
        moveTo(over);
        ASSERT_EQ(view->MousePoint(), point);
        ASSERT_FALSE(crossLines() == plain) << "no crosshair was drawn under the pointer";

        bool menuShown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuShown = true;
            closer.stop();
            if (close == Close::Escape) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            QAction* hide = nullptr;
            for (QAction* action : menu->actions())
                if (ChartView::MenuCommandId(action) == chartview::ID_HIDE_BUY_SELL)
                    hide = action;
            ASSERT_NE(hide, nullptr);
            const QPoint item = menu->actionGeometry(hide).center();
            ASSERT_TRUE(view->rect().contains(view->mapFromGlobal(menu->mapToGlobal(item))))
                << "the entry lies over the view";
            QCursor::setPos(menu->mapToGlobal(item));
            QTest::mouseClick(menu, Qt::LeftButton, {}, item);
        });
        closer.start(20);
        QTest::mousePress(view.get(), Qt::RightButton, {}, over);
        closer.stop();
        ASSERT_TRUE(menuShown) << "the right press opened no menu";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(view->MousePoint(), ChartView::kMouseOutside);
        EXPECT_TRUE(crossLines() == plain) << "the crosshair stayed on the chart";
        moveTo(over);
        EXPECT_FALSE(crossLines() == plain) << "the next move brings the crosshair back";
    }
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
