#include "chart/Chart.h"
#include "painter/TimeAxis.h"
#include "painter/TimeFrameTabs.h"
#include "platform/framework/KeyboardState.h"
#include "platform/gdi/LocaleTexts.h"
#include "tests/painter/support/PaintFixture.h"
#include "tests/support/ChartTextFaults.h"
#include "tests/support/CountedList.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace qrn::test;

namespace {

constexpr COLORREF kGrid = RGB(40, 90, 40);

class TimeAxisTest : public PaintFixture {
protected:
    void Configure(CChart& chart, int mode, int parameter)
    {
        const int frame = chart.GetTimeFrame();
        chart.MutablePrefs().VAL_CHART_HORZ_RULING_MODE[frame] = mode;
        chart.MutablePrefs().VAL_CHART_HORZ_RULING[frame] = parameter;
        chart.MutablePrefs().COLOR_CHART_GRID_LINES = kGrid;
        chart.MutablePrefs().VAL_CHART_TIC_TYPE[frame] = 5;
        chart.MutablePrefs().VAL_CHART_SHOW_CURSOR_LINE = 0;
    }
    bool HasText(const PaintSurface& surface, const std::string& text) const
    {
        return const_cast<PaintSurface&>(surface).Dc().FindText(text) != nullptr;
    }
};

} // namespace

TEST_F(TimeAxisTest, HourlyModeOnAFifteenMinuteChart)
{
    auto chart = AddIntradayChart(SyntheticIntradayBars(120, 15), 5);
    Configure(*chart, TimeAxis::kHourly, 2);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    for (const char* label : {"2:00", "4:00", "6:00", "8:00", "10:00", "12:00"})
        EXPECT_TRUE(HasText(surface, label)) << label;
    EXPECT_FALSE(HasText(surface, "3:00"));
    EXPECT_TRUE(HasText(surface, "04-Jan-11, Tue"));
    const DcRecord* two = surface.Dc().FindText("2:00");
    ASSERT_NE(two, nullptr);
    // A grid line at the mark's column, 2 px left of the label box.
    const CRect pane = chart->GetArea(5);
    EXPECT_EQ(surface.Pixel(two->rect.left - 2, pane.top + pane.Height() / 2), kGrid);
}

TEST_F(TimeAxisTest, MonthlyModeOnADailyChart)
{
    auto chart = AddDailyChart(SyntheticDailyBars(260), 3);
    Configure(*chart, TimeAxis::kMonthly, 0);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const DcRecord* march = surface.Dc().FindText("Mar 2011");
    ASSERT_NE(march, nullptr);
    EXPECT_EQ(march->rect.top, chart->GetArea(10).top);
    const CRect pane = chart->GetArea(5);
    EXPECT_EQ(surface.Pixel(march->rect.left - 2, pane.top + 5), kGrid);
}

// Monthly lines on a day of the month stand on the first bar on or after
// that day; each is labelled with its month's name and that bar's day.
TEST_F(TimeAxisTest, MonthlyLinesOnADayAreLabelledWithMonthAndDay)
{
    const auto bars = SyntheticDailyBars(260);
    auto chart = AddDailyChart(bars, 3);
    Configure(*chart, TimeAxis::kMonthly, 5);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    std::set<std::string> expected;
    for (size_t i = 1; i < bars.size(); ++i) {
        const COleDateTime day = bars[i].GetDate();
        if (day.GetDay() >= 5 && bars[i - 1].GetDate().GetDay() < 5)
            expected.insert(gdi::GetLocaleTexts()->AbbrevMonthName(day.GetMonth()) + " " + std::to_string(day.GetDay()));
    }
    const CRect lower = chart->GetArea(10);
    const CRect pane = chart->GetArea(5);
    int labels = 0;
    for (const DcRecord& r : surface.Dc().RecordsOf("DrawText")) {
        if (r.rect.top != lower.top || r.text == "Zoom out" || r.text == "Zoom in")
            continue;
        if (r.text.size() > 3 && r.text.substr(r.text.size() - 3) == "...")
            continue;  // under the caption at the row's left end
        ++labels;
        EXPECT_EQ(expected.count(r.text), 1u) << r.text;
        // The month's line stands at the mark, 2 px left of its label box.
        const CRect column(r.rect.left - 2, pane.top, r.rect.left - 1, pane.bottom);
        EXPECT_GT(surface.CountPixels(column, kGrid), pane.Height() / 2) << r.text;
    }
    EXPECT_GE(labels, 5);
}

