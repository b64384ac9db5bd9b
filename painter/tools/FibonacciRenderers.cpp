// Fibonacci arc, Fibonacci time zones and the Fibonacci ruler.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "painter/tools/ToolText.h"
#include "tools/DrawingTool_Rectangle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace toolrender {

namespace {

constexpr int kFibLabelGap = 5;
constexpr int kRulerLabelGap = 10;
// Font angles are in tenths of a degree, so this is 90 degrees.
constexpr int kQuarterTurn = 900;
constexpr BYTE kOutlineFontsOnly = 7;
// Bounds the number as well as the work: the 64th line uses about 6.6e12, which fits a long long
// together with the tick width.
constexpr int kMaxZoneLines = 64;

struct ArcLevel {
    double ratio;
    const char* label;
};

// Three levels are fixed and the tool's switches add pairs. The same list serves the arcs and then
// their labels, so the two agree.
std::vector<ArcLevel> ArcLevels(const DrawingTool& tool)
{
    std::vector<ArcLevel> levels = {{0.382, "38.2%"}, {0.5, "50.0%"}, {0.618, "61.8%"}};
    if (tool.ShowsOuterLevels()) {
        levels.push_back({0.236, "23.6%"});
        levels.push_back({0.764, "76.4%"});
    }
    if (tool.ShowsFibArcRetracements()) {
        levels.push_back({1.272, "127.2%"});
        levels.push_back({1.618, "161.8%"});
    }
    return levels;
}

} // namespace

void DrawFibArcTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    ToolScope scope(painter, tool, ToolScope::Pen::Geometric);
    const std::vector<CPoint>& pts = scope.Points();
    const int x0 = pts[0].x, y0 = pts[0].y, x1 = pts[1].x, y1 = pts[1].y;
    painter.SetHandles(tool, pts);
    dc.MoveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        dc.LineTo(pts[i]);

    // The radii are fractions of the straight distance between the first two points. From (0, 0)
    // to (30, 40) the distance is 50, and 61.8% gives a radius of 30.
    const double d = std::hypot(static_cast<double>(x1 - x0), static_cast<double>(y1 - y0));
    const bool aAbove = y0 < y1;
    const std::vector<ArcLevel> levels = ArcLevels(tool);
    for (const ArcLevel& level : levels) {
        const int r = Trunc(std::floor(d * level.ratio));
        // GDI draws arcs counterclockwise by default, so the order of the end points chooses the
        // half. Starting at the right gives the upper half, which faces a first point above;
        // swapping the ends gives the lower half.
        if (aAbove)
            dc.Arc(x1 - r, y1 - r, x1 + r, y1 + r, x1 + r, y1, x1 - r, y1);
        else
            dc.Arc(x1 - r, y1 - r, x1 + r, y1 + r, x1 - r, y1, x1 + r, y1);
    }
    if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        return;
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    // A copy, so the turn does not reach the tool's own font.
    LOGFONT turned = tool.GetFont();
    turned.lfEscapement = kQuarterTurn;
    turned.lfOrientation = kQuarterTurn;
    turned.lfOutPrecision = kOutlineFontsOnly;
    dc.SelectObject(painter.PointFont(turned));
    const CSize extent = dc.GetTextExtent("127.2%");
    // The text is turned, so its width becomes its height on screen. The labels lie on the side of
    // y1 away from the arcs and read upwards from bottom: with y1 200, a width of 40 and the first
    // point above, they start at 245.
    const int top = aAbove ? y1 + kFibLabelGap : y1 - kFibLabelGap - extent.cx;
    const int bottom = top + extent.cx;
    for (const ArcLevel& level : levels) {
        const int r = Trunc(std::floor(d * level.ratio));
        // Each level is labelled at both ends of its arc.
        for (int xe : {x1 - r, x1 + r})
            dc.TextOut(xe - extent.cy / 2, bottom, level.label);
    }
}

