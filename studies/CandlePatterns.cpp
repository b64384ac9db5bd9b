// Candlestick pattern recognition: twenty reversal patterns looked for against
// the trend two moving averages give, coded per bar and marked in the bar's
// price-pane signal cell.
#include "studies/CandleBody.h"
#include "studies/ChartPreferences.h"
#include "studies/OverlayCalcSupport.h"

#include <algorithm>
#include <cmath>

namespace candle {

// Each bar must close lower than the one before yet open strictly inside its body. Bodies 1.50 to
// 1.40, 1.45 to 1.35 and 1.38 to 1.30 pass when x is at most 0.08, the shortest of the three.
bool IsThreeBlackCrows(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x)
{
    return t.IsBlack() && y.IsBlack() && z.IsBlack() && t.Length() >= x && y.Length() >= x && z.Length() >= x &&
           t.Close() < y.Close() && y.Close() < z.Close() && y.Contains(t.Open()) && z.Contains(y.Open());
}

bool IsThreeOutsideDown(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x)
{
    // Here x is an upper limit: the oldest body has to be short and the next one must cover it.
    // The newest bar only confirms by closing lower still.
    return z.IsWhite() && z.Length() <= x && y.IsBlack() && y.Engulfs(z) && t.IsBlack() && t.Close() < y.Close();
}

bool IsThreeInsideDown(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x)
{
    // The reverse of the outside form: x is now a lower limit, and the long oldest body covers the
    // middle one.
    return z.IsWhite() && z.Length() >= x && y.IsBlack() && z.Engulfs(y) && t.IsBlack() && t.Close() < y.Close();
}

bool IsEveningDojiStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x, double unit)
{
    // The middle bar may have either colour or none, since only its size and its place above the
    // oldest body count. No length is asked of the newest bar.
    return y.IsSmall(unit) && z.IsWhite() && z.Length() >= x && y.IsAbove(z) && t.IsBlack();
}

bool IsEveningStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double a, double b, double unit)
{
    // Excluding small middle bodies keeps this apart from the doji star, so one set of bars cannot
    // satisfy both. The newest bar must also fall back to at least the middle of the oldest body.
    return !y.IsSmall(unit) && y.Length() <= b && z.IsWhite() && z.Length() >= a && y.IsAbove(z) && t.IsBlack() &&
           t.ReachesMiddleOf(z);
}

bool IsDarkCloud(const CandleBody& t, const CandleBody& y, double x)
{
    // The open is compared with the previous high, not with the body top, so a gap over the whole
    // bar is needed. After a white body from 10 to 20 with its high at 21, an open at 22 and a
    // close at 14 pass if x is at most 8: 14 is inside the body and under its middle of 15.
    return y.IsWhite() && y.Length() >= x && t.IsBlack() && t.Length() >= x && t.Open() > y.High() &&
           y.Contains(t.Close()) && y.Middle() > t.Close();
}

bool IsBearishEngulfing(const CandleBody& t, const CandleBody& y, double x)
{
    // Only the engulfed body has a length limit; the engulfing one is bounded by having to reach
    // past both its edges.
    return y.IsWhite() && y.Length() <= x && t.IsBlack() && t.Engulfs(y);
}

bool IsBearishHarami(const CandleBody& t, const CandleBody& y, double x)
{
    return y.IsWhite() && y.Length() >= x && t.IsBlack() && y.Engulfs(t);
}

// Long upper shadow, almost no lower shadow, small body.
static bool IsInvertedShape(const CandleBody& t, double a, double r, double unit)
{
    // The shadow limits scale with the body, so r is a ratio and not a price. With a body of 2 and
    // r of 2, the upper shadow must be at least 4 and the lower at most 0.5. Excluding small
    // bodies matters because a zero body would turn the long-shadow limit into zero.
    return !t.IsSmall(unit) && t.Length() <= a && t.UpperShadow() >= r * t.Length() &&
           t.LowerShadow() <= r * t.Length() / 8.0;
}

bool IsShootingStar(const CandleBody& t, const CandleBody& y, double a, double r, double unit)
{
    // The body must also lie at or above the top of the previous white body; the inverted hammer
    // has no such demand on position.
    return IsInvertedShape(t, a, r, unit) && y.IsWhite() && t.IsAbove(y);
}