TEST_F(TimeAxisTest, WeeklyChartsLabelQuarterMonthsOnly)
{
    auto chart = AddDailyChart(SyntheticDailyBars(60), 5);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_WEEKLY] = 5;
    std::vector<PriceBar> weeks;
    COleDateTime t(2008, 1, 7, 0, 0, 0);
    for (int i = 0; i < 120; ++i, t += COleDateTimeSpan(7, 0, 0, 0)) {
        PriceBar b;
        b.SetDateTime(t);
        b.SetOpen(100).SetHigh(101).SetLow(99).SetClose(100.5).SetSplitFactor(10000);
        weeks.push_back(b);
    }
    {
        const auto heldBars = chart->Bars();
        *heldBars = weeks;
        chart->MutableChartBars().assign(weeks.size(), ChartBar());
    }
    doc->SetPlayToDate(weeks.back().GetDate());
    Configure(*chart, TimeAxis::kPeriodic, 0);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    int months = 0;
    for (const std::string& text : surface.Dc().Texts()) {
        for (const char* name : {"Feb ", "Mar ", "May ", "Jun ", "Aug ", "Sep ", "Nov ", "Dec "})
            EXPECT_NE(text.rfind(name, 0), 0u) << text;
        for (const char* name : {"Jan ", "Apr ", "Jul ", "Oct "})
            months += text.rfind(name, 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(months, 3);
}

TEST_F(TimeAxisTest, RightMarginHandleColumn)
{
    auto chart = AddDailyChart(SyntheticDailyBars(100), 5);
    chart->MutablePrefs().FLT_CHART_MARGINS[2] = 15.0f;
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRect pane = chart->GetArea(5);
    const int expected = chart->GetArea(12).left + pane.Width() - pane.Width() * 15 / 100;
    // The handle's triangle tip sits at the axis top in the ruler shade.
    const COLORREF shade = surface.Pixel(expected, chart->GetArea(12).top + 2);
    EXPECT_NE(shade, chart->Prefs().COLOR_RULER_BG);
    EXPECT_EQ(surface.Pixel(expected - 3, chart->GetArea(12).top + 3), shade);
}

TEST_F(TimeAxisTest, CursorBoxFollowsTheSettingAndControl)
{
    const auto bars = SyntheticDailyBars(230);
    auto chart = AddDailyChart(bars, 5);
    Configure(*chart, TimeAxis::kMonthly, 0);
    chart->MutablePrefs().PEN_CHART_CURSOR_LINE = LOGPEN{PS_SOLID, {1, 0}, RGB(255, 128, 0)};
    PaintSurface probe(800, 600);
    Paint(*chart, probe);
    // The mouse over the slot of the bar dated Jan 04 2011.
    long index = -1;
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].GetDate().GetMonth() == 1 && bars[i].GetDate().GetDay() == 4 && bars[i].GetDate().GetYear() == 2011)
            index = static_cast<long>(i);
    ASSERT_GE(index, 0);
    const int x = chart->GetArea(5).right + chart->GetScroll().x - static_cast<int>(bars.size() - 1 - index) * 5 - 2;
    const CPoint mouse(x, chart->GetArea(5).top + 30);
    struct Case {
        int setting;
        bool control;
        bool box;
        bool line;
    };
    for (const Case& c : {Case{1, false, true, true}, Case{2, false, true, false}, Case{0, false, false, false},
                          Case{0, true, true, true}}) {
        chart->MutablePrefs().VAL_CHART_SHOW_CURSOR_LINE = c.setting;
        host.keysDown.clear();
        if (c.control)
            host.keysDown.insert(VK_CONTROL);
        PaintSurface surface(800, 600);
        Paint(*chart, surface, true, mouse);
        EXPECT_EQ(HasText(surface, "Jan 04 '11"), c.box) << c.setting << c.control;
        const int lineRow = (mouse.y + chart->GetArea(12).top) / 2;
        EXPECT_EQ(surface.Pixel(x, lineRow) == RGB(255, 128, 0), c.line) << c.setting << c.control;
    }
}

