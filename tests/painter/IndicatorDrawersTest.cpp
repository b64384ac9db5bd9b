// The study drawers: scales, texts, display scales, rows and colours, with
// series set by hand.
#include "painter/ChartPainter.h"
#include "painter/studies/StudyDrawers.h"
#include "tests/painter/IndicatorPaintSupport.h"

#include <cmath>

using namespace qrn::test;

namespace {

// Length of most series set by hand below; the tests that need 400 or 1440 values size their own.
constexpr int kBars = 120;

// Paints charts whose studies carry known series and reads the result from three places: the
// records of the drawing calls, the scale texts kept in labels, and the display scale each study
// holds after the paint.
class IndicatorDrawers : public IndicatorPaint {
protected:
    // Paints once and keeps the paint's scale texts.
    void PaintChart(CChart& chart, PaintSurface& surface)
    {
        // The painter is driven directly because the scale texts are read from it after drawing.
        // It is a local, so they are stored in the fixture before it goes.
        ChartPainter painter(&surface.Dc(), surface.Rect(), chart.GetChartId(), false, host);
        // The mouse is kept far off the surface, so no cursor text mixes with the texts the tests
        // look for.
        painter.Draw(true, CPoint(-1000, -1000));
        labels = painter.Values().labels;
    }
    // Switches off all four levels of a study, so a test can switch on just the one it measures.
    // The array decays to a pointer here, so the caller's must hold at least four entries.
    static void NoLevels(bool show[4])
    {
        for (int i = 0; i < 4; ++i)
            show[i] = false;
    }
    // Scale texts of the latest PaintChart; the next call overwrites them. Entries go in pairs,
    // top then bottom for the RSI (14, 15) and the MACD (8, 9), but the ribbon has its top in 50
    // and its bottom in 49.
    std::array<std::string, PaintValues::kLabelCount> labels;
};

// Collects the row of every point on polylines of one pen colour, so the colour must belong to the
// measured line alone. With no such line the result is empty and a loop over it checks nothing,
// hence the callers should assert that it is not empty.
std::vector<int> PolylineRows(const std::vector<DcRecord>& records, COLORREF color)
{
    std::vector<int> rows;
    for (const DcRecord& r : records)
        if (r.op == "Polyline" && r.pen.lopnColor == color)
            for (const CPoint& p : r.points)
                rows.push_back(p.y);
    return rows;
}

} // namespace

TEST_F(IndicatorDrawers, RsiValueAndItsLevelShareARow)
{
    auto chart = ChartWithWindows({{STUDY_RSI}});
    CP_IndSettings& rsi = Study(*chart, 0, 0);
    auto& s = rsi.m_settings;
    s.LOGPEN_INDICATOR_RSI = Pen(RGB(200, 0, 0));
    NoLevels(s.VAL_INDICATOR_SHOW_THRESH_RSI);
    s.VAL_INDICATOR_SHOW_THRESH_RSI[0] = true;
    // Levels are given in percent while the series holds fractions, so 70.0 here and 0.7 below are
    // the same height.
    s.VAL_INDICATOR_THRESH_RSI[0] = 70.0;
    s.VAL_INDICATOR_LOGPEN_THRESH_RSI[0] = Pen(RGB(0, 0, 200));
    SetSeries(rsi, STUDY_RSI, kBars, 0.7);
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);

    const CRect w = WindowRect(*chart, 0);
    const int h = w.Height() - 1;
    // The scale runs from 1 at the top to 0 at the bottom, so 0.7 lies 0.3 of the way down. With h
    // = 101 that is 30.3, cut to 30 rows below the top.
    const int row = w.top + static_cast<int>(std::trunc(0.3 * h));
    const auto rows = PolylineRows(surface.Dc().Records(), RGB(200, 0, 0));
    ASSERT_FALSE(rows.empty());
    for (int y : rows)
        EXPECT_EQ(y, row);
    const DcRecord* label = surface.Dc().FindText(" 70%");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor, RGB(0, 0, 200));
    // Opaque text fills its own cell with the chart background, which keeps the level's line from
    // running through the letters.
    EXPECT_EQ(label->bkMode, OPAQUE);
    EXPECT_EQ(label->bkColor, chart->Prefs().COLOR_CHART_BACKGROUND);
    EXPECT_EQ(labels[14], "100");
    EXPECT_EQ(labels[15], "0");
    EXPECT_DOUBLE_EQ(rsi.GetDisplayScale(STUDY_RSI).top, 1.0);
    EXPECT_DOUBLE_EQ(rsi.GetDisplayScale(STUDY_RSI).bottom, 0.0);
}

