// A 2:1 split played through by the book's own clock: a long position and a
// working sell stop, placed on the Account tab, are rescaled when the clock
// passes the split's day (twice the quantity at half the price), the profit
// does not move at the split, and the stop fills on the day the prices as
// traded reach it. The account window shows the figures worked out here from
// the prices as traded. The same on weekly and monthly charts, with a second
// chart of the symbol, when the clock goes back and plays the split again,
// and in the book saved and opened again.
#include "tests/account_ui/panel/PanelFixture.h"

#include "account_ui/AccountFormView.h"
#include "shell/PlaybackClock.h"

#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <map>

using namespace qrn::test;

namespace {

constexpr double kRatio = 2.0;
constexpr double kEntry = 100.0;     // the buy fills at the open of the day after it is placed
constexpr int kQuantity = 100;
constexpr double kStop = 95.0;
const COleDateTime kSplitDay(2024, 2, 14, 0, 0, 0);  // a Wednesday in mid-month
const COleDateTime kStopDay(2024, 2, 22, 0, 0, 0);   // the first day whose low reaches 47.50

// One day as it traded.
struct Traded {
    double open, high, low, close;
};

Traded TradedOn(const COleDateTime& day)
{
    if (day < kSplitDay)
        return {100.0, 103.0, 98.0, 102.0};
    if (day < kStopDay)
        return {51.0, 51.5, 50.5, 51.0};
    if (day < kStopDay + COleDateTimeSpan(1, 0, 0, 0))
        return {48.0, 48.5, 46.5, 47.0};
    return {47.0, 47.5, 46.0, 46.5};
}

bool IsWeekday(const COleDateTime& day)
{
    return day.GetDayOfWeek() != 1 && day.GetDayOfWeek() != 7;
}

COleDateTime DayOf(const COleDateTime& t)
{
    return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

// The weekdays of the history.
std::vector<COleDateTime> Days()
{
    std::vector<COleDateTime> days;
    for (COleDateTime day(2024, 1, 2, 0, 0, 0); day < COleDateTime(2024, 3, 30, 0, 0, 0);
         day += COleDateTimeSpan(1, 0, 0, 0)) {
        if (IsWeekday(day))
            days.push_back(day);
    }
    return days;
}

// The history as the data feed keeps it: in the terms after the split, each
// day carrying its split factor.
std::vector<PriceBar> History(const COleDateTime& openTime)
{
    std::vector<PriceBar> bars;
    for (const COleDateTime& day : Days()) {
        const Traded t = TradedOn(day);
        const int factor = day < kSplitDay ? 20000 : 10000;
        const double scale = 10000.0 / factor;
        PriceBar bar;
        bar.SetDateTime(COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), openTime.GetHour(),
                                     openTime.GetMinute(), 0))
            .SetOpen(t.open * scale)
            .SetHigh(t.high * scale)
            .SetLow(t.low * scale)
            .SetClose(t.close * scale);
        bar.SetVolume(1000).SetSplitFactor(factor);
        bars.push_back(bar);
    }
    return bars;
}

// The close the chart of the frame shows at the time, as traded: that of the
// last day of the day, week or month of the time.
double ShownClose(int frame, const COleDateTime& at)
{
    const COleDateTime day = DayOf(at);
    double close = 0.0;
    for (const COleDateTime& d : Days()) {
        const bool same = frame == TIMEFRAME_DAILY    ? d == day
                          : frame == TIMEFRAME_WEEKLY ? std::floor((d.m_dt - 2.0) / 7.0) == std::floor((day.m_dt - 2.0) / 7.0)
                                                      : d.GetYear() == day.GetYear() && d.GetMonth() == day.GetMonth();
        if (same)
            close = TradedOn(d).close;
    }
    return close;
}

struct SplitCase {
    const char* name;
    std::vector<int> frames;  // the charts of the symbol; the first is active
};

