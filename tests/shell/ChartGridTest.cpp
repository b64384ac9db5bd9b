// The chart grid: growth, first free cells, compaction and hit cells; the
// currency-strength sums; the registered messages and their chart payloads.
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/core/CriticalSection.h"
#include "shell/ChartGrid.h"
#include "shell/CurrencyStrength.h"
#include "shell/NewChartSetup.h"
#include "shell/QRN.h"
#include "platform/framework/RegisteredMessage.h"
#include "shell/RegisteredMessages.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <set>

using qrn::test::TempDir;

namespace {

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The override comes before the app is built, and TearDown destroys the app before
        // changing it again, so the app lives its whole life on the temporary folder.
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
    }
    void TearDown() override
    {
        app.reset();
        SetDataFolderOverride("");
    }
    // Only appends the chart to the list; it gets a cell when the test passes it to grid.Add. The
    // list shares ownership, so the reference in grid.Add(*Add(...), charts) outlives the
    // temporary pointer.
    std::shared_ptr<CChart> Add(const std::string& symbol)
    {
        auto chart = std::make_shared<CChart>(true);
        chart->SetSymbol(symbol);
        charts.push_back(chart);
        return chart;
    }

    TempDir dir;
    std::unique_ptr<QRNApp> app;
    ChartGrid::Charts charts;
    ChartGrid grid;
};

using ChartGridTest = GridFixture;

} // namespace

TEST_F(ChartGridTest, GrowsAlternatingRowsAndColumns)
{
    struct Step {
        int rows, columns;
        CPoint cell;
    };
    // Cells are (column, row). A full grid gains a row when it is square and a column otherwise:
    // the fifth chart finds 2 by 2 full and opens row 2 at (0, 2), the seventh finds 3 rows by 2
    // columns full and opens column 2 at (2, 0).
    const Step steps[] = {{1, 1, {0, 0}}, {2, 1, {0, 1}}, {2, 2, {1, 0}}, {2, 2, {1, 1}}, {3, 2, {0, 2}},
                          {3, 2, {1, 2}}, {3, 3, {2, 0}}, {3, 3, {2, 1}}, {3, 3, {2, 2}}, {4, 3, {0, 3}}};
    int newColumns = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        auto chart = Add('S' + std::to_string(i));
        const ChartGrid::AddResult r = grid.Add(*chart, charts, [&] { ++newColumns; });
        // Only the chart that enters an empty grid is reported as the first.
        EXPECT_EQ(r.first, i == 0);
        EXPECT_EQ(grid.Rows(), steps[i].rows) << i;
        EXPECT_EQ(grid.Columns(), steps[i].columns) << i;
        EXPECT_EQ(chart->GetGridCell(), steps[i].cell) << i;
    }
    // The callback runs when a column is added to a grid already in use, here on reaching two and
    // three columns. Neither the first cell nor an added row calls it.
    EXPECT_EQ(newColumns, 2);
}

TEST_F(ChartGridTest, FiveChartsMakeThreeRowsByTwoColumns)
{
    for (int i = 0; i < 5; ++i)
        grid.Add(*Add('S' + std::to_string(i)), charts);
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Columns(), 2);
    EXPECT_EQ(charts[4]->GetGridCell(), CPoint(0, 2));
    // The fifth chart opened the third row and took its left cell, so the right one has no chart
    // and the lookup gives null.
    EXPECT_EQ(ChartGrid::ChartAtCell(charts, CPoint(1, 2)), nullptr);
}

TEST_F(ChartGridTest, FreeCellIsFilledWithoutGrowing)
{
    for (int i = 0; i < 4; ++i)
        grid.Add(*Add('S' + std::to_string(i)), charts);
    // A cell of (-1, -1) means the chart is in no cell. It stays in the list, so a free cell is
    // found from the cells the charts hold, not from how many charts there are.
    charts[2]->SetGridCell(-1, -1);  // (1, 0) free
    const ChartGrid::AddResult r = grid.Add(*Add("NEW"), charts);
    EXPECT_FALSE(r.grew);
    EXPECT_EQ(charts.back()->GetGridCell(), CPoint(1, 0));
    EXPECT_EQ(grid.Rows(), 2);
}