TEST_F(IndicatorDrawers, WilliamsLevelFollowsTheCalculation)
{
    // The same level of 80 is painted under both calculations; only the direction of the scale
    // should change its row.
    for (int calculation : {0, 1}) {
        auto chart = ChartWithWindows({{STUDY_WPR}});
        auto& s = Study(*chart, 0, 0).m_settings;
        s.VAL_INDICATOR_CALC_PRCR = calculation;
        NoLevels(s.VAL_INDICATOR_SHOW_THRESH_PRCR);
        s.VAL_INDICATOR_SHOW_THRESH_PRCR[0] = true;
        s.VAL_INDICATOR_THRESH_PRCR[0] = 80.0;
        s.VAL_INDICATOR_LOGPEN_THRESH_PRCR[0] = Pen(RGB(0, 0, 201));
        SetSeries(Study(*chart, 0, 0), STUDY_WPR, kBars, -50.0);
        PaintSurface surface(800, 600);
        PaintChart(*chart, surface);
        const CRect w = WindowRect(*chart, 0);
        const int h = w.Height() - 1;
        const DcRecord* label = surface.Dc().FindText(" 80%");
        ASSERT_NE(label, nullptr);
        // With calculation 0 the level counts from the bottom and lies a fifth down; with 1 it
        // counts from the top. For h = 100 the rows are 20 and 80.
        const double share = calculation == 0 ? 0.2 : 0.8;
        const int row = w.top + static_cast<int>(std::trunc(share * h));
        // One row of slack, because halving an odd label height drops half a row: a label 13 high
        // gives 6.
        EXPECT_NEAR(label->rect.top + label->rect.Height() / 2, row, 1) << calculation;
    }
}

TEST_F(IndicatorDrawers, FreeScaleWithNoCountedBarLeavesNoInfiniteScale)
{
    // Periods longer than the series: no bar counts for the scale.
    auto chart = ChartWithWindows({{STUDY_ATR, STUDY_SRSI, STUDY_ROC, STUDY_KST}});
    Study(*chart, 0, 0).m_settings.VAL_INDICATOR_PERIOD_ATR = 500;
    Study(*chart, 0, 1).m_settings.VAL_INDICATOR_PERIOD_SRSI = 500;
    Study(*chart, 0, 2).m_settings.VAL_INDICATOR_PERIOD_ROC = 500;
    Study(*chart, 0, 3).m_settings.VAL_INDICATOR_KST_PERIOD1 = 500;
    Study(*chart, 0, 3).m_settings.VAL_INDICATOR_KST_DRAWN_TYPE = 1;
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    // With no bar counted there is no top or bottom to write, so all eight scale texts must stay
    // empty.
    for (int entry : {29, 30, 20, 21, 22, 23, 43, 44})
        EXPECT_EQ(labels[static_cast<size_t>(entry)], "") << entry;
    // Must stay in the slot order given to ChartWithWindows, since the loop pairs kinds[slot] with
    // the study in that slot.
    const int kinds[] = {STUDY_ATR, STUDY_SRSI, STUDY_ROC, STUDY_KST};
    for (int slot = 0; slot < 4; ++slot) {
        const auto scale = Study(*chart, 0, slot).GetDisplayScale(kinds[slot]);
        EXPECT_TRUE(std::isfinite(scale.top) && std::isfinite(scale.bottom)) << slot;
        // A search for the largest or smallest value that meets no bar keeps its starting value. A
        // huge finite one would pass isfinite, so the size is limited too.
        EXPECT_LT(std::fabs(scale.top), 1e6) << slot;
    }
}

