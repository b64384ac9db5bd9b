#include "tests/shell_ui/panel/PanelFixture.h"

#include "account/Account.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "controls/CListCtrlEX.h"
#include "shell_ui/panel/ChartList.h"
#include "shell_ui/panel/ControlTabCharts.h"
#include "shell_ui/panel/SymbolDropBox.h"
#include "shell_ui/panel/TrendCellDelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QCoreApplication>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace qrn::test {
namespace {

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

std::string Price(double value, int digits)
{
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

TEST_F(ChartsTabTest, ForexColumnsShowBuyBelowAndSellAboveTheClose)
{
    app->SetAppMode(1);
    app->SetPipSpread("EURUSD", 3);
    auto chart = AddSymbolChart("EURUSD", 40, 0.01);
    chart->SetPriceDigits(4);
    const double close = chart->GetBarValue(BAR_FIELD_CLOSE, doc->GetSimulationTime().NewYork(), false);
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_BUY), Price(close - 0.00015, 4));
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_SELL), Price(close + 0.00015, 4));
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_CHANGE), "");
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 1, panel::FX_POSITION), "");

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
    tab.OnHeaderClick(panel::STOCK_EXCHANGE);
    EXPECT_EQ(doc->GetChartSortKey(0), std::make_pair(int(panel::STOCK_EXCHANGE), 1));
    EXPECT_EQ(doc->GetChartSortKey(1).first, -1);
    // Equal exchanges keep the previous order.
    EXPECT_EQ(tab.Rows(), (std::vector<int>{b->GetChartId(), a->GetChartId()}));
    (void)info;
}

// The Trend cell: the glyph in the trend's colour at the left edge, the text
// after it in the list's text colour.
// Stocks Position sorts by the quantities as texts ("100" before "20"), and
// rows with equal quantities by their symbols.
TEST_F(ChartsTabTest, PositionSortsAsTextAndEqualQuantitiesBySymbol)
{
    const std::pair<const char*, int> held[] = {{"CCC", 100}, {"AAA", 20}, {"BBB", 100}, {"DDD", 0}};
    auto account = std::make_unique<Account>();
    int id = 1;
    for (const auto& [symbol, quantity] : held) {
        AddSymbolChart(symbol, 30, 1.0);
        if (quantity == 0)
            continue;
        AccountOrder order;
        order.SetId(id++);
        order.SetSymbol(symbol);
        order.SetOrderType(ORDER_MKT);
        order.SetBuy(true);
        order.SetUnconfirmed(false);
        order.AddEvent(OrderEvent(COleDateTime(1990, 1, 2, 0, 0, 0), 10.0, quantity, ORDER_EVENT_PLACEMENT));
        order.AddEvent(OrderEvent(COleDateTime(1990, 1, 3, 0, 0, 0), 10.0, quantity, ORDER_EVENT_FILL));
        account->AddOrder(order);
        account->RebuildPositions(symbol);
    }
    doc->SetAccount(std::move(account));
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    tab.OnHeaderClick(panel::STOCK_POSITION);
    std::vector<std::string> order;
    for (int row : tab.Rows())
        order.push_back(doc->GetChart(row)->GetSymbolCopy());
    EXPECT_EQ(order, (std::vector<std::string>{"DDD", "BBB", "CCC", "AAA"}));  // "0" < "100" < "20"
}

TEST_F(ChartsTabTest, TrendCellDrawsTheGlyphInTheTrendColourBeforeTheText)
{
    auto chart = AddSymbolChart("AAA", 30, 1.0);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    QAbstractItemModel* model = tab.List()->model();
    const QModelIndex cell = model->index(0, panel::STOCK_TREND);
    const int trend = model->data(cell, panel::kTrendRole).toInt();
    EXPECT_EQ(trend, panel::ChartTrend(*doc, *chart));
    auto* delegate = qobject_cast<TrendCellDelegate*>(tab.List()->itemDelegateForColumn(panel::STOCK_TREND));
    ASSERT_NE(delegate, nullptr);

    const QRect rect(0, 0, 90, 18);
    QImage picture(rect.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        QStyleOptionViewItem option;
        option.rect = rect;
        option.font = tab.List()->font();
        option.palette = tab.List()->palette();
        option.state = QStyle::State_Enabled;
        delegate->paint(&painter, option, cell);
    }
    const QRgb colour = panel::TrendColour(trend).rgb();
    const int glyphWidth = panel::TrendGlyphWidth(rect.height());
    int inGlyph = 0, pastGlyph = 0, textPixels = 0;
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (pixel == colour)
                ++(x < glyphWidth ? inGlyph : pastGlyph);
            else if (x >= glyphWidth + 4 && pixel != qRgb(255, 255, 255))
                ++textPixels;
        }
    EXPECT_GT(inGlyph, 20) << "no glyph in the trend's colour";
    EXPECT_EQ(pastGlyph, 0) << "the text is not in the trend's colour";
    EXPECT_GT(textPixels, 10) << "no text after the glyph";

    // Forex lists have no Trend column: column 4 is the position.
    app->SetAppMode(1);
    ControlTabCharts forex;
    EXPECT_EQ(forex.List()->itemDelegateForColumn(panel::STOCK_TREND), nullptr);
    app->SetAppMode(0);
}

