// The chart's screen areas: cutting the chart rectangle into its numbered
// areas, the indicator windows' share of it, and what lies under a point.
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "chart/ChartHost.h"
#include "chart/ChartAreas.h"
#include "marketdata/MarketDataRequests.h"

#include <algorithm>
#include <cmath>

// Cuts the chart rectangle into the rectangles of m_geometry.areas and answers from them what lies
// under a point. LayoutPanes works inwards from the edges: title, bottom strip, price axis, time
// axis, session band, and the price pane gets the rest. LayoutIndicatorWindows then takes its
// share off the foot of that pane, and LayoutOverlayTags fits the tags and the lower axis boxes to
// the new foot, so the three have to run in this order. The hit tests read the stored result, so
// they are only as current as the last layout.
static_assert(CChart::kAreaCount == AREA_COUNT, "every numbered area has a rectangle");

namespace {

constexpr int kDividerHeight = 5;
constexpr int kPeriodStripHeight = 13;
constexpr int kTitleHeight = 16;  // at 96 dots per inch

// The overlays whose tags stand at the foot of the price axis, from the
// lowest line up, with their overlay page index.
struct OverlayTag {
    // Points at the preference that shows the tag, read as p.*shown; null sends TagShown to
    // PivotTagShown, since the pivot tag also depends on the time frame.
    bool ChartPrefsData::*shown;
    int code;
};
constexpr int kPivotTagCode = 4;

// One tag stands for all the pivot sets, so a single set that is switched on and applies to the
// frame is enough. On a daily frame the daily, the weekly or the monthly flag will do; on a weekly
// frame the daily flag no longer counts.
bool PivotTagShown(const ChartPrefsData& p, int frame)
{
    const bool intraday = frame >= 0 && frame <= TIMEFRAME_INTRADAY_LAST;
    return (p.showPivotsIntraday && intraday) ||
           (p.BOOL_OVERLAY_SHOW_PVT_DAILY && frame >= 0 && frame <= TIMEFRAME_DAILY) ||
           (p.BOOL_OVERLAY_SHOW_PVT_WEEKLY && (frame == TIMEFRAME_DAILY || frame == TIMEFRAME_WEEKLY)) ||
           (p.BOOL_OVERLAY_SHOW_PVT_MONTHLY && frame >= TIMEFRAME_DAILY && frame <= TIMEFRAME_MONTHLY);
}

// The tags from the bottom line up; the pivot line is a null member.
constexpr OverlayTag kTagOrder[] = {
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_ADV, 10},   {&ChartPrefsData::BOOL_OVERLAY_SHOW_ALLIGATOR, 7},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_MAC, 5},    {&ChartPrefsData::BOOL_OVERLAY_SHOW_RLGL, 9},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_BB, 0},     {&ChartPrefsData::BOOL_OVERLAY_SHOW_DON, 1},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_KLT, 8},    {&ChartPrefsData::BOOL_OVERLAY_SHOW_MA, 2},
    {nullptr, kPivotTagCode},                       {&ChartPrefsData::BOOL_OVERLAY_SHOW_PSAR, 3},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_VOLBP, 13}, {&ChartPrefsData::BOOL_OVERLAY_SHOW_ZZ, 6},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_RBN, 11},   {&ChartPrefsData::BOOL_OVERLAY_SHOW_PAT, 12},
};

bool TagShown(const OverlayTag& tag, const ChartPrefsData& p, int frame)
{
    return tag.shown ? p.*tag.shown : PivotTagShown(p, frame);
}

// Uses the same TagShown test as HitTestOverlayTag, so the height reserved for the tags and the
// lines walked by the hit test agree.
int CountShownTags(const ChartPrefsData& p, int frame)
{
    int k = 0;
    for (const OverlayTag& tag : kTagOrder)
        k += TagShown(tag, p, frame) ? 1 : 0;
    return k;
}