TEST_F(IndicatorDrawers, MacdAllZeroDrawsOneRowBullBarsAboveTheZeroRow)
{
    auto chart = ChartWithWindows({{STUDY_MACD}});
    CP_IndSettings& macd = Study(*chart, 0, 0);
    auto& s = macd.m_settings;
    s.VAL_INDICATOR_STYLE_MACD = 0;
    s.VAL_INDICATOR_CALC_MACD = 0;
    s.BOOL_COLOR_MOVEMENT_MACD = false;
    s.LOGPEN_INDICATOR_MACD_BULL = Pen(RGB(0, 150, 0));
    s.LOGPEN_INDICATOR_MACD_BEAR = Pen(RGB(150, 0, 0));
    // Both series are zero, so the scale has no height and the bars can be placed only by the rule
    // for that case.
    SetSeries(macd, 38, kBars, 0.0);
    SetSeries(macd, 39, kBars, 0.0);
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    EXPECT_EQ(labels[8], "0.00");
    // Brackets stand for the minus sign, and the lower end of the scale keeps them even at zero.
    EXPECT_EQ(labels[9], "(0.00)");
    EXPECT_DOUBLE_EQ(macd.GetDisplayScale(STUDY_MACD).top, 0.0);
    const CRect w = WindowRect(*chart, 0);
    const int h = w.Height() - 1;
    // The zero row lies one below the middle. With w.top = 400 and h = 100 a bar runs from 450 to
    // 451, so it is one row high instead of vanishing.
    const int zeroRow = static_cast<int>(std::trunc(w.top + h / 2.0 + 1.0));
    const auto bars = BarsIn(surface.Dc(), w);
    ASSERT_FALSE(bars.empty());
    for (const Bar& r : bars) {
        EXPECT_EQ(r.rect.bottom, zeroRow);
        EXPECT_EQ(r.rect.top, static_cast<int>(std::trunc(w.top + h / 2.0)));
        // Zero counts as Bull, so no bar may take the Bear colour.
        EXPECT_EQ(r.outline, painter::HistogramOutline(RGB(0, 150, 0)));
    }
}

TEST_F(IndicatorDrawers, MacdMovementColouringFollowsTheDirection)
{
    auto chart = ChartWithWindows({{STUDY_MACD}});
    CP_IndSettings& macd = Study(*chart, 0, 0);
    auto& s = macd.m_settings;
    s.VAL_INDICATOR_STYLE_MACD = 0;
    s.VAL_INDICATOR_CALC_MACD = 0;
    s.BOOL_COLOR_MOVEMENT_MACD = true;
    // Only series 38 is set by hand here, so the trigger line is kept out of the picture.
    s.BOOL_INDICATOR_SHOW_TRIG_MACD = false;
    s.LOGPEN_INDICATOR_MACD_BULL = Pen(RGB(0, 150, 0));
    s.LOGPEN_INDICATOR_MACD_BEAR = Pen(RGB(150, 0, 0));
    // Below zero throughout: falling to the last bar but one, then rising at the last bar.
    std::vector<double> values(kBars);
    // Runs from -1.00 down by 0.01 a bar to -2.18 at bar 118; the last bar is then put back to
    // -1.00, a rise of 1.18 that still stays below zero.
    for (int i = 0; i < kBars; ++i)
        values[static_cast<size_t>(i)] = -1.0 - i * 0.01;
    values.back() = -1.0;
    SetSeries(macd, 38, values);
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    // The checks below count on the newest bar coming first: bars[0] is the last bar of the series
    // and bars[1] the one before it.
    const auto bars = BarsIn(surface.Dc(), WindowRect(*chart, 0));
    ASSERT_GE(bars.size(), 2u);
    EXPECT_EQ(bars[0].outline, painter::HistogramOutline(RGB(0, 150, 0))) << "the rising last bar is Bull";
    EXPECT_EQ(bars[1].outline, painter::HistogramOutline(RGB(150, 0, 0))) << "a falling bar below zero is Bear";
}

TEST_F(IndicatorDrawers, CciValueLevelsLieAThirdFromTheEdges)
{
    auto chart = ChartWithWindows({{STUDY_CCI}});
    auto& s = Study(*chart, 0, 0).m_settings;
    NoLevels(s.VAL_INDICATOR_SHOW_THRESH_CCI);
    for (int i = 0; i < 2; ++i) {
        s.VAL_INDICATOR_SHOW_THRESH_CCI[i] = true;
        // With 1 the level is a plain value, so its text reads 100.00 with no percent sign.
        s.VAL_INDICATOR_PorV_THRESH_CCI[i] = 1;
        s.VAL_INDICATOR_LOGPEN_THRESH_CCI[i] = Pen(RGB(0, 0, 202));
    }
    s.VAL_INDICATOR_THRESH_CCI[0] = 100.0;
    s.VAL_INDICATOR_THRESH_CCI[1] = -100.0;
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    const CRect w = WindowRect(*chart, 0);
    const int h = w.Height() - 1;
    const DcRecord* up = surface.Dc().FindText(" 100.00");
    const DcRecord* down = surface.Dc().FindText(" (100.00)");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    // The scale runs from 300 to -300. The level 100 lies (300 - 100) / 600, a third, below the
    // top, and -100 lies 400 / 600, two thirds, below it.
    EXPECT_NEAR(up->rect.top + up->rect.Height() / 2, w.top + h / 3, 1);
    EXPECT_NEAR(down->rect.top + down->rect.Height() / 2, w.top + 2 * h / 3, 1);
    EXPECT_EQ(labels[2], "300");
    EXPECT_EQ(labels[3], "(300)");
}