namespace {

// The ends of the time lines: the box's rows for the time-zone tool, the
// ruler's outermost shown levels for the ruler.
void ZoneLineEnds(const DrawingTool& tool, int y0, int y1, int originY, int& e1, int& e2)
{
    if (tool.GetToolType() != TOOL_FIBRULER) {
        e1 = y0;
        e2 = y1;
        return;
    }
    // h is the height between the anchors; far is 0 when projections are shown, which then decide
    // the far end.
    const int h = std::abs(y1 - y0);
    const int far = tool.ShowsProjections() ? 0 : 1;
    auto beyond = [&](int sign) {
        // The outermost projection lies 1.618 h past the second anchor, hence 2.618 h from the
        // first.
        if (far == 0)
            return y0 + sign * Trunc(2.618 * h);
        return tool.ShowsPredictions() ? originY : y1;
    };
    // For the ruler e1 is the upper end and e2 the lower. With rows 100 and 200, retracements move
    // e1 to about -62 and projections move e2 to about 362; without either, the lines start at the
    // first anchor's row.
    if (y0 < y1) {
        e1 = tool.ShowsRetracements() ? y0 - Trunc(1.618 * h) : y0;
        e2 = beyond(1);
    } else {
        e2 = tool.ShowsRetracements() ? y0 + Trunc(1.618 * h) : y0;
        e1 = beyond(-1);
    }
}

} // namespace

void DrawFibTimeZoneTool(ToolPainter& painter, const std::vector<CPoint>& pts, DrawingTool& tool, const CPoint& origin)
{
    if (pts.size() < 2)
        return;
    CDC& dc = painter.Dc();
    const int x0 = pts[0].x, y0 = pts[0].y, x1 = pts[1].x, y1 = pts[1].y;
    // Declared before the guard, so it is destroyed after it.
    CPen pen;
    DcStateGuard state(dc);
    ToolPainter::MakeGeometricPen(pen, tool.GetForegroundPen().lopnStyle, tool.GetForegroundPen());
    dc.SelectObject(&pen);
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(tool.GetFontColor());
    const int th = dc.GetTextExtent("Mg").cy;
    const int lw = dc.GetTextExtent("999").cx;
    int e1 = 0;
    int e2 = 0;
    ZoneLineEnds(tool, y0, y1, origin.y, e1, e2);
    // The numbers go on the side of the first anchor's row that faces away from the second.
    const int rowTop = y0 < y1 ? y0 - kFibLabelGap - th : y0 + kFibLabelGap;
    const int tw = painter.Chart().GetTickWidth();
    // Passing x through time and back starts the lines at the position the chart gives that time,
    // not at the raw pixel.
    const int xs = painter.Chart().TimeToPoint(painter.Chart().PointToTime(x0, y0));
    const bool rightwards = x0 < x1;
    // On narrow bars the lines for 1, 2 and 3 would crowd their numbers, so those go unlabelled; 0
    // and the numbers from 5 up still show.
    const bool smallNumbers = tw >= dc.GetTextExtent("2").cx;
    long long f = 0;
    long long next = 1;
    // The sequence runs 0, 1, 1, 2, 3, 5, so the line at 1 is drawn twice. With ticks of 10 from x
    // 100 to 160, lines fall at 100, 110, 120, 130 and 150; the next, at 180, ends the loop.
    for (int i = 0; i < kMaxZoneLines; ++i) {
        // Widened before multiplying, so that a large number cannot overflow before the range test
        // stops the loop.
        const long long offset = static_cast<long long>(tw) * f;
        const long long xl = rightwards ? xs + offset : xs - offset;
        // The first line is exempt, so it shows even if its mapped x lies past the second anchor.
        if (i > 0 && (rightwards ? xl > x1 : xl < x1))
            break;
        const int x = static_cast<int>(xl);
        dc.MoveTo(x, e1);
        dc.LineTo(x, e2);
        if (tool.HasFlag(TOOL_FLAG_SHOW_TEXT) && (smallNumbers || f == 0 || f > 3)) {
            CRect box(x - lw / 2, rowTop, x - lw / 2 + lw, rowTop + th);
            dc.DrawText(FormatToolText("%lld", f), &box, DT_CENTER | DT_SINGLELINE);
        }
        const long long sum = f + next;
        f = next;
        next = sum;
    }
}

