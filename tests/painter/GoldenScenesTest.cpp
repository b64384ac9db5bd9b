// Whole-chart scenes compared with their golden pictures (see support/GoldenImage.h
// for the regeneration command).
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "studies/IndSettings.h"
#include "tests/painter/support/GoldenImage.h"
#include "tests/painter/support/PaintFixture.h"

using namespace qrn::test;

namespace {

// Keeps the daily scenes on one chart of the same 300 bars, so their pictures differ by the bar
// type, the overlays, the windows and the way each is painted, not by the data.
class GoldenScenes : public PaintFixture {
protected:
    std::shared_ptr<CChart> DailyChart(int type)
    {
        auto chart = AddDailyChart(SampleDailyBars(300), 6, "GOOG");
        chart->SetSecurityName("Sample daily history");
        // A reference into the chart's own preferences: what is set through it counts for the next
        // paint. Scenes take it again after this call to add their own settings, which must be
        // done before Paint.
        ChartPrefsData& p = chart->MutablePrefs();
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
    // The mouse stands inside the price pane with the cursor line switched on, so this picture
    // covers the cursor too.
    Paint(*chart, surface, true, CPoint(400, 200));
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-candles"));
}

TEST_F(GoldenScenes, DailyOhlc)
{
    auto chart = DailyChart(0);
    PaintSurface surface(800, 600);
    // Painted as an inactive chart, with no mouse position given.
    Paint(*chart, surface, false);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-ohlc"));
}

TEST_F(GoldenScenes, DailyCloseLine)
{
    auto chart = DailyChart(2);
    // The chart must be made first, since its id is what marks it as the solo chart, and marked
    // before the paint.
    doc->SetSoloChartId(chart->GetChartId());
    PaintSurface surface(800, 600);
    // The mouse lies far outside the 800 by 600 surface, so no cursor falls on the chart although
    // DailyChart switched the cursor line on.
    Paint(*chart, surface, true, CPoint(-1000, -1000), true);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-close-line"));
}

TEST_F(GoldenScenes, IntradayFifteenMinutes)
{
    // DailyChart is no help here: it sets the daily entries of the preference arrays, while this
    // chart is set up through entry 2.
    SetAppMode(1);
    auto chart = AddIntradayChart(SyntheticIntradayBars(200, 15), 5, "EURUSD");
    chart->SetPriceDigits(5);
    ChartPrefsData& p = chart->MutablePrefs();
    p.VAL_CHART_TIC_TYPE[2] = 4;
    p.VAL_CHART_HORZ_RULING_MODE[2] = 1;  // hourly grid
    p.VAL_CHART_HORZ_RULING[2] = 2;
    p.VAL_CHART_SHOW_CURSOR_LINE = 1;
    chart->RemoveAllIndicatorWindows();
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, CPoint(300, 250));
    EXPECT_TRUE(MatchesGolden(surface.Image(), "intraday-15min"));
}

TEST_F(GoldenScenes, DailyOverlays)
{
    auto chart = DailyChart(4);
    ChartPrefsData& p = chart->MutablePrefs();
    // Switched off by hand, so the picture does not depend on the default of this overlay.
    p.BOOL_OVERLAY_SHOW_RLGL = false;
    p.BOOL_OVERLAY_SHOW_MA = true;
    p.BOOL_OVERLAY_SHOW_MA_1 = p.BOOL_OVERLAY_SHOW_MA_2 = p.BOOL_OVERLAY_SHOW_MA_3 = true;
    p.BOOL_OVERLAY_SHOW_MA_4 = p.BOOL_OVERLAY_SHOW_MA_5 = p.BOOL_OVERLAY_SHOW_MA_6 = true;
    p.BOOL_OVERLAY_SHOW_BB = true;
    p.BOOL_OVERLAY_SHOW_KLT = true;
    p.BOOL_OVERLAY_SHOW_ZZ = true;
    p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    p.BOOL_OVERLAY_SHOW_PVT_MONTHLY = true;
    p.BOOL_OVERLAY_SHOW_VOLBP = true;
    p.BOOL_OVERLAY_SHOW_PAT = true;
    p.BOOL_PAT_SHOW_TXT = true;
    p.BOOL_PAT_ABBREVIATE = true;
    p.BOOL_OVERLAY_SHOW_PSAR = true;
    // All the overlays share one picture, so a change in one of them, or in which lies over which,
    // shows up here.
    PaintSurface surface(800, 600);
    Paint(*chart, surface, false);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-overlays"));
}

// The Alligator's three lines cross again and again; drawn bar by bar, at
// each bar jaws, teeth, then lips, so which line lies on top changes along
// the chart with the order of the segments, not with the order of the lines.
TEST_F(GoldenScenes, DailyAlligatorLinesCrossing)
{
    auto chart = DailyChart(4);
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_RLGL = false;
    p.BOOL_OVERLAY_SHOW_ALLIGATOR = true;
    // Pens three pixels wide in clearly different colours make it visible at each crossing which
    // line was drawn last.
    p.LOGPEN_OVERLAY_ALL_JAWS = LOGPEN{PS_SOLID, {3, 0}, RGB(40, 120, 255)};
    p.LOGPEN_OVERLAY_ALL_TEETH = LOGPEN{PS_SOLID, {3, 0}, RGB(255, 60, 60)};
    p.LOGPEN_OVERLAY_ALL_LIPS = LOGPEN{PS_SOLID, {3, 0}, RGB(60, 230, 60)};
    PaintSurface surface(800, 600);
    Paint(*chart, surface, false);
    EXPECT_TRUE(MatchesGolden(surface.Image(), "daily-alligator"));
}

TEST_F(GoldenScenes, ThreeIndicatorWindowsOfFourStudies)
{
    auto chart = DailyChart(4);
    chart->MutablePrefs().BOOL_CHART_SHOW_HUD = true;
    // Each row is a window and each column a slot in it, so the order of the entries is the order
    // of the studies in the picture.
    const int windows[3][4] = {
        {STUDY_VOL, STUDY_MACD, STUDY_RSI, STUDY_KST},
        {STUDY_CCI, STUDY_FSTO, STUDY_ATR, STUDY_TRIX},
        {STUDY_DMI, STUDY_MOM, STUDY_WAD, STUDY_GTR},
    };
    for (const auto& kinds : windows) {
        // Makes a study of the given kind with the settings Create gives it. The pointer goes
        // straight to the chart or the window, and the test does not delete it.
        auto study = [](int kind) {
            CP_IndSettings* s = CP_IndSettings::Create();
            s->m_studyId = kind;
            return s;
        };
        // A window is born with its first study; the other three join it in the loop below, which
        // therefore starts at 1.
        chart->AddIndicatorWindow(study(kinds[0]));
        // DailyChart removed the earlier windows, so the one just added is fetched as the last:
        // index 0, then 1, then 2.
        IndicatorWindow* window = chart->GetIndicatorWindow(chart->GetIndicatorWindowCount() - 1);
        for (int k = 1; k < 4; ++k)
            window->AddIndicator(study(kinds[k]));
        // Slots count from 0, so the selected studies are STUDY_MACD, STUDY_FSTO and STUDY_MOM.
        window->SetSelectedSlot(1);
    }
    chart->SetPaneShare(0.6);
    PaintSurface surface(1000, 900);
    Paint(*chart, surface, true, CPoint(500, 700));
    EXPECT_TRUE(MatchesGolden(surface.Image(), "three-indicator-windows"));
}
