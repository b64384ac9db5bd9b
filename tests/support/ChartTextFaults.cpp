#include "tests/support/ChartTextFaults.h"

#include "chart/Chart.h"
#include "chart/ChartAreas.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/RecordingDC.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qrn::test {

namespace {

// A text as it stands on the chart: its ink's columns (the rows of its box).
struct Ink {
    const DcRecord* record;
    CRect rect;
};

// The text a DrawText call shows: "&&" stands for one ampersand.
std::string Shown(const DcRecord& r)
{
    if (r.flags & DT_NOPREFIX)
        return r.text;
    std::string shown;
    for (std::size_t i = 0; i < r.text.size(); ++i) {
        if (r.text[i] == '&' && i + 1 < r.text.size())
            ++i;
        shown += r.text[i];
    }
    return shown;
}

int WidthIn(CRecordingDC& dc, const LOGFONT& font, const std::string& text)
{
    CFont made;
    made.CreateFontIndirect(&font);
    CFont* previous = dc.SelectObject(&made);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(previous);
    return width;
}

Ink InkOf(CRecordingDC& dc, const DcRecord& r)
{
    const int width = WidthIn(dc, r.font, Shown(r));
    int left = r.rect.left;
    if (r.flags & DT_RIGHT)
        left = r.rect.right - width;
    else if (r.flags & DT_CENTER)
        left = r.rect.left + (r.rect.Width() - width) / 2;
    return {&r, CRect(left, r.rect.top, left + width, r.rect.bottom)};
}

std::string Named(const std::string& where, const DcRecord& r)
{
    return where + " \"" + Shown(r) + "\"";
}

// The caption's change figure as the chart writes it: two decimals, a rise
// with its plus sign.
std::string CaptionFigure(double change, double percent)
{
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, change > 0.0 ? "+%0.2f%%" : "%0.2f%% ", percent);
    return text;
}

bool Meet(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void CheckApart(std::vector<std::string>& out, const std::string& where, const std::vector<Ink>& inks)
{
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j)
            if (Meet(inks[i].rect, inks[j].rect))
                out.push_back(Named(where, *inks[i].record) + " and \"" + Shown(*inks[j].record) +
                              "\" are drawn over each other");
}

void CheckCaption(std::vector<std::string>& out, CRecordingDC& dc, const CChart& chart, const std::string& where)
{
    const CRect title = chart.GetArea(AREA_TITLE);
    std::vector<Ink> inks;
    for (const DcRecord& r : dc.Records())
        if (r.op == "DrawText" && r.rect.top == title.top && r.rect.bottom == title.bottom)
            inks.push_back(InkOf(dc, r));
    const Ink* figure = nullptr;
    for (const Ink& ink : inks) {
        if (ink.rect.Width() > ink.record->rect.Width())
            out.push_back(Named(where, *ink.record) + ": cut by its box (" +
                          std::to_string(ink.rect.Width() - ink.record->rect.Width()) + " px)");
        if (ink.rect.left < title.left || ink.rect.right > title.right)
            out.push_back(Named(where, *ink.record) + ": runs under the caption's buttons or past its edge");
        if ((ink.record->flags & DT_RIGHT) && ink.record->rect.right == title.right)
            figure = &ink;
    }
    CheckApart(out, where, inks);
    // The change figure keeps its two decimals ("-0.42%", never "-0%").
    if (figure) {
        const std::string shown = Shown(*figure->record);
        const std::size_t percent = shown.find('%');
        if (percent == std::string::npos || percent < 3 || shown[percent - 3] != '.')
            out.push_back(Named(where, *figure->record) + ": the change figure is rounded short of its two decimals");
        return;
    }
    // It is left out only where the title leaves no room for it.
    double change = 0.0;
    double percent = 0.0;
    if (inks.empty() || inks.front().record->text.rfind("Retrieving", 0) == 0 ||
        !chart.GetCurrentAndPriorClose(change, percent))
        return;
    const std::string whole = CaptionFigure(change, percent);
    const Ink& first = inks.front();
    if (first.rect.right - title.left + WidthIn(dc, first.record->font, whole) <= title.Width())
        out.push_back(where + ": the change figure is left out though \"" + whole + "\" fits beside \"" +
                      Shown(*first.record) + "\"");
}