// The crosshair's tag on the time axis is centred on the mouse, but never
// cut by the pane's ends: near the left end it stands at the left end
// ("Feb 24 '25", not "b 24 '25"), near the right end at the right end; on an
// intraday chart both its time and its date.
TEST_F(TimeAxisTest, CursorTagStaysInsideThePaneAtEitherEnd)
{
    constexpr COLORREF kCursor = RGB(255, 128, 0);
    struct Case {
        const char* what;
        bool intraday;
        bool leftEnd;
    };
    for (const Case& c : {Case{"daily, left end", false, true}, Case{"daily, right end", false, false},
                          Case{"intraday, left end", true, true}, Case{"intraday, right end", true, false}}) {
        SCOPED_TRACE(c.what);
        auto chart = c.intraday ? AddIntradayChart(SyntheticIntradayBars(120, 15), 5)
                                : AddDailyChart(SyntheticDailyBars(230), 5);
        Configure(*chart, c.intraday ? TimeAxis::kHourly : TimeAxis::kMonthly, c.intraday ? 2 : 0);
        chart->MutablePrefs().VAL_CHART_SHOW_CURSOR_LINE = 1;
        chart->MutablePrefs().PEN_CHART_CURSOR_LINE = LOGPEN{PS_SOLID, {1, 0}, kCursor};
        PaintSurface probe(800, 600);
        Paint(*chart, probe);
        const CRect pane = chart->GetArea(AREA_PRICE_PANE);
        const CRect axis = chart->GetArea(AREA_TIME_AXIS);
        const CPoint mouse(c.leftEnd ? pane.left + 2 : pane.right - 3, pane.CenterPoint().y);
        PaintSurface surface(800, 600);
        Paint(*chart, surface, true, mouse);
        const COleDateTime t = chart->PointToTime(mouse.x);
        std::vector<std::string> texts;
        if (c.intraday) {
            texts.push_back(gdi::GetLocaleTexts()->FormatTime(t.GetHour(), t.GetMinute(), t.GetSecond(), false));
            texts.push_back(gdi::GetLocaleTexts()->FormatShortDate(t.GetYear(), t.GetMonth(), t.GetDay()));
        } else {
            texts.push_back(t.Format("%b %d '%y"));
        }
        CRecordingDC& dc = surface.Dc();
        for (const std::string& text : texts) {
            const DcRecord* tag = dc.FindText(text);
            ASSERT_NE(tag, nullptr) << text;
            EXPECT_GE(tag->rect.left, axis.left) << text;
            EXPECT_LE(tag->rect.right, axis.right) << text;
            CFont font;
            font.CreateFontIndirect(&tag->font);
            CFont* old = dc.SelectObject(&font);
            EXPECT_LE(dc.GetTextExtent(text).cx, tag->rect.Width()) << text << " is cut by its box";
            dc.SelectObject(old);
        }
        // The tag's fill reaches the end of the pane it stands at.
        const int edge = c.leftEnd ? axis.left : axis.right - 1;
        EXPECT_EQ(surface.Pixel(edge, axis.bottom - 2), kCursor);
    }
}

TEST_F(TimeAxisTest, TabsPitchLabelsAndRaisedTab)
{
    EXPECT_EQ(TimeFrameTabs::Pitch(96), 53);
    EXPECT_EQ(TimeFrameTabs::Pitch(120), 66);
    auto chart = AddDailyChart(SyntheticDailyBars(100), 5);
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, CPoint(-1000, -1000), true);
    const CRect strip = chart->GetArea(13);
    ASSERT_GT(strip.Height(), 0);
    // Stocks charts show no intraday tabs: "Daily" starts at the strip's left.
    std::vector<const DcRecord*> daily;
    const std::vector<DcRecord> texts = surface.Dc().RecordsOf("DrawText");
    for (const DcRecord& r : texts)
        if (r.text == "Daily")
            daily.push_back(&r);
    ASSERT_EQ(daily.size(), 2u);  // inactive, then raised
    EXPECT_EQ(daily[0]->rect.left, strip.left);
    EXPECT_EQ(daily[0]->rect.Width(), 53 + 2);
    const DcRecord* weekly = surface.Dc().FindText("Weekly");
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->rect.left, strip.left + 53);
    // The raised tab is filled with the ruler background, the others with the strip shade.
    EXPECT_EQ(surface.Pixel(strip.left + 10, strip.top + 2), chart->Prefs().COLOR_RULER_BG);
    EXPECT_NE(surface.Pixel(strip.left + 53 + 12, strip.top + 2), chart->Prefs().COLOR_RULER_BG);
    EXPECT_EQ(TimeFrameTabs::Label(*chart, 4, false), "60");
    EXPECT_EQ(TimeFrameTabs::Label(*chart, 6, true), "Weekly");
}

