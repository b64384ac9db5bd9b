/*
 * Draws the time axis below the price pane, along with the vertical grid lines that reach up into
 * the pane. Draw prepares the clip, pens, font and character width, then CollectMarks walks the
 * visible bar slots once and gathers marks for months, weeks, days, periods and hours. DrawMarks
 * picks which lists to show from the grid mode and whether the chart is intraday. Each mark holds
 * a column and a packed decimal key, which a matching text function unpacks when the label is
 * made. A change to a key's layout must therefore be made both in CollectMarks and in its readers.
 */
#include "painter/TimeAxis.h"

#include "chart/Chart.h"
#include "painter/MonthLabelSteps.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/TextFit.h"
#include "platform/gdi/LocaleTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kMarkerHalf = 4;
constexpr int kLabelInset = 2;
constexpr int kTickClearance = 1;     // columns left free between a label's text and a tick
constexpr int kCaptionFillReach = 2;  // a caption's fill reaches 2 px beyond its box towards the labels
constexpr int kLastDayOfAMonth = 31;
constexpr int kMonthsAYear = 12;

// Weeks are blocks of seven days counted from January 1, not calendar weeks: days 1 to 7 of the
// year give 1 and day 8 gives 2. A new week thus begins on whichever weekday January 1 fell.
int WeekNumber(const COleDateTime& t)
{
    return (t.GetDayOfYear() + 6) / 7;
}

// A month outside 1 to 12 gives an empty name without asking the locale texts.
std::string MonthName(int month)
{
    return month >= 1 && month <= 12 ? gdi::GetLocaleTexts()->AbbrevMonthName(month) : "";
}

// A month mark's key is year * 100 + month ("Mar 2011").
std::string MonthText(const PaintContext&, long key)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", MonthName(static_cast<int>(key % 100)).c_str(), static_cast<int>(key / 100));
    return text;
}

// A month line on a day of the month has the key month * 100 + day ("Aug 5").
std::string MonthDayText(const PaintContext&, long key)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", MonthName(static_cast<int>(key / 100)).c_str(), static_cast<int>(key % 100));
    return text;
}

std::string NumberText(const PaintContext&, long key)
{
    return std::to_string(key);
}

// The key is year * 10000 + month * 100 + day. For 20110805 a daily chart shows "5", while an
// intraday chart shows the whole date, in the form "05-Aug-11, Fri".
std::string DayText(const PaintContext& context, long key)
{
    const int y = static_cast<int>(key / 10000), m = static_cast<int>(key / 100 % 100), d = static_cast<int>(key % 100);
    if (!context.IsIntraday())
        return std::to_string(d);
    return COleDateTime(y, m, d, 0, 0, 0).Format("%d-%b-%y, %a");
}

// The key is day * 10000 + hour * 100 + minute. For 51430 an intraday chart shows "14:30" and the
// others show "5".
std::string PeriodText(const PaintContext& context, long key)
{
    const long d = key / 10000, h = key / 100 % 100, m = key % 100;
    char text[32];
    if (context.IsIntraday())
        std::snprintf(text, sizeof text, "%ld:%ld", h, m);
    else
        std::snprintf(text, sizeof text, "%ld", d);
    return text;
}

// The key is hour * 100 + minute, shown on a twelve-hour clock without a morning or afternoon
// sign: 1430 gives "2:30", and 5 gives "12:05" because hour 0 is written as 12.
std::string HourText(const PaintContext&, long key)
{
    long h = key / 100 % 12;
    if (h == 0)
        h = 12;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%2.2ld", h, key % 100);
    return text;
}

} // namespace

namespace painter {

void DrawTimeAxis(PaintContext& context)
{
    TimeAxis(context).Draw();
}

} // namespace painter

TimeAxis::TimeAxis(PaintContext& context) : m_context(context), m_dc(context.dc)
{
    const ChartPrefsData& prefs = context.chart.Prefs();
    // The frame indexes both ruling arrays, so it is held to 0 to 7 first.
    const int frame = std::clamp(context.geometry.timeFrame, 0, 7);
    m_mode = prefs.VAL_CHART_HORZ_RULING_MODE[frame];
    m_parameter = prefs.VAL_CHART_HORZ_RULING[frame];
}