// A trend's word shows whole or not at all: never cut to a letter and dots.
TEST(TrendCellText, WholeWhenItFitsElseLeftOut)
{
    const auto width = [](const QString& t) { return int(t.size()) * 6; };  // 6 pixels a character
    struct Case {
        const char* text;
        int room;
        const char* shown;
    } cases[] = {
        {"Bullish", 44, "Bullish"},  // 42 + the 2-pixel margin fits
        {"Bullish", 43, ""},
        {"Bearish", 38, ""},
        {"Neutral", 10, ""},
        {"", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel::TrendTextInRoom(c.text, c.room, width).toStdString(), c.shown) << c.text << " in " << c.room;
}

// A list too narrow for its columns, laid out several times before the
// program gets back to its events (a book opening, a window resized in
// steps), asks once for a wider panel, by what it lacks at its last width:
// the panel widens by the list's lack once, not once for each layout.
TEST_F(ChartsTabTest, ANarrowListAsksOnceForWhatItLacksAtItsLastWidth)
{
    AddSymbolChart("AAA", 30, 1.0);
    AddSymbolChart("BBB", 30, 1.0);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    std::vector<int> asked;
    QObject::connect(&tab, &ControlTabCharts::WiderWanted, [&](int pixels) { asked.push_back(pixels); });
    tab.resize(200, 300);
    tab.show();
    QCoreApplication::processEvents();
    asked.clear();
    for (const int width : {190, 180, 170})
        tab.resize(width, 300);
    const int lackingNow = tab.List()->horizontalHeader()->length() - tab.List()->viewport()->width();
    ASSERT_GT(lackingNow, 0) << "the list fits";
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 1u) << "asked once";
    EXPECT_EQ(asked.front(), lackingNow) << "for what it lacks at its last width";
}

TEST_F(ChartsTabTest, SelectingARowMakesItsChartActive)
{
    auto a = AddSymbolChart("AAA", 30, 1.0);
    auto b = AddSymbolChart("BBB", 30, 2.0);
    doc->SetActiveChart(a->GetChartId(), 1);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    hints.hints.clear();
    tab.OnRowSelected(1);
    EXPECT_EQ(doc->GetActiveChartIndex(), b->GetChartId());
    EXPECT_TRUE(hints.Has(HINT_BARS_CHANGED, HintRecorder::kNoArgument));
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -999));
}

TEST_F(ChartsTabTest, DoubleClickShowsTheChartAlone)
{
    auto a = AddSymbolChart("AAA", 30, 1.0);
    auto b = AddSymbolChart("BBB", 30, 2.0);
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
    QCoreApplication::processEvents();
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
    tab.RefreshList();
    EXPECT_TRUE(tab.SwitchButton(TIMEFRAME_WEEKLY)->isEnabled());
    tab.OnSwitchAll(TIMEFRAME_WEEKLY);
    EXPECT_TRUE(tab.SwitchButton(TIMEFRAME_WEEKLY)->isChecked());
    EXPECT_FALSE(tab.SwitchButton(TIMEFRAME_DAILY)->isChecked());
    for (const auto& chart : {a, b}) {
        EXPECT_EQ(chart->GetTimeFrame(), TIMEFRAME_WEEKLY);
        const auto bars = chart->Bars();
        EXPECT_LT(bars->size(), 60u);
        EXPECT_GT(bars->size(), 30u);
    }
    EXPECT_TRUE(tab.SwitchButton(TIMEFRAME_DAILY)->isEnabled());
    EXPECT_TRUE(hints.Has(HINT_ACCOUNT_CHANGED, HintRecorder::kNoArgument));
}