// A box of height h at the top (or bottom) of r, and its caption strip of
// height captionHeight under (or over) it.
void TopBox(const CRect& r, int h, int captionHeight, CRect& box, CRect& caption)
{
    // With r from 100 to 400, h 26 and a caption of 14, the box is 100 to 126 and its caption 126
    // to 140; BottomBox mirrors this with 374 to 400 and 360 to 374.
    box = r;
    box.bottom = r.top + h;
    caption = CRect(box.left, box.bottom, box.right, box.bottom + captionHeight);
}

void BottomBox(const CRect& r, int h, int captionHeight, CRect& box, CRect& caption)
{
    box = r;
    box.top = r.bottom - h;
    caption = CRect(box.left, box.top - captionHeight, box.right, box.top);
}

} // namespace

bool CChart::IsForexAppMode()
{
    return ChartHost::DataMode() == 1;
}

// False as well when there is no active host or the host has no market data object.
bool CChart::StocksFromDataServer()
{
    const ChartHost* host = ChartHost::Active();
    const MarketDataRequests* market = host ? host->GetMarketData() : nullptr;
    return market && market->StockService() == MarketDataRequests::Service::DataServer;
}

double CChart::GetPaneShare() const
{
    // A share from outside (or a drag past the ends) stays within the chart.
    if (!std::isfinite(m_paneShare))
        return kDefaultPaneShare;
    // std::clamp would hand a NaN straight through, so the finite test has to come before it.
    return std::clamp(m_paneShare, 0.0, 1.0);
}

