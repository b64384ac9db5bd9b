/*
 * Turns a study's level setting into a horizontal line with a text at the right edge. MapLevel
 * brings the setting and the window's scale into one unit, LevelLineRow converts the result to a
 * pixel row, and DrawValueAxisLabels paints the line at that row with the text from
 * LevelLabelText. A level without a place travels as an empty optional, and the drawing function
 * then paints nothing. No state is kept between calls.
 */
#include "painter/studies/LevelLines.h"

#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PixelMath.h"
#include "painter/studies/StudyPane.h"

#include <cmath>

namespace painter {

namespace {

constexpr int kLabelInset = 4;  // pixels between the label's right end and the window's right edge
constexpr double kPercentScale = 100.0;
constexpr double kCentredRange = 200.0;

} // namespace

std::optional<LevelLine> MapLevel(const LevelRule& rule, double level, double top, double range, const CRect& window,
                                  const LOGPEN& pen)
{
    LevelLine line;
    line.window = window;
    line.pen = pen;
    line.value = level;
    line.percent = true;
    line.decimals = 0;
    switch (rule.mapping) {
    case LevelMapping::ScaleUnit:
        line.scaleTop = top;
        line.scaleRange = range;
        break;
    case LevelMapping::Fraction:
        line.scaleTop = kPercentScale * top;
        line.scaleRange = kPercentScale * range;
        break;
    // The scale is fixed at 100 to 0, so the window's own values play no part: a setting of 30
    // becomes 70 and lies 30 per cent down.
    case LevelMapping::WindowPercent:
        line.value = kPercentScale - level;
        line.scaleTop = kPercentScale;
        line.scaleRange = kPercentScale;
        break;
    case LevelMapping::PeakPercent: {
        // The larger magnitude of top and bottom counts as 100 per cent. A top of 3 and a range of
        // 8 give a bottom of -5 and s = 5, so the scale runs from 60 to -100 and a level of 50
        // lies at the value 2.5.
        const double s = top > std::fabs(top - range) ? top : std::fabs(top - range);
        if (s == 0.0)
            return std::nullopt;
        line.scaleTop = kPercentScale * top / s;
        line.scaleRange = kPercentScale * range / s;
        break;
    }
    case LevelMapping::CentredPercent:
        line.scaleTop = kPercentScale;
        line.scaleRange = kCentredRange;
        break;
    case LevelMapping::Value:
        line.scaleTop = rule.factor * top;
        line.scaleRange = rule.factor * range;
        line.percent = false;
        line.decimals = rule.decimals;
        break;
    }
    // LevelLineRow divides by the range, so a zero or non-finite scale is turned away here.
    if (!std::isfinite(line.scaleTop) || !std::isfinite(line.scaleRange) || line.scaleRange == 0.0)
        return std::nullopt;
    return line;
}

std::string LevelLabelText(double value, bool percent, int decimals)
{
    std::string text = percent ? FormatText("%.*f%%", decimals, value) : FormatText("%.*f", decimals, value);
    // Works on the printed text, not on the number: -0.4 without decimals prints as "-0" and
    // becomes "(0)".
    if (text.find('-') != std::string::npos) {
        for (char& c : text)
            if (c == '-')
                c = '(';
        text += ')';
    }
    return " " + text;
}

std::optional<int> LevelLineRow(const LevelLine& line)
{
    if (line.scaleRange == 0.0)
        return std::nullopt;
    const CRect& w = line.window;
    // The steps between the first and last row, one fewer than the rows: in a window 101 high, the
    // bottom value lies 100 rows below the top.
    const int h = w.Height() - 1;
    // A percentage level equal to the scale's truncated bottom is put on the last row directly, so
    // rounding in the division cannot move it.
    if (line.percent && line.value == std::trunc(line.scaleTop) - std::trunc(line.scaleRange))
        return w.bottom - 1;
    const auto offset = ToPixel((line.scaleTop - line.value) * h / line.scaleRange);
    if (!offset)
        return std::nullopt;
    return *offset + w.top;
}

void DrawValueAxisLabels(PaintContext& context, const LevelLine& line)
{
    const auto row = LevelLineRow(line);
    if (!row)
        return;
    CDC& dc = context.dc;
    const std::string text = LevelLabelText(line.value, line.percent, line.decimals);
    SavedDC saved(dc);
    CPen pen;
    PaintObjects::StoredPen(pen, line.pen);
    dc.SelectObject(&pen);
    dc.MoveTo(line.window.left, *row);
    dc.LineTo(line.window.right, *row);

    CFont font;
    PaintObjects::PointFont(font, context.chart.Prefs().FONT_RULER_FG, dc);
    dc.SelectObject(&font);
    dc.SetTextColor(line.pen.lopnColor);
    dc.SetBkColor(context.chart.Prefs().COLOR_CHART_BACKGROUND);
    // The opaque background blots out the line behind the label, which is why the text is written
    // after the line.
    dc.SetBkMode(OPAQUE);
    const CSize size = dc.GetTextExtent(text);
    dc.TextOut(line.window.right - size.cx - kLabelInset, *row - size.cy / 2, text);
}

} // namespace painter