TEST_F(TimeAxisTest, WatermarkColourAndPlace)
{
    EXPECT_EQ(TimeFrameTabs::WatermarkColor(RGB(0, 0, 0)), RGB(192, 192, 192));
    EXPECT_EQ(TimeFrameTabs::WatermarkColor(RGB(255, 255, 255)), RGB(105, 105, 105));
    EXPECT_EQ(TimeFrameTabs::WatermarkColor(RGB(60, 60, 60)), RGB(211, 211, 211));
    auto chart = AddDailyChart(SyntheticDailyBars(100), 5);
    PaintSurface grid(800, 600);
    Paint(*chart, grid);
    EXPECT_EQ(grid.Dc().FindText(TimeFrameTabs::kWatermarkText), nullptr);
    doc->SetSoloChartId(chart->GetChartId());
    PaintSurface solo(800, 600);
    Paint(*chart, solo, true, CPoint(-1000, -1000), true);
    const DcRecord* mark = solo.Dc().FindText(TimeFrameTabs::kWatermarkText);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->points.front().x, chart->GetArea(5).left + 9);
}

TEST_F(TimeAxisTest, ProductMarkOnlyOnceLoaded)
{
    auto chart = AddDailyChart(SyntheticDailyBars(100), 5);
    chart->MutablePrefs().COLOR_RULER_BG = RGB(250, 250, 240);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRect corner = chart->GetArea(14);
    EXPECT_GT(surface.CountPixels(corner, RGB(250, 250, 240)), 0);
    chart->SetDataLoaded(false);
    PaintSurface waiting(800, 600, RGB(1, 1, 1));
    Paint(*chart, waiting);
    EXPECT_EQ(waiting.CountPixels(corner, RGB(250, 250, 240)), 0);
}

// Every key-coloured pixel of the mark, round it and inside its frame, shows
// the ruler background: the badge holds no key colour on any background.
TEST_F(TimeAxisTest, ProductMarkShowsNoKeyColour)
{
    constexpr COLORREF kKey = RGB(255, 0, 255);
    for (const COLORREF ruler : {RGB(51, 51, 51), RGB(250, 250, 240), RGB(0, 0, 0)}) {
        SCOPED_TRACE(testing::Message() << "ruler background " << std::hex << ruler);
        auto chart = AddDailyChart(SyntheticDailyBars(100), 5);
        chart->MutablePrefs().COLOR_RULER_BG = ruler;
        PaintSurface surface(800, 600, RGB(1, 2, 3));
        Paint(*chart, surface);
        const CRect corner = chart->GetArea(14);
        ASSERT_GT(corner.Width(), 0);
        EXPECT_EQ(surface.CountPixels(corner, kKey), 0);
        // Inside the frame, between the first two bars (picture column 18, row 7 of 47 x 22).
        const int x = corner.left + (2 * 18 + 1) * corner.Width() / (2 * 47);
        const int y = corner.top + (2 * 7 + 1) * corner.Height() / (2 * 22);
        EXPECT_EQ(surface.Pixel(x, y), ruler);
    }
}

namespace {

// Stock-like five-minute bars: 09:30 to 16:00 on each of `days` weekdays from 2011-01-04 (the
// 16:00 bar is the hour mark that the next morning's 9:30 follows at once).
std::vector<PriceBar> SessionBars(int days)
{
    std::vector<PriceBar> bars;
    for (int d = 0; d < days; ++d) {
        for (int m = 9 * 60 + 30; m <= 16 * 60; m += 5) {
            const double price = 100.0 + 0.01 * static_cast<double>(bars.size() % 50);
            PriceBar bar;
            bar.SetDateTime(COleDateTime(2011, 1, 4 + d, m / 60, m % 60, 0))
                .SetOpen(price)
                .SetHigh(price + 0.05)
                .SetLow(price - 0.05)
                .SetClose(price + 0.01)
                .SetVolume(1000);
            bars.push_back(bar);
        }
    }
    return bars;
}

} // namespace