bool IsHangingMan(const CandleBody& t, double a, double r, double unit)
{
    // The inverted shape turned over: the long shadow hangs below and the upper one is held to an
    // eighth of that limit. Colour is not looked at.
    return !t.IsSmall(unit) && t.Length() <= a && t.LowerShadow() >= r * t.Length() &&
           t.UpperShadow() <= r * t.Length() / 8.0;
}

bool IsThreeWhiteSoldiers(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x)
{
    return t.IsWhite() && y.IsWhite() && z.IsWhite() && t.Length() >= x && y.Length() >= x && z.Length() >= x &&
           t.Close() > y.Close() && y.Close() > z.Close() && y.Contains(t.Open()) && z.Contains(y.Open());
}

bool IsThreeOutsideUp(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x)
{
    return z.IsBlack() && z.Length() <= x && y.IsWhite() && y.Engulfs(z) && t.IsWhite() && t.Close() > y.Close();
}

bool IsThreeInsideUp(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x)
{
    return z.IsBlack() && z.Length() >= x && y.IsWhite() && z.Engulfs(y) && t.IsWhite() && t.Close() > y.Close();
}

bool IsMorningDojiStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x, double unit)
{
    // Mirror of the evening form: the small body lies at or below a long black one, and a white
    // bar follows.
    return y.IsSmall(unit) && z.IsBlack() && z.Length() >= x && y.IsBelow(z) && t.IsWhite();
}

bool IsMorningStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double a, double b, double unit)
{
    return !y.IsSmall(unit) && y.Length() <= b && z.IsBlack() && z.Length() >= a && y.IsBelow(z) && t.IsWhite() &&
           t.ReachesMiddleOf(z);
}

bool IsPiercingLine(const CandleBody& t, const CandleBody& y, double x)
{
    // Mirror of the dark cloud, with the gap measured under the previous low. After a black body
    // from 20 to 10 with its low at 9, an open at 8 and a close at 16 pass if x is at most 8.
    return y.IsBlack() && y.Length() >= x && t.IsWhite() && t.Length() >= x && t.Open() < y.Low() &&
           y.Contains(t.Close()) && y.Middle() < t.Close();
}

bool IsBullishEngulfing(const CandleBody& t, const CandleBody& y, double x)
{
    return y.IsBlack() && y.Length() <= x && t.IsWhite() && t.Engulfs(y);
}

bool IsBullishHarami(const CandleBody& t, const CandleBody& y, double x)
{
    return y.IsBlack() && y.Length() >= x && t.IsWhite() && y.Engulfs(t);
}

bool IsInvertedHammer(const CandleBody& t, const CandleBody& y, double a, double r, double unit)
{
    return IsInvertedShape(t, a, r, unit) && y.IsBlack();
}

bool IsHammer(const CandleBody& t, double a, double r, double unit)
{
    // Both names stand for one shape; the trend branch in CalcCandlePatterns decides whether it is
    // coded 1 or -1.
    return IsHangingMan(t, a, r, unit);
}

} // namespace candle

namespace {

constexpr int kPatternSeries = 12, kTrendFast = 67, kTrendSlow = 68;

// Size of one price step as a power of ten: 4 digits give 0.0001. The clamp keeps a negative or
// very large digit count from producing an unusable unit.
double UnitOf(const OverlayBars& in)
{
    const int digits = std::clamp(in.forexSymbol ? in.pipDigits : in.priceDigits, 0, 12);
    return 1.0 / std::pow(10.0, digits);
}

} // namespace