TEST_F(IndicatorDrawers, VolumeWithoutAnyVolumeDrawsNoBars)
{
    auto bars = SyntheticDailyBars(kBars);
    for (PriceBar& bar : bars)
        bar.SetVolume(0);
    // The window is put together by hand because the volumes must be zero before the chart gets
    // its bars.
    auto chart = AddDailyChart(bars, 5);
    chart->RemoveAllIndicatorWindows();
    chart->AddIndicatorWindow(NewStudy(STUDY_VOL));
    auto& s = Study(*chart, 0, 0).m_settings;
    s.VAL_INDICATOR_DISPAS_VOL = 0;
    NoLevels(s.VAL_INDICATOR_SHOW_THRESH_VOL);
    // One level stays on, so the paint also has to place a level on a scale whose largest volume
    // is zero.
    s.VAL_INDICATOR_SHOW_THRESH_VOL[0] = true;
    s.VAL_INDICATOR_PorV_THRESH_VOL[0] = 1;
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    EXPECT_TRUE(BarsIn(surface.Dc(), WindowRect(*chart, 0)).empty());
    EXPECT_EQ(labels[26], "0");
    const auto scale = Study(*chart, 0, 0).GetDisplayScale(STUDY_VOL);
    // Both ends at zero show that the empty scale is kept as it is and not replaced by a made-up
    // range.
    EXPECT_DOUBLE_EQ(scale.top, 0.0);
    EXPECT_DOUBLE_EQ(scale.bottom, 0.0);
}

TEST_F(IndicatorDrawers, LargestVolumeStandsOneRowBelowTheTop)
{
    auto chart = ChartWithWindows({{STUDY_VOL}});
    auto& s = Study(*chart, 0, 0).m_settings;
    s.VAL_INDICATOR_DISPAS_VOL = 0;
    s.BOOL_INDICATOR_SHOW_TWOCOLOR = false;
    NoLevels(s.VAL_INDICATOR_SHOW_THRESH_VOL);
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    const CRect w = WindowRect(*chart, 0);
    const auto bars = BarsIn(surface.Dc(), w);
    ASSERT_FALSE(bars.empty());
    // Rows grow downwards, so the highest bar has the smallest top. Starting at the window's
    // bottom lets the first bar set it.
    int top = w.bottom;
    for (const Bar& r : bars) {
        top = std::min(top, static_cast<int>(r.rect.top));
        EXPECT_EQ(r.rect.bottom, w.bottom);
    }
    // The one row left free above the largest bar is part of the scale, so even that bar never
    // touches the window's upper edge.
    EXPECT_EQ(top, w.top + 1);
}

TEST_F(IndicatorDrawers, KstTextsReadTenTimesTheValues)
{
    // The drawn type changes the text's decimals but not its factor of ten: 0.26 reads 2.60 for
    // type 1 and is rounded to 3 for type 0.
    for (int type : {1, 0}) {
        auto chart = ChartWithWindows({{STUDY_KST}});
        CP_IndSettings& kst = Study(*chart, 0, 0);
        kst.m_settings.VAL_INDICATOR_KST_DRAWN_TYPE = type;
        std::vector<double> values(kBars, 0.1);
        // The peak sits on the last bar but one, close enough to the right end to be in view and
        // to set the top of the scale.
        values[kBars - 2] = 0.26;
        SetSeries(kst, STUDY_KST, values);
        SetSeries(kst, 50, kBars, 0.0);
        PaintSurface surface(800, 600);
        PaintChart(*chart, surface);
        EXPECT_EQ(labels[43], type == 1 ? "2.60" : "3") << type;
        // The stored scale keeps the raw 0.26; the factor of ten belongs to the text alone.
        EXPECT_DOUBLE_EQ(kst.GetDisplayScale(STUDY_KST).top, 0.26) << type;
    }
}