// Each step reads edges set by earlier ones, and several rectangles are first set whole and later
// narrowed, so moving a statement can change the areas after it.
void CChart::LayoutPanes(bool alone, const CRect& chart, CDC* dc)
{
    CRect* r = m_geometry.areas;
    const ChartTextSizes& text = m_textMetrics.Measure(dc, m_prefs.FONT_RULER_FG, IsForexAppMode());
    const float scale = ChartTextMetrics::ScreenScale();
    const int t = text.textHeight;
    const int ph = text.priceHeight;

    r[AREA_CHART] = chart;

    // Title bar and the three caption buttons at its right end.
    r[AREA_TITLE] = CRect(chart.left, chart.top, chart.right,
                 static_cast<int>(std::trunc(static_cast<float>(chart.top) + kTitleHeight * scale)));
    // The buttons are squares with the title's height as side. At a scale of 1.5, with the chart's
    // top at 0 and its right edge at 800, the title is 24 high and the buttons start at 776, 752
    // and 728.
    const int h1 = r[AREA_TITLE].Height();
    r[AREA_CLOSE] = CRect(chart.right - h1, chart.top, chart.right, r[AREA_TITLE].bottom);
    r[AREA_MAXIMIZE] = CRect(r[AREA_CLOSE].left - h1, chart.top, r[AREA_CLOSE].left, r[AREA_TITLE].bottom);
    r[AREA_MINIMIZE] = CRect(r[AREA_MAXIMIZE].left - h1, chart.top, r[AREA_MAXIMIZE].left, r[AREA_TITLE].bottom);
    // Narrowed last, so that the title does not lie under its own buttons.
    r[AREA_TITLE].right = r[AREA_MINIMIZE].left;

    // The period strip along the bottom when the chart is shown alone.
    int bottom = chart.bottom;
    if (alone) {
        // From here on the layout measures from this raised bottom and not from chart.bottom,
        // which keeps both axes off the strip.
        bottom = chart.bottom - kPeriodStripHeight;
        r[AREA_PERIOD_STRIP] = CRect(chart.left, bottom, chart.right, chart.bottom);
    } else {
        // Emptied so that no point hits a strip left over from an earlier layout.
        r[AREA_PERIOD_STRIP] = CRect(0, 0, 0, 0);
    }

    // Price axis, its halves and their boxes with captions.
    r[AREA_PRICE_AXIS] = CRect(chart.right - text.priceWidth - 5, r[AREA_TITLE].bottom, chart.right, bottom);
    r[AREA_PRICE_STRETCH] = r[AREA_PRICE_AXIS];
    // Integer halving leaves an odd pixel to the scroll half: an axis 61 wide gives 30 to stretch
    // and 31 to scroll.
    r[AREA_PRICE_STRETCH].left = r[AREA_PRICE_AXIS].right - r[AREA_PRICE_AXIS].Width() / 2;
    r[AREA_PRICE_SCROLL] = r[AREA_PRICE_AXIS];
    r[AREA_PRICE_SCROLL].right = r[AREA_PRICE_STRETCH].left;
    // Taken from the stretch half for both halves, so the boxes stand level: a half 30 wide gives
    // boxes 26 high.
    const int boxHeight = r[AREA_PRICE_STRETCH].Width() - 4;
    TopBox(r[AREA_PRICE_SCROLL], boxHeight, ph, r[AREA_PRICE_SCROLL_TOP_BUTTON], r[AREA_PRICE_SCROLL_TOP_CAPTION]);
    BottomBox(r[AREA_PRICE_SCROLL], boxHeight, ph, r[AREA_PRICE_SCROLL_BOTTOM_BUTTON],
              r[AREA_PRICE_SCROLL_BOTTOM_CAPTION]);
    TopBox(r[AREA_PRICE_STRETCH], boxHeight, ph, r[AREA_PRICE_STRETCH_TOP_BUTTON], r[AREA_PRICE_STRETCH_TOP_CAPTION]);
    BottomBox(r[AREA_PRICE_STRETCH], boxHeight, ph, r[AREA_PRICE_STRETCH_BOTTOM_BUTTON],
              r[AREA_PRICE_STRETCH_BOTTOM_CAPTION]);
    // The boxes and captions were cut from the whole half, so only now may it shrink to the
    // stretch between the two captions.
    r[AREA_PRICE_STRETCH] = CRect(r[AREA_PRICE_STRETCH].left, r[AREA_PRICE_STRETCH_TOP_CAPTION].bottom,
                                  r[AREA_PRICE_STRETCH].right, r[AREA_PRICE_STRETCH_BOTTOM_CAPTION].top);
    r[AREA_PRICE_SCROLL] = CRect(r[AREA_PRICE_SCROLL].left, r[AREA_PRICE_SCROLL_TOP_CAPTION].bottom,
                                 r[AREA_PRICE_SCROLL].right, r[AREA_PRICE_SCROLL_BOTTOM_CAPTION].top);

    // Time axis: the zoom row below, the scroll row above.
    r[AREA_TIME_AXIS] =
        CRect(chart.left, bottom - 5 - static_cast<int>(std::trunc(1.5 * t)) - t, r[AREA_PRICE_AXIS].left, bottom);
    // A text height of 14 gives 5 + 21 + 14 = 40. Each row gets about half of that, while the
    // buttons are the full 40 wide.
    const int ha = r[AREA_TIME_AXIS].Height();
    r[AREA_TIME_ZOOM] = r[AREA_TIME_AXIS];
    r[AREA_TIME_ZOOM].top = r[AREA_TIME_AXIS].bottom - ha / 2;
    r[AREA_TIME_ZOOM_LEFT_BUTTON] =
        CRect(r[AREA_TIME_ZOOM].left, r[AREA_TIME_ZOOM].top, r[AREA_TIME_ZOOM].left + ha, r[AREA_TIME_ZOOM].bottom);
    r[AREA_TIME_ZOOM_LEFT_CAPTION] =
        CRect(r[AREA_TIME_ZOOM_LEFT_BUTTON].right, r[AREA_TIME_ZOOM].top,
              r[AREA_TIME_ZOOM_LEFT_BUTTON].right + text.zoomOutWidth, r[AREA_TIME_ZOOM].bottom);
    // Moves the left edge only; the right button below still measures from the untouched right
    // edge, which is cut after its caption is placed.
    r[AREA_TIME_ZOOM].left = r[AREA_TIME_ZOOM_LEFT_CAPTION].right;
    r[AREA_TIME_ZOOM_RIGHT_BUTTON] =
        CRect(r[AREA_TIME_ZOOM].right - ha, r[AREA_TIME_ZOOM].top, r[AREA_TIME_ZOOM].right, r[AREA_TIME_ZOOM].bottom);
    r[AREA_TIME_ZOOM_RIGHT_CAPTION] =
        CRect(r[AREA_TIME_ZOOM_RIGHT_BUTTON].left - text.zoomInWidth, r[AREA_TIME_ZOOM].top,
              r[AREA_TIME_ZOOM_RIGHT_BUTTON].left, r[AREA_TIME_ZOOM].bottom);
    r[AREA_TIME_ZOOM].right = r[AREA_TIME_ZOOM_RIGHT_CAPTION].left;

    r[AREA_TIME_SCROLL] = r[AREA_TIME_AXIS];
    // The scroll row ends where the zoom row starts, so it takes the odd pixel: a height of 37
    // gives 18 to zoom and 19 to scroll.
    r[AREA_TIME_SCROLL].bottom = r[AREA_TIME_ZOOM].top;
    r[AREA_TIME_SCROLL_RIGHT_BUTTON] = CRect(r[AREA_TIME_SCROLL].right - ha, r[AREA_TIME_SCROLL].top,
                                             r[AREA_TIME_SCROLL].right, r[AREA_TIME_SCROLL].bottom);
    r[AREA_TIME_SCROLL_RIGHT_CAPTION] =
        CRect(r[AREA_TIME_SCROLL_RIGHT_BUTTON].left - text.rightWidth, r[AREA_TIME_SCROLL].top,
              r[AREA_TIME_SCROLL_RIGHT_BUTTON].left, r[AREA_TIME_SCROLL].bottom);
    r[AREA_TIME_SCROLL].right = r[AREA_TIME_SCROLL_RIGHT_CAPTION].left;
    r[AREA_TIME_SCROLL_LEFT_BUTTON] = CRect(r[AREA_TIME_SCROLL].left, r[AREA_TIME_SCROLL].top,
                                            r[AREA_TIME_SCROLL].left + ha, r[AREA_TIME_SCROLL].bottom);
    r[AREA_TIME_SCROLL_LEFT_CAPTION] =
        CRect(r[AREA_TIME_SCROLL_LEFT_BUTTON].right, r[AREA_TIME_SCROLL].top,
              r[AREA_TIME_SCROLL_LEFT_BUTTON].right + text.leftWidth, r[AREA_TIME_SCROLL].bottom);
    r[AREA_TIME_SCROLL].left = r[AREA_TIME_SCROLL_LEFT_CAPTION].right;

    r[AREA_CORNER] =
        CRect(r[AREA_TIME_AXIS].right, r[AREA_TIME_AXIS].top, r[AREA_PRICE_AXIS].right, r[AREA_TIME_AXIS].bottom);

    // Session band over the time axis on intraday charts.
    r[AREA_SESSION_BAND] = r[AREA_TIME_AXIS];
    // Otherwise the band equals the time axis, so its top is in both cases the line on which the
    // panes stand. With an axis height of 40 the band is 25 high.
    if (m_prefs.BOOL_OVERLAY_SHOW_T_ZONE && IsIntradayTimeFrame())
        r[AREA_SESSION_BAND] = CRect(r[AREA_TIME_AXIS].left, r[AREA_TIME_AXIS].top - ha / 2 - 5,
                                     r[AREA_TIME_AXIS].right, r[AREA_TIME_AXIS].top);

    r[AREA_PRICE_PANE] = CRect(chart.left, r[AREA_TITLE].bottom, r[AREA_PRICE_AXIS].left, r[AREA_SESSION_BAND].top);
    // Without indicator windows this stays equal to the price pane; otherwise
    // LayoutIndicatorWindows moves its top down.
    r[AREA_INDICATOR_WINDOWS] = r[AREA_PRICE_PANE];
    LayoutIndicatorWindows();
    LayoutOverlayTags(t, boxHeight, ph);
}