class SplitPlayback : public PanelFixture {
protected:
    void SetUp() override { StartBook(0); }
    void TearDown() override
    {
        CloseBook();
        PanelFixture::TearDown();
    }

    void CloseBook()
    {
        if (view && doc)
            doc->RemoveView(view.get());
        view.reset();
        if (doc)
            doc->RemoveView(&hints);
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
    }

    // A fresh book with the account window beside it.
    void NewBook()
    {
        CloseBook();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        doc->AddView(&hints);
        doc->GetAccount()->AddDeposit(COleDateTime(2023, 12, 1, 0, 0, 0), 50000.0);
        AddView();
    }

    void AddView()
    {
        view = std::make_unique<AccountFormView>();
        view->resize(1600, 300);
        view->show();
        doc->AddView(view.get());
    }

    std::shared_ptr<CChart> AddChart(int frame, bool active)
    {
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol("IBM");
        chart->SetPriceDigits(2);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = frame;
        Feed(*chart);
        const int id = doc->AddChart(chart);
        // A second chart of the symbol stays out of the grid (whose symbols
        // the account window lists, each as often as it is shown).
        if (active) {
            doc->AddChartToGrid(id);
            doc->SetActiveChart(id, 0);
        }
        return chart;
    }

    // The daily history arrives as the data feed hands it over (which notes
    // the split's day).
    static void Feed(CChart& chart)
    {
        const std::vector<PriceBar> bars = History(chart.GetMarketOpenTime());
        for (const PriceBar& bar : bars)
            chart.PendingDaily()[bar.GetTimeValue()] = bar;
        chart.OnDailyDataReady(false);
        chart.SetDataLoaded(true);
        chart.RebuildBars(bars.front().GetDate());
    }

    void Place(const char* type, bool buy, const char* rate)
    {
        tab->RefreshOrderPanel();
        ChooseOrderType(type);
        (buy ? tab->BuyButton() : tab->SellButton())->setChecked(true);
        Type(tab->QuantityField(), std::to_string(kQuantity).c_str());
        Type(tab->RateField(), rate);
        tab->ConfirmButton()->click();
    }

    std::vector<AccountOrder> Orders()
    {
        std::vector<int> ids;
        doc->GetAccount()->GetOrderIds("IBM", ids);
        std::vector<AccountOrder> orders;
        for (int id : ids) {
            AccountOrder order;
            order.SetSymbol("IBM");
            order.SetId(id);
            if (doc->GetAccount()->GetOrder(order))
                orders.push_back(order);
        }
        return orders;
    }

    // The split adjustments each order carries.
    std::vector<int> SplitEvents()
    {
        std::vector<int> counts;
        for (const AccountOrder& order : Orders()) {
            int n = 0;
            for (int i = 0; i < order.GetEventCount(); ++i)
                n += order.GetEvent(i).IsSplitAdjustment();
            counts.push_back(n);
        }
        return counts;
    }

    const AccountViewModel& Shown(int tab)
    {
        view->TabButton(tab)->click();
        return view->Model();
    }

