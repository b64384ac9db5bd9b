// Zooming to a rectangle or around a point, dragging the margin handles and
// restoring the saved bar spacing.
#include "chart/Chart.h"
#include "foundation/PreferenceStore.h"
#include "tools/DrawingTool.h"
#include "chart/ChartAreas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Margins are percentages of the pane's size.
constexpr double kMinMargin = 2.0;
constexpr double kMaxMargin = 98.0;
constexpr int kFactorySpacing = 5;

// The clamp makes the result a valid index into arrays of kTimeFrameCount entries, such as the
// stored bar spacings.
int CurrentFrame(const CChart& chart)
{
    return std::clamp(chart.GetTimeFrame(), 0, kTimeFrameCount - 1);
}

// The bar spacing in use; a stored value out of range is taken at its limit.
int Spacing(const CChart& chart)
{
    return std::clamp(chart.GetTickWidth(), kMinSpacing, kMaxSpacing);
}

float ClampMargin(double percent)
{
    return static_cast<float>(std::clamp(percent, kMinMargin, kMaxMargin));
}

// The rectangle spanned by two points, left-top to right-bottom.
CRect Normalized(CPoint a, CPoint b)
{
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

} // namespace

// Without exact, a failed lookup still reads the field from whatever FindDisplayedBar left in the
// bar. An empty bar list gives no value either way.
std::optional<double> CChart::FindBarValue(int field, const COleDateTime& t, bool exact) const
{
    CSingleLock bars(&m_barsLock, TRUE);
    if (m_bars.empty())
        return std::nullopt;
    PriceBar bar;
    const bool found = FindDisplayedBar(t, bar);
    if (!found && exact)
        return std::nullopt;
    return GetBarField(bar, field);
}

// Folds a missing value into kNoBarValue; callers that must tell the two apart use FindBarValue.
double CChart::GetBarValue(int field, const COleDateTime& t, bool exact) const
{
    return FindBarValue(field, t, exact).value_or(kNoBarValue);
}

// The hit area stored with the mouse state picks the margin: 0 top, 1 bottom, 2 right. The size
// check guards the divisions here and in the two helpers, which do not check for themselves.
void CChart::DragMargin(int x, int y)
{
    const CRect& pane = m_geometry.areas[AREA_PRICE_PANE];
    const int h = pane.Height();
    const int w = pane.Width();
    float* margins = m_prefs.FLT_CHART_MARGINS;
    if (h > 0 && w > 0) {
        switch (m_interaction.Mouse().hitArea) {
        case 0: DragTopMargin(y); break;
        case 1: DragBottomMargin(y); break;
        case 2: {
            const int r = x - pane.left;
            const int rl = m_interaction.Mouse().lastMouse.x - pane.left;
            // The right margin is measured from the pane's right edge: in a pane 800 wide starting
            // at 0, x 720 gives 10 percent.
            margins[2] = ClampMargin(static_cast<double>(w + pane.left - x) / w * 100.0);
            // Once the mouse crosses the last bar's centre, that centre follows it.
            const int spacing = Spacing(*this);
            // Here g is the last bar's centre measured from the pane's left, and rl and r are the
            // mouse before and after the move. With width 800, scroll 0 and spacing 10, g is 795;
            // a move from 790 to 800 crosses it, and the scroll becomes 5, which puts the centre
            // at 800.
            const int g = w + m_geometry.scroll.x - spacing / 2;
            if ((rl >= g && g >= r) || (g >= rl && r >= g))
                m_geometry.scroll.x = r - w + spacing / 2;
            break;
        }
        default: break;
        }
    }
    m_viewSynced = false;
    RedrawViews();
}

// Ignores positions within 5 pixels of the bottom margin's line or within 10 of the scroll button
// above, so the old margin stays. With the pane from 0 to 400 and a bottom margin of 10 percent,
// that line is at 360 and y must be below 355; y 100 gives 25 percent.
void CChart::DragTopMargin(int y)
{
    const CRect& pane = m_geometry.areas[AREA_PRICE_PANE];
    const int h = pane.Height();
    float* margins = m_prefs.FLT_CHART_MARGINS;
    const int bottomLine = pane.top + h - static_cast<int>(std::trunc(h * margins[1] / 100.0));
    if (y >= bottomLine - 5 || y <= m_geometry.areas[AREA_PRICE_SCROLL_TOP_BUTTON].bottom + 10)
        return;
    margins[0] = ClampMargin(static_cast<double>(y - pane.top) / h * 100.0);
}