TEST_F(ChartGridTest, CompactingRemovesEmptyColumnsAndRows)
{
    for (int i = 0; i < 4; ++i)
        grid.Add(*Add('S' + std::to_string(i)), charts);  // (0,0) (0,1) (1,0) (1,1)
    // With charts 0 and 1 out, column 0 is empty while both rows still hold a chart. Compacting
    // therefore drops one column and moves the others left, (1, 0) to (0, 0) and (1, 1) to (0, 1).
    charts[0]->SetGridCell(-1, -1);
    charts[1]->SetGridCell(-1, -1);
    EXPECT_TRUE(grid.Compact(charts));
    EXPECT_EQ(grid.Columns(), 1);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(charts[2]->GetGridCell(), CPoint(0, 0));
    EXPECT_EQ(charts[3]->GetGridCell(), CPoint(0, 1));
    // Nothing is left to remove, and the result says whether the grid changed.
    EXPECT_FALSE(grid.Compact(charts));
    charts[2]->SetGridCell(-1, -1);
    charts[3]->SetGridCell(-1, -1);
    EXPECT_TRUE(grid.Compact(charts));
    EXPECT_TRUE(grid.IsEmpty());
}

TEST_F(ChartGridTest, CellsUnderPoints)
{
    for (int i = 0; i < 5; ++i)
        grid.Add(*Add('S' + std::to_string(i)), charts);  // 3 rows x 2 columns
    // Cell sizes are whole-number divisions: 800 / 2 = 400 wide and 601 / 3 = 200 high. Point
    // (400, 200) is thus the first one inside cell (1, 1).
    EXPECT_EQ(grid.CellAtPoint(0, 0, 800, 601), CPoint(0, 0));
    EXPECT_EQ(grid.CellAtPoint(400, 200, 800, 601), CPoint(1, 1));
    // 600 / 200 = 3, so a point inside the area can give a row equal to Rows(), one past the last.
    // Points outside the area give (-1, -1) instead, and x = 800 already counts as outside.
    EXPECT_EQ(grid.CellAtPoint(799, 600, 800, 601), CPoint(1, 3)) << "the remainder row beyond the cells";
    EXPECT_EQ(grid.CellAtPoint(800, 0, 800, 601), CPoint(-1, -1));
    EXPECT_EQ(grid.CellAtPoint(-1, 5, 800, 601), CPoint(-1, -1));
    // The first argument goes into the upper 16 bits: 2 * 65536 + 3 = 131075.
    EXPECT_EQ(ChartGrid::MakeGridKey(2, 3), 2 * 65536 + 3);
}

TEST(CurrencyStrength, SignsOfTheOtherPairs)
{
    struct Case {
        const char* other;
        int sign;
    };
    // The sign is 1 when the shared currency stands on the same side in both pairs (EUR first in
    // EURJPY, USD second in GBPUSD), -1 when it changes sides (USD first in USDCHF), and 0 when no
    // currency is shared.
    for (const Case& c : {Case{"EURJPY", 1}, Case{"GBPUSD", 1}, Case{"USDCHF", -1}, Case{"AUDNZD", 0},
                          Case{"EURGBP", 1}, Case{"GBPEUR", -1}, Case{"USDJPY", -1}}) {
        EXPECT_EQ(CurrencyStrengthSign("EURUSD", c.other), c.sign) << c.other;
    }
}

