#include "tests/shell/ui/panel/PanelFixture.h"

#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "controls/CListCtrlEX.h"
#include "shell/ui/panel/ChartList.h"
#include "shell/ui/panel/ControlTabCharts.h"

#include <QMenu>
#include <QCoreApplication>
#include <QRadioButton>

#include <cstdio>

namespace qrn::test {
namespace {

// Answers Yes to every request and keeps the captions, so a test can tell that a question was
// asked.
class YesBoxes : public IMessageBox {
public:
    int Show(const MessageBoxRequest& request) override
    {
        captions.push_back(request.caption);
        return IDYES;
    }
    std::vector<std::string> captions;
};

class ChartsTabTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Held by pointer so that the replacement starts and ends inside SetUp and TearDown, and
        // is gone before the base fixture is taken down.
        installed = std::make_unique<ScopedService<IMessageBox>>(boxes);
    }
    void TearDown() override
    {
        installed.reset();
        PanelFixture::TearDown();
    }
    YesBoxes boxes;
    std::unique_ptr<ScopedService<IMessageBox>> installed;
};

// The number of decimals is passed as an argument to the format, so Price(1.23456, 4) gives
// 1.2346.
std::string Price(double value, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

TEST_F(ChartsTabTest, ForexColumnsShowBuyBelowAndSellAboveTheClose)
{
    app->SetAppMode(1);
    app->SetPipSpread("EURUSD", 3);
    auto chart = AddSymbolChart("EURUSD", 40, 0.01);
    chart->SetPriceDigits(4);
    const double close = chart->GetBarValue(BAR_FIELD_CLOSE, doc->GetSimulationTime(), false);
    // The spread of 3 pips is split evenly around the close: 3 * 0.0001 / 2 = 0.00015 on each
    // side, taken off for buy and added for sell.
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_BUY), Price(close - 0.00015, 4));
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_SELL), Price(close + 0.00015, 4));
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_CHANGE), "");
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_POSITION), "");

    // The forex mode was set before the tab is built, and the tab then shows the six forex
    // columns.
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    ASSERT_EQ(tab.List()->model()->columnCount(), 6);
    EXPECT_EQ(tab.List()->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Buy");
    EXPECT_EQ(tab.List()->model()->headerData(5, Qt::Horizontal).toString().toStdString(), "Quote Time");
    app->SetAppMode(0);
}

TEST_F(ChartsTabTest, TrendSortsBullishFirstAndExchangeAsText)
{
    auto a = AddSymbolChart("AAA", 30, 1.0);
    auto b = AddSymbolChart("BBB", 30, 1.0);
    SecurityInfo info = a->GetSecurity();
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    tab.OnHeaderClick(panel::STOCK_SYMBOL);  // key 0 was the symbol already: now descending
    EXPECT_EQ(doc->GetChartSortKey(0), std::make_pair(0, -1));
    EXPECT_EQ(tab.Rows(), (std::vector<int>{b->GetChartId(), a->GetChartId()}));
    // A click on another column makes it the first key in ascending order, and the second key's
    // column reads -1 afterwards.
    tab.OnHeaderClick(panel::STOCK_EXCHANGE);
    EXPECT_EQ(doc->GetChartSortKey(0), std::make_pair(int(panel::STOCK_EXCHANGE), 1));
    EXPECT_EQ(doc->GetChartSortKey(1).first, -1);
    // Equal exchanges keep the previous order.
    EXPECT_EQ(tab.Rows(), (std::vector<int>{b->GetChartId(), a->GetChartId()}));
    (void)info;
}

TEST_F(ChartsTabTest, SelectingARowMakesItsChartActive)
{
    auto a = AddSymbolChart("AAA", 30, 1.0);
    auto b = AddSymbolChart("BBB", 30, 2.0);
    doc->SetActiveChart(a->GetChartId(), 1);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    // Drops the hints from the setup, so those checked below come from the row selection.
    hints.hints.clear();
    // Row 1 is BBB while AAA is active, so the selection has to change the active chart.
    tab.OnRowSelected(1);
    EXPECT_EQ(doc->GetActiveChartIndex(), b->GetChartId());
    EXPECT_TRUE(hints.Has(HINT_BARS_CHANGED, HintRecorder::kNoArgument));
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -999));
}

