// The day calculator: the span between its anchors along the first anchor's
// row, its bar count with the new higher and lower closes, and its time span.
#include "painter/tools/ToolPainter.h"
#include "painter/tools/ToolRenderers.h"
#include "painter/tools/ToolText.h"
#include "tools/DrawingTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace toolrender {

namespace {

constexpr int kDayTickHalf = 5;
constexpr int kDayTextGap = 5;
constexpr int kWeekly = 6;
constexpr int kMonthly = 7;
constexpr int kDaily = 5;

// Counts of bars that set a new extreme close within the span, not of bars that merely closed
// above or below the one before.
struct CloseCounts {
    int higher = 0;
    int lower = 0;
};

// New higher and lower closes from bar first to bar last, none after currentBar.
// A bar without a stored close counts for neither side; the first stored
// close of the span is the start.
CloseCounts CountCloses(const ToolChartView& chart, size_t first, size_t last, int currentBar)
{
    CloseCounts counts;
    bool started = false;
    double high = 0.0;
    double low = 0.0;
    for (size_t k = first; k <= last; ++k) {
        // The negative test must come first: cast to size_t, -1 would become a huge index and
        // every bar would pass.
        if (currentBar < 0 || k > static_cast<size_t>(currentBar))
            break;
        double c = 0.0;
        if (!chart.GetDisplayedClose(k, c))
            continue;
        if (!started) {
            high = low = c;
            started = true;
            continue;
        }
        // Each close is compared with the extremes so far. Closes 10, 12, 11, 9, 13 give two
        // higher (12 and 13) and one lower (9); 11 counts for neither.
        if (c > high) {
            high = c;
            ++counts.higher;
        }
        if (c < low) {
            low = c;
            ++counts.lower;
        }
    }
    return counts;
}

std::string UpperText(int timeFrame, int periods, const CloseCounts& counts)
{
    // Only weekly and monthly charts name their periods here. Four weeks with two higher closes
    // read "4 Weeks 2 Higher"; zero counts are left out, so the text can be empty.
    std::string text;
    if (timeFrame == kWeekly)
        text = FormatToolText("%d Weeks", periods);
    else if (timeFrame == kMonthly)
        text = FormatToolText("%d Months", periods);
    if (counts.higher > 0)
        text += FormatToolText(" %d Higher", counts.higher);
    if (counts.lower > 0)
        text += FormatToolText(" %d Lower", counts.lower);
    return text;
}

std::string LowerText(ToolChartView& chart, const COleDateTimeSpan& span)
{
    if (chart.GetTimeFrame() < kDaily) {
        const int minutes = chart.GetBarMinutes();
        const double total = span.GetTotalMinutes();
        // The tests avoid a division by zero and the cast of a non-finite total. Division drops a
        // part period: 150 minutes of 60-minute bars give 2.
        const int periods = minutes > 0 && std::isfinite(total) ? static_cast<int>(total) / minutes : 0;
        return FormatToolText("%s (%d Periods)", span.Format("%H:%M").c_str(), periods);
    }
    return FormatToolText("%ld Actual Days", span.GetDays());
}

void DrawCentred(CDC& dc, const std::string& text, int mid, int top, int bottom, UINT format)
{
    // The box is twice the text's width, centred on mid; the caller's format must therefore
    // include DT_CENTER.
    const int w = dc.GetTextExtent(text).cx;
    CRect box(mid - w, top, mid + w, bottom);
    dc.DrawText(text, &box, format);
}

} // namespace

void DrawDayCalcTool(ToolPainter& painter, int currentBar, DrawingTool& tool)
{
    if (tool.Points().size() < 2)
        return;
    CDC& dc = painter.Dc();
    ToolChartView& chart = painter.Chart();
    ToolScope scope(painter, tool);
    const ToolAnchors& anchors = scope.anchors;
    // The second anchor gives only its x; its own row is ignored, so the span stays horizontal.
    const int x0 = anchors.points[0].x, y0 = anchors.points[0].y, x1 = anchors.points[1].x;
    dc.SetBkMode(TRANSPARENT);
    painter.SetHandles(tool, {CPoint(x0, y0), CPoint(x1, y0)});
    dc.MoveTo(x0, y0 - kDayTickHalf);
    dc.LineTo(x0, y0 + kDayTickHalf);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y0);
    dc.MoveTo(x1, y0 - kDayTickHalf);
    dc.LineTo(x1, y0 + kDayTickHalf);
    if (!tool.HasFlag(TOOL_FLAG_SHOW_TEXT))
        return;

    dc.SetTextColor(tool.GetFontColor());
    dc.SelectObject(painter.PointFont(tool.GetFont()));
    const int th = dc.GetTextExtent("Mg").cy;
    // The anchors may lie in either order, so the times are read from left to right.
    const int left = std::min(x0, x1);
    const int right = std::max(x0, x1);
    const COleDateTime leftTime = chart.PointToTime(left, y0);
    const COleDateTime rightTime = chart.PointToTime(right, y0);
    size_t i1 = 0;
    size_t i2 = 0;
    CloseCounts counts;
    // With no displayed bars both indices stay 0 and the counts stay empty, which makes periods 1.
    if (chart.GetDisplayedCount() > 0) {
        i1 = chart.FindDisplayedBar(leftTime);
        i2 = chart.FindDisplayedBar(rightTime);
        counts = CountCloses(chart, std::min(i1, i2), std::max(i1, i2), currentBar);
    }
    // The smaller index is taken from the larger because unsigned subtraction would wrap. Adding 1
    // counts both end bars: 10 and 14 give 5.
    const int periods = static_cast<int>(i1 > i2 ? i1 - i2 : i2 - i1) + 1;
    const int mid = x0 + (x1 - x0) / 2;
    DrawCentred(dc, UpperText(chart.GetTimeFrame(), periods, counts), mid, y0 - th - kDayTextGap, y0 - kDayTextGap,
                DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    DrawCentred(dc, LowerText(chart, rightTime - leftTime), mid, y0 + kDayTextGap, y0 + th + kDayTextGap,
                DT_CENTER | DT_SINGLELINE);
}

} // namespace toolrender