void CChart::LayoutIndicatorWindows()
{
    CRect* r = m_geometry.areas;
    const int n = GetIndicatorWindowCount();
    // Leaves before the division by n below, with the price pane and price axis at full height.
    if (n == 0) {
        r[AREA_DIVIDER].SetRectEmpty();
        return;
    }
    // A pane 400 high with a share of 0.25 and two windows gives 50 each. Truncation keeps the
    // windows within their share, and the height is read before the pane is shortened below.
    const int h = static_cast<int>(std::trunc(r[AREA_PRICE_PANE].Height() * (GetPaneShare() / n)));
    const int base = r[AREA_SESSION_BAND].top;
    // Window 0 is the lowest and the others stack upwards: with base 500 and h 50 it spans 450 to
    // 500, and window 1 spans 400 to 450.
    for (int i = 0; i < n; ++i)
        m_indWindows[i]->m_rect =
            CRect(r[AREA_PRICE_PANE].left, base - (i + 1) * h, r[AREA_PRICE_PANE].right, base - i * h);
    // Reaches across the price axis as well. In the same example it spans 395 to 400, and the
    // price pane then ends at 395.
    r[AREA_DIVIDER] =
        CRect(r[AREA_PRICE_PANE].left, base - n * h - kDividerHeight, r[AREA_PRICE_AXIS].right, base - n * h);
    r[AREA_PRICE_PANE].bottom = r[AREA_DIVIDER].top;
    // The buttons and captions at the foot of the axis still stand at the old bottom here;
    // LayoutOverlayTags moves them.
    r[AREA_PRICE_AXIS].bottom = r[AREA_DIVIDER].top;
    r[AREA_INDICATOR_WINDOWS].top = r[AREA_DIVIDER].bottom;
}