// ---- Fibonacci ruler -------------------------------------------------------------

void PlaceFibRulerLabel(int x0, int x1, CRect& box, std::vector<CPoint>& outline, int textWidth, bool nearSide,
                        int tagKind)
{
    // Sets only the left and right edges; the caller must have set top and bottom, which the tag's
    // tip below relies on. The near side is the first anchor's. With x0 100, x1 300 and a text
    // width of 40, the near box spans 50 to 90 and the far one 310 to 350.
    if (x0 < x1) {
        if (nearSide) {
            box.right = x0 - kRulerLabelGap;
            box.left = box.right - textWidth;
        } else {
            box.left = x1 + kRulerLabelGap;
            box.right = box.left + textWidth;
        }
    } else if (nearSide) {
        box.left = x0 + kRulerLabelGap;
        box.right = box.left + textWidth;
    } else {
        box.right = x1 - kRulerLabelGap;
        box.left = box.right - textWidth;
    }
    outline.clear();
    // Kinds 0 to 3 get an outline; any other value leaves it empty, which is how plain labels ask
    // for none.
    if (tagKind < 0 || tagKind > 3)
        return;
    const int middle = box.top + box.Height() / 2;
    const CPoint extra(nearSide ? x0 : x1, middle);
    // The tip sits on the ruler's edge, 10 pixels from the box. It must enter the list between the
    // two corners of the side it faces, or the outline would cross itself.
    const bool facesRight = extra.x >= box.right;
    outline.emplace_back(box.left, box.top);
    outline.emplace_back(box.right, box.top);
    if (facesRight)
        outline.push_back(extra);
    outline.emplace_back(box.right, box.bottom);
    outline.emplace_back(box.left, box.bottom);
    if (!facesRight)
        outline.push_back(extra);
    outline.emplace_back(box.left, box.top);
}

namespace {

struct RulerLevel {
    double ratio;
    const char* label;
};

// Computes the ruler's geometry and prices once from two anchors, then draws them in separate
// steps. Ratios count from B, at 0, back to A, at 1; projections count from B the other way. Its
// painter and tool are held by reference and must outlive it, and the point list needs at least
// two entries.
class FibRuler {
public:
    FibRuler(ToolPainter& painter, DrawingTool& tool, const std::vector<CPoint>& pts)
        : m_painter(painter), m_dc(painter.Dc()), m_tool(tool)
    {
        ToolChartView& chart = painter.Chart();
        m_a = pts[0];
        m_b = pts[1];
        // Both ends are mapped through time and back, as the time lines' start is, so the ruler's
        // ends match the chart's bar positions.
        m_a.x = chart.TimeToPoint(chart.PointToTime(m_a.x, m_a.y));
        m_b.x = chart.TimeToPoint(chart.PointToTime(m_b.x, m_b.y));
        m_h = std::abs(m_b.y - m_a.y);
        m_up = m_b.y < m_a.y;
        // The sign makes m_b.y + m_s * m_h equal m_a.y in either direction, so the row formulas
        // need no cases.
        m_s = m_up ? 1 : -1;
        const auto* rect = dynamic_cast<const DrawingTool_Rectangle*>(&tool);
        // A tool of another type, or a level that is not finite, falls back to the halfway level.
        m_level = rect ? rect->GetLevel() : 50.0;
        if (!std::isfinite(m_level))
            m_level = 50.0;
        // C lies m_level percent of the way back from B to A, and D repeats the move from A to B
        // starting at C. With A at 300, B at 100 and level 50, C is at 200 and D at 0.
        m_c = CPoint(m_a.x + (m_b.x - m_a.x) / 2, Trunc(m_b.y - (m_b.y - m_a.y) * m_level / 100.0));
        m_d = CPoint(m_c.x, m_c.y + (m_b.y - m_a.y));
        m_pA = chart.PointToPrice(m_a.x, m_a.y);
        m_pB = chart.PointToPrice(m_b.x, m_b.y);
        // Signed, so pB plus range times ratio works for rising and falling rulers alike: with pA
        // 10 and pB 20 the range is -10, and 0.382 gives 16.18.
        m_range = m_pA - m_pB;
        const bool division = tool.UsesLevel764();
        m_extensions = {{division ? 1.309 : 1.272, division ? "130.9%" : "127.2%"},
                        {1.618, "161.8%"},
                        {2.0, "200.0%"},
                        {2.618, "261.8%"}};
        // The ratios measure the distance past B while the labels measure from A, so they differ
        // by 1: 0.272 is labelled 127.2%.
        m_projections = {{division ? 0.309 : 0.272, division ? "130.9%" : "127.2%"},
                         {0.618, "161.8%"},
                         {1.0, "200.0%"},
                         {1.618, "261.8%"}};
        m_main = {{0.382, "-38.2%"}, {0.5, "-50.0%"}, {0.618, "-61.8%"}, {1.0, "-100.0%"}};
        m_outer = {{0.236, "-23.6%"}, {division ? 0.764 : 0.786, division ? "-76.4%" : "-78.6%"}};
    }