// The third margin is a percentage of the price pane's width, measured back from its right edge.
// With a pane 800 wide and a margin of 10, the handle stands 720 columns right of the axis's left
// edge.
int TimeAxis::MarginHandleX(const PaintContext& context)
{
    const PaintGeometry& g = context.geometry;
    const int w = g.pricePaneRect.Width();
    return g.timeAxisRect.left + w - static_cast<int>(std::trunc(w * g.margins[2] / 100.0));
}

// The line and the triangle need different pens, as the dotted one would break up the triangle's
// outline. The triangle points up: its tip is at x on triangleTop and its base lies 4 pixels
// lower, from x - 4 to x + 4.
void TimeAxis::DrawMarginHandle(PaintContext& context, int x, int top, int triangleTop, int bottom)
{
    CDC& dc = context.dc;
    const COLORREF shade = PaintObjects::RulerShade(context.chart.Prefs().COLOR_RULER_BG);
    SavedDC saved(dc);
    CPen dotted(PS_DOT, 1, shade);
    dc.SelectObject(&dotted);
    dc.MoveTo(x, top);
    dc.LineTo(x, bottom);
    CPen solid(PS_SOLID, 1, shade);
    CBrush brush(shade);
    dc.SelectObject(&solid);
    dc.SelectObject(&brush);
    const POINT triangle[] = {{x, triangleTop},
                              {x - kMarkerHalf, triangleTop + kMarkerHalf},
                              {x + kMarkerHalf, triangleTop + kMarkerHalf}};
    dc.Polygon(triangle, 3);
}

// Gathers all five lists whatever the mode; DrawMarks decides what is shown. Most marks come from
// comparing a slot's time with that of the slot before it, so they stand where a bar crosses a
// boundary even if the exact boundary date has no bar.
TimeAxis::Marks TimeAxis::CollectMarks() const
{
    Marks marks;
    CChart& chart = m_context.chart;
    const PaintGeometry& g = m_context.geometry;
    const int frame = g.timeFrame;
    const int t = g.tickWidth;
    const int gp = m_parameter;
    COleDateTime prev(1900, 1, 1, 0, 0, 0);
    long x = chart.TimeToPoint(chart.PointToTime(g.pricePaneRect.left));
    // The integer division moves x by whole slots. With the pane at 100, slots of 8 and x at 70,
    // it adds 22 / 8 * 8 = 16 and starts at 86.
    if (x < g.pricePaneRect.left - t)  // stay on the slot grid, one slot left of the pane at most
        x += (g.pricePaneRect.left - t - x) / t * t;
    for (; x < g.pricePaneRect.right; x += t) {
        const COleDateTime time = chart.PointToTime(static_cast<int>(x));
        const int xi = static_cast<int>(x);
        // Month marks.
        if (OnADayOfTheMonth()) {
            // Marks the first bar on or after the chosen day. With day 15 and bars on the 14th and
            // 17th, the mark stands on the 17th and its key carries 17, the day of the bar.
            if (time.GetDay() >= gp && prev.GetDay() < gp)
                marks.months.push_back({xi, time.GetMonth() * 100L + time.GetDay()});
        } else if (time.GetMonth() != prev.GetMonth()) {
            const int month = time.GetMonth();
            // Weekly charts keep the quarter starts January, April, July and October, and monthly
            // charts keep January, as their months stand too close together to mark each one.
            const bool qualifies = frame == TIMEFRAME_WEEKLY    ? (month - 1) % 3 == 0
                                   : frame == TIMEFRAME_MONTHLY ? month == 1
                                                                : true;
            if (qualifies) {
                // Parameter 32 names the month that has just ended, so the key is taken from the
                // previous slot although the mark stands on the new month's first bar. From 33 up,
                // monthly mode collects no month marks here.
                if (m_mode == kMonthly && gp == 32)
                    marks.months.push_back({xi, prev.GetYear() * 100L + prev.GetMonth()});
                else if (!(m_mode == kMonthly && gp >= 33))
                    marks.months.push_back({xi, time.GetYear() * 100L + month});
            }
        }
        // Week marks.
        if (gp < 1 || gp > 5) {
            if (WeekNumber(time) != WeekNumber(prev)) {
                // Parameter 0 marks the first bar of the new week. The other values outside 1 to 5
                // mark the last bar of the old one, hence one slot back and the previous day.
                if (gp == 0)
                    marks.weeks.push_back({xi, time.GetDay()});
                else
                    marks.weeks.push_back({xi - t, prev.GetDay()});
            }
        } else if (time.GetDayOfWeek() == gp + 1) {
            // COleDateTime counts Sunday as 1, so parameters 1 to 5 stand for Monday to Friday.
            marks.weeks.push_back({xi, time.GetDay()});
        }
        // Day marks.
        if (time.GetDay() != prev.GetDay())
            marks.days.push_back({xi, time.GetYear() * 10000L + time.GetMonth() * 100L + time.GetDay()});
        // Period marks: the bar's number counted from the start of the series.
        const long n = g.barCount - (g.pricePaneRect.right + g.scroll.x - x) / t;
        // The test for zero must come before the remainder, which would otherwise divide by zero.
        // With 500 bars, slots of 8 and no scroll, the slot 80 columns left of the pane's right
        // edge has n = 490 and is marked for a period of 10.
        if (m_mode == kPeriodic && gp != 0 && n % gp == 0)
            marks.periods.push_back({xi, time.GetDay() * 10000L + time.GetHour() * 100L + time.GetMinute()});
        // Hour marks.
        if (m_context.IsIntraday() && gp != 0 && time.GetHour() != prev.GetHour() && time.GetHour() % gp == 0)
            marks.hours.push_back({xi, time.GetHour() * 100L + time.GetMinute()});
        // Must stay the last step of the loop, since the tests above compare against the slot to
        // the left.
        prev = time;
    }
    return marks;
}

