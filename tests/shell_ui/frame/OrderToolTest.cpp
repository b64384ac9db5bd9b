// The Place Order tool on the main window, beside a chart whose bars have not
// come: the pointer stays within reach, a click that places nothing ends the
// tool, and no click places an order unless the toolbar shows the tool chosen.
#include "account/Account.h"
#include "chart/ChartAreas.h"
#include "platform/widgets/CommandActions.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/frame/MainMenuButtons.h"
#include "tests/shell_ui/frame/MainFrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kPointerButton = 32833;
constexpr UINT kOrderButton = 32856;
constexpr int kBars = 120;
constexpr const char* kRefusalCaption = "Incorrect Order";

class OrderToolTest : public MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        OpenFrame();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        withBars = AddChart(kBars, "GOOG");
        doc->SetSoloChartId(-1);
        view = frame->GetChartView();
    }

    // A chart whose history has not come: in the grid, without a bar.
    std::shared_ptr<CChart> AddChartWithoutBars(const char* symbol)
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->SetDataLoaded(true);
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        Redraw();
        return chart;
    }
    // The history comes: the same days as the chart with bars.
    void BarsCome(CChart& chart)
    {
        std::vector<PriceBar> daily = *withBars->Daily();
        {
            const auto held = chart.Daily();
            *held = daily;
        }
        chart.RebuildBars(daily.front().GetDate());
        Redraw();
    }
    void Redraw()
    {
        view->DrawChart(-1);
        Settle();
        frame->Actions().UpdateAll();
    }

    // The toolbar button of the command, as the window shows it now.
    QToolButton* Button(UINT command)
    {
        frame->Actions().UpdateAll();
        for (int bar = 0; bar < 3; ++bar)
            for (QAction* action : frame->Toolbar(bar)->actions())
                if (CommandActions::CommandIdOf(action) == command)
                    return qobject_cast<QToolButton*>(frame->Toolbar(bar)->widgetForAction(action));
        return nullptr;
    }
    // Clicks the toolbar button of the command, as the user does.
    void ClickButton(UINT command)
    {
        QToolButton* button = Button(command);
        ASSERT_NE(button, nullptr) << "no button for " << command;
        ASSERT_TRUE(button->isVisible()) << command;
        ASSERT_TRUE(button->isEnabled()) << "greyed: " << command;
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }
    // The pointer comes over the point and clicks there.
    void ClickChart(const QPoint& at)
    {
        QTest::mouseMove(view, at);
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        Settle();
    }
    // A right click on the chart: true when it opened a menu (closed at once).
    bool RightClickOpensAMenu(const QPoint& at)
    {
        bool shown = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                shown = true;
                menu->close();
            }
        });
        closer.start(20);
        QTest::mouseMove(view, at);
        QTest::mouseClick(view, Qt::RightButton, {}, at);
        closer.stop();
        Settle();
        return shown;
    }
    static QPoint Middle(const CChart& chart, int area)
    {
        const CPoint point = chart.GetArea(area).CenterPoint();
        return QPoint(point.x, point.y);
    }
    std::size_t Orders(const CChart& chart)
    {
        std::vector<int> ids;
        doc->GetAccount()->GetOrderIds(chart.GetSymbolCopy(), ids);
        return ids.size();
    }
    // The Place Order tool chosen from the toolbar while the chart with bars
    // is active (a click on it with the pointer).
    void ChooseTheOrderToolOnTheChartWithBars()
    {
        ASSERT_NO_FATAL_FAILURE(ClickButton(kPointerButton));
        ClickChart(Middle(*withBars, AREA_PRICE_PANE));
        ASSERT_EQ(doc->GetActiveChartIndex(), withBars->GetChartId());
        ASSERT_NO_FATAL_FAILURE(ClickButton(kOrderButton));
        ASSERT_TRUE(Button(kOrderButton)->isChecked()) << "the tool is not shown chosen";
    }
    void ExpectThePointerShownChosenAndWithinReach()
    {
        QToolButton* pointer = Button(kPointerButton);
        QToolButton* order = Button(kOrderButton);
        ASSERT_TRUE(pointer && order);
        EXPECT_TRUE(pointer->isEnabled()) << "the pointer is greyed";
        EXPECT_TRUE(pointer->isChecked()) << "the pointer is not shown chosen";
        EXPECT_FALSE(order->isChecked()) << "Place Order is shown chosen";
    }

    // The boxes shown since the tool was chosen.
    std::size_t BoxesShown() const { return boxes.ShownCount() - boxesBefore; }

    std::shared_ptr<CChart> withBars;
    ChartView* view = nullptr;
    std::size_t boxesBefore = 0;
};

} // namespace