namespace {

using CurrencyStrengthSums = GridFixture;

// An intraday chart with bars at the given times, closes rising by one.
std::shared_ptr<CChart> IntradayChart(const std::string& symbol, const std::vector<COleDateTime>& times, int frame = 0)
{
    auto chart = std::make_shared<CChart>(true);
    chart->SetSymbol(symbol);
    chart->MutablePrefs().VAL_CHART_TYPE = frame;
    chart->SetIntradayLoaded(true);
    const auto heldBars = chart->Bars();
    // Closes one apart make the period 1 momentum exactly 1 at each bar but the first, which has
    // none before it and counts 0. The rise runs on across days, so a later day's first bar also
    // has 1.
    double close = 1.0;
    for (const COleDateTime& t : times) {
        PriceBar bar;
        bar.SetDateTime(t);
        bar.SetOpen(close).SetHigh(close).SetLow(close).SetClose(close).SetVolume(1).SetSplitFactor(10000);
        heldBars->push_back(bar);
        close += 1.0;
    }
    return chart;
}

} // namespace

TEST_F(CurrencyStrengthSums, OtherChartsAddTheirSignedMomentumBySlot)
{
    const std::vector<COleDateTime> times = {COleDateTime(2024, 3, 4, 10, 0, 0), COleDateTime(2024, 3, 4, 10, 5, 0),
                                             COleDateTime(2024, 3, 4, 10, 10, 0)};
    auto eurusd = IntradayChart("EURUSD", times);
    auto eurjpy = IntradayChart("EURJPY", times);
    auto usdchf = IntradayChart("USDCHF", times);
    auto audnzd = IntradayChart("AUDNZD", times);
    auto otherLength = IntradayChart("GBPUSD", times, 1);
    std::vector<double> pos(8, 0.0), neg(8, 0.0);
    // The chart being measured is in the list too but adds nothing of its own: with EURJPY the
    // sums reach 1, not 2. The clock is set two days after the bars so that none of them count as
    // today's.
    AccumulateCurrencyStrength(*eurusd, {eurusd, eurjpy, usdchf, audnzd, otherLength}, 1, pos, neg,
                               COleDateTime(2024, 3, 6, 12, 0, 0));
    // Momentum of period 1: 0, 1, 1. EURJPY adds +, USDCHF -; AUDNZD and the
    // 10-minute GBPUSD nothing.
    EXPECT_EQ(pos, (std::vector<double>{0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(neg, (std::vector<double>{0, -1, -1, 0, 0, 0, 0, 0}));
}

TEST_F(CurrencyStrengthSums, DaysAreWholeDatesAndSlotsStayInsideTheSums)
{
    // Minute bars over a gap from the 5th of one month to the 5th of the
    // next, and more bars in a day than the sums hold.
    std::vector<COleDateTime> times;
    for (int i = 0; i < 20; ++i)
        times.push_back(COleDateTime(2024, 3, 5, 10, i, 0));
    for (int i = 0; i < 20; ++i)
        times.push_back(COleDateTime(2024, 4, 5, 10, i, 0));
    auto eurusd = IntradayChart("EURUSD", times);
    auto gbpusd = IntradayChart("GBPUSD", times);
    std::vector<double> pos(10, 0.0), neg(10, 0.0);
    AccumulateCurrencyStrength(*eurusd, {eurusd, gbpusd}, 1, std::span<double>(pos), std::span<double>(neg),
                               COleDateTime(2024, 5, 1, 0, 0, 0));
    // Day one fills slots 0 to 9 (momentum 0, then 1); its last ten bars and
    // the bar opening day two fall past the sums. Day two starts again at slot
    // 0, its values carrying the day count 1: a month apart on the same day of
    // the month is still another day.
    EXPECT_EQ(pos[0], 0.0 + 2.0);
    EXPECT_EQ(pos[9], 1.0 + 2.0);
    // GBPUSD shares USD on the same side as EURUSD, so its rising closes reach only the positive
    // sums.
    for (double v : neg)
        EXPECT_EQ(v, 0.0);

    // Bars of the server clock's day are left out.
    std::vector<double> today(10, 0.0), todayNeg(10, 0.0);
    // The clock stands at 23:00 on day two's date, hours after its last bar, and still the whole
    // day is left out: the date decides, not the time.
    AccumulateCurrencyStrength(*eurusd, {eurusd, gbpusd}, 1, today, todayNeg, COleDateTime(2024, 4, 5, 23, 0, 0));
    double sum = 0;
    for (double v : today)
        sum += v;
    EXPECT_EQ(sum, 0.0 + 9.0) << "only day one's ten slots (momentum 0, then 1 each)";
}

TEST(RegisteredMessages, TextsAndIds)
{
    // Equal ids would collapse in the set, so its size matches the count only if every message has
    // its own.
    std::set<UINT> ids;
    for (std::size_t i = 0; i < kRegisteredMessageCount; ++i)
        ids.insert(RegisteredMessageId(static_cast<RegisteredMessage>(i)));
    EXPECT_EQ(ids.size(), kRegisteredMessageCount) << "texts sharing a GUID still get their own ids";
    EXPECT_EQ(RegisteredMessageText(RegisteredMessage::Udav), "RWM_UDAV-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}");
    // Registering the same text again returns the same id within a Windows session, so this checks
    // the text behind the message as well.
    EXPECT_EQ(RegisteredMessageId(RegisteredMessage::DeleteChart),
              RegisterWindowMessage("RWM_DELETE_CHART-{e07e6d78-fa09-40d1-ae95-8217bb8e7afd}"));
    EXPECT_NE(RegisteredMessageId(RegisteredMessage::Udav), RegisteredMessageId(RegisteredMessage::KdsRespondLogon));
}

TEST(RegisteredMessages, PackedChartErrors)
{
    EXPECT_EQ(PackChartError(3, 404), 3u * 65536u + 404u);
    // Only the low 16 bits of the chart id survive packing: 70000 - 65536 = 4464. The error code
    // has its own 16 bits and is unaffected.
    EXPECT_EQ(PackedChartId(PackChartError(70000, 404)), 4464);
    EXPECT_EQ(PackedErrorCode(PackChartError(70000, 404)), 404);
    const ChartErrorRecord whole{70000, 404};
    EXPECT_EQ(whole.chartId, 70000) << "the payload keeps the whole id";
}

namespace {
using NewChartSetupTest = GridFixture;
}

TEST_F(NewChartSetupTest, DigitsAndSessionByKindOfSymbol)
{
    struct Case {
        const char* symbol;
        int digits;
    };
    // Pairs quoted in yen get 3 digits, the other pair 5 and the stock 2. Each case has a fresh
    // chart, so no digits carry over from the symbol before.
    for (const Case& c : {Case{"USDJPY", 3}, Case{"EURUSD", 5}, Case{"IBM", 2}, Case{"EURJPY", 3}}) {
        CChart chart(false);
        chart.SetSymbol(c.symbol);
        SetUpNewChart(chart);
        EXPECT_EQ(chart.GetPriceDigits(), c.digits) << c.symbol;
    }
    CChart stock(false);
    stock.SetSymbol("IBM");
    SetUpNewChart(stock);
    EXPECT_EQ(stock.GetMarketOpenTime().GetHour(), 9);
    EXPECT_EQ(stock.GetMarketOpenTime().GetMinute(), 30);
    EXPECT_EQ(stock.GetMarketCloseTime().GetHour(), 16);
    CChart pair(false);
    pair.SetSymbol("EURUSD");
    SetUpNewChart(pair);
    // m_dt counts days, so the factor 1440 turns the difference into minutes. It is open minus
    // close, and the positive result puts the closing time of day just before the opening one.
    // Fractions of a day are inexact, hence the tolerance.
    const double minutes = (pair.GetMarketOpenTime().m_dt - pair.GetMarketCloseTime().m_dt) * 1440.0;
    EXPECT_NEAR(minutes, 1.0, 1e-6) << "the forex session ends a minute before it starts again";
}