bool TimeAxis::OnADayOfTheMonth() const
{
    return m_mode == kMonthly && m_parameter >= 1 && m_parameter <= kLastDayOfAMonth;
}

// A mark left of the row has its label start at the row's edge. The width can come out zero or
// negative when the columns are few, so callers must check it or pass it to FitText, which then
// gives an empty text.
CRect TimeAxis::LabelBox(int x, int next, const CRect& row)
{
    CRect box(std::max(x, static_cast<int>(row.left)), row.top, std::min(next, static_cast<int>(row.right)), row.bottom);
    if (box.Width() > 0)
        box.DeflateRect(kLabelInset, 0);
    return box;
}

// inkRight is the first column after the text. For a text from 100 to 130, ticks at 99 to 130 are
// left out, while those at 98 and 131 are drawn.
bool TimeAxis::UnderALabel(int x, const std::vector<Label>& labels)
{
    return std::any_of(labels.begin(), labels.end(), [x](const Label& label) {
        return x >= label.inkLeft - kTickClearance && x < label.inkRight + kTickClearance;
    });
}

// Uses the two member pens, which Draw must have created before. Labels in clearOf hold back the
// tick alone; the grid line through the price pane is still drawn.
void TimeAxis::DrawLines(const std::vector<Mark>& list, const CRect& row, bool tick, bool grid,
                         const std::vector<Label>& clearOf)
{
    const PaintGeometry& g = m_context.geometry;
    for (const Mark& mark : list) {
        if (tick && !UnderALabel(mark.x, clearOf)) {
            m_dc.SelectObject(&m_rulerPen);
            m_dc.MoveTo(mark.x, row.top);
            m_dc.LineTo(mark.x, row.bottom);
        }
        if (grid) {
            m_dc.SelectObject(&m_gridPen);
            m_dc.MoveTo(mark.x, g.pricePaneRect.top);
            m_dc.LineTo(mark.x, g.pricePaneRect.bottom);
        }
    }
}