// The bearish tests in their priority order; 0 when none holds.
static int BearishCode(const ChartPreferences& p, const CandleBody& t, const CandleBody& y, const CandleBody& z,
                       double u)
{
    using namespace candle;
    // Length settings count units and are multiplied by u, while the shadow ratios further down
    // are passed unscaled. The first test that holds returns, so the order decides when a bar fits
    // several: one that completes three outside down and also has the hanging man shape gets 8,
    // not 1.
    if (p.BOOL_PAT_SHOW_3BLACK_WHITE && IsThreeBlackCrows(t, y, z, p.VAL_PAT_BW_RATIO * u)) return 11;
    if (p.BOOL_PAT_SHOW_3OUT && IsThreeOutsideDown(t, y, z, p.VAL_PAT_3OU3OD_SBMM * u)) return 8;
    if (p.BOOL_PAT_SHOW_3IN && IsThreeInsideDown(t, y, z, p.VAL_PAT_3IU3ID_LBMM * u)) return 10;
    if (p.BOOL_PAT_SHOW_E_MDOJISTAR && IsEveningDojiStar(t, y, z, p.VAL_PAT_DOJI_MIN_LENGTH * u, u)) return 5;
    if (p.BOOL_PAT_SHOW_E_MSTAR &&
        IsEveningStar(t, y, z, p.VAL_PAT_STAR_LENGTH * u, p.VAL_PAT_STAR_MIN_LENGTH * u, u))
        return 4;
    if (p.BOOL_PAT_SHOW_DARK_PIERCING && IsDarkCloud(t, y, p.VAL_PAT_PIERC_LENGTH * u)) return 6;
    if (p.BOOL_PAT_SHOW_ENGULF && IsBearishEngulfing(t, y, p.VAL_PAT_ENGULF_LENGTH * u)) return 7;
    if (p.BOOL_PAT_SHOW_HARMI && IsBearishHarami(t, y, p.VAL_PAT_HARAMI_LENGTH * u)) return 9;
    if (p.BOOL_PAT_SHOW_SS_HAMMER && IsShootingStar(t, y, p.VAL_PAT_CANDLE_LENGTH * u, p.VAL_PAT_WICK_PERCENT, u))
        return 3;
    if (p.BOOL_PAT_HHM_ENABLED && IsHangingMan(t, p.VAL_PAT_HHM_SBMM * u, p.VAL_PAT_3WS3BC_LBMM, u)) return 1;
    return 0;
}

// The bullish tests in their priority order, as negative codes; 0 when none.
static int BullishCode(const ChartPreferences& p, const CandleBody& t, const CandleBody& y, const CandleBody& z,
                       double u)
{
    using namespace candle;
    // Keep this order and these numbers in step with BearishCode: each pair of mirrored patterns
    // shares one switch, one set of limits and one absolute code.
    if (p.BOOL_PAT_SHOW_3BLACK_WHITE && IsThreeWhiteSoldiers(t, y, z, p.VAL_PAT_BW_RATIO * u)) return -11;
    if (p.BOOL_PAT_SHOW_3OUT && IsThreeOutsideUp(t, y, z, p.VAL_PAT_3OU3OD_SBMM * u)) return -8;
    if (p.BOOL_PAT_SHOW_3IN && IsThreeInsideUp(t, y, z, p.VAL_PAT_3IU3ID_LBMM * u)) return -10;
    if (p.BOOL_PAT_SHOW_E_MDOJISTAR && IsMorningDojiStar(t, y, z, p.VAL_PAT_DOJI_MIN_LENGTH * u, u)) return -5;
    if (p.BOOL_PAT_SHOW_E_MSTAR &&
        IsMorningStar(t, y, z, p.VAL_PAT_STAR_LENGTH * u, p.VAL_PAT_STAR_MIN_LENGTH * u, u))
        return -4;
    if (p.BOOL_PAT_SHOW_DARK_PIERCING && IsPiercingLine(t, y, p.VAL_PAT_PIERC_LENGTH * u)) return -6;
    if (p.BOOL_PAT_SHOW_ENGULF && IsBullishEngulfing(t, y, p.VAL_PAT_ENGULF_LENGTH * u)) return -7;
    if (p.BOOL_PAT_SHOW_HARMI && IsBullishHarami(t, y, p.VAL_PAT_HARAMI_LENGTH * u)) return -9;
    if (p.BOOL_PAT_SHOW_SS_HAMMER && IsInvertedHammer(t, y, p.VAL_PAT_CANDLE_LENGTH * u, p.VAL_PAT_WICK_PERCENT, u))
        return -3;
    if (p.BOOL_PAT_HHM_ENABLED && IsHammer(t, p.VAL_PAT_HHM_SBMM * u, p.VAL_PAT_3WS3BC_LBMM, u)) return -1;
    return 0;
}