// Every label of the time axis is whole between the captions of its row: a
// label whose mark lies under a caption starts after it, one too long for
// the room to the next mark is cut with "..." or left out, and none reaches
// under "Zoom out", "Zoom in", "Left" or "Right".
TEST_F(TimeAxisTest, LabelsAreWholeBetweenTheCaptionsOfTheirRow)
{
    struct Scene {
        const char* what;
        std::shared_ptr<CChart> chart;
        int mode, parameter;
    };
    const Scene scenes[] = {
        {"daily, monthly", AddDailyChart(SyntheticDailyBars(260), 3), TimeAxis::kMonthly, 0},
        {"five minutes, hourly, with the nights between sessions", AddIntradayChart(SessionBars(3), 4, "AAPL"),
         TimeAxis::kHourly, 1},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        Configure(*scene.chart, scene.mode, scene.parameter);
        PaintSurface surface(700, 400);
        Paint(*scene.chart, surface);
        const CChart& chart = *scene.chart;
        const CRect upper(chart.GetArea(24).right + 2, chart.GetArea(7).top, chart.GetArea(23).left - 2,
                          chart.GetArea(7).bottom);
        const CRect lower(chart.GetArea(26).right + 2, chart.GetArea(10).top, chart.GetArea(25).left - 2,
                          chart.GetArea(10).bottom);
        int labels = 0;
        for (const DcRecord& r : surface.Dc().RecordsOf("DrawText")) {
            const bool inUpper = r.rect.top == upper.top && r.rect.bottom == upper.bottom;
            const bool inLower = r.rect.top == lower.top && r.rect.bottom == lower.bottom;
            if (!inUpper && !inLower)
                continue;
            if (r.text == "Zoom out" || r.text == "Zoom in" || r.text == "Left" || r.text == "Right")
                continue;
            ++labels;
            const CRect& row = inUpper ? upper : lower;
            EXPECT_GE(r.rect.left, row.left) << r.text;
            EXPECT_LE(r.rect.right, row.right) << r.text;
            CFont font;
            font.CreateFontIndirect(&r.font);
            surface.Dc().SelectObject(&font);
            EXPECT_LE(surface.Dc().GetTextExtent(r.text).cx, r.rect.Width()) << r.text << " is cut by its box";
            EXPECT_GT(r.text.size(), 3u) << "no label is dots alone";
        }
        EXPECT_GT(labels, 3);
    }
}

// However narrow the chart, the time axis's button captions never meet one
// another or a button: a row too narrow for both of its captions with a gap
// between them leaves the pair out, and a usual width shows them all.
TEST_F(TimeAxisTest, ButtonCaptionsNeverMeet)
{
    bool leftOut = false;
    for (int width = 90; width <= 420; width += 6) {
        SCOPED_TRACE(width);
        auto chart = AddDailyChart(SyntheticDailyBars(120), 3);
        PaintSurface surface(width, 300);
        Paint(*chart, surface);
        CRecordingDC& dc = surface.Dc();
        const std::vector<std::string> faults = ChartTextFaults(dc, *chart);
        EXPECT_TRUE(faults.empty()) << CountedList(faults, "faults", 6);
        for (const auto& [first, second] : {std::pair<const char*, const char*>{"Left", "Right"}, {"Zoom out", "Zoom in"}}) {
            EXPECT_EQ(dc.FindText(first) == nullptr, dc.FindText(second) == nullptr) << first << " and " << second;
            leftOut = leftOut || dc.FindText(first) == nullptr;
            if (width >= 400) {
                EXPECT_NE(dc.FindText(first), nullptr) << "a usual width shows " << first;
            }
        }
    }
    EXPECT_TRUE(leftOut) << "the narrowest axes leave their captions out";
}