TEST_F(ChartsTabTest, EnterInTheSymbolBoxOpensTheTypedSymbol)
{
    auto a = AddSymbolChart("AAA", 50, 1.0);
    auto b = AddSymbolChart("BBB", 50, 2.0);
    doc->SetActiveChart(a->GetChartId(), 1);
    // The tab sits inside the control panel, not in a window of its own.
    QWidget panel;
    auto* owned = new ControlTabCharts(&panel);
    ControlTabCharts& tab = *owned;
    tab.SetDocument(doc.get());
    panel.show();
    QLineEdit* edit = tab.SymbolBox()->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "BBB");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(doc->GetActiveChart().get(), b.get());
    EXPECT_TRUE(tab.SymbolBox()->currentText().isEmpty());
}

TEST_F(ChartsTabTest, QuoteTimeLabelOfAStockChart)
{
    EXPECT_EQ(panel::QuoteTimeLabel(*doc), "");
    auto a = AddSymbolChart("AAA", 30, 1.0);
    doc->SetActiveChart(a->GetChartId(), 1);
    doc->SetPlayToDate(COleDateTime(2008, 9, 5, 0, 0, 0));
    EXPECT_EQ(panel::QuoteTimeLabel(*doc), "September 05, 2008  12:00 AM (Delayed 20 minutes)");
}

} // namespace
} // namespace qrn::test

namespace qrn::test {
namespace {

// The tab is made before the logon; the columns follow the mode the logon fixed.
TEST_F(ChartsTabTest, TheColumnsFollowTheModeTheLogonFixed)
{
    app->SetAppMode(0);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    ASSERT_EQ(tab.List()->model()->columnCount(), 7);
    app->SetAppMode(1);
    tab.RefreshList();
    ASSERT_EQ(tab.List()->model()->columnCount(), 6);
    EXPECT_EQ(tab.List()->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Buy");
    app->SetAppMode(0);
    tab.RefreshList();
    EXPECT_EQ(tab.List()->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Name");
}

// A stock's price keeps its "$" and shows the chart's own digits.
TEST_F(ChartsTabTest, StockPriceShowsTheChartsDigits)
{
    auto chart = AddSymbolChart("IBM", 40, 1.0);
    const double close = panel::CloseAtSimulationTime(*doc, *chart);
    for (const int digits : {2, 3, 4}) {
        chart->SetPriceDigits(digits);
        EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_PRICE), std::string(1, '$').append(Price(close, digits)))
            << digits;
    }
}

// On an intraday chart the Change column shows the day's change: the close
// at the book's time against the close of the day before (from the daily
// bars when the chart has them, else its last bar of minutes that day), not
// the change of the last bar of minutes.
TEST_F(ChartsTabTest, IntradayChangeIsTheDaysChange)
{
    auto chart = std::make_shared<CChart>();
    chart->SetSymbol("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = 0;  // the first intraday frame
    std::vector<PriceBar> bars;
    auto add = [&](int day, int hour, int minute, double close) {
        PriceBar bar;
        bar.SetDateTime(COleDateTime(2011, 1, day, hour, minute, 0)).SetOpen(close).SetHigh(close).SetLow(close);
        bar.SetClose(close).SetVolume(100);
        bars.push_back(bar);
    };
    add(4, 15, 50, 99.0);
    add(4, 15, 55, 100.0);  // the last close of the day before
    add(5, 9, 30, 101.0);
    add(5, 9, 35, 102.0);
    add(5, 9, 40, 102.0);  // the bar itself did not move
    {
        const auto intraday = chart->Intraday();
        *intraday = bars;
    }
    {
        const auto displayed = chart->Bars();
        *displayed = bars;
    }
    chart->SetIntradayLoaded(true);
    doc->AddChart(chart);
    doc->SetPlayToDate(bars.back().GetDate());
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_CHANGE), "2.00%");
    // At the first bar of the day, its own change against yesterday's close.
    doc->SetPlayToDate(bars[2].GetDate());
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_CHANGE), "1.00%");
    // The daily bars' close of the day before is the day's reference.
    {
        PriceBar day;
        day.SetDateTime(COleDateTime(2011, 1, 4, 0, 0, 0)).SetOpen(98.0).SetHigh(101.0).SetLow(97.0);
        day.SetClose(98.0).SetVolume(1000);
        const auto daily = chart->Daily();
        daily->push_back(day);
    }
    doc->SetPlayToDate(bars.back().GetDate());
    EXPECT_EQ(panel::ChartCellText(*doc, *chart, 0, panel::STOCK_CHANGE), "4.08%");
}

} // namespace
} // namespace qrn::test

