// A view of one bar for the candlestick pattern tests: the body between open
// and close, its shadows and how two bodies lie to each other.
#pragma once

#include <algorithm>

#include "foundation/PriceBar.h"

// Reduces a bar to the edges of its body, so the pattern tests compare plain numbers instead of
// asking each time which of open and close is higher. The constructor fixes top and bottom once,
// while the open, high, low and close are read through the kept pointer whenever a test asks.
// Colour comes from open against close, size and shadows from the edges, and the two-body
// relations compare the edges of one view with those of another.
class CandleBody {
public:
    // Keeps the address of the bar and not a copy, so the bar must outlive the view. If the bar
    // changed afterwards, Close() would follow it while top and bottom would not.
    explicit CandleBody(const PriceBar& bar)
        : m_bar(&bar), top(std::max(bar.GetOpenValue(), bar.GetCloseValue())),
          bottom(std::min(bar.GetOpenValue(), bar.GetCloseValue()))
    {
    }

    double Open() const { return m_bar->GetOpenValue(); }
    double High() const { return m_bar->GetHighValue(); }
    double Low() const { return m_bar->GetLowValue(); }
    double Close() const { return m_bar->GetCloseValue(); }
    double Length() const { return top - bottom; }
    double Middle() const { return (top + bottom) / 2.0; }
    double UpperShadow() const { return High() - top; }
    double LowerShadow() const { return bottom - Low(); }

    // A bar whose open equals its close is neither white nor black, so it fails each test that
    // asks for a colour.
    bool IsWhite() const { return Close() > Open(); }
    bool IsBlack() const { return Close() < Open(); }
    // Inclusive: with a unit of 0.01, a body of up to 0.03 counts as small.
    bool IsSmall(double unit) const { return 3.0 * unit >= Length(); }
    bool Contains(double x) const { return bottom < x && x < top; }
    // Strict on both edges, so bodies that share a top or a bottom do not engulf each other.
    // IsBelow and IsAbove do accept a shared edge.
    bool Engulfs(const CandleBody& o) const { return top > o.top && bottom < o.bottom; }
    bool IsBelow(const CandleBody& o) const { return top <= o.bottom; }
    bool IsAbove(const CandleBody& o) const { return bottom >= o.top; }
    bool ReachesMiddleOf(const CandleBody& o) const
    {
        // A black body is judged by its close at the bottom, any other by its top. Against a body
        // from 10 to 20 the middle is 15: a black bar closing at 14 reaches it, one closing at 16
        // does not.
        return IsBlack() ? bottom <= o.Middle() : top >= o.Middle();
    }

private:
    const PriceBar* m_bar;

public:
    double top;
    double bottom;
};

// The twenty pattern tests. t is the bar examined, y the bar before, z the
// one before that; lengths are already multiplied by the unit.
namespace candle {

bool IsThreeBlackCrows(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x);
bool IsThreeOutsideDown(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x);
bool IsThreeInsideDown(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x);
bool IsEveningDojiStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x, double unit);
bool IsEveningStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double a, double b, double unit);
bool IsDarkCloud(const CandleBody& t, const CandleBody& y, double x);
bool IsBearishEngulfing(const CandleBody& t, const CandleBody& y, double x);
bool IsBearishHarami(const CandleBody& t, const CandleBody& y, double x);
bool IsShootingStar(const CandleBody& t, const CandleBody& y, double a, double r, double unit);
bool IsHangingMan(const CandleBody& t, double a, double r, double unit);
bool IsThreeWhiteSoldiers(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x);
bool IsThreeOutsideUp(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x);
bool IsThreeInsideUp(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x);
bool IsMorningDojiStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double x, double unit);
bool IsMorningStar(const CandleBody& t, const CandleBody& y, const CandleBody& z, double a, double b, double unit);
bool IsPiercingLine(const CandleBody& t, const CandleBody& y, double x);
bool IsBullishEngulfing(const CandleBody& t, const CandleBody& y, double x);
bool IsBullishHarami(const CandleBody& t, const CandleBody& y, double x);
bool IsInvertedHammer(const CandleBody& t, const CandleBody& y, double a, double r, double unit);
bool IsHammer(const CandleBody& t, double a, double r, double unit);

} // namespace candle