    const CPoint& C() const { return m_c; }
    const CPoint& D() const { return m_d; }

    void DrawLevels(CPen& dotted, CPen& dashed, CPen& solid)
    {
        m_dc.SelectObject(&solid);
        Row(m_a.y, m_a.y);
        Row(m_b.y, m_b.y);
        if (m_tool.ShowsPredictions()) {
            m_dc.SelectObject(&dotted);
            Row(m_c.y, m_c.y);
            Row(m_d.y, m_d.y);
        }
        // The direction picks the style of the outer rows: dotted when B is above A, dashed
        // otherwise.
        CPen& outerPen = m_up ? dotted : dashed;
        if (m_tool.ShowsRetracements()) {
            m_dc.SelectObject(&outerPen);
            for (const RulerLevel& l : m_extensions)
                Row(RetracementRow(l.ratio), RetracementRow(l.ratio));
        }
        if (m_tool.ShowsProjections()) {
            m_dc.SelectObject(&outerPen);
            for (const RulerLevel& l : m_projections)
                Row(ProjectionRow(l.ratio), ProjectionRow(l.ratio));
        }
        m_dc.SelectObject(&dashed);
        // Stops before the last entry, ratio 1.0, because that is A's row, already drawn solid.
        for (size_t i = 0; i + 1 < m_main.size(); ++i)
            Row(RetracementRow(m_main[i].ratio), RetracementRow(m_main[i].ratio));
        if (m_tool.ShowsOuterLevels()) {
            for (const RulerLevel& l : m_outer)
                Row(RetracementRow(l.ratio), RetracementRow(l.ratio));
        }
    }