namespace qrn::test {
namespace {

// A chart without bars has no price: its Buy, Sell and Price cells stay
// empty (never half the spread around "no bar", nor "$0.00"); with bars the
// same cells show the close's prices.
TEST_F(ChartsTabTest, AChartWithoutBarsShowsNoPrice)
{
    app->SetPipSpread("EURUSD", 4);
    app->SetPipSpread("GBPUSD", 2);  // two pips: one each side at 4 digits
    const auto emptyChart = [&](const std::string& symbol) {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(symbol);
        chart->SetPriceDigits(3);
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        return chart;
    };
    const std::shared_ptr<CChart> pair = emptyChart("EURUSD");
    const std::shared_ptr<CChart> stock = emptyChart("IBM");
    const std::shared_ptr<CChart> loaded = AddSymbolChart("GBPUSD", 40, 0.01);
    loaded->SetPriceDigits(4);
    const double close = panel::CloseAtSimulationTime(*doc, *loaded);
    ASSERT_GT(close, 0.0);
    const struct {
        int mode;
        std::shared_ptr<CChart> chart;
        int column;
        std::string text;
    } cases[] = {
        {1, pair, panel::FX_BUY, ""},
        {1, pair, panel::FX_SELL, ""},
        {0, stock, panel::STOCK_PRICE, ""},
        {1, loaded, panel::FX_BUY, Price(close - 0.0001, 4)},
        {1, loaded, panel::FX_SELL, Price(close + 0.0001, 4)},
        {0, loaded, panel::STOCK_PRICE, "$" + Price(close, 4)},
    };
    for (const auto& c : cases) {
        app->SetAppMode(c.mode);
        EXPECT_EQ(panel::ChartCellText(*doc, *c.chart, c.mode, c.column), c.text)
            << c.chart->GetSymbolCopy() << " column " << c.column;
    }
    // The list sorts the empty cells with the others.
    app->SetAppMode(1);
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    tab.OnHeaderClick(panel::FX_BUY);
    EXPECT_EQ(tab.Rows().size(), 3u);
    app->SetAppMode(0);
}

} // namespace
} // namespace qrn::test