TEST_F(IndicatorDrawers, GatorEqualValuesTakeTheDownColour)
{
    auto chart = ChartWithWindows({{STUDY_GTR}});
    CP_IndSettings& gator = Study(*chart, 0, 0);
    gator.m_settings.LOGPEN_INDICATOR_GTRUP = Pen(RGB(0, 160, 0));
    gator.m_settings.LOGPEN_INDICATOR_GTRDOWN = Pen(RGB(160, 0, 0));
    // A constant series gives bars that neither rise nor fall, and each of them must come out in
    // the down colour.
    SetSeries(gator, STUDY_GTR, kBars, 0.5);
    SetSeries(gator, 49, kBars, -0.5);
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    const auto bars = BarsIn(surface.Dc(), WindowRect(*chart, 0));
    ASSERT_FALSE(bars.empty());
    for (const Bar& r : bars)
        EXPECT_EQ(r.outline, painter::HistogramOutline(RGB(160, 0, 0)));
    EXPECT_EQ(labels[41], "0.5000");
    EXPECT_EQ(labels[42], "(0.5000)");
}

TEST_F(IndicatorDrawers, RibbonPensRunFromTheFastToTheSlowColour)
{
    auto chart = ChartWithWindows({{STUDY_RBN}});
    CP_IndSettings& ribbon = Study(*chart, 0, 0);
    ribbon.m_settings.LOGPEN_INDICATOR_RBN_FAST = Pen(RGB(255, 0, 0));
    ribbon.m_settings.LOGPEN_INDICATOR_RBN_SLOW = Pen(RGB(0, 0, 255));
    ribbon.m_settings.BOOL_INDICATOR_RBN_SCALED = true;
    // The eight averages from fast to slow. The first has number 25 and the rest follow from 51,
    // so the numbers cannot be counted up from the first.
    const int series[] = {25, 51, 52, 53, 54, 55, 56, 57};
    for (int k = 0; k < 8; ++k) {
        std::vector<double> values(kBars);
        // Each series is the one before it raised by 1 with the same sway, so the eight lines
        // never cross or cover each other.
        for (int i = 0; i < kBars; ++i)
            values[static_cast<size_t>(i)] = 100.0 + k + std::sin(i * 0.2);
        SetSeries(ribbon, series[k], values);
    }
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    const auto lines = RecordsIn(surface.Dc(), "Polyline", WindowRect(*chart, 0));
    ASSERT_FALSE(lines.empty());
    // Records keep the drawing order, so the first line is the fastest average and the last the
    // slowest. The pens between them are not checked.
    EXPECT_EQ(lines.front().pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(lines.back().pen.lopnColor, RGB(0, 0, 255));
}

TEST_F(IndicatorDrawers, RibbonOfEqualAveragesLiesOnTheTopRow)
{
    auto chart = ChartWithWindows({{STUDY_RBN}});
    CP_IndSettings& ribbon = Study(*chart, 0, 0);
    ribbon.m_settings.BOOL_INDICATOR_RBN_SCALED = true;
    for (int s : {25, 51, 52, 53, 54, 55, 56, 57})
        SetSeries(ribbon, s, kBars, 50.0);
    // Two digits make the smallest price step 0.01, which is the distance expected between the two
    // scale texts below.
    chart->SetPriceDigits(2);
    PaintSurface surface(800, 600);
    PaintChart(*chart, surface);
    EXPECT_EQ(labels[50], "50.00");
    // Equal averages would leave a scale of no height. The bottom is set a step lower, 49.99 under
    // 50.00, so every point lies at the top of the scale.
    EXPECT_EQ(labels[49], "49.99");
    const CRect w = WindowRect(*chart, 0);
    for (const DcRecord& r : RecordsIn(surface.Dc(), "Polyline", w))
        for (const CPoint& p : r.points)
            EXPECT_EQ(p.y, w.top);
}

TEST_F(IndicatorDrawers, RibbonUnscaledCountsBarsScrolledOutOfView)
{
    auto chart = ChartWithWindows({{STUDY_RBN}}, 400, 5);  // 400 bars, some 150 in view
    CP_IndSettings& ribbon = Study(*chart, 0, 0);
    std::vector<double> values(400, 50.0);
    // These are the oldest 50 of 400 bars. With about 150 in view the chart shows bars from about
    // 250 on, where every value is 50.
    for (int i = 0; i < 50; ++i)
        values[static_cast<size_t>(i)] = 500.0;  // far left, out of view
    for (int s : {25, 51, 52, 53, 54, 55, 56, 57})
        SetSeries(ribbon, s, values);
    for (bool scaled : {true, false}) {
        ribbon.m_settings.BOOL_INDICATOR_RBN_SCALED = scaled;
        PaintSurface surface(800, 600);
        PaintChart(*chart, surface);
        // Scaled, the top comes from the bars in view; unscaled, it comes from the whole series
        // and finds the 500.
        EXPECT_EQ(labels[50], scaled ? "50.00" : "500.00");
    }
}

TEST_F(IndicatorDrawers, ProfileStaysOffDailyChartsAndNearTheMiddleOnIntradayOnes)
{
    auto daily = ChartWithWindows({{STUDY_PROFILE}});
    PaintSurface surface(800, 600);
    PaintChart(*daily, surface);
    EXPECT_TRUE(RecordsIn(surface.Dc(), "Polyline", WindowRect(*daily, 0)).empty());

    // The series starts on the newest bar's day: the day start is bar 0.
    auto intraday = AddIntradayChart(SyntheticIntradayBars(60, 15), 5);
    intraday->RemoveAllIndicatorWindows();
    intraday->AddIndicatorWindow(NewStudy(STUDY_PROFILE));
    CP_IndSettings& profile = Study(*intraday, 0, 0);
    std::vector<double> numbers(1440);
    // Repeats -5 to 5: index 0 gives -5, 10 gives 5 and 11 gives -5 again. The remainder becomes
    // an int before the subtraction, because in size_t 0 - 5 would wrap to a huge number.
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<double>(static_cast<int>(i % 11) - 5);
    SetSeries(profile, 26, numbers);
    PaintSurface second(800, 600);
    PaintChart(*intraday, second);
    const CRect w = WindowRect(*intraday, 0);
    const double mid = w.top + (w.Height() - 1) / 2.0 + 1.0;
    // The columns are left practically open, so a line that begins or ends outside the window
    // still counts; the rows alone choose the window.
    const auto lines = RecordsIn(second.Dc(), "Polyline", CRect(-100000, w.top, 100000, w.bottom));
    ASSERT_FALSE(lines.empty());
    // The numbers reach 5 either way, and the limit of 6 rows leaves one more for rounding.
    for (const DcRecord& r : lines)
        for (const CPoint& p : r.points)
            EXPECT_LE(std::fabs(p.y - mid), 6.0);
}

TEST(IndicatorCursor, ValueTextsByKind)
{
    struct Case {
        int kind;
        double value;
        const char* text;
    };
    // RSI holds fractions and is multiplied by 100, whereas MFI is in percent already. CCI drops
    // its decimals and KST is multiplied by ten. Volume has no leading space, and the profile and
    // an unknown kind such as 99 give an empty text.
    const Case cases[] = {
        {STUDY_RSI, 2.0 / 3.0, " 66.67%"}, {STUDY_CCI, 99.6, " 100"},      {STUDY_GTR, 0.12345, " 0.1235"},
        {STUDY_KST, 0.26, " 2.60"},        {STUDY_MFI, 55.5, " 55.50%"},   {STUDY_MACD, -1.5, " -1.50"},
        {STUDY_VOL, 999.0, "999"},         {STUDY_PROFILE, 3.0, ""},       {99, 1.0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(painter::IndicatorValueText(c.kind, c.value), c.text) << c.kind;
}

TEST_F(IndicatorDrawers, CursorOverAWindowReadsTheSelectedStudysValue)
{
    auto chart = ChartWithWindows({{STUDY_RSI, STUDY_MACD}});
    chart->MutablePrefs().VAL_CHART_SHOW_CURSOR_LINE = 1;
    PaintSurface first(800, 600);
    // The window's place is known only after a paint, so the first one serves to find where the
    // mouse must go for the second.
    Paint(*chart, first);  // lays the chart out and draws the RSI scale
    const CRect w = WindowRect(*chart, 0);
    const CPoint mouse(w.left + 100, w.top + w.Height() / 3);
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, mouse);
    // Reads the RSI scale backwards from the mouse row, here over the full height and not height -
    // 1. In a window 150 high the mouse is 50 down, so the value is 0.667 and the text 66.67%.
    const double value = 1.0 - (mouse.y - w.top) * 1.0 / w.Height();
    const std::string expected = painter::IndicatorValueText(STUDY_RSI, value);
    EXPECT_NE(surface.Dc().FindText(expected), nullptr) << expected;
}