// Three roads to a chart without bars with Place Order chosen: the tool's
// click on it, left or right, refused with the no-price notice (and no menu
// after the right one), and the chart made active
// with the tool still chosen, where the toolbar greys Place Order and leaves
// the pointer to click. Either way the pointer is chosen and shown so; once
// the bars come an ordinary click places nothing, and Place Order chosen
// again, as the toolbar then shows it, places the order.
TEST_F(OrderToolTest, ThePointerIsAlwaysWithinReachAndOnlyAToolShownChosenPlacesAnOrder)
{
    struct Road {
        const char* name;
        const char* symbol;
        std::function<void(CChart&)> reach;
    };
    const Road roads[] = {
        {"the tool's click refused", "IBM",
         [this](CChart& chart) {
             boxes.AnswerCaption(kRefusalCaption, IDOK);
             ClickChart(Middle(chart, AREA_PRICE_PANE));
             EXPECT_EQ(BoxesShown(), 1u) << "no refusal";
             EXPECT_EQ(doc->GetActiveChartIndex(), chart.GetChartId());
         }},
        {"the tool's right click refused", "MSFT",
         [this](CChart& chart) {
             boxes.AnswerCaption(kRefusalCaption, IDOK);
             EXPECT_FALSE(RightClickOpensAMenu(Middle(chart, AREA_PRICE_PANE))) << "a menu after the refusal";
             EXPECT_EQ(BoxesShown(), 1u) << "no refusal";
         }},
        {"the chart made active, the pointer clicked", "QRNX",
         [this](CChart& chart) {
             ClickChart(Middle(chart, AREA_TIME_AXIS));
             ASSERT_EQ(doc->GetActiveChartIndex(), chart.GetChartId());
             ASSERT_EQ(doc->GetToolCommand(), static_cast<int>(kOrderButton));
             QToolButton* order = Button(kOrderButton);
             EXPECT_TRUE(order->isChecked()) << "the tool still chosen is not shown so";
             EXPECT_FALSE(order->isEnabled()) << "Place Order offered on a chart without bars";
             ASSERT_NO_FATAL_FAILURE(ClickButton(kPointerButton));
             ClickChart(Middle(chart, AREA_PRICE_PANE));
             EXPECT_EQ(BoxesShown(), 0u) << "the pointer's click was taken for an order";
         }},
    };
    // Every road's chart in the grid from the start, beside the chart with bars.
    std::vector<std::shared_ptr<CChart>> charts;
    for (const Road& road : roads)
        charts.push_back(AddChartWithoutBars(road.symbol));
    for (std::size_t n = 0; n < std::size(roads); ++n) {
        const Road& road = roads[n];
        SCOPED_TRACE(road.name);
        const std::shared_ptr<CChart>& chart = charts[n];
        ASSERT_NO_FATAL_FAILURE(ChooseTheOrderToolOnTheChartWithBars());
        boxesBefore = boxes.ShownCount();

        road.reach(*chart);
        EXPECT_EQ(Orders(*chart), 0u) << "an order without a price";
        ExpectThePointerShownChosenAndWithinReach();

        // The bars come: an ordinary click places nothing.
        BarsCome(*chart);
        ExpectThePointerShownChosenAndWithinReach();
        ClickChart(Middle(*chart, AREA_PRICE_PANE));
        EXPECT_EQ(Orders(*chart), 0u) << "an ordinary click placed an order";

        // The tool chosen again, as the toolbar shows it: the click places one.
        ASSERT_NO_FATAL_FAILURE(ClickButton(kOrderButton));
        ClickChart(Middle(*chart, AREA_PRICE_PANE));
        EXPECT_EQ(Orders(*chart), 1u) << "the chosen tool placed no order";
        ExpectThePointerShownChosenAndWithinReach();
    }
}
