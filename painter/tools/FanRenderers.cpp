// Gann fan and pitchfork tools.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "painter/tools/ToolText.h"
#include "tools/DrawingTool_PitchFork.h"

#include <cstdlib>

namespace toolrender {

namespace {

constexpr int kGannLabelGap = 5;
constexpr int kExtensionCount = 8;
// Divisors of the box's width for the row labels, from the line end nearest the first anchor
// outwards.
constexpr int kRowDivisors[] = {8, 4, 3, 2};

// The Gann fan's nine label boxes and the rules that keep neighbours apart.
class GannLabels {
public:
    // Places all nine boxes before anything is drawn, because Draw decides on each label by
    // comparing boxes. th and tw are the text height and label width in the font that will draw
    // them.
    GannLabels(const CPoint& a, const CPoint& b, int th, int tw)
        : m_rightwards(a.x < b.x), m_downwards(a.y < b.y)
    {
        const int w = std::abs(a.x - b.x);
        const int h = std::abs(a.y - b.y);
        // The row lies just outside the box, on the side of b away from a.
        int rowTop = m_downwards ? b.y + kGannLabelGap : b.y - kGannLabelGap - th;
        for (int i = 0; i < 4; ++i) {
            const int k = kRowDivisors[i];
            CRect& r = m_row[i];
            r.top = rowTop;
            r.bottom = rowTop + th;
            if (m_rightwards) {
                // Centres the label on the point where its fan line meets b's row. With a.x 100, w
                // 160 and tw 20, the 1x8 line ends at 120 and its box starts at 110.
                r.left = a.x + w / k - tw / 2;
            } else if (k == 8) {
                // In a leftward fan the 1x8 box ends at its line's end instead of being centred on
                // it.
                r.left = a.x - w / k - tw;
            } else {
                r.left = a.x - w / k - tw / 2;
            }
            r.right = r.left + tw;
        }
        m_one.top = rowTop;
        m_one.bottom = rowTop + th;
        if (m_rightwards) {
            // The 1x1 box sits beyond corner b. The column boxes below copy its left and right
            // edges, so it must be set before them.
            m_one.left = b.x + kGannLabelGap;
            m_one.right = m_one.left + 2 * tw;
        } else {
            m_one.right = b.x - kGannLabelGap;
            m_one.left = m_one.right - tw;
        }
        for (int i = 0; i < 4; ++i) {
            const int k = kColumnDivisors[i];
            CRect& r = m_column[i];
            r.left = m_one.left;
            r.right = m_one.right;
            r.top = (m_downwards ? a.y + h / k : a.y - h / k) - th / 2;
            r.bottom = r.top + th;
        }
    }

    void Draw(CDC& dc)
    {
        // Row boxes: 0 "1x8", 1 "1x4", 2 "1x3", 3 "1x2".
        const bool row[4] = {Before(m_row[0], m_row[1]), Before(m_row[1], m_row[3]), Before(m_row[1], m_row[2]),
                             Before(m_row[3], m_one)};
        // 1x3 is tested against 1x4 alone. Their line ends are w/12 apart, half the w/6 between
        // 1x3 and 1x2, so passing the tighter test also keeps 1x3 off 1x2.
        static const char* const kRowTexts[] = {"1x8", "1x4", "1x3", "1x2"};
        for (int i = 0; i < 4; ++i) {
            if (row[i])
                dc.DrawText(kRowTexts[i], &m_row[i], DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        // Drawn without a test; the neighbouring 1x2 labels give way to it.
        dc.DrawText("1x1", &m_one, DT_VCENTER | DT_SINGLELINE);
        // Column boxes: 0 "1x2", 1 "1x3", 2 "1x4", 3 "1x8".
        const bool column[4] = {Above(m_column[0], m_one), Above(m_column[2], m_column[1]),
                                Above(m_column[2], m_column[0]), Above(m_column[3], m_column[2])};
        static const char* const kColumnTexts[] = {"1x2", "1x3", "1x4", "1x8"};
        for (int i = 0; i < 4; ++i) {
            if (column[i])
                dc.DrawText(kColumnTexts[i], &m_column[i], DT_VCENTER | DT_SINGLELINE);
        }
    }

private:
    // Runs opposite to kRowDivisors, so column index 0 is the box nearest 1x1 while row index 0 is
    // the farthest from it.
    static constexpr int kColumnDivisors[] = {2, 3, 4, 8};

    // Whether box a lies wholly before box b in the fan's horizontal direction.
    bool Before(const CRect& a, const CRect& b) const { return m_rightwards ? a.right < b.left : a.left > b.right; }
    // Whether box a lies wholly before box b in the fan's vertical direction.
    bool Above(const CRect& a, const CRect& b) const { return m_downwards ? a.bottom < b.top : a.top > b.bottom; }

    bool m_rightwards;
    bool m_downwards;
    CRect m_row[4];
    CRect m_one;
    CRect m_column[4];
};

} // namespace

void DrawGannFanTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    CPen frame;
    CPen dashed;
    CPen dotted;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const CPoint a = scope.Points()[0];
    const CPoint b = scope.Points()[1];
    ToolPainter::MakeGeometricPen(frame, frg.lopnStyle, frg);
    ToolPainter::MakeGeometricPen(dashed, PS_DASH, frg);
    ToolPainter::MakeGeometricPen(dotted, PS_DOT, frg);
    CPen* old = dc.SelectObject(&frame);
    painter.SetHandles(tool, BoxHandles(a, b));