// Each label may run up to the next mark, and the last one up to the row's end. A null text draws
// the lines without labels.
void TimeAxis::DrawList(const std::vector<Mark>& list, const CRect& row, bool tick, bool grid, int minWidth,
                        LabelText text)
{
    DrawLines(list, row, tick, grid);
    if (!text)
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        const int x = list[i].x;
        const int next = i + 1 < list.size() ? list[i + 1].x : row.right;
        const int room = std::min(next, static_cast<int>(row.right)) - std::max(x, static_cast<int>(row.left));
        // Skips marks whose columns lie outside the row, and labels with no more than minWidth
        // columns.
        if (room <= 0 || (minWidth > 0 && room <= minWidth))
            continue;
        const CRect box = LabelBox(x, next, row);
        std::string label = text(m_context, list[i].key);
        // A box as wide as the label's characters at their widest holds it whole without measuring.
        if (static_cast<int>(label.size()) * m_widestCharacter > box.Width())
            label = painter::FitText(m_dc, label, box.Width());
        if (!label.empty())
            m_dc.DrawText(label, box, 0);
    }
}

// Labels the months that fit the common step, and lets each box run across the unlabelled months
// up to the next labelled one. Needs the axis font selected, because the widths are measured here.
std::vector<TimeAxis::Label> TimeAxis::PlaceMonthLabels(const std::vector<Mark>& list, const CRect& row,
                                                        LabelText text)
{
    std::vector<painter::MonthMark> months;
    std::vector<std::string> texts;
    for (const Mark& mark : list) {
        texts.push_back(text(m_context, mark.key));
        months.push_back({mark.x, MonthCount(mark.key), m_dc.GetTextExtent(texts.back()).cx + 2 * kLabelInset});
    }
    const int step = painter::MonthLabelStep(months);
    std::vector<Label> labels;
    for (size_t i = 0; i < months.size(); ++i) {
        if (!painter::IsLabelledMonth(months[i].month, step))
            continue;
        size_t next = i + 1;
        while (next < months.size() && !painter::IsLabelledMonth(months[next].month, step))
            ++next;
        const CRect box = LabelBox(months[i].x, next < months.size() ? months[next].x : row.right, row);
        const int width = months[i].width - 2 * kLabelInset;
        // A box cut short by the row's edge may still be too narrow, and its name is then dropped
        // instead of shortened.
        if (box.Width() >= width)
            labels.push_back({texts[i], box, static_cast<int>(box.left), static_cast<int>(box.left) + width});
    }
    return labels;
}

// Gives neighbouring months consecutive numbers across a year's end: 201012 becomes 24131 and
// 201101 becomes 24132. A day key such as 805 gives 7, with January as 0.
int TimeAxis::MonthCount(long key) const
{
    // A month line on a day of the month carries month and day, the others year and month.
    if (OnADayOfTheMonth())
        return static_cast<int>(key / 100) - 1;
    return static_cast<int>(key / 100) * kMonthsAYear + static_cast<int>(key % 100) - 1;
}