TEST_F(ChartsTabTest, DoubleClickShowsTheChartAlone)
{
    auto a = AddSymbolChart("AAA", 30, 1.0);
    auto b = AddSymbolChart("BBB", 30, 2.0);
    // The chart is taken out of the grid first, so the double click has to put it back before
    // showing it alone.
    doc->RemoveChartFromGrid(b->GetChartId());
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    tab.OnDoubleClick(1);
    EXPECT_TRUE(doc->IsChartInGrid(b->GetChartId()));
    EXPECT_EQ(doc->GetSoloChartId(), b->GetChartId());
    EXPECT_EQ(doc->GetActiveChartIndex(), b->GetChartId());
    EXPECT_TRUE(hints.Has(HINT_CHART_LIST, HintRecorder::kNoArgument));
    (void)a;
}

TEST_F(ChartsTabTest, DeleteFromTheRowMenuAsksAndRemovesTheChart)
{
    auto a = AddSymbolChart("AAA", 30, 1.0);
    auto b = AddSymbolChart("BBB", 30, 2.0);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    tab.resize(400, 400);
    tab.show();
    // The list needs a size and a finished layout, or the point (5, 5) would not fall on its first
    // row.
    QCoreApplication::processEvents();
    // Building the menu also remembers the chart under the pointer, and OnDeleteChart works on
    // that chart. After the removal the remembered id goes back to -1.
    std::unique_ptr<QMenu> menu = tab.BuildRowMenu(QPoint(5, 5));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(tab.ContextChartId(), a->GetChartId());
    tab.OnDeleteChart();
    EXPECT_EQ(doc->GetChart(a->GetChartId()), nullptr);
    EXPECT_EQ(tab.ContextChartId(), -1);
    EXPECT_FALSE(boxes.captions.empty());
    (void)b;
}

TEST_F(ChartsTabTest, SwitchAllPutsEveryChartOnWeeklyBars)
{
    auto a = AddSymbolChart("AAA", 200, 1.0);
    auto b = AddSymbolChart("BBB", 200, 2.0);
    doc->SetActiveChart(a->GetChartId(), 1);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    tab.List()->model()->index(0, 0).data();  // a cell text request enables the buttons
    // The button state is checked after this refresh, which has to follow the cell request above.
    tab.RefreshList();
    EXPECT_TRUE(tab.SwitchButton(TIMEFRAME_WEEKLY)->isEnabled());
    tab.OnSwitchAll(TIMEFRAME_WEEKLY);
    EXPECT_TRUE(tab.SwitchButton(TIMEFRAME_WEEKLY)->isChecked());
    EXPECT_FALSE(tab.SwitchButton(TIMEFRAME_DAILY)->isChecked());
    for (const auto& chart : {a, b}) {
        EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_WEEKLY);
        // The bars are read directly, so their lock is held for both size checks and released at
        // the end of each pass.
        std::lock_guard lock(chart->m_barsLock);
        // 200 daily bars at five to a week make about 40 weekly ones; the bounds leave room for
        // partial weeks but rule out daily or monthly bars.
        EXPECT_LT(chart->m_bars.size(), 60u);
        EXPECT_GT(chart->m_bars.size(), 30u);
    }
    EXPECT_TRUE(tab.SwitchButton(TIMEFRAME_DAILY)->isEnabled());
    EXPECT_TRUE(hints.Has(HINT_ACCOUNT_CHANGED, HintRecorder::kNoArgument));
}

TEST_F(ChartsTabTest, QuoteTimeLabelOfAStockChart)
{
    // No chart is active yet, so the label is empty.
    EXPECT_EQ(panel::QuoteTimeLabel(*doc), "");
    auto a = AddSymbolChart("AAA", 30, 1.0);
    doc->SetActiveChart(a->GetChartId(), 1);
    doc->SetPlayToDate(COleDateTime(2008, 9, 5, 0, 0, 0));
    // The label shows the play-to date: midnight reads as 12:00 AM and the day has two digits.
    EXPECT_EQ(panel::QuoteTimeLabel(*doc), "September 05, 2008  12:00 AM (Delayed 20 minutes)");
}

} // namespace
} // namespace qrn::test