    // The four lettered point boxes: C and D with predictions, then A and B.
    void DrawPointBoxes(int th, CPen& solid, COLORREF background)
    {
        // A and B sit on the tool's stored handles 1 and 6 when the list is long enough, and
        // otherwise on the mapped anchors.
        const std::vector<CPoint>& handles = m_tool.GetHandles();
        const CPoint a = handles.size() > 1 ? handles[1] : m_a;
        const CPoint b = handles.size() > 6 ? handles[6] : m_b;
        const bool text = m_tool.HasFlag(TOOL_FLAG_SHOW_TEXT);
        // Enlarges the boxes to hold a letter: a text height of 16 gives 6, making each box 16
        // pixels across instead of 4.
        const int grow = text ? (th - 4) / 2 : 0;
        CBrush brush(background);
        CGdiObject* oldBrush = nullptr;
        if (text)
            oldBrush = m_dc.SelectObject(&brush);
        else
            m_dc.SelectObject(&solid);
        auto box = [&](const CPoint& p, const char* letter) {
            CRect r(p.x - 2 - grow, p.y - 2 - grow, p.x + 2 + grow, p.y + 2 + grow);
            m_dc.Rectangle(r.left, r.top, r.right, r.bottom);
            if (text)
                m_dc.DrawText(letter, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        };
        if (m_tool.ShowsPredictions()) {
            box(m_c, "C");
            box(m_d, "D");
        }
        box(a, "A");
        box(b, "B");
        // The brush is local, so it must leave the DC before it is destroyed here.
        if (oldBrush)
            m_dc.SelectObject(oldBrush);
    }

    void DrawLabels(int th, COLORREF background)
    {
        const int digits = m_painter.Chart().GetPriceDigits();
        auto price = [&](double v) { return FormatToolText("%0.*f", digits, PrintableValue(v)); };
        // The last argument picks the side: percentages go beyond the second anchor, prices beyond
        // the first.
        for (const RulerLevel& l : m_main)
            Label(RetracementTop(l.ratio, th), th, l.label, false);
        if (m_tool.ShowsOuterLevels())
            for (const RulerLevel& l : m_outer)
                Label(RetracementTop(l.ratio, th), th, l.label, false);
        // B's row is ratio 0 and gets a price but no percentage.
        Label(m_b.y - th / 2, th, price(m_pB), true);
        for (const RulerLevel& l : m_main)
            Label(RetracementTop(l.ratio, th), th, price(m_pB + m_range * l.ratio), true);
        if (m_tool.ShowsOuterLevels())
            for (const RulerLevel& l : m_outer)
                Label(RetracementTop(l.ratio, th), th, price(m_pB + m_range * l.ratio), true);
        if (m_tool.ShowsRetracements()) {
            for (const RulerLevel& l : m_extensions)
                Label(RetracementTop(l.ratio, th), th, std::string("-") + l.label, false);
            for (const RulerLevel& l : m_extensions)
                Label(RetracementTop(l.ratio, th), th, price(m_pB + m_range * l.ratio), true);
        }
        if (m_tool.ShowsProjections()) {
            for (const RulerLevel& l : m_projections)
                Label(ProjectionTop(l.ratio, th), th, l.label, false);
            // Subtracting carries the price on past B: with pA 10 and pB 20, ratio 0.272 gives
            // 22.72.
            for (const RulerLevel& l : m_projections)
                Label(ProjectionTop(l.ratio, th), th, price(m_pB - m_range * l.ratio), true);
        }
        if (!m_tool.ShowsPredictions())
            return;
        CBrush brush(background);
        const float level = static_cast<float>(m_level);
        // The same height as m_c.y, raised by half the text height to centre the label on C's row.
        const int cTop = Trunc(m_b.y + m_s * m_h * m_level / 100.0 - th / 2);
        const int dTop = m_d.y - th / 2;
        Tagged(cTop, th, FormatToolText("%3.1f%%", PrintableValue(level)), false, 0, brush);
        Tagged(cTop, th, price(m_pB + m_range * m_level / 100.0), true, 1, brush);
        // D's share of the move, measured from A: one full move to B plus what remains after C's
        // pullback. Level 50 gives 150.0%.
        Tagged(dTop, th, FormatToolText("%3.1f%%", PrintableValue(200.0 - level)), false, 2, brush);
        Tagged(dTop, th, price(m_painter.Chart().PointToPrice(m_d.x, m_d.y)), true, 3, brush);
    }

private:
    void Row(int y, int)
    {
        m_dc.MoveTo(m_a.x, y);
        m_dc.LineTo(m_b.x, y);
    }
    // Steps from B towards A and, for ratios above 1, past it. With B at 100, h 200 and B above A,
    // 0.382 gives row 176.
    int RetracementRow(double k) const { return m_b.y + m_s * Trunc(m_h * k); }
    // The mirror image about B: with the same numbers, 0.272 gives row 46.
    int ProjectionRow(double k) const { return m_b.y - m_s * Trunc(m_h * k); }
    int RetracementTop(double k, int th) const { return Trunc(m_b.y + m_s * m_h * k - th / 2); }
    int ProjectionTop(double k, int th) const { return Trunc(m_b.y - m_s * m_h * k - th / 2); }

    CRect Place(int top, int th, const std::string& text, bool nearSide, int tag, std::vector<CPoint>& outline)
    {
        // The height is set first because the tag's tip is placed at the box's middle.
        CRect box(0, top, 0, top + th);
        PlaceFibRulerLabel(m_a.x, m_b.x, box, outline, m_dc.GetTextExtent(text).cx, nearSide, tag);
        return box;
    }

    void Label(int top, int th, const std::string& text, bool nearSide)
    {
        std::vector<CPoint> outline;
        // Tag 4 asks for no outline, so the vector stays empty.
        CRect box = Place(top, th, text, nearSide, 4, outline);
        m_dc.DrawText(text, &box, nearSide ? DT_VCENTER | DT_SINGLELINE : DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }

    // Needs a tag from 0 to 3; others yield no outline to build the region from. The fill comes
    // before the text, which it would otherwise cover.
    void Tagged(int top, int th, const std::string& text, bool nearSide, int tag, CBrush& brush)
    {
        std::vector<CPoint> outline;
        CRect box = Place(top, th, text, nearSide, tag, outline);
        CRgn region;
        region.CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), ALTERNATE);
        m_dc.FillRgn(&region, &brush);
        m_dc.DrawText(text, &box, nearSide ? DT_VCENTER | DT_SINGLELINE : DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }

    ToolPainter& m_painter;
    CDC& m_dc;
    DrawingTool& m_tool;
    CPoint m_a, m_b, m_c, m_d;
    int m_h = 0;
    bool m_up = false;
    int m_s = -1;
    double m_level = 50.0;
    double m_pA = 0.0, m_pB = 0.0, m_range = 0.0;
    std::vector<RulerLevel> m_extensions, m_projections, m_main, m_outer;
};

} // namespace

void DrawFibRulerTool(ToolPainter& painter, const std::vector<CPoint>& pts, DrawingTool& tool)
{
    if (pts.size() < 2)
        return;
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    CPen dotted;
    CPen dashed;
    CPen solid;
    DcStateGuard state(dc);
    ToolPainter::MakeGeometricPen(dotted, PS_DOT, frg);
    ToolPainter::MakeGeometricPen(dashed, PS_DASH, frg);
    ToolPainter::MakeGeometricPen(solid, PS_SOLID, frg);
    CPen* framePen = dc.SelectObject(&solid);
    FibRuler ruler(painter, tool, pts);
    // Appended rather than assigned, so the handles must be set afresh before each call or the
    // list grows with every paint.
    tool.Handles().push_back(ruler.C());
    // The order decides what covers what: level rows first, then time lines, then the point boxes
    // and the filled tags over both.
    ruler.DrawLevels(dotted, dashed, solid);
    if (framePen)
        dc.SelectObject(framePen);
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    const int th = dc.GetTextExtent("MM").cy;
    // D's row serves as the time lines' far end when predictions are shown without projections.
    if (tool.ShowsTimeZones())
        DrawFibTimeZoneTool(painter, pts, tool, ruler.D());
    const COLORREF background = painter.Chart().GetBackgroundColor();
    ruler.DrawPointBoxes(th, solid, background);
    if (tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        ruler.DrawLabels(th, background);
}

} // namespace toolrender