// Mirrors DragTopMargin, measuring from the pane's bottom: in a pane from 0 to 400, y 300 gives 25
// percent.
void CChart::DragBottomMargin(int y)
{
    const CRect& pane = m_geometry.areas[AREA_PRICE_PANE];
    const int h = pane.Height();
    float* margins = m_prefs.FLT_CHART_MARGINS;
    const int topLine = static_cast<int>(std::trunc(h * margins[0] / 100.0)) + pane.top;
    if (y <= topLine + 5 || y >= m_geometry.areas[AREA_PRICE_SCROLL_BOTTOM_BUTTON].top - 10)
        return;
    margins[1] = ClampMargin(static_cast<double>(h + pane.top - y) / h * 100.0);
}

void CChart::SetZoomRect(CPoint from, CPoint to)
{
    m_zoomFrom = from;
    m_zoomTo = to;
}

// Turns the rectangle kept by SetZoomRect into a bar spacing, a scroll position and, with manual
// scaling, a price range. The bar count and the right-hand time must be taken first, since they
// depend on the spacing and scroll that are replaced further down.
void CChart::ApplyZoomRect()
{
    const CRect& pane = m_geometry.areas[AREA_PRICE_PANE];
    const int w = Spacing(*this);
    const int slots = (m_zoomTo.x - m_zoomFrom.x) / w;

    // The bar at the rectangle's right side goes to the pane's right edge.
    const COleDateTime rightTime = PointToTime(m_zoomTo.x, m_zoomTo.y);
    // With 100 bars, position 90 gives 10; a position at or past the end gives 0.
    long barsFromRight = 0;
    {
        CSingleLock bars(&m_barsLock, TRUE);
        const size_t n = m_bars.size();
        const size_t pos = FindDisplayedBarAt(rightTime);
        barsFromRight = pos >= n ? 0 : static_cast<long>(n - pos);
    }

    // A rectangle narrower than one bar, or drawn from right to left, gives
    // the narrowest spacing.
    int spacing = kMinSpacing;
    // Rounds to the nearest whole spacing, within the limits: a pane 800 wide over 20 bars gives
    // 40. The clamp comes before the conversion to int.
    if (slots >= 1)
        spacing = static_cast<int>(std::clamp(std::trunc(static_cast<double>(pane.Width()) / slots + 0.5),
                                              double(kMinSpacing), double(kMaxSpacing)));
    m_prefs.VAL_CHART_TIC_WIDTHS[CurrentFrame(*this)] = spacing;
    // Ten bars from the right at spacing 8 scroll by 72; the last bar gives 0, and a time past it
    // gives minus one spacing.
    m_geometry.scroll.x = static_cast<int>((barsFromRight - 1) * spacing);

    // With automatic scaling the rectangle's height has no effect.
    if (!m_prefs.BOOL_CHART_SCALE_AUTO)
        FitPriceRangeTo(m_zoomFrom.y, m_zoomTo.y);
    m_viewSynced = false;
    RedrawViews();
}

// On a log scale the range is kept as base-2 logarithms. Both prices are read before the geometry
// changes, because the conversion depends on it.
void CChart::FitPriceRangeTo(int fromY, int toY)
{
    double top = PointToPrice(0, fromY);
    double bottom = PointToPrice(0, toY);
    if (bottom > top)
        std::swap(top, bottom);
    if (IsLogScale()) {
        top = std::log2(top);
        bottom = std::log2(bottom);
    }
    // The logarithm of a zero or negative price is not finite, so such a rectangle leaves the old
    // range in place.
    if (!std::isfinite(top) || !std::isfinite(bottom))
        return;
    // Equal prices would divide by zero, so they count as a range of 1.
    const double range = top - bottom > 0.0 ? top - bottom : 1.0;
    m_geometry.pixelsPerPrice = m_geometry.areas[AREA_PRICE_PANE].Height() / range;
    m_geometry.topPrice = top;
    m_geometry.bottomPrice = bottom;
}