    const int x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    struct FanLine {
        CPen* pen;
        CPoint end;
    };
    // The first two lines are the box sides that meet at a; the rest run from a to fractions of
    // the two far sides. With x0 100 and x1 260, an eighth ends at x 120, the point on which a
    // rightward fan's 1x8 label is centred.
    const FanLine lines[] = {
        {&frame, CPoint(x1, y0)},
        {&frame, CPoint(x0, y1)},
        {&dashed, CPoint(x0 - (x0 - x1) / 8, y1)},
        {&dashed, CPoint(x0 - (x0 - x1) / 3, y1)},
        {&dashed, CPoint(x1, y1)},
        {&dashed, CPoint(x1, y0 - (y0 - y1) / 3)},
        {&dashed, CPoint(x1, y0 - (y0 - y1) / 8)},
        {&dotted, CPoint(x0 - (x0 - x1) / 4, y1)},
        {&dotted, CPoint(x0 - (x0 - x1) / 2, y1)},
        {&dotted, CPoint(x1, y0 - (y0 - y1) / 2)},
        {&dotted, CPoint(x1, y0 - (y0 - y1) / 4)},
    };
    for (const FanLine& line : lines) {
        dc.SelectObject(line.pen);
        dc.MoveTo(a);
        dc.LineTo(line.end);
    }
    // The line pens are done with; the labels need only a font and a text colour.
    if (old)
        dc.SelectObject(old);
    if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        return;
    dc.SetTextColor(tool.GetFontColor());
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    // Measured after the font is selected, so the boxes fit the text drawn in them.
    GannLabels labels(a, b, dc.GetTextExtent("Mg").cy, dc.GetTextExtent("1x8").cx);
    labels.Draw(dc);
}

void DrawPitchForkTool(ToolPainter& painter, DrawingTool& tool)
{
    // Counts the tool's own points but also bounds the indices into p, so the scope must supply
    // one pixel point for each.
    const size_t n = tool.Points().size();
    if (n < 2)
        return;
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    CPen frame;
    CPen dotted;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    const std::vector<CPoint>& p = scope.Points();
    ToolPainter::MakeGeometricPen(frame, frg.lopnStyle, frg);
    ToolPainter::MakeGeometricPen(dotted, PS_DOT, frg);
    dc.SelectObject(&frame);
    // The tine ends are no handles.
    painter.SetHandles(tool, std::vector<CPoint>(p.begin(), p.begin() + static_cast<long>(n < 4 ? n : n - 2)));
    // Below four points there is no median end yet, so a dotted path joins the points.
    if (n < 4) {
        dc.SelectObject(&dotted);
        dc.MoveTo(p[0]);
        for (size_t i = 1; i < n; ++i)
            dc.LineTo(p[i]);
        return;
    }
    dc.MoveTo(p[0]);
    dc.LineTo(p[3]);
    // The tines need their ends in p[4] and p[5]; until then only the median from p[0] to p[3]
    // shows.
    if (n < 6)
        return;
    dc.MoveTo(p[1]);
    dc.LineTo(p[4]);
    dc.MoveTo(p[2]);
    dc.LineTo(p[5]);
    dc.MoveTo(p[1]);
    dc.LineTo(p[2]);

    auto* fork = dynamic_cast<DrawingTool_PitchFork*>(&tool);
    // The tines are hit where they are drawn now.
    if (fork)
        fork->SetTineEnds(p[4], p[5]);
    // One bit per extension. Any other tool type fails the cast and draws none.
    const int shown = fork ? fork->GetExtensions() : 0;
    // Half the step from p[1] to p[2], the spacing between successive extensions on one side.
    const CSize half((p[2].x - p[1].x) / 2, (p[2].y - p[1].y) / 2);
    CPoint a = p[1], c = p[4], b = p[2], d = p[5];
    for (int j = 0; j < kExtensionCount; ++j) {
        // Even steps move outwards past p[2], odd ones past p[1]. The move comes before the
        // visibility test so that hidden extensions still take up their distance: with p[1] at y
        // 100 and p[2] at y 160, bit 2 lands at 220 whether or not bit 0 is set.
        const bool even = j % 2 == 0;
        if (even) {
            b += half;
            d += half;
        } else {
            a -= half;
            c -= half;
        }
        if (!(shown & (1 << j)))
            continue;
        const CPoint s = even ? b : a;
        const CPoint f = even ? d : c;
        // Starts at the opposite base point, so the line covers the base and carries on to the
        // extension before turning along it.
        dc.MoveTo(even ? p[1] : p[2]);
        dc.LineTo(s);
        dc.LineTo(f);
        if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
            continue;
        dc.SetTextColor(tool.GetFontColor());
        dc.SetBkMode(TRANSPARENT);
        CFont* oldFont = dc.SelectObject(painter.PointFont(tool.GetFont()));
        const std::string number = FormatToolText("%d", j + 1);
        CRect box(0, 0, 0, 0);
        // DT_CALCRECT measures without drawing; the size is then used to place the box.
        dc.DrawText(number, &box, DT_CALCRECT);
        const int w = box.Width();
        const int h = box.Height();
        // Puts the number past the end f in the direction the extension runs: to the right when it
        // runs right, otherwise to the left, and above f when it runs upwards.
        box.left = s.x < f.x ? f.x : f.x - w;
        box.right = box.left + w;
        box.top = f.y < s.y ? f.y - h : f.y;
        box.bottom = box.top + h;
        dc.DrawText(number, &box, DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(oldFont);
    }
}

} // namespace toolrender