    // What the account window shows at the clock, against the arithmetic of
    // the prices as traded: before the split 100 shares bought at 100 and a
    // stop at 95 for 100, from the split day on 200 at 50 and a stop at 47.50
    // for 200; once the stop filled, a closed trade of 200 from 50 to 47.50.
    void ExpectFiguresAtTheClock(const SplitCase& c, const std::string& where)
    {
        const COleDateTime now = doc->GetSimulationTime().NewYork();
        const bool split = !(now < kSplitDay);
        const double ratio = split ? kRatio : 1.0;
        const int quantity = static_cast<int>(kQuantity * ratio);
        // Fills on daily bars are stamped at the market's open.
        const COleDateTimeSpan open(0, openTime.GetHour(), openTime.GetMinute(), 0);
        const bool bought = !(now < history[1].GetDate());
        const bool stopped = !(now < kStopDay + open);
        const double shown = ShownClose(c.frames.front(), now);

        const AccountViewModel& positions = Shown(TAB_OPEN_ORDERS);
        if (!bought) {
            EXPECT_TRUE(positions.PositionRows().empty()) << where;
            return;
        }
        if (stopped) {
            EXPECT_TRUE(positions.PositionRows().empty()) << where;
        } else {
            ASSERT_EQ(positions.PositionRows().size(), 1u) << where;
            const PositionRow& row = positions.PositionRows()[0];
            EXPECT_EQ(row.quantity, quantity) << where;
            EXPECT_NEAR(row.entry, kEntry / ratio, 1e-9) << where;
            EXPECT_NEAR(row.current, shown, 1e-9) << where;
            EXPECT_NEAR(row.gain, (shown - kEntry / ratio) * quantity, 1e-6) << where;
        }
        const AccountViewModel& working = Shown(TAB_WORKING_ORDERS);
        if (stopped) {
            EXPECT_TRUE(working.WorkingRows().empty()) << where;
            const AccountViewModel& closed = Shown(TAB_CLOSED_ORDERS);
            ASSERT_EQ(closed.ClosedRows().size(), 1u) << where;
            const ClosedTradeRow& row = closed.ClosedRows()[0];
            EXPECT_EQ(row.quantity, 2 * kQuantity) << where;
            EXPECT_NEAR(row.openPrice, kEntry / kRatio, 1e-9) << where;
            EXPECT_NEAR(row.closePrice, kStop / kRatio, 1e-9) << where;
            EXPECT_EQ(DayOf(row.closeDate), kStopDay) << where;
            EXPECT_NEAR(row.gain, (kStop - kEntry) / kRatio * 2 * kQuantity, 1e-6) << where;
        } else {
            ASSERT_EQ(working.WorkingRows().size(), 1u) << where;
            EXPECT_EQ(working.WorkingRows()[0].quantity, quantity) << where;
            EXPECT_NEAR(working.WorkingRows()[0].price, kStop / ratio, 1e-9) << where;
        }
    }

    // The history of the book's charts, and the market's open.
    void TakeHistory()
    {
        openTime = doc->GetActiveChart()->GetMarketOpenTime();
        history = History(openTime);
    }

    std::unique_ptr<AccountFormView> view;
    COleDateTime openTime;
    std::vector<PriceBar> history;
};

} // namespace

