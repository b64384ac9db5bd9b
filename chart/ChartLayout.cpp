// The chart's screen areas: cutting the chart rectangle into its numbered
// areas, the indicator windows' share of it, and what lies under a point.
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "chart/ChartHost.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDividerHeight = 5;
constexpr int kPeriodStripHeight = 13;
constexpr int kTitleHeight = 16;  // at 96 dots per inch

// The overlays whose tags stand at the foot of the price axis, from the
// lowest line up, with their overlay page index.
struct OverlayTag {
    bool ChartPrefsData::*shown;
    int code;
};
constexpr int kPivotTagCode = 4;

bool PivotTagShown(const ChartPrefsData& p, int frame)
{
    const bool intraday = frame >= 0 && frame <= TIMEFRAME_INTRADAY_LAST;
    return (p.showPivotsIntraday && intraday) || (p.BOOL_OVERLAY_SHOW_PVT_DAILY && frame >= 0 && frame <= TIMEFRAME_DAILY)
           || (p.BOOL_OVERLAY_SHOW_PVT_WEEKLY && (frame == TIMEFRAME_DAILY || frame == TIMEFRAME_WEEKLY))
           || (p.BOOL_OVERLAY_SHOW_PVT_MONTHLY && frame >= TIMEFRAME_DAILY && frame <= TIMEFRAME_MONTHLY);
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

double CChart::GetPaneShare() const
{
    // A share from outside (or a drag past the ends) stays within the chart.
    if (!std::isfinite(m_paneShare))
        return kDefaultPaneShare;
    return std::clamp(m_paneShare, 0.0, 1.0);
}

void CChart::LayoutPanes(bool alone, const CRect& chart, CDC* dc)
{
    CRect* r = m_rects;
    const ChartTextSizes& text = m_textMetrics.Measure(dc, m_prefs.FONT_RULER_FG, IsForexAppMode());
    const float scale = ChartTextMetrics::ScreenScale();
    const int t = text.textHeight;
    const int ph = text.priceHeight;

    r[0] = chart;

    // Title bar and the three caption buttons at its right end.
    r[1] = CRect(chart.left, chart.top, chart.right,
                 static_cast<int>(std::trunc(static_cast<float>(chart.top) + kTitleHeight * scale)));
    const int h1 = r[1].Height();
    r[2] = CRect(chart.right - h1, chart.top, chart.right, r[1].bottom);
    r[4] = CRect(r[2].left - h1, chart.top, r[2].left, r[1].bottom);
    r[3] = CRect(r[4].left - h1, chart.top, r[4].left, r[1].bottom);
    r[1].right = r[3].left;

    // The period strip along the bottom when the chart is shown alone.
    int bottom = chart.bottom;
    if (alone) {
        bottom = chart.bottom - kPeriodStripHeight;
        r[13] = CRect(chart.left, bottom, chart.right, chart.bottom);
    } else {
        r[13] = CRect(0, 0, 0, 0);
    }

    // Price axis, its halves and their boxes with captions.
    r[11] = CRect(chart.right - text.priceWidth - 5, r[1].bottom, chart.right, bottom);
    r[9] = r[11];
    r[9].left = r[11].right - r[11].Width() / 2;
    r[6] = r[11];
    r[6].right = r[9].left;
    const int boxHeight = r[9].Width() - 4;
    TopBox(r[6], boxHeight, ph, r[22], r[27]);
    BottomBox(r[6], boxHeight, ph, r[21], r[28]);
    TopBox(r[9], boxHeight, ph, r[18], r[29]);
    BottomBox(r[9], boxHeight, ph, r[17], r[30]);
    r[9] = CRect(r[9].left, r[29].bottom, r[9].right, r[30].top);
    r[6] = CRect(r[6].left, r[27].bottom, r[6].right, r[28].top);

    // Time axis: the zoom row below, the scroll row above.
    r[12] = CRect(chart.left, bottom - 5 - static_cast<int>(std::trunc(1.5 * t)) - t, r[11].left, bottom);
    const int ha = r[12].Height();
    r[10] = r[12];
    r[10].top = r[12].bottom - ha / 2;
    r[15] = CRect(r[10].left, r[10].top, r[10].left + ha, r[10].bottom);
    r[26] = CRect(r[15].right, r[10].top, r[15].right + text.zoomOutWidth, r[10].bottom);
    r[10].left = r[26].right;
    r[16] = CRect(r[10].right - ha, r[10].top, r[10].right, r[10].bottom);
    r[25] = CRect(r[16].left - text.zoomInWidth, r[10].top, r[16].left, r[10].bottom);
    r[10].right = r[25].left;

    r[7] = r[12];
    r[7].bottom = r[10].top;
    r[20] = CRect(r[7].right - ha, r[7].top, r[7].right, r[7].bottom);
    r[23] = CRect(r[20].left - text.rightWidth, r[7].top, r[20].left, r[7].bottom);
    r[7].right = r[23].left;
    r[19] = CRect(r[7].left, r[7].top, r[7].left + ha, r[7].bottom);
    r[24] = CRect(r[19].right, r[7].top, r[19].right + text.leftWidth, r[7].bottom);
    r[7].left = r[24].right;

    r[14] = CRect(r[12].right, r[12].top, r[11].right, r[12].bottom);

    // Session band over the time axis on intraday charts.
    r[33] = r[12];
    if (m_prefs.BOOL_OVERLAY_SHOW_T_ZONE && IsIntradayTimeFrame())
        r[33] = CRect(r[12].left, r[12].top - ha / 2 - 5, r[12].right, r[12].top);

    r[5] = CRect(chart.left, r[1].bottom, r[11].left, r[33].top);
    r[32] = r[5];
    LayoutIndicatorWindows();
    LayoutOverlayTags(t, boxHeight, ph);
}

void CChart::LayoutIndicatorWindows()
{
    CRect* r = m_rects;
    const int n = GetIndicatorWindowCount();
    if (n == 0) {
        r[8].SetRectEmpty();
        return;
    }
    const int h = static_cast<int>(std::trunc(r[5].Height() * (GetPaneShare() / n)));
    const int base = r[33].top;
    for (int i = 0; i < n; ++i)
        m_indWindows[i]->m_rect = CRect(r[5].left, base - (i + 1) * h, r[5].right, base - i * h);
    r[8] = CRect(r[5].left, base - n * h - kDividerHeight, r[11].right, base - n * h);
    r[5].bottom = r[8].top;
    r[11].bottom = r[8].top;
    r[32].top = r[8].bottom;
}

void CChart::LayoutOverlayTags(int textHeight, int boxHeight, int captionHeight)
{
    CRect* r = m_rects;
    r[31] = CRect(r[11].left, r[5].bottom, r[11].right, r[5].bottom);
    const int k = CountShownTags(m_prefs, GetTimeFrame());
    if (k > 0 && r[5].top <= r[31].bottom - k * textHeight)
        r[31].top = r[31].bottom - k * textHeight;

    // The lower boxes of the price axis stand on the tag box.
    for (int box : {21, 17}) {
        r[box].top = r[31].top - boxHeight;
        r[box].bottom = r[31].top;
    }
    r[28].bottom = r[21].top;
    r[28].top = r[28].bottom - captionHeight;
    r[30].bottom = r[17].top;
    r[30].top = r[30].bottom - captionHeight;
    r[6].bottom = r[28].top;
    r[9].bottom = r[30].top;
    r[11].bottom = r[31].top;
}

bool CChart::SetPricePaneShare(int y)
{
    if (GetIndicatorWindowCount() == 0)
        return false;
    const int a = y - m_rects[5].top;
    const int b = m_rects[7].top - m_rects[5].top;
    if (a < 0 || a > b || b <= 0)
        return false;
    m_paneShare = (100.0 - a * 100.0 / b) / 100.0;
    return true;
}

bool CChart::IsPointInArea(int x, int y, int area) const
{
    if (area < 1 || area >= kAreaCount)
        return false;
    return m_rects[area].PtInRect(CPoint(x, y));
}

int CChart::FindAreaAtPoint(int x, int y) const
{
    for (int area = 1; area < kAreaCount; ++area) {
        if (m_rects[area].PtInRect(CPoint(x, y)))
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

bool CChart::HitTestOverlayTag(int x, int y, int& overlay) const
{
    const CPoint pt(x, y);
    const CRect& tags = m_rects[31];
    if (tags.PtInRect(pt)) {
        const int t = GetRulerTextHeight();
        CRect line = tags;
        line.top = line.bottom - t;
        const int frame = GetTimeFrame();
        for (const OverlayTag& tag : kTagOrder) {
            if (!TagShown(tag, m_prefs, frame))
                continue;
            if (line.PtInRect(pt)) {
                overlay = tag.code;
                return true;
            }
            line.OffsetRect(0, -t);
        }
    }
    const CRect corner(m_rects[33].right, m_rects[33].top, m_rects[11].right, m_rects[33].bottom);
    if (!tags.PtInRect(pt) && corner.PtInRect(pt)) {
        overlay = -2;
        return true;
    }
    return false;
}

bool CChart::IsHotArea(int handle) const
{
    return handle == m_hitArea;
}
