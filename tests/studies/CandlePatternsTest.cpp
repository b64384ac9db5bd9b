// Candlestick patterns: each of the twenty hit by its own bar triple, the
// priority order, the last bar, the one-for filter and the unit.
#include "tests/studies/ChartPrefsTestSupport.h"
#include "tests/studies/OverlayTestSupport.h"
#include "studies/CandleBody.h"

using namespace chartprefs_test;
using namespace overlay_test;

namespace {

// Neutral filler bar in open, high, low, close order: open equals close, so the body has zero
// height, with a shadow of 0.1 on either side.
constexpr Ohlc kDoji{10, 10.1, 9.9, 10};

// Each test configures a store, builds a short chart, calls CalcCandlePatterns on its view, and
// then reads the codes from series 12 or the marks from the chart's bars. A positive code is
// bearish, a negative one bullish.
class Candles : public ChartPrefsTest {
protected:
    // Thresholds in hundredths (the unit of a two-digit stock); trends forced
    // by averages of period 1 of the highs and the lows.
    void Configure(ChartPreferences& p, bool rising)
    {
        p.VAL_PAT_BW_RATIO = 50;
        p.VAL_PAT_3OU3OD_SBMM = 100;
        p.VAL_PAT_3IU3ID_LBMM = 100;
        p.VAL_PAT_DOJI_MIN_LENGTH = 100;
        p.VAL_PAT_STAR_LENGTH = 100;
        p.VAL_PAT_STAR_MIN_LENGTH = 50;
        p.VAL_PAT_PIERC_LENGTH = 50;
        p.VAL_PAT_ENGULF_LENGTH = 100;
        p.VAL_PAT_HARAMI_LENGTH = 100;
        p.VAL_PAT_CANDLE_LENGTH = 50;
        p.VAL_PAT_HHM_SBMM = 50;
        p.VAL_PAT_WICK_PERCENT = 2.0;
        p.VAL_PAT_3WS3BC_LBMM = 2.0;
        p.BOOL_PAT_HHM_ENABLED = p.BOOL_PAT_SHOW_SS_HAMMER = p.BOOL_PAT_SHOW_E_MSTAR = true;
        p.BOOL_PAT_SHOW_E_MDOJISTAR = p.BOOL_PAT_SHOW_DARK_PIERCING = p.BOOL_PAT_SHOW_ENGULF = true;
        p.BOOL_PAT_SHOW_3OUT = p.BOOL_PAT_SHOW_HARMI = p.BOOL_PAT_SHOW_3IN = p.BOOL_PAT_SHOW_3BLACK_WHITE = true;
        p.BOOL_PAT_FILTER_ONEFOR = false;
        p.BOOL_PAT_FILTER_REV = false;
        p.VAL_PAT_PERIOD_MA = p.VAL_PAT_PERIOD_MA2 = 1;
        p.VAL_PAT_TYPE_MA = p.VAL_PAT_TYPE_MA2 = 0;
        // With a period of 1 each average equals the bar's own input price, so swapping the two
        // inputs flips which average lies on top. The trend therefore depends on this flag and not
        // on the bars of the pattern.
        p.VAL_PAT_DATA_MA = rising ? 1 : 2;
        p.VAL_PAT_DATA_MA2 = rising ? 2 : 1;
    }
    // Code at bar 3 of filler, Z, Y, T, filler.
    int CodeOf(Ohlc z, Ohlc y, Ohlc t, bool rising)
    {
        ChartPreferences p;
        Configure(p, rising);
        // The closing filler is needed because the last bar of a chart is not examined; without it
        // T at index 3 would get no code.
        Chart c(MakeBars({kDoji, z, y, t, kDoji}));
        p.CalcCandlePatterns(c.view);
        // The null source is enough here, since the direct calculation has already filled series
        // 12. The codes are whole numbers, so the cast loses nothing.
        return static_cast<int>(p.GetOverlayValue(nullptr, 12, 3, 0));
    }
};

// One expected code with its bars from oldest to newest; the code belongs to T, the bar that
// completes the pattern.
struct Case {
    int code;
    Ohlc z, y, t;
};

TEST_F(Candles, EachPatternHitsItsCode)
{
    // Shapes that need fewer than three bars leave the earlier ones as filler. In the row for 7,
    // for instance, Y has a body from 10 to 10.5 and T opens at 10.7 and closes at 9.8, covering
    // it completely.
    const Case bearish[] = {
        {11, {20, 20.1, 17.9, 18}, {19, 19.1, 16.9, 17}, {18, 18.1, 15.9, 16}},
        {8, {10, 10.6, 9.9, 10.5}, {11, 11.1, 9.4, 9.5}, {9.8, 9.9, 8.9, 9}},
        {10, {10, 12.1, 9.9, 12}, {11.5, 11.6, 10.4, 10.5}, {10.4, 10.5, 9.9, 10}},
        {5, {10, 12.1, 9.9, 12}, {12.5, 12.6, 12.4, 12.51}, {12.3, 12.4, 10.9, 11}},
        {4, {10, 12.1, 9.9, 12}, {12.5, 13, 12.4, 12.9}, {12.4, 12.5, 10.7, 10.8}},
        {6, kDoji, {10, 12.2, 9.9, 12}, {12.5, 12.6, 10.4, 10.5}},
        {7, kDoji, {10, 10.6, 9.9, 10.5}, {10.7, 10.8, 9.7, 9.8}},
        {9, kDoji, {10, 12.1, 9.9, 12}, {11.5, 11.6, 10.4, 10.5}},
        {3, kDoji, {11, 11.9, 10.9, 11.8}, {12.3, 13.0, 11.95, 12.0}},
        {1, kDoji, kDoji, {12, 12.05, 11.0, 11.7}},
    };
    for (const Case& k : bearish) EXPECT_EQ(CodeOf(k.z, k.y, k.t, true), k.code) << k.code;
    // The same ten codes negated, in the same order, tested in a falling trend. In the row for -6,
    // Y falls from 12 to 10, then T opens lower at 9.5 and closes at 11.5, past Y's middle of 11
    // but short of its open.
    const Case bullish[] = {
        {-11, {16, 18.1, 15.9, 18}, {17, 19.1, 16.9, 19}, {18, 20.1, 17.9, 20}},
        {-8, {10.5, 10.6, 9.9, 10}, {9.5, 11.1, 9.4, 11}, {11.2, 11.6, 11.1, 11.5}},
        {-10, {12, 12.1, 9.9, 10}, {10.5, 11.6, 10.4, 11.5}, {11.6, 12.1, 11.5, 12}},
        {-5, {12, 12.1, 9.9, 10}, {9.5, 9.6, 9.4, 9.51}, {9.7, 11.1, 9.6, 11}},
        {-4, {12, 12.1, 9.9, 10}, {9.5, 9.6, 9.0, 9.1}, {9.6, 11.3, 9.5, 11.2}},
        {-6, kDoji, {12, 12.1, 9.8, 10}, {9.5, 11.6, 9.4, 11.5}},
        {-7, kDoji, {10.5, 10.6, 9.9, 10}, {9.8, 10.8, 9.7, 10.7}},
        {-9, kDoji, {12, 12.1, 9.9, 10}, {10.5, 11.6, 10.4, 11.5}},
        {-3, kDoji, {12, 12.1, 10.9, 11}, {10.0, 11.0, 9.95, 10.3}},
        {-1, kDoji, kDoji, {11.7, 12.05, 11.0, 12}},
    };
    for (const Case& k : bullish) EXPECT_EQ(CodeOf(k.z, k.y, k.t, false), k.code) << k.code;
    // Bearish shapes in a falling trend (and the reverse) are not looked for.
    EXPECT_EQ(CodeOf(bearish[0].z, bearish[0].y, bearish[0].t, false), 0);
    EXPECT_EQ(CodeOf(bullish[0].z, bullish[0].y, bullish[0].t, true), 0);
}

TEST_F(Candles, PriorityAndSwitches)
{
    ChartPreferences p;
    Configure(p, false);
    // Three white soldiers whose last two bars also form a bullish harami-free
    // engulfing-free run: switching the soldiers off leaves what comes next.
    Chart c(MakeBars({kDoji, {16, 18.1, 15.9, 18}, {17, 19.1, 16.9, 19}, {18, 20.1, 17.9, 20}, kDoji}));
    p.CalcCandlePatterns(c.view);
    EXPECT_EQ(p.series[12][3], -11.0);
    EXPECT_EQ(c.Signal(3, 0x800000), 1);
    // A second store runs on the same chart. The marks live in the chart's bars rather than in the
    // store, so this run meets the mark left by the first one and has to remove it itself.
    ChartPreferences q;
    Configure(q, false);
    q.BOOL_PAT_SHOW_3BLACK_WHITE = false;
    q.CalcCandlePatterns(c.view);
    // No other enabled pattern fits these three bars, so the code drops to 0 instead of falling
    // through to a lower priority.
    EXPECT_EQ(q.series[12][3], 0.0);
    EXPECT_EQ(c.Signal(3, 0x800000), 0); // the old mark is cleared
}

TEST_F(Candles, LastBarIsNeverExamined)
{
    ChartPreferences p;
    Configure(p, false);
    // Bar 3 is the shape that gets -1 in the bullish table when a filler follows it; here it ends
    // the chart.
    Chart c(MakeBars({kDoji, kDoji, kDoji, {11.7, 12.05, 11.0, 12}}));
    p.CalcCandlePatterns(c.view);
    // Four bars give three values, for bars 0 to 2. Reading bar 3 is then past the end and yields
    // 0, while progress stops at 3.
    EXPECT_EQ(p.series[12].size(), 3u);
    EXPECT_EQ(p.GetOverlayValue(nullptr, 12, 3, 0), 0.0);
    EXPECT_EQ(p.progress[12], 3);
    // Ids 67 and 68 belong to the same calculator as 12, so one run must flag all three as
    // computed.
    EXPECT_TRUE(p.computed[12] && p.computed[67] && p.computed[68]);
}

TEST_F(Candles, OneForFilterSuppressesASecondBullishMark)
{
    const Ohlc hammer{11.7, 12.05, 11.0, 12};
    // Two equal bullish bars in a row: without the filter both get -1, with it the second stays at
    // 0.
    for (bool onefor : {false, true}) {
        ChartPreferences p;
        Configure(p, false);
        p.BOOL_PAT_FILTER_ONEFOR = onefor;
        Chart c(MakeBars({kDoji, kDoji, kDoji, hammer, hammer, kDoji}));
        p.CalcCandlePatterns(c.view);
        EXPECT_EQ(p.series[12][3], -1.0);
        EXPECT_EQ(p.series[12][4], onefor ? 0.0 : -1.0);
        // The flag is still set after the second bar in both runs, which shows that a suppressed
        // repeat does not reset it.
        EXPECT_TRUE(p.candleSignalMarked);
    }
}

TEST_F(Candles, ReversedFilterMarksTheSellCell)
{
    ChartPreferences p;
    Configure(p, false);
    // The bar is bullish and would normally put 1 in this cell; reversal changes the sign of the
    // mark to -1.
    p.BOOL_PAT_FILTER_REV = true;
    Chart c(MakeBars({kDoji, kDoji, kDoji, {11.7, 12.05, 11.0, 12}, kDoji}));
    p.CalcCandlePatterns(c.view);
    EXPECT_EQ(c.Signal(3, 0x800000), -1);
}

TEST_F(Candles, ForexUnitIsOnePip)
{
    // A piercing line with bodies of two pips.
    const std::vector<Ohlc> rows = {{1.1, 1.1001, 1.0999, 1.1}, {1.1, 1.1001, 1.0999, 1.1},
                                    {1.1004, 1.1005, 1.0999, 1.1002}, {1.0998, 1.10035, 1.0997, 1.10035},
                                    {1.1, 1.1001, 1.0999, 1.1}};
    // The falling bar's body is 1.1004 - 1.1002 = 0.0002, which is 2 pips or 20 units of the fifth
    // decimal. A forex length of 1 pip is met and one of 3 pips (0.0003) is not, while 3 units of
    // the fifth decimal (0.00003) are met easily.
    struct Run {
        bool forex;
        int length;
        double code;
    };
    // Pips for a forex pair, the fifth decimal for anything else.
    for (const Run& run : {Run{true, 1, -6.0}, Run{true, 3, 0.0}, Run{false, 3, -6.0}}) {
        const bool forex = run.forex;
        ChartPreferences p;
        Configure(p, false);
        // Everything but the dark cloud and piercing switch is turned off, so a miss on the length
        // shows up as 0 and not as some other pattern's code.
        p.BOOL_PAT_HHM_ENABLED = p.BOOL_PAT_SHOW_SS_HAMMER = p.BOOL_PAT_SHOW_E_MSTAR = false;
        p.BOOL_PAT_SHOW_E_MDOJISTAR = p.BOOL_PAT_SHOW_ENGULF = false;
        p.BOOL_PAT_SHOW_3OUT = p.BOOL_PAT_SHOW_HARMI = p.BOOL_PAT_SHOW_3IN = p.BOOL_PAT_SHOW_3BLACK_WHITE = false;
        p.VAL_PAT_PIERC_LENGTH = run.length;
        Chart c(MakeBars(rows));
        c.view.forexSymbol = forex;
        c.view.priceDigits = 5;
        c.view.pipDigits = 4;
        p.CalcCandlePatterns(c.view);
        EXPECT_EQ(p.series[12][3], run.code) << forex << run.length;
    }
}

TEST_F(Candles, BodyOperations)
{
    // The bodies run from 10 to 11 (white), stay at 11 (doji) and run from 12 down to 9.5 (black),
    // which makes each expectation below easy to work out by hand.
    const std::vector<PriceBar> bars = MakeBars({{10, 12, 8, 11}, {11, 11, 11, 11}, {12, 13, 8.5, 9.5}});
    const CandleBody white(bars[0]), doji(bars[1]), black(bars[2]);
    EXPECT_TRUE(white.IsWhite());
    EXPECT_FALSE(doji.IsWhite() || doji.IsBlack());
    EXPECT_TRUE(black.IsBlack());
    EXPECT_DOUBLE_EQ(white.UpperShadow(), 1.0);
    EXPECT_DOUBLE_EQ(black.LowerShadow(), 1.0);
    EXPECT_TRUE(white.Contains(10.5));
    // Containment is strict: 11.0 is the white bar's own close and does not count as inside.
    EXPECT_FALSE(white.Contains(11.0));
    EXPECT_TRUE(black.Engulfs(white));
    // Engulfing is strict as well, so a body does not engulf one of equal size.
    EXPECT_FALSE(white.Engulfs(white));
    EXPECT_TRUE(doji.IsSmall(0.01));
    // The doji at 11 counts as above the white bar although it only equals that bar's close.
    EXPECT_TRUE(doji.IsAbove(white) && doji.IsBelow(black) == false);
    // The white body's middle is 10.5, and the black bar closes beyond it at 9.5.
    EXPECT_TRUE(black.ReachesMiddleOf(white));
}

} // namespace