namespace qrn::test {
namespace {

// The row of the list that shows the chart.
int RowOf(const ControlTabCharts& tab, const CChart& chart)
{
    const std::vector<int>& rows = tab.Rows();
    const auto found = std::find(rows.begin(), rows.end(), chart.GetChartId());
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Daily bars on weekdays from 4 January 2010, each opening at the close
// before it: `up` days rising 1% a day, then `down` days falling 1% a day.
std::vector<PriceBar> RiseThenFall(int up, int down)
{
    std::vector<PriceBar> history;
    COleDateTime day(2010, 1, 4, 0, 0, 0);
    double close = 100.0;
    for (int i = 0; i < up + down; ++i) {
        const double open = close;
        close *= i < up ? 1.01 : 0.99;
        PriceBar bar;
        bar.SetDateTime(day).SetOpen(open).SetHigh(std::max(open, close) * 1.002);
        bar.SetLow(std::min(open, close) * 0.998).SetClose(close).SetVolume(1000);
        history.push_back(bar);
        day += COleDateTimeSpan(day.GetDayOfWeek() == 6 ? 3 : 1, 0, 0, 0);  // Friday to Monday
    }
    return history;
}

// During a playback the Trend cell reads the bar the book's clock has
// reached, the bar of the Price cell and of the chart's legend, not the
// chart's last bar, which the playback has not reached yet: a chart that
// rose and then fell reads Bullish on a day of its rise, Bearish at its end,
// and nothing before its first bar.
TEST_F(ChartsTabTest, TheTrendIsTheTrendOfTheBarTheBookHasReached)
{
    const std::vector<PriceBar> history = RiseThenFall(120, 60);
    auto chart = AddBarsChart("MSFT", history);
    const std::size_t rise = 110;
    const std::size_t last = history.size() - 1;
    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    QAbstractItemModel* model = tab.List()->model();
    const int row = RowOf(tab, *chart);
    ASSERT_GE(row, 0);

    const struct {
        COleDateTime playTo;
        std::optional<std::size_t> bar;  // the bar the clock has reached
        std::string trend;
    } cases[] = {
        {history[rise].GetDate(), rise, "Bullish"},
        {history[last].GetDate(), last, "Bearish"},
        {history.front().GetDate() - COleDateTimeSpan(7, 0, 0, 0), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        doc->SetPlayToDate(c.playTo);
        tab.RefreshList();
        const std::string when = c.playTo.Format("%Y-%m-%d");
        const QModelIndex trendCell = model->index(row, panel::STOCK_TREND);
        EXPECT_EQ(model->data(trendCell).toString().toStdString(), c.trend) << when;
        const QVariant glyph = model->data(trendCell, panel::kTrendRole);
        std::string price;
        if (c.bar) {
            // The legend's reading at the play-to date, and the Price cell's bar.
            const int legend = chart->MutablePrefs().GetRLGLState(chart.get(), static_cast<int>(*c.bar));
            EXPECT_EQ(panel::TrendText(legend), c.trend) << when;
            EXPECT_EQ(glyph.toInt(), legend) << when;
            price = "$" + Price(history[*c.bar].GetCloseValue(), chart->GetPriceDigits());
        } else {
            EXPECT_FALSE(glyph.isValid()) << when;
        }
        EXPECT_EQ(model->data(model->index(row, panel::STOCK_PRICE)).toString().toStdString(), price) << when;
    }
}

// A chart without a bar at the book's time (its history not come yet, or a
// playback before its first bar) shows no figures: its Price, Change and
// Trend cells are empty, the Change cell has no arrow and the Trend cell
// draws no glyph. A chart with a bar there shows its figures.
TEST_F(ChartsTabTest, AChartWithoutABarShowsNoChangeOrTrend)
{
    const std::vector<PriceBar> history = RiseThenFall(30, 10);
    const std::size_t clock = 20;
    auto shown = AddBarsChart("AAPL", history);
    auto later = AddBarsChart("MSFT", std::vector<PriceBar>(history.begin() + 30, history.end()));
    auto none = std::make_shared<CChart>();
    none->SetSymbol("IBM");
    doc->AddChart(none);
    doc->AddChartToGrid(none->GetChartId());
    doc->SetPlayToDate(history[clock].GetDate());

    ControlTabCharts tab;
    tab.SetDocument(doc.get());
    QAbstractItemModel* model = tab.List()->model();
    const double close = history[clock].GetCloseValue();
    const double before = history[clock - 1].GetCloseValue();
    char change[32];
    qrn::ClassicSnprintf(change, sizeof change, "%4.2f%%", (close - before) / before * 100.0);
    const int state = shown->MutablePrefs().GetRLGLState(shown.get(), static_cast<int>(clock));
    const struct {
        std::shared_ptr<CChart> chart;
        std::string price, change, trend;
    } cases[] = {
        {none, "", "", ""},
        {later, "", "", ""},
        {shown, "$" + Price(close, shown->GetPriceDigits()), change, panel::TrendText(state)},
    };
    auto* delegate = qobject_cast<TrendCellDelegate*>(tab.List()->itemDelegateForColumn(panel::STOCK_TREND));
    ASSERT_NE(delegate, nullptr);
    for (const auto& c : cases) {
        const std::string symbol = c.chart->GetSymbolCopy();
        const int row = RowOf(tab, *c.chart);
        ASSERT_GE(row, 0) << symbol;
        auto text = [&](int column) { return model->data(model->index(row, column)).toString().toStdString(); };
        EXPECT_EQ(text(panel::STOCK_PRICE), c.price) << symbol;
        EXPECT_EQ(text(panel::STOCK_CHANGE), c.change) << symbol;
        EXPECT_EQ(text(panel::STOCK_TREND), c.trend) << symbol;
        const QModelIndex trendCell = model->index(row, panel::STOCK_TREND);
        EXPECT_EQ(model->data(trendCell, panel::kTrendRole).isValid(), !c.trend.empty()) << symbol;
        const bool arrow = model->data(model->index(row, panel::STOCK_CHANGE), Qt::DecorationRole).isValid();
        EXPECT_EQ(arrow, !c.change.empty() && c.change != "0.00%") << symbol;

        // The Trend cell as the list paints it: blank without a trend.
        QImage picture(90, 18, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            QStyleOptionViewItem option;
            option.rect = picture.rect();
            option.font = tab.List()->font();
            option.palette = tab.List()->palette();
            option.state = QStyle::State_Enabled;
            delegate->paint(&painter, option, trendCell);
        }
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                inked += picture.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        EXPECT_EQ(inked > 0, !c.trend.empty()) << symbol << ": " << inked << " pixels drawn";
    }
}

} // namespace
} // namespace qrn::test