namespace {

// `count` bars from `first` on, one per `days` days, or one per month when `days` is 0.
std::vector<PriceBar> BarsFrom(COleDateTime first, int count, int days)
{
    std::vector<PriceBar> bars;
    for (int i = 0; i < count; ++i) {
        const int month = first.GetMonth() - 1 + (days == 0 ? i : 0);
        const COleDateTime t = days == 0 ? COleDateTime(first.GetYear() + month / 12, month % 12 + 1, 1, 0, 0, 0)
                                         : first + COleDateTimeSpan(static_cast<long>(i) * days, 0, 0, 0);
        const double price = 100.0 + (i % 40);
        PriceBar bar;
        bar.SetDateTime(t).SetOpen(price).SetHigh(price + 1).SetLow(price - 1).SetClose(price + 0.5).SetVolume(1000);
        bar.SetSplitFactor(10000);
        bars.push_back(bar);
    }
    return bars;
}

// The month a month label names, counted from year 0 (year * 12 + month - 1), or -1.
int LabelledMonth(const std::string& text)
{
    const size_t space = text.find(' ');
    if (space == std::string::npos)
        return -1;
    for (int month = 1; month <= 12; ++month)
        if (text.substr(0, space) == gdi::GetLocaleTexts()->AbbrevMonthName(month))
            return std::atoi(text.c_str() + space + 1) * 12 + month - 1;
    return -1;
}

} // namespace

