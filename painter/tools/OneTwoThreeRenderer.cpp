// The 1-2-3 tool: the swing A, B, C with its labels and brackets, and the
// level marks of its legs A-B, B-C and C-D with the projections beyond D.
#include "painter/tools/ToolLabels.h"
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "painter/tools/ToolText.h"
#include "platform/core/ClassicNumbers.h"
#include "tools/DrawingTool_MultiLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace toolrender {

namespace {

// Each leg has three switches: FLAG_LEG_ draws its marks, _FIB takes the built-in ratios instead
// of the user's list, and _REVERSE measures back from the leg's end rather than forward from its
// start.
enum : uint32_t {
    FLAG_LEG_AB = 0x80,
    FLAG_LEG_BC = 0x20,
    FLAG_LEG_CD = 0x40,
    FLAG_PROJECTIONS = 0x100,
    FLAG_BC_MEASURED = 0x4000,
    FLAG_AB_FIB = 0x2000000,
    FLAG_BC_FIB = 0x4000000,
    FLAG_CD_FIB = 0x8000000,
    FLAG_PROJ_FIB = 0x10000000,
    FLAG_AB_REVERSE = 0x2000,
    FLAG_BC_REVERSE = 0x1000,
    FLAG_CD_REVERSE = 0x800,
};

// Modes are compared for equality, not tested as bits, so each check for a price or percent text
// also has to name LABELS_BOTH. Other values leave the ticks without text.
enum LabelMode : int { LABELS_NONE = 0, LABELS_PRICE = 1, LABELS_PERCENT = 2, LABELS_BOTH = 3 };

constexpr int kPointTickHalf = 7;
// One more than the tick's half width, so the text starts just clear of the tick.
constexpr int kPointLabelGap = 8;

struct FibLevel {
    double ratio;
    const char* label;
};
constexpr FibLevel kRetracements[] = {
    {0.236, "23.6%"}, {0.382, "38.2%"}, {0.5, "50.0%"}, {0.618, "61.8%"}, {0.764, "76.4%"}};
// The first projection's mark and label agree on 127.2%.
constexpr FibLevel kProjections[] = {{1.272, "127.2%"}, {1.618, "161.8%"}, {2.0, "200.0%"}};

// Converting a double outside int's range is undefined, so the value is clamped first, and NaN or
// infinity becomes 0. Rounding goes towards zero: 7.9 gives 7 and -7.9 gives -7.
int Truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -1e8, 1e8)));
}

// The point at ratio r along v from p, or measured back from p.
CPoint LevelPoint(const CPoint& p, const CSize& v, double r, bool back)
{
    // For p (100,200), v (50,-80) and r 0.5 the offsets are 25 and -40, giving (125,160), or
    // (75,240) when measured back.
    const int dx = Truncated(v.cx * r);
    const int dy = Truncated(v.cy * r);
    return back ? CPoint(p.x - dx, p.y - dy) : CPoint(p.x + dx, p.y + dy);
}

// One level mark per entry of a user list ("20.3,40,50,"); the first token is
// always read, later ones while the remaining text does not start with a comma.
template <typename Mark>
void ForEachUserLevel(const std::string& list, Mark mark)
{
    if (list.empty())
        return;
    // "20.3,40,50," gives 0.203, 0.4 and 0.5. A token is read up to its comma, so the list needs a
    // closing comma for its last entry: "20,40" marks 20 alone.
    std::string rest = list;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string token = comma == std::string::npos ? std::string() : rest.substr(0, comma);
        char* end = nullptr;
        double value = qrn::ClassicStrtod(token.c_str(), &end);
        // Text that does not parse, or is not finite, counts as 0. The mark then falls on the
        // starting point but keeps the token as its label.
        if (end == token.c_str() || !std::isfinite(value))
            value = 0.0;
        mark(value / 100.0, token + "%");
        if (comma != std::string::npos)
            rest.erase(0, comma + 1);
        // Position 0 means the next token is empty, which ends the list: "20,,40," marks 20 and
        // stops.
        const size_t next = rest.find(',');
        if (next == std::string::npos || next == 0)
            break;
    }
}

// Group chooses the ratios, Mark draws a tick for each and Labels adds the text. Nothing here
// selects a pen, font or colour, so callers set them on the device context first. The object holds
// references to the painter and tool and must not outlive them.
class OneTwoThreeLevels {
public:
    OneTwoThreeLevels(ToolPainter& painter, const DrawingTool& tool, int textHeight)
        : m_painter(painter), m_dc(painter.Dc()), m_tool(tool), m_h(textHeight)
    {
    }

    // A tick at the point with the labels the group's mode asks for.
    void Mark(const CPoint& p, const std::string& percent, int mode)
    {
        m_dc.MoveTo(p.x - kPointTickHalf, p.y);
        m_dc.LineTo(p.x + kPointTickHalf, p.y);
        Labels(p, percent, mode);
    }