// Codes the bars added since the last run. The two averages give the trend; bearish patterns are
// sought while the fast one is at or above the slow one, bullish patterns otherwise. The newest
// bar is left out until another follows it.
void ChartPreferences::CalcCandlePatterns(const OverlayBars& in)
{
    const int n = in.Count();
    // Resumes at the first uncoded bar. Bounding the stored progress by the bar count and by the
    // codes actually held means a shortened history or a cleared series cannot make it skip bars.
    const int s = std::clamp(progress[kPatternSeries], 0, std::min(n, static_cast<int>(series[kPatternSeries].size())));
    const int longest = std::max(VAL_PAT_PERIOD_MA, VAL_PAT_PERIOD_MA2);
    // The averages are requested from the longest period before s, not from s itself. With s at
    // 499 and periods of 10 and 20, that is bar 479.
    const int from = std::max(0, s - longest);
    bool first = false;
    // Only a run from bar 0 resets the alternation state. A resumed run goes on from the direction
    // the last mark left in candleSignalMarked.
    if (s == 0) {
        candleSignalMarked = false;
        first = true;
    }
    CalcMovingAverage(-1, in, from, VAL_PAT_PERIOD_MA, VAL_PAT_TYPE_MA, VAL_PAT_DATA_MA, &series[kTrendFast]);
    CalcMovingAverage(-1, in, from, VAL_PAT_PERIOD_MA2, VAL_PAT_TYPE_MA2, VAL_PAT_DATA_MA2, &series[kTrendSlow]);
    for (int id : {kTrendFast, kTrendSlow})
        if (static_cast<int>(series[id].size()) > n) series[id].resize(static_cast<std::size_t>(n));

    std::vector<double>& codes = series[kPatternSeries];
    const double u = UnitOf(in);
    SignalStore* marks = in.Marks(n);
    // With no bars, n - 1 is negative; the signed comparison is then false, so the cast never
    // turns it into a huge size.
    if (static_cast<int>(codes.size()) < n - 1) codes.resize(static_cast<std::size_t>(n - 1), 0.0);
    for (int i = s; i < n - 1; ++i) {
        // Direction 0 is sent before the tests, so a bar without a pattern is not given a
        // direction in this pass.
        overlaycalc::MarkPriceCell(marks, i, kCandleSignalBit, 0);
        int code = 0;
        // Bars without enough history keep code 0. The first condition also keeps i - 2 in range
        // when the periods are very short.
        if (i > 2 && i > longest) {
            const CandleBody t(in.Bar(i)), y(in.Bar(i - 1)), z(in.Bar(i - 2));
            const bool rising = series[kTrendFast][static_cast<std::size_t>(i)] >=
                                series[kTrendSlow][static_cast<std::size_t>(i)];
            if (rising) {
                // With the one-for filter on, bearish patterns are sought only after a bullish
                // mark, and bullish ones only after a bearish mark, so signals alternate. Until
                // the first pattern of a full run, either side may start.
                if (!BOOL_PAT_FILTER_ONEFOR || candleSignalMarked || first) code = BearishCode(*this, t, y, z, u);
                if (code != 0) UnmarkCandleSignal(marks, i);
            } else {
                if (!BOOL_PAT_FILTER_ONEFOR || !candleSignalMarked || first) code = BullishCode(*this, t, y, z, u);
                if (code != 0) MarkCandleSignal(marks, i);
            }
            if (code != 0) first = false;
        }
        codes[static_cast<std::size_t>(i)] = code;
    }
    // Drops codes left from a longer history. The size then serves as the progress: 500 bars leave
    // 499 codes, and with 501 bars the next run codes bar 499 alone.
    if (static_cast<int>(codes.size()) > std::max(0, n - 1)) codes.resize(static_cast<std::size_t>(std::max(0, n - 1)));
    progress[kPatternSeries] = static_cast<int>(codes.size());
    computed[kPatternSeries] = computed[kTrendFast] = computed[kTrendSlow] = true;
}