void CheckTimeAxisCaptions(std::vector<std::string>& out, CRecordingDC& dc, const CChart& chart,
                           const std::string& where)
{
    constexpr std::array<std::string_view, 4> kCaptions = {"Left", "Right", "Zoom out", "Zoom in"};
    const CRect axis = chart.GetArea(AREA_TIME_AXIS);
    std::vector<Ink> inks;
    for (const DcRecord& r : dc.Records()) {
        if (r.op != "DrawText" || std::find(kCaptions.begin(), kCaptions.end(), r.text) == kCaptions.end())
            continue;
        if (!Meet(r.rect, axis))
            continue;  // the price axis's step draws them again outside its own clip
        inks.push_back(InkOf(dc, r));
    }
    for (const Ink& ink : inks) {
        if (ink.rect.left < axis.left || ink.rect.right > axis.right)
            out.push_back(Named(where, *ink.record) + ": runs past the time axis");
        for (int button : {AREA_TIME_ZOOM_LEFT_BUTTON, AREA_TIME_ZOOM_RIGHT_BUTTON, AREA_TIME_SCROLL_LEFT_BUTTON,
                           AREA_TIME_SCROLL_RIGHT_BUTTON})
            if (Meet(ink.rect, chart.GetArea(button)))
                out.push_back(Named(where, *ink.record) + ": drawn over a button");
    }
    // Each caption is drawn by both axis steps: one of each is enough.
    std::vector<Ink> once;
    for (const Ink& ink : inks)
        if (std::none_of(once.begin(), once.end(), [&](const Ink& o) { return o.record->text == ink.record->text; }))
            once.push_back(ink);
    CheckApart(out, where, once);
}

// The legend's items, each written with TextOut over the price pane or an
// indicator window: none cut with "...", none past the right edge of what
// it stands on.
void CheckLegend(std::vector<std::string>& out, CRecordingDC& dc, const CChart& chart, const std::string& where)
{
    const CRect pane = chart.GetArea(AREA_PRICE_PANE);
    const CRect windows = chart.GetArea(AREA_INDICATOR_WINDOWS);
    for (const DcRecord& r : dc.Records()) {
        if (r.op != "TextOut" || r.points.empty())
            continue;
        const CPoint at = r.points.front();
        const CRect area = pane.PtInRect(at) ? pane : (windows.PtInRect(at) ? windows : CRect());
        if (area.IsRectEmpty())
            continue;
        const std::string named = where + " \"" + r.text + "\"";
        if (r.text.size() >= 3 && r.text.compare(r.text.size() - 3, 3, "...") == 0)
            out.push_back(named + ": cut with \"...\"");
        else if (at.x + WidthIn(dc, r.font, r.text) > area.right)
            out.push_back(named + ": runs past the right edge");
    }
}

// A tick of the time axis (a vertical line of the ruler's colour in the
// axis) drawn through one of the labels of its rows.
void CheckTimeAxisTicks(std::vector<std::string>& out, CRecordingDC& dc, const CChart& chart, const std::string& where)
{
    const CRect axis = chart.GetArea(AREA_TIME_AXIS);
    const COLORREF ruler = chart.Prefs().COLOR_RULER_FG;
    std::vector<CRect> ticks;
    for (const DcRecord& r : dc.Records()) {
        if (r.op != "LineTo" || r.points.size() != 2 || r.points[0].x != r.points[1].x || r.pen.lopnColor != ruler)
            continue;
        const CRect tick(r.points[0].x, std::min(r.points[0].y, r.points[1].y), r.points[0].x + 1,
                         std::max(r.points[0].y, r.points[1].y));
        if (tick.top >= axis.top && tick.bottom <= axis.bottom)
            ticks.push_back(tick);
    }
    // The labels of the axis's rows, each in the height of its row, written
    // on the axis's own background (the button captions stand on fills of
    // their own).
    const CRect upper = chart.GetArea(AREA_TIME_SCROLL);
    const CRect lower = chart.GetArea(AREA_TIME_ZOOM);
    auto inARow = [&](const CRect& box) {
        return (box.top == upper.top && box.bottom == upper.bottom) || (box.top == lower.top && box.bottom == lower.bottom);
    };
    for (const DcRecord& r : dc.Records()) {
        if (r.op != "DrawText" || r.bkMode != TRANSPARENT || !inARow(r.rect))
            continue;
        const Ink ink = InkOf(dc, r);
        for (const CRect& tick : ticks)
            if (tick.left > ink.rect.left && tick.left < ink.rect.right && tick.top < ink.rect.bottom &&
                ink.rect.top < tick.bottom) {
                out.push_back(Named(where, r) + ": a tick is drawn through it at x " + std::to_string(tick.left));
                break;
            }
    }
}

} // namespace

std::vector<std::string> ChartTextFaults(CRecordingDC& dc, const CChart& chart)
{
    std::vector<std::string> out;
    const std::string name = chart.GetSymbolCopy() + " (" + std::to_string(chart.GetArea(AREA_CHART).Width()) + " px)";
    CheckCaption(out, dc, chart, name + " caption");
    CheckTimeAxisCaptions(out, dc, chart, name + " time axis");
    CheckTimeAxisTicks(out, dc, chart, name + " time axis");
    CheckLegend(out, dc, chart, name + " legend");
    return out;
}

} // namespace qrn::test