// However far a daily, weekly or monthly chart is zoomed out, its month
// labels are whole names, never cut, and no two meet: where the months are
// too narrow for their names, fewer of them are labelled, every second,
// third or sixth month or every year or more, always on the same calendar
// steps (January, April, July and October for every third month).
TEST_F(TimeAxisTest, MonthLabelsAreWholeAtEveryZoomAndStepByWholeMonthsWhenNarrow)
{
    struct Case {
        const char* what;
        int frame;
        int days;  // between bars; 0: a month
        int spacing;
        int fewer;  // 1: the months are too narrow for a name each; 0: wide enough; -1: either, by the font
    };
    const Case cases[] = {
        {"daily, at 7 px a bar", TIMEFRAME_DAILY, 1, 7, 0},
        {"daily, at 5 px a bar", TIMEFRAME_DAILY, 1, 5, 0},
        {"daily, at 3 px a bar", TIMEFRAME_DAILY, 1, 3, -1},
        {"daily, at 2 px a bar", TIMEFRAME_DAILY, 1, 2, -1},
        {"daily, fully zoomed out", TIMEFRAME_DAILY, 1, kMinSpacing, 1},
        {"weekly, at 5 px a bar", TIMEFRAME_WEEKLY, 7, 5, -1},
        {"weekly, at 2 px a bar", TIMEFRAME_WEEKLY, 7, 2, 1},
        {"weekly, fully zoomed out", TIMEFRAME_WEEKLY, 7, kMinSpacing, 1},
        {"monthly, at 9 px a bar", TIMEFRAME_MONTHLY, 0, 9, -1},
        {"monthly, at 3 px a bar", TIMEFRAME_MONTHLY, 0, 3, 1},
        {"monthly, fully zoomed out", TIMEFRAME_MONTHLY, 0, kMinSpacing, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PriceBar> bars = BarsFrom(COleDateTime(1961, 1, 2, 0, 0, 0), 700, c.days);
        auto chart = AddDailyChart(bars, c.spacing);
        chart->MutablePrefs().VAL_CHART_TYPE = c.frame;
        chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[c.frame] = c.spacing;
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        CRecordingDC& dc = surface.Dc();
        const CRect lower = chart->GetArea(AREA_TIME_ZOOM);

        std::vector<int> months;
        std::vector<CRect> boxes;
        for (const DcRecord& r : dc.RecordsOf("DrawText")) {
            if (r.rect.top != lower.top || r.text == "Zoom out" || r.text == "Zoom in")
                continue;
            EXPECT_EQ(r.text.find("..."), std::string::npos) << r.text << " is cut";
            const int month = LabelledMonth(r.text);
            EXPECT_GE(month, 0) << r.text << " names no month and year";
            CFont font;
            font.CreateFontIndirect(&r.font);
            CFont* old = dc.SelectObject(&font);
            const CSize size = dc.GetTextExtent(r.text);
            dc.SelectObject(old);
            EXPECT_LE(size.cx, r.rect.Width()) << r.text << " is wider than its box";
            const CRect box(r.rect.left, r.rect.top, r.rect.left + size.cx, r.rect.top + size.cy);
            for (const CRect& other : boxes) {
                CRect common;
                EXPECT_FALSE(common.IntersectRect(box, other)) << r.text << " meets the label at " << other.left;
            }
            boxes.push_back(box);
            months.push_back(month);
        }
        ASSERT_GE(months.size(), 2u);
        std::vector<int> steps;
        for (size_t i = 1; i < months.size(); ++i)
            steps.push_back(months[i] - months[i - 1]);
        const int step = *std::min_element(steps.begin(), steps.end());
        const int natural = c.frame == TIMEFRAME_WEEKLY ? 3 : c.frame == TIMEFRAME_MONTHLY ? 12 : 1;
        const std::set<int> calendarSteps{1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200};
        EXPECT_EQ(calendarSteps.count(step), 1u) << "labels " << step << " months apart";
        if (c.fewer >= 0) {
            EXPECT_EQ(step > natural, c.fewer == 1) << "labels " << step << " months apart";
        }
        for (size_t i = 0; i < months.size(); ++i) {
            EXPECT_EQ(months[i] % step, 0) << "label " << i << " is off the calendar steps of " << step;
            if (i > 0) {
                EXPECT_EQ(steps[i - 1] % step, 0) << "labels " << steps[i - 1] << " months apart";
            }
        }
    }
}

// However far a chart is zoomed out, no tick is drawn through a label of the
// time axis ("Ja|n 2|01|2"): where fewer months than marks are labelled, the
// ticks of the marks between stand only where they are clear of the labels.
TEST_F(TimeAxisTest, TicksStayClearOfTheLabelsAtEveryZoom)
{
    struct Case {
        const char* what;
        int frame;
        int days;  // between bars; 0: a month
        int spacing;
    };
    const Case cases[] = {
        {"weekly, at 2 px a bar", TIMEFRAME_WEEKLY, 7, 2},
        {"weekly, fully zoomed out", TIMEFRAME_WEEKLY, 7, kMinSpacing},
        {"monthly, at 3 px a bar", TIMEFRAME_MONTHLY, 0, 3},
        {"monthly, at 2 px a bar", TIMEFRAME_MONTHLY, 0, 2},
        {"daily, fully zoomed out", TIMEFRAME_DAILY, 1, kMinSpacing},
    };
    int ticksBetween = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = AddDailyChart(BarsFrom(COleDateTime(1961, 1, 2, 0, 0, 0), 700, c.days), c.spacing);
        chart->MutablePrefs().VAL_CHART_TYPE = c.frame;
        chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[c.frame] = c.spacing;
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        CRecordingDC& dc = surface.Dc();
        const std::vector<std::string> faults = ChartTextFaults(dc, *chart);
        EXPECT_TRUE(faults.empty()) << CountedList(faults, "faults", 6);

        // On the picture: no column inside a label's ink is of the ruler's
        // colour from the row's top to its bottom, as a tick is (the row's
        // top is the dotted divider's).
        const CRect lower = chart->GetArea(AREA_TIME_ZOOM);
        const COLORREF ruler = chart->Prefs().COLOR_RULER_FG;
        auto isTick = [&](int x) {
            return surface.CountPixels(CRect(x, lower.top + 1, x + 1, lower.bottom), ruler) == lower.Height() - 1;
        };
        std::vector<std::pair<int, int>> inks;
        for (const DcRecord& r : dc.RecordsOf("DrawText")) {
            if (r.rect.top != lower.top || r.bkMode != TRANSPARENT)
                continue;  // the button captions stand on fills of their own
            CFont font;
            font.CreateFontIndirect(&r.font);
            CFont* old = dc.SelectObject(&font);
            const int width = dc.GetTextExtent(r.text).cx;
            dc.SelectObject(old);
            inks.emplace_back(r.rect.left, r.rect.left + width);
            for (int x = r.rect.left; x < r.rect.left + width; ++x)
                EXPECT_FALSE(isTick(x)) << "a tick through \"" << r.text << "\" at x " << x;
        }
        ASSERT_GE(inks.size(), 2u);
        // Marks between two labels that stand clear of the first keep their
        // ticks (the second label's own mark is 2 px left of its text).
        for (std::size_t i = 0; i + 1 < inks.size(); ++i)
            for (int x = inks[i].second; x < inks[i + 1].first - 2; ++x)
                ticksBetween += isTick(x) ? 1 : 0;
    }
    EXPECT_GT(ticksBetween, 0) << "the ticks of unlabelled marks clear of the labels are drawn";
}