void TimeAxis::DrawMarks(const Marks& marks)
{
    const PaintGeometry& g = m_context.geometry;
    const bool intraday = m_context.IsIntraday();
    // Each row between the fills of its captions ("Left" and "Right" above, "Zoom out" and "Zoom in" below).
    CRect upper = g.timeAxisUpperRowRect;
    upper.left = std::max(upper.left, g.scrollLeftLabelRect.right + kCaptionFillReach);
    upper.right = std::min(upper.right, g.scrollRightLabelRect.left - kCaptionFillReach);
    CRect lower = g.timeAxisLowerRowRect;
    lower.left = std::max(lower.left, g.zoomOutLabelRect.right + kCaptionFillReach);
    lower.right = std::min(lower.right, g.zoomInLabelRect.left - kCaptionFillReach);
    // Month names stand on daily, weekly and monthly charts; the ticks of the
    // months between two names stay clear of them.
    const std::vector<Label> months =
        intraday ? std::vector<Label>() : PlaceMonthLabels(marks.months, lower, OnADayOfTheMonth() ? MonthDayText : MonthText);
    // Charts that are not intraday have month ticks in every mode, with grid lines in monthly mode
    // alone. Intraday charts get just the grid lines, as their lower row holds the days.
    if (!intraday || m_mode == kMonthly)
        DrawLines(marks.months, lower, !intraday, m_mode == kMonthly, months);
    for (const Label& label : months)
        m_dc.DrawText(label.text, label.box, 0);
    // Two digits set the least room for a week's day number; in narrower gaps the line stands
    // without a label.
    const int w = m_dc.GetTextExtent("88").cx;
    if (m_mode == kWeekly)
        DrawList(marks.weeks, upper, true, true, w, NumberText);
    if (m_mode == kDaily || intraday)
        DrawList(marks.days, intraday ? lower : upper, true, m_mode == kDaily, 0, DayText);
    if (m_mode == kPeriodic)
        DrawList(marks.periods, upper, true, true, 0, PeriodText);
    if (intraday && m_mode == kHourly)
        DrawList(marks.hours, upper, true, true, 0, HourText);
}

// The background is painted even before bars are loaded, so the axis area is not left stale. The
// pens, font and text colour must be ready before DrawMarks runs.
void TimeAxis::Draw()
{
    const PaintGeometry& g = m_context.geometry;
    const ChartPrefsData& prefs = m_context.chart.Prefs();
    m_dc.FillSolidRect(g.timeAxisRect, prefs.COLOR_RULER_BG);
    if (!m_context.BarsLoaded())
        return;
    DrawMarginHandle(m_context, MarginHandleX(m_context), g.timeAxisRect.top, g.timeAxisRect.top, g.timeAxisRect.bottom);

    // The clip starts at the price pane's top, not the axis's, so that the grid lines can be drawn
    // in the same pass.
    ClipTo(m_dc, CRect(g.timeAxisRect.left, g.pricePaneRect.top, g.timeAxisRect.right, g.timeAxisRect.bottom));
    PaintObjects::FlatPen(m_gridPen, 1, prefs.COLOR_CHART_GRID_LINES);
    PaintObjects::FlatPen(m_rulerPen, 1, prefs.COLOR_RULER_FG);
    CFont font;
    PaintObjects::PointFont(font, prefs.FONT_RULER_FG, m_dc);
    m_dc.SelectObject(&font);
    TEXTMETRIC metrics{};
    m_dc.GetTextMetrics(&metrics);
    // Must follow the selection of the font it measures. At least 1 keeps DrawList's quick width
    // test dependent on the label's length.
    m_widestCharacter = std::max(1, static_cast<int>(metrics.tmMaxCharWidth));
    m_dc.SetTextColor(prefs.COLOR_RULER_FG);
    m_dc.SelectObject(&m_gridPen);
    const Marks marks = CollectMarks();
    m_dc.SetBkMode(TRANSPARENT);
    DrawMarks(marks);

    // The flag is raised around the button calls below and must be lowered again after them,
    // because it lives in the shared context.
    m_context.values.timeAxisButtons = true;
    painter::DrawZoomButtons(m_context);
    painter::DrawAxisButton(m_context, 0, g.zoomInButtonRect);
    painter::DrawAxisButton(m_context, 1, g.zoomOutButtonRect);
    painter::DrawAxisButton(m_context, 2, g.scrollLeftButtonRect);
    painter::DrawAxisButton(m_context, 3, g.scrollRightButtonRect);
    m_context.values.timeAxisButtons = false;

    CPen dotted(PS_DOT, 1, PaintObjects::RulerShade(prefs.COLOR_RULER_BG));
    m_dc.SelectObject(&dotted);
    m_dc.SetBkMode(TRANSPARENT);
    m_dc.MoveTo(g.zoomOutLabelRect.left, g.zoomOutLabelRect.top);
    m_dc.LineTo(g.zoomInLabelRect.right, g.timeAxisLowerRowRect.top);
}
