// Paint step 3: the four forex trading sessions of an intraday forex chart:
// their bars in the band above the time axis with their names, and over
// the panes their shades, the shades of their overlaps and the lines where
// they open and close. A bar belongs to a session by the UTC hour of its
// New York time.
#include "chart/Chart.h"
#include "foundation/TimeZoneConverter.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "platform/gdi/DC.h"

#include <array>
#include <cmath>
#include <vector>

namespace painter {

namespace {

// Session numbers 0 to 3 index kSessions, kPartners and the per-session colour and option arrays
// of the chart's settings alike, so the order of the sessions must be the same in all of them.
constexpr int kSessionCount = 4;
// Time frames numbered from here up get no sessions: DrawTradingSessions returns before drawing
// anything.
constexpr int kFirstDailyFrame = 5;

// upperHalf picks the half of the band the session's bar fills. Sessions paired in kPartners lie
// in opposite halves, so their bars do not cover each other.
struct SessionInfo {
    const char* name;
    const char* shortName;
    bool upperHalf;
    bool (*contains)(const COleDateTime& utc);
};

const std::array<SessionInfo, kSessionCount> kSessions = {{
    {"London", "LND", true, &CChart::IsInLondonSession},
    {"New York", "NYC", false, &CChart::IsInNewYorkSession},
    {"Sydney", "SYD", true, &CChart::IsInSydneySession},
    {"Tokyo", "TKO", false, &CChart::IsInTokyoSession},
}};

// The sessions each one's overlaps are looked for in, in order (-1 ends).
constexpr int kPartners[kSessionCount][2] = {{1, 3}, {0, -1}, {3, -1}, {0, 2}};

// New York time to UTC with one zone conversion per New York hour: the
// zone's offset changes only on whole hours, so every bar of an hour
// shares its conversion.
class NewYorkToUtc {
public:
    // Only the last hour's offset is kept, which suits a scan that moves through the bars in time
    // order; a time in another hour replaces it.
    COleDateTime operator()(const COleDateTime& time)
    {
        // The small addition keeps a time that rounding left just under a whole hour in its own
        // hour: 9.9999999999 counts as hour 10, not 9.
        const double hour = std::floor(time.m_dt * 24.0 + 1e-9);
        if (!m_valid || hour != m_hour) {
            const COleDateTime start(hour / 24.0);
            // The offset is a fraction of a day, so adding it to a bar's time keeps the minutes:
            // five hours are 5/24, about 0.208.
            m_offset = ConvertNewYorkToUtc(start).m_dt - start.m_dt;
            m_hour = hour;
            m_valid = true;
        }
        return COleDateTime(time.m_dt + m_offset);
    }

private:
    bool m_valid = false;
    double m_hour = 0.0;
    double m_offset = 0.0;
};

// starts[k] and ends[k] bound the k-th stretch of one session on screen. The top and bottom of bar
// are set once; its left and right are reused for each stretch.
struct SessionScan {
    bool open = false;
    CRect bar;
    std::vector<int> starts;
    std::vector<int> ends;
};

// Draws the caption to the right of the band with the font, text colour and background mode the
// caller has selected. It sets its own clip, so the caller must clip again before drawing the
// band.
void DrawCaptionBox(PaintContext& context)
{
    const PaintGeometry& g = context.geometry;
    const ChartPrefsData& p = context.chart.Prefs();
    CDC& dc = context.dc;
    const CRect box(g.sessionBandRect.right, g.sessionBandRect.top, g.priceAxisRect.right, g.sessionBandRect.bottom);
    ClipTo(dc, box);
    dc.FillSolidRect(box, p.COLOR_RULER_BG);
    dc.MoveTo(box.left, box.top);
    dc.LineTo(box.right, box.top);
    CRect text = box;
    dc.DrawText("TZone", text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The full name, or the short one when the full one is wider than the bar; cut at the bar's edges.
void DrawSessionName(CDC& dc, const SessionInfo& session, const CRect& bar)
{
    const char* name = dc.GetTextExtent(session.name).cx > bar.Width() ? session.shortName : session.name;
    CRect box = bar;
    dc.DrawText(name, box, DT_CENTER | DT_VCENTER);
}

// Ends the open stretch at x and records it, so that each entry in starts gets its partner in
// ends. The bar is filled before the name is written, or the fill would cover the name.
void CloseSession(PaintContext& context, int index, SessionScan& scan, int x)
{
    scan.open = false;
    scan.bar.right = x;
    context.dc.FillSolidRect(scan.bar, context.chart.Prefs().COLOR_T_ZONE[index]);
    scan.ends.push_back(x);
    if (context.chart.Prefs().showTradingSessionText)
        DrawSessionName(context.dc, kSessions[index], scan.bar);
}

// Steps through the view one bar at a time and notes where each session changes between inside and
// outside. With 8 pixels per bar and only the bars at 40 and 48 inside, the stretch starts at 40
// and ends at 56, the first bar outside.
void ScanSessions(PaintContext& context, std::array<SessionScan, kSessionCount>& scans)
{
    const CRect& band = context.geometry.sessionBandRect;
    // An odd height gives its spare row to the lower half: 21 rows are split into 10 and 11.
    const int half = band.Height() / 2;
    for (int s = 0; s < kSessionCount; ++s) {
        scans[s].bar.top = kSessions[s].upperHalf ? band.top : band.top + half;
        scans[s].bar.bottom = kSessions[s].upperHalf ? band.top + half : band.bottom;
    }
    const int tick = context.chart.GetTickWidth();
    // Without a positive step the loop below would not move to the right.
    if (tick <= 0)
        return;
    NewYorkToUtc toUtc;
    // From the bar at the view's left edge.
    int x = context.chart.TimeToPoint(context.chart.PointToTime(0, 0));
    for (; x <= band.right; x += tick) {
        const COleDateTime utc = toUtc(context.chart.PointToTime(x, 0));
        for (int s = 0; s < kSessionCount; ++s) {
            const bool inside = kSessions[s].contains(utc);
            if (!scans[s].open && inside) {
                scans[s].open = true;
                scans[s].bar.left = x;
                scans[s].starts.push_back(x);
            } else if (scans[s].open && !inside) {
                CloseSession(context, s, scans[s], x);
            }
        }
    }
    // A session still running at the right edge is closed there; otherwise its last stretch would
    // have no bar and no end for SpansOf.
    for (int s = 0; s < kSessionCount; ++s)
        if (scans[s].open)
            CloseSession(context, s, scans[s], band.right);
}

// Turns the recorded columns into rectangles that reach from the top of the price pane down to the
// band.
std::vector<CRect> SpansOf(const SessionScan& scan, const PaintGeometry& g)
{
    std::vector<CRect> spans;
    for (size_t k = 0; k < scan.starts.size() && k < scan.ends.size(); ++k)
        spans.emplace_back(scan.starts[k], g.pricePaneRect.top, scan.ends[k], g.sessionBandRect.top);
    return spans;
}

// True when a covers b's first or last pixel column. Right edges are exclusive, so spans that only
// touch, such as 10..50 and 50..90, do not count.
bool Overlaps(const CRect& a, const CRect& b)
{
    return (a.left <= b.left && a.right > b.left) || (a.left < b.right && a.right >= b.right);
}

// Call it only when Overlaps(a, b) holds. If a starts right of b, a is then known to reach b's
// right edge, so that edge is taken without a comparison: 30..90 with 10..50 gives 30..50.
CRect OverlapOf(CRect a, const CRect& b)
{
    if (a.left > b.left) {
        a.right = b.right;
    } else {
        a.left = b.left;
        if (a.right > b.right)
            a.right = b.right;
    }
    return a;
}

// All shades come before the first overlap, so that no shade covers an overlap colour. Where two
// partners both paint their common stretch, the later session's colour stays.
void DrawShadesAndOverlaps(CDC& dc, const ChartPrefsData& p, const std::array<std::vector<CRect>, kSessionCount>& spans)
{
    for (int s = 0; s < kSessionCount; ++s)
        if (p.VAL_USE_SHADE_T_ZONE[s])
            for (const CRect& span : spans[s])
                dc.FillSolidRect(span, p.COLOR_SHADE_T_ZONE[s]);
    for (int s = 0; s < kSessionCount; ++s) {
        if (!p.VAL_USE_OVERLAP_T_ZONE[s])
            continue;
        for (const CRect& a : spans[s])
            for (int partner : kPartners[s]) {
                if (partner < 0)
                    continue;
                for (const CRect& b : spans[partner])
                    if (Overlaps(a, b))
                        dc.FillSolidRect(OverlapOf(a, b), p.COLOR_OVERLAP_T_ZONE[s]);
            }
    }
}

// The lines cross the band as well as the panes, because they start at the band's bottom.
void DrawVerticals(CDC& dc, CPen& pen, const std::vector<int>& columns, const PaintGeometry& g)
{
    dc.SelectObject(&pen);
    for (int x : columns) {
        dc.MoveTo(x, g.sessionBandRect.bottom);
        dc.LineTo(x, g.pricePaneRect.top);
    }
}

void DrawOpeningAndClosingLines(PaintContext& context, const std::array<SessionScan, kSessionCount>& scans,
                                std::array<CPen, kSessionCount>& openPens, std::array<CPen, kSessionCount>& closePens)
{
    const ChartPrefsData& p = context.chart.Prefs();
    for (int s = 0; s < kSessionCount; ++s) {
        if (p.VAL_SHOW_OPEN_T_ZONE[s])
            DrawVerticals(context.dc, openPens[s], scans[s].starts, context.geometry);
        if (p.VAL_SHOW_CLOSE_T_ZONE[s])
            DrawVerticals(context.dc, closePens[s], scans[s].ends, context.geometry);
    }
}

} // namespace

// Scans first, since the shades need finished stretches, then paints shades, overlaps and lines in
// that order so that the lines stay visible.
void DrawTradingSessions(PaintContext& context)
{
    const ChartPrefsData& p = context.chart.Prefs();
    if (!p.BOOL_OVERLAY_SHOW_T_ZONE || context.geometry.timeFrame >= kFirstDailyFrame || !context.forex)
        return;
    CDC& dc = context.dc;
    const PaintGeometry& g = context.geometry;
    CFont rulerFont;
    PaintObjects::PointFont(rulerFont, p.FONT_RULER_FG, dc);
    std::array<CPen, kSessionCount> openPens;
    std::array<CPen, kSessionCount> closePens;
    for (int s = 0; s < kSessionCount; ++s) {
        PaintObjects::FlatPen(openPens[s], 1, p.COLOR_OPEN_T_ZONE[s]);
        PaintObjects::FlatPen(closePens[s], 1, p.COLOR_CLOSE_T_ZONE[s]);
    }
    CFont nameFont;
    PaintObjects::PointFont(nameFont, p.FONT_T_ZONE, dc);

    // Declared after the fonts and pens and so destroyed before them, which lets the context drop
    // them while they still exist.
    SavedDC saved(dc);
    dc.SelectObject(&rulerFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(p.COLOR_RULER_FG);
    DrawCaptionBox(context);

    ClipTo(dc, CRect(g.sessionBandRect.left, g.pricePaneRect.top, g.sessionBandRect.right, g.sessionBandRect.bottom));
    dc.FillSolidRect(g.sessionBandRect, p.COLOR_RULER_BG);
    dc.SelectObject(&openPens[0]);
    dc.SelectObject(&nameFont);
    dc.SetTextColor(p.FONT_COLOR_T_ZONE);

    std::array<SessionScan, kSessionCount> scans;
    ScanSessions(context, scans);
    std::array<std::vector<CRect>, kSessionCount> spans;
    for (int s = 0; s < kSessionCount; ++s)
        spans[s] = SpansOf(scans[s], g);
    DrawShadesAndOverlaps(dc, p, spans);
    DrawOpeningAndClosingLines(context, scans, openPens, closePens);
}

} // namespace painter