void CChart::LayoutOverlayTags(int textHeight, int boxHeight, int captionHeight)
{
    CRect* r = m_geometry.areas;
    // Starts with no height at the foot of the pane, so without tags it holds no point and the
    // lower boxes stand directly on the pane's foot.
    r[AREA_OVERLAY_TAGS] =
        CRect(r[AREA_PRICE_AXIS].left, r[AREA_PRICE_PANE].bottom, r[AREA_PRICE_AXIS].right, r[AREA_PRICE_PANE].bottom);
    const int k = CountShownTags(m_prefs, GetTimeFrame());
    // The tags are shown all or not at all: three lines of 14 need 42 pixels of pane, and with
    // less the area keeps its zero height.
    if (k > 0 && r[AREA_PRICE_PANE].top <= r[AREA_OVERLAY_TAGS].bottom - k * textHeight)
        r[AREA_OVERLAY_TAGS].top = r[AREA_OVERLAY_TAGS].bottom - k * textHeight;

    // The lower boxes of the price axis stand on the tag box.
    for (int box : {AREA_PRICE_SCROLL_BOTTOM_BUTTON, AREA_PRICE_STRETCH_BOTTOM_BUTTON}) {
        r[box].top = r[AREA_OVERLAY_TAGS].top - boxHeight;
        r[box].bottom = r[AREA_OVERLAY_TAGS].top;
    }
    // Restacked from the bottom up: box, caption, then the end of the scroll or stretch part, each
    // taking its edge from the one just placed.
    r[AREA_PRICE_SCROLL_BOTTOM_CAPTION].bottom = r[AREA_PRICE_SCROLL_BOTTOM_BUTTON].top;
    r[AREA_PRICE_SCROLL_BOTTOM_CAPTION].top = r[AREA_PRICE_SCROLL_BOTTOM_CAPTION].bottom - captionHeight;
    r[AREA_PRICE_STRETCH_BOTTOM_CAPTION].bottom = r[AREA_PRICE_STRETCH_BOTTOM_BUTTON].top;
    r[AREA_PRICE_STRETCH_BOTTOM_CAPTION].top = r[AREA_PRICE_STRETCH_BOTTOM_CAPTION].bottom - captionHeight;
    r[AREA_PRICE_SCROLL].bottom = r[AREA_PRICE_SCROLL_BOTTOM_CAPTION].top;
    r[AREA_PRICE_STRETCH].bottom = r[AREA_PRICE_STRETCH_BOTTOM_CAPTION].top;
    r[AREA_PRICE_AXIS].bottom = r[AREA_OVERLAY_TAGS].top;
}

