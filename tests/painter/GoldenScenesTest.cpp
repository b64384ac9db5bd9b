// Whole-chart scenes compared with their golden pictures (see support/GoldenImage.h
// for the regeneration command).
#include "chart/Chart.h"
#include "tests/painter/support/GoldenImage.h"
#include "tests/painter/support/PaintFixture.h"

using namespace qrn::test;

namespace {

class GoldenScenes : public PaintFixture {
protected:
    std::shared_ptr<CChart> DailyChart(int type)
    {
        auto chart = AddDailyChart(SampleDailyBars(300), 6, "GOOG");
        chart->SetSecurityName("Sample daily history");
        ChartPrefsData& p = chart->m_prefs;
        p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = type;
        p.VAL_CHART_HORZ_RULING_MODE[TIMEFRAME_DAILY] = 4;  // monthly grid
        p.VAL_CHART_HORZ_RULING[TIMEFRAME_DAILY] = 0;
        p.VAL_CHART_SHOW_CURSOR_LINE = 1;
        chart->RemoveAllIndicatorWindows();  // the price pane alone
        return chart;
    }
};

} // namespace

TEST_F(GoldenScenes, DailyCandles)
{
    auto chart = DailyChart(4);
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, CPoint(400, 200));
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-candles"));
}

TEST_F(GoldenScenes, DailyOhlc)
{
    auto chart = DailyChart(0);
    PaintSurface surface(800, 600);
    Paint(*chart, surface, false);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-ohlc"));
}

TEST_F(GoldenScenes, DailyCloseLine)
{
    auto chart = DailyChart(2);
    doc->SetSoloChartId(chart->GetChartId());
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, CPoint(-1000, -1000), true);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-close-line"));
}

TEST_F(GoldenScenes, IntradayFifteenMinutes)
{
    SetAppMode(1);
    auto chart = AddIntradayChart(SyntheticIntradayBars(200, 15), 5, "EURUSD");
    chart->SetPriceDigits(5);
    ChartPrefsData& p = chart->m_prefs;
    p.VAL_CHART_TIC_TYPE[2] = 4;
    p.VAL_CHART_HORZ_RULING_MODE[2] = 1;  // hourly grid
    p.VAL_CHART_HORZ_RULING[2] = 2;
    p.VAL_CHART_SHOW_CURSOR_LINE = 1;
    chart->RemoveAllIndicatorWindows();
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, CPoint(300, 250));
    EXPECT_TRUE(MatchesGolden(surface.Image(), "intraday-15min"));
}