TEST_F(SplitPlayback, PositionAndStopFollowTheSplitOnceAsTheClockPlaysThroughIt)
{
    const SplitCase cases[] = {
        {"daily", {TIMEFRAME_DAILY}},
        {"weekly", {TIMEFRAME_WEEKLY}},
        {"monthly", {TIMEFRAME_MONTHLY}},
        {"daily beside weekly", {TIMEFRAME_DAILY, TIMEFRAME_WEEKLY}},
    };
    for (const SplitCase& c : cases) {
        NewBook();
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            AddChart(c.frames[i], i == 0);
        TakeHistory();
        doc->PlaybackCommand(ID_PLAYBACK_STOP);
        doc->SetPlayToDate(history.front().GetDate());

        // A buy at the market and a sell stop below it, on the Account tab.
        Place("Market", true, "");
        Place("Stop", false, "95.00");
        ASSERT_EQ(boxes.ShownCount(), 0u) << c.name << ": " << boxes.Shown().front().text;
        ASSERT_EQ(Orders().size(), 2u) << c.name;

        // Bar by bar through the split and past the stop.
        double gainBefore = 0.0;
        bool sawSplitDay = false;
        for (int step = 0; step < 80 && doc->GetPlaybackCommand() != ID_PLAYBACK_AUTOFOLLOW_CMD; ++step) {
            const COleDateTime before = doc->GetSimulationTime().NewYork();
            if (!view->Model().PositionRows().empty())
                gainBefore = view->Model().PositionRows()[0].gain;
            doc->PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
            const COleDateTime now = doc->GetSimulationTime().NewYork();
            const std::string where = std::string(c.name) + " at " + now.Format("%Y-%m-%d %H:%M");
            ExpectFiguresAtTheClock(c, where);
            if (HasFailure())
                return;
            // Across the split's day the profit stands where it stood.
            if (c.frames.front() == TIMEFRAME_DAILY && before < kSplitDay && !(now < kSplitDay)) {
                sawSplitDay = true;
                ASSERT_FALSE(Shown(TAB_OPEN_ORDERS).PositionRows().empty()) << where;
                EXPECT_NEAR(view->Model().PositionRows()[0].gain, gainBefore, 1e-6) << where;
                EXPECT_NEAR(gainBefore, (102.0 - kEntry) * kQuantity, 1e-6) << where;
            }
            Shown(TAB_OPEN_ORDERS);
        }
        EXPECT_EQ(sawSplitDay, c.frames.front() == TIMEFRAME_DAILY) << c.name;
        EXPECT_EQ(SplitEvents(), (std::vector<int>{1, 1})) << c.name;

        // Back before the split and through it again: adjusted once.
        doc->PlaybackCommand(ID_PLAYBACK_BEGINNING);
        ExpectFiguresAtTheClock(c, std::string(c.name) + " back at the beginning");
        doc->PlaybackCommand(ID_PLAYBACK_PLAY_TO_END);
        ExpectFiguresAtTheClock(c, std::string(c.name) + " played again");
        EXPECT_EQ(SplitEvents(), (std::vector<int>{1, 1})) << c.name << " played again";
        if (HasFailure())
            return;
    }
}

// The book saved after the split and opened again: its orders keep the one
// adjustment when the history arrives and the clock plays the split again.
TEST_F(SplitPlayback, ABookOpenedAgainKeepsTheOneAdjustment)
{
    NewBook();
    AddChart(TIMEFRAME_DAILY, true);
    TakeHistory();
    doc->PlaybackCommand(ID_PLAYBACK_STOP);
    doc->SetPlayToDate(history.front().GetDate());
    Place("Market", true, "");
    Place("Stop", false, "95.00");
    ASSERT_EQ(Orders().size(), 2u);
    doc->PlaybackCommand(ID_PLAYBACK_PLAY_TO_END);
    ASSERT_EQ(SplitEvents(), (std::vector<int>{1, 1}));
    const std::string path = m_dir.File("split.QRNKV");
    ASSERT_TRUE(doc->SaveBook(path));

    CloseBook();
    doc = std::make_unique<QRNDoc>();
    QRNDoc::SetActiveDocument(doc.get());
    doc->AddView(&hints);
    // Off line: the book's chart takes its history from the price cache; the
    // first book's chart of SPY has none and goes.
    boxes.AnswerCaption("Want to Connect?", IDNO);
    boxes.AnswerCaption("Cannot Open Symbol", IDOK);
    boxes.AnswerCaption("Want to Connect?", IDNO);
    ASSERT_TRUE(doc->OpenBook(path));
    ASSERT_NE(doc->GetActiveChart(), nullptr);
    EXPECT_EQ(doc->GetActiveChart()->GetSymbolCopy(), "IBM");
    AddView();
    ASSERT_EQ(SplitEvents(), (std::vector<int>{1, 1}));
    for (const std::shared_ptr<CChart>& chart : doc->GetCharts())
        Feed(*chart);
    doc->PlaybackCommand(ID_PLAYBACK_BEGINNING);
    doc->PlaybackCommand(ID_PLAYBACK_PLAY_TO_END);
    EXPECT_EQ(SplitEvents(), (std::vector<int>{1, 1}));
    ExpectFiguresAtTheClock(SplitCase{"opened again", {TIMEFRAME_DAILY}}, "opened again");
}