// Turns a divider position into the indicator windows' share. It only stores the share; the
// rectangles change with the next layout. With a at 300 of b = 400 the price pane keeps 75 percent
// and the share becomes 0.25.
bool CChart::SetPricePaneShare(int y)
{
    if (GetIndicatorWindowCount() == 0)
        return false;
    const int a = y - m_geometry.areas[AREA_PRICE_PANE].top;
    const int b = m_geometry.areas[AREA_TIME_SCROLL].top - m_geometry.areas[AREA_PRICE_PANE].top;
    // A position outside the span leaves the old share in place, and the test on b keeps the
    // division below from dividing by zero.
    if (a < 0 || a > b || b <= 0)
        return false;
    m_paneShare = (100.0 - a * 100.0 / b) / 100.0;
    return true;
}

bool CChart::IsPointInArea(int x, int y, int area) const
{
    // Keeps the index within the array; number 0 is refused too, just as FindAreaAtPoint starts
    // its search at 1.
    if (area < 1 || area >= kAreaCount)
        return false;
    return m_geometry.areas[area].PtInRect(CPoint(x, y));
}

int CChart::FindAreaAtPoint(int x, int y) const
{
    // Areas overlap, as the price axis does with its own buttons, and the lowest number wins.
    // Renumbering the areas therefore changes what a click finds.
    for (int area = 1; area < kAreaCount; ++area) {
        if (m_geometry.areas[area].PtInRect(CPoint(x, y)))
            return area;
    }
    return -1;
}

int CChart::FindIndicatorWindowAtPoint(int x, int y) const
{
    const int n = GetIndicatorWindowCount();
    for (int i = 0; i < n; ++i) {
        if (m_indWindows[i]->m_rect.PtInRect(CPoint(x, y)))
            return i;
    }
    return -1;
}

// Sets overlay only when it returns true: to the tag's overlay page index, or to -2 for the corner
// beside the session band.
bool CChart::HitTestOverlayTag(int x, int y, int& overlay) const
{
    const CPoint pt(x, y);
    const CRect& tags = m_geometry.areas[AREA_OVERLAY_TAGS];
    if (tags.PtInRect(pt)) {
        // Has to equal the text height the layout used, or the lines tested drift away from the
        // tag area.
        const int t = GetRulerTextHeight();
        CRect line = tags;
        line.top = line.bottom - t;
        const int frame = GetTimeFrame();
        for (const OverlayTag& tag : kTagOrder) {
            // A hidden tag takes up no line, so the test line must not move for it. With the foot
            // at 395 and lines of 14, the first shown tag is 381 to 395 and the second 367 to 381.
            if (!TagShown(tag, m_prefs, frame))
                continue;
            if (line.PtInRect(pt)) {
                overlay = tag.code;
                return true;
            }
            line.OffsetRect(0, -t);
        }
    }
    // Without a session band its rectangle is the time axis, so this corner then lies beside the
    // whole time axis.
    const CRect corner(m_geometry.areas[AREA_SESSION_BAND].right, m_geometry.areas[AREA_SESSION_BAND].top, m_geometry.areas[AREA_PRICE_AXIS].right,
                       m_geometry.areas[AREA_SESSION_BAND].bottom);
    if (!tags.PtInRect(pt) && corner.PtInRect(pt)) {
        overlay = -2;
        return true;
    }
    return false;
}

bool CChart::IsHotArea(int handle) const
{
    // The handle is compared with the area number kept in the mouse state, so the answer follows
    // that state and not the pointer's present position.
    return handle == m_interaction.Mouse().hitArea;
}