    // Percent text goes to the right of the point and the price to the left, so both fit on one
    // level.
    void Labels(const CPoint& p, const std::string& percent, int mode)
    {
        if (!m_tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
            return;
        if ((mode == LABELS_PERCENT || mode == LABELS_BOTH) && !percent.empty())
            m_dc.TextOut(p.x + kPointLabelGap, p.y - m_h / 2, percent);
        if (mode == LABELS_PRICE || mode == LABELS_BOTH)
            PriceLabel(p);
    }

    void PriceLabel(const CPoint& p)
    {
        // The price is read back from the pixel position, so it belongs to the mark as drawn,
        // after its offsets were cut to whole pixels.
        const std::string text = FormatToolText("%.*f", m_painter.Chart().GetPriceDigits(),
                                                PrintableValue(m_painter.Chart().PointToPrice(p.x, p.y)));
        m_dc.TextOut(p.x - kPointLabelGap - m_dc.GetTextExtent(text).cx, p.y - m_h / 2, text);
    }

    // The five Fibonacci retracements or the user's list along v from p.
    void Group(bool fib, const std::string& list, const CPoint& p, const CSize& v, bool back, int mode)
    {
        // The built-in ratios win over the list, and an empty list draws no marks.
        if (fib) {
            for (const FibLevel& level : kRetracements)
                Mark(LevelPoint(p, v, level.ratio, back), level.label, mode);
            return;
        }
        ForEachUserLevel(list, [&](double r, const std::string& label) { Mark(LevelPoint(p, v, r, back), label, mode); });
    }

    int TextHeight() const { return m_h; }

private:
    ToolPainter& m_painter;
    CDC& m_dc;
    const DrawingTool& m_tool;
    int m_h;
};

// Gives null for a tool of another class; callers then pass empty lists, so only the built-in
// ratios can produce marks.
const DrawingTool_MultiLine* AsMultiLine(const DrawingTool& tool)
{
    return dynamic_cast<const DrawingTool_MultiLine*>(&tool);
}

// Needs at least three points, which DrawOneTwoThreeTool checks. A dotted line joins the levels
// and solid ticks mark them, so the two pens are swapped along the way.
void DrawLegCD(OneTwoThreeLevels& levels, CDC& dc, const DrawingTool& tool, const std::vector<CPoint>& pts,
               CPen& solid, CPen& dotted)
{
    const DrawingTool_MultiLine* lists = AsMultiLine(tool);
    const int mode = tool.GetOptional4();
    const CPoint c = pts[2];
    const CSize ab(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
    // D is not an anchor but C moved by the leg A-B. With A (10,100), B (40,40) and C (30,70), the
    // leg is (30,-60) and D is (60,10).
    const CPoint d(c.x + ab.cx, c.y + ab.cy);
    const bool projections = tool.HasFlag(FLAG_PROJECTIONS);
    const std::string userProjections = lists ? lists->GetLabelCD2() : std::string();
    if (projections && tool.HasFlag(FLAG_PROJ_FIB)) {
        dc.SelectObject(&dotted);
        dc.MoveTo(c);
        // Index 2 has to stay the furthest projection, or the dotted line would end short of the
        // last tick.
        dc.LineTo(LevelPoint(c, ab, kProjections[2].ratio, false));
        dc.SelectObject(&solid);
        for (const FibLevel& level : kProjections)
            levels.Mark(LevelPoint(c, ab, level.ratio, false), level.label, mode);
    } else if (projections && !userProjections.empty()) {
        dc.SelectObject(&solid);
        double largest = 0.0;
        CPoint far = c;
        bool any = false;
        ForEachUserLevel(userProjections, [&](double r, const std::string& label) {
            const CPoint p = LevelPoint(c, ab, r, false);
            levels.Mark(p, label, mode);
            // `any` lets the first level set the maximum even when it is zero or negative; without
            // it such a list would leave `largest` at its starting 0.
            if (!any || r > largest) {
                largest = r;
                far = p;
                any = true;
            }
        });
        dc.SelectObject(&dotted);
        if (largest > 0.0) {
            dc.MoveTo(c);
            dc.LineTo(far);
            // When the levels all fall short of D, the line goes on from the furthest one to D. A
            // list of "40,60," stops at 60% and continues; one with 161.8 has already passed D.
            if (largest < 1.0)
                dc.LineTo(d);
        }
    } else {
        dc.SelectObject(&dotted);
        dc.MoveTo(c);
        dc.LineTo(d);
    }
    // Back to the solid pen for the ticks, as each branch above may leave the dotted one selected.
    dc.SelectObject(&solid);
    const bool reverse = tool.HasFlag(FLAG_CD_REVERSE);
    levels.Group(tool.HasFlag(FLAG_CD_FIB), lists ? lists->GetLabelCD() : std::string(), reverse ? d : c, ab, reverse,
                 mode);
    levels.Mark(d, "100.0%", mode);
}

void DrawLegBC(OneTwoThreeLevels& levels, CDC& dc, const DrawingTool& tool, const std::vector<CPoint>& pts)
{
    const DrawingTool_MultiLine* lists = AsMultiLine(tool);
    const int mode = tool.GetOptional3();
    const CPoint b = pts[1];
    const CPoint c = pts[2];
    // This variant puts text beside C and draws no ticks, so without the text flag there is
    // nothing to do.
    if (tool.HasFlag(FLAG_BC_MEASURED)) {
        if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
            return;
        // The reference bar's value scales a, b and c alike, so the ratios serve.
        const double a = tool.Points()[0].priceRatio;
        const double bv = tool.Points()[1].priceRatio;
        const double cv = tool.Points()[2].priceRatio;
        // Equal values at A and B would divide by zero, so the percentage is left out.
        if ((mode == LABELS_PERCENT || mode == LABELS_BOTH) && bv != a) {
            // With a = 1, bv = 1.2 and cv = 1.05, p is 25 and the text reads 75.0%: the share of
            // the move A-B that B-C has taken back.
            const double p = (cv - a) / (bv - a) * 100.0;
            if (std::isfinite(p))
                dc.TextOut(c.x + kPointLabelGap, c.y - levels.TextHeight() / 2,
                           FormatToolText("%3.1f%%", PrintableValue(100.0 - p)));
        }
        if (mode == LABELS_PRICE || mode == LABELS_BOTH)
            levels.PriceLabel(c);
        return;
    }
    const CSize bc(c.x - b.x, c.y - b.y);
    const bool reverse = tool.HasFlag(FLAG_BC_REVERSE);
    levels.Group(tool.HasFlag(FLAG_BC_FIB), lists ? lists->GetLabelBC() : std::string(), reverse ? c : b, bc, reverse,
                 mode);
}

} // namespace

void DrawOneTwoThreeTool(ToolPainter& painter, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    const LOGPEN& frg = tool.GetForegroundPen();
    // Both pens come before the scope, so they are destroyed after it.
    CPen dotted;
    CPen solid;
    ToolScope scope(painter, tool, ToolScope::Pen::None);
    // A copy, because the list may be cut to three points; the handles set below then use the
    // shortened list too.
    std::vector<CPoint> pts = scope.Points();
    if (pts.size() > 3)
        pts.resize(3);  // a fourth anchor plays no part
    dc.SetBkMode(TRANSPARENT);
    dotted.CreatePen(PS_DOT, frg.lopnWidth.x, frg.lopnColor);
    solid.CreatePen(PS_SOLID, frg.lopnWidth.x, frg.lopnColor);
    dc.SetTextColor(tool.GetFontColor());
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    dc.SelectObject(&solid);
    painter.SetHandles(tool, pts);

    if (ToolLinesShown(tool)) {
        dc.MoveTo(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            dc.LineTo(pts[i]);
    }
    // Screen y grows downwards, so the smaller y is the higher point. When B is higher, A and C
    // are labelled below and B above; otherwise the sides swap.
    const bool bHigher = pts[1].y < pts[0].y;
    const int outerSide = bHigher ? LABEL_BELOW : LABEL_ABOVE;
    const int middleSide = bHigher ? LABEL_ABOVE : LABEL_BELOW;
    for (size_t i = 0; i < pts.size(); ++i) {
        const int side = i == 1 ? middleSide : outerSide;
        if (tool.ShowsArcs())
            painter.DrawLabelBrackets(pts[i].x, pts[i].y, side);
        if (tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
            painter.DrawPointLabel(pts[i].x, pts[i].y, CountingLabel(tool.GetOptional(), static_cast<int>(i) + 1),
                                   side);
    }
    // Two points are enough for the swing and its labels, but the level marks need C.
    if (pts.size() < 3)
        return;

    // Selected before "3" is measured, so that the height used to centre the level texts is that
    // of the font they are drawn in.
    dc.SelectObject(painter.PointFont(tool.GetFont(), &dc));
    OneTwoThreeLevels levels(painter, tool, dc.GetTextExtent("3").cy);
    if (tool.HasFlag(FLAG_LEG_CD))
        DrawLegCD(levels, dc, tool, pts, solid, dotted);
    // Selected again here so that the marks of A-B and B-C do not depend on whether C-D was drawn.
    dc.SelectObject(&solid);
    // The label modes are kept apart: GetOptional2 serves A-B, GetOptional3 B-C and GetOptional4
    // C-D, while GetOptional sets the style of the counting labels.
    if (tool.HasFlag(FLAG_LEG_AB)) {
        const DrawingTool_MultiLine* lists = AsMultiLine(tool);
        const CSize ab(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
        const bool reverse = tool.HasFlag(FLAG_AB_REVERSE);
        levels.Group(tool.HasFlag(FLAG_AB_FIB), lists ? lists->GetLabelAB() : std::string(), reverse ? pts[1] : pts[0],
                     ab, reverse, tool.GetOptional2());
    }
    if (tool.HasFlag(FLAG_LEG_BC))
        DrawLegBC(levels, dc, tool, pts);
}

} // namespace toolrender