// Gives the corners of the tool being drawn, sorted left-top to right-bottom. It fails, leaving
// both arguments untouched, when there is no tool with two points or when the points lie within 2
// pixels of each other in both directions.
bool CChart::ToolZoomCorners(CPoint& from, CPoint& to)
{
    if (!m_newTool || m_newTool->GetPointCount() < 2)
        return false;
    const bool daily = GetTimeFrame() >= TIMEFRAME_DAILY && IsDataLoaded();
    CPoint corner[2];
    for (int i = 0; i < 2; ++i) {
        const DrawingToolPoint& p = m_newTool->GetPoint(i);
        const COleDateTime t = p.GetTime(m_newTool->GetReference());
        const double open = daily ? GetDailyBarValue(BAR_FIELD_OPEN, t) : GetIntradayBarValue(BAR_FIELD_OPEN, t);
        corner[i] = CPoint(TimeToPoint(t), PriceToPoint(p.GetPrice(open)));
    }
    if (std::abs(corner[0].x - corner[1].x) <= 2 && std::abs(corner[0].y - corner[1].y) <= 2)
        return false;
    const CRect r = Normalized(corner[0], corner[1]);
    from = r.TopLeft();
    to = r.BottomRight();
    return true;
}

// Uses the drawn tool's rectangle when asked and usable, else the pane shrunk by an eighth on each
// side and centred on the point. A pane 800 wide at spacing 10 shrinks to 600, or 60 bars, which
// gives spacing 13.
void CChart::ZoomInAt(bool useTool, int x, int y)
{
    CPoint from, to;
    if (!(useTool && ToolZoomCorners(from, to))) {
        const CRect& pane = m_geometry.areas[AREA_PRICE_PANE];
        const int width = pane.Width();
        const int w = Spacing(*this);
        int dx = width / 8;
        if (width - dx < w)
            dx = width - w;
        // At spacing 1 an eighth would round back to 1: 800 over 600 bars. A quarter leaves 400
        // bars and gives 2.
        if (w == 1)
            dx = width / 4;
        CRect r = pane;
        r.DeflateRect(dx, pane.Height() / 8);
        const CPoint centre = r.CenterPoint();
        r.OffsetRect(x - centre.x, y - centre.y);
        from = r.TopLeft();
        to = r.BottomRight();
    }
    SetZoomRect(from, to);
    ApplyZoomRect();
}

// Grows the pane by a seventh on each side, and by at least the bar spacing horizontally. A pane
// 700 wide at spacing 10 becomes 900, or 90 bars, which gives spacing 8.
void CChart::ZoomOutAt(int x, int y)
{
    const int w = GetTickWidth();
    if (w <= 0)
        return;
    const CRect& pane = m_geometry.areas[AREA_PRICE_PANE];
    CRect r = pane;
    r.InflateRect(std::max(pane.Width() / 7, std::min(w, kMaxSpacing)), pane.Height() / 7);
    const CPoint centre = r.CenterPoint();
    r.OffsetRect(centre.x - x, centre.y - y);
    SetZoomRect(r.TopLeft(), r.BottomRight());
    ApplyZoomRect();
}

// Only the current time frame's spacing is restored; the other frames keep theirs. The array is
// filled first so that entries GetPref does not write hold the factory spacing.
void CChart::ResetBarSpacing()
{
    int widths[kTimeFrameCount];
    std::fill(std::begin(widths), std::end(widths), kFactorySpacing);
    GetPref("VAL_CHART_TIC_WIDTHS", widths, sizeof widths, PREF_INT_ARRAY, kTimeFrameCount);
    const int frame = CurrentFrame(*this);
    m_prefs.VAL_CHART_TIC_WIDTHS[frame] = std::clamp(widths[frame], kMinSpacing, kMaxSpacing);
    m_scrollToEnd = true;
    InvalidateScale();
    RedrawViews();
}
