/*
 * Checks how the chart converts prices to pixel rows and bar times to pixel columns, and back
 * again. The fixture sets up a plot 500 pixels wide and 300 high with ten-pixel slots, and the
 * tests fill it with a series whose prices follow from the bar index, so expected values can be
 * worked out by hand. Bars and preferences are written straight into the chart, so InvalidateScale
 * has to follow wherever a new scale is expected. The weekly and monthly test compares the chart
 * with a slow reference that walks one period at a time.
 */
#include "foundation/Log.h"
#include "tests/chart/ChartTestSupport.h"

#include <cmath>
#include <limits>
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

class ChartScale : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        chart = NewDailyChart("IBM");
        chart->SetArea(5, CRect(0, 20, 500, 320));
        // Margins are percentages of the plot height: two of 10 take 30 pixels each from 300,
        // which leaves 240 for prices.
        chart->MutablePrefs().FLT_CHART_MARGINS[0] = 10.0f;
        chart->MutablePrefs().FLT_CHART_MARGINS[1] = 10.0f;
        chart->MutablePrefs().FLT_CHART_MARGINS[2] = 10.0f;
        chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 10;
    }
    // Bar i closes at i + 1, with high i + 2 and low i.
    void DailySeries(int count)
    {
        std::vector<double> closes;
        for (int i = 0; i < count; ++i)
            closes.push_back(i + 1.0);
        *chart->Bars() = DailyBars(2024, 1, 3, closes);
        // The bars were replaced behind the chart's back, so a scale computed for the earlier ones
        // must be dropped.
        chart->InvalidateScale();
    }
    // Centre of bar i's slot with the chart unscrolled.
    int SlotCentre(int i) const
    {
        const int n = static_cast<int>(chart->Bars()->size());
        // The last bar's slot ends at the right edge, 500, so its centre is 495. With 30 bars, bar
        // 7 lies 22 slots further left, at 500 - 220 - 5 = 275. The 10 and the 500 must agree with
        // SetUp.
        return 500 - (n - 1 - i) * 10 - 10 / 2;
    }

    std::shared_ptr<CChart> chart;
};

// Compares the calendar date only; the time of day is ignored.
bool SameDay(const COleDateTime& a, int year, int month, int day)
{
    return a.GetYear() == year && a.GetMonth() == month && a.GetDay() == day;
}

int CountOccurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count separately.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(ChartScale, ScaleCoversTheBarsOnScreen)
{
    DailySeries(100);
    double top = -std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::max(), ppp = 0;
    chart->CalcPriceScale(top, bottom, ppp, true);
    // 50 periods of 10 pixels: bars 99 down to 50 (bar 49 is left out).
    EXPECT_DOUBLE_EQ(top, 101.0);
    EXPECT_DOUBLE_EQ(bottom, 50.0);
    EXPECT_DOUBLE_EQ(ppp, 240.0 / 51.0);  // 300 pixels less two 10 % margins
    // Scrolled by 25 bars into the past.
    chart->ScrollRight(250);
    // Back to extremes that any real price beats, so the first result cannot carry over into the
    // second.
    top = -std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::max();
    chart->CalcPriceScale(top, bottom, ppp, true);
    // If the window ends at bar 74 it spans 76 down to 25, and if it ends at bar 73 it spans 75
    // down to 24. The tolerance of 0.5 accepts either.
    EXPECT_NEAR(top, 75.5, 0.5);  // bars 74 or 73 down to 25 or 24
    EXPECT_NEAR(bottom, 24.5, 0.5);
}

TEST_F(ChartScale, BarIndexBeforeBarZeroOnDailyAndMonthlyCharts)
{
    DailySeries(10);  // bar 0 on Wednesday 2024-01-03
    // Only weekends are skipped, not holidays: the steps are January 2, January 1 and December 29.
    EXPECT_TRUE(SameDay(chart->BarIndexToTime(-3), 2023, 12, 29));  // three weekdays back
    EXPECT_TRUE(SameDay(chart->BarIndexToTime(-1), 2024, 1, 2));
    EXPECT_TRUE(SameDay(chart->BarIndexToTime(11), 2024, 1, 18));   // two weekdays past bar 9

    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_MONTHLY;
    *chart->Bars() = {Bar(COleDateTime(2024, 3, 15, 0, 0, 0), 1, 2, 0, 1), Bar(COleDateTime(2024, 4, 1, 0, 0, 0), 1, 2, 0, 1)};
    // Monthly indexes count calendar months from the nearest end bar and give the first of the
    // month: three before March is December, two after April (bar 1) is June.
    EXPECT_TRUE(SameDay(chart->BarIndexToTime(-3), 2023, 12, 1));
    EXPECT_TRUE(SameDay(chart->BarIndexToTime(3), 2024, 6, 1));

    chart->Bars()->resize(1);
    // With a single bar the result is a fixed date whatever the index, even for bar 0, which
    // exists.
    EXPECT_EQ(chart->BarIndexToTime(-3), COleDateTime(2000, 1, 2, 0, 0, 0));
    EXPECT_EQ(chart->BarIndexToTime(0), COleDateTime(2000, 1, 2, 0, 0, 0));
}

TEST_F(ChartScale, SlotCentresMapToBarTimesAndBack)
{
    DailySeries(30);
    for (int i : {0, 7, 29}) {
        const COleDateTime t = chart->Bars()[i].GetDate();
        EXPECT_EQ(chart->PointToTime(SlotCentre(i), 0), t) << i;
        EXPECT_EQ(chart->TimeToPoint(t), SlotCentre(i)) << i;
    }
    // One pixel right of the last slot: the bar after the last.
    EXPECT_TRUE(SameDay(chart->PointToTime(501, 0), 2024, 2, 14));
    // Two weekdays after the last bar: two periods right of its centre.
    const COleDateTime later = chart->BarIndexToTime(31);
    // Bar 29 is centred at 495, so this expects 515: times past the plot's right edge are not
    // clamped to it.
    EXPECT_EQ(chart->TimeToPoint(later), SlotCentre(29) + 2 * 10);
}

TEST_F(ChartScale, FindBarAtTimeClampsToTheDisplayedRange)
{
    DailySeries(5);
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, COleDateTime(2000, 1, 1, 0, 0, 0)), 0u);
    EXPECT_EQ(chart->FindBarAtTime(SERIES_DISPLAYED, COleDateTime(2030, 1, 1, 0, 0, 0)), 4u);
}

TEST_F(ChartScale, LogarithmicPriceMapsToARowAndBack)
{
    DailySeries(40);
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = true;
    chart->InvalidateScale();
    for (double p : {12.5, 20.0, 33.3, 40.9}) {
        const int y = chart->PriceToPoint(p);
        const double back = chart->PointToPrice(0, y);
        // A row is a whole number, so a round trip can be off by up to one pixel. On a log scale a
        // pixel's worth of price changes with height, so the tolerance is measured at this very
        // row.
        const double pixel = std::fabs(chart->PointToPrice(0, y) - chart->PointToPrice(0, y + 1));
        EXPECT_NEAR(back, p, pixel) << p;
        EXPECT_LE(std::abs(chart->PriceToPoint(back) - y), 1) << p;
    }
    // Higher prices lie higher up.
    EXPECT_LT(chart->PriceToPoint(40.0), chart->PriceToPoint(20.0));
}

TEST_F(ChartScale, LogScaleWithNonPositivePricesStaysFinite)
{
    DailySeries(3);
    chart->Bars()[0].SetLow(-2.0);
    chart->Bars()[1].SetLow(0.0);
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = true;
    chart->InvalidateScale();
    double top = 0, bottom = 0, ppp = 0;
    chart->GetTopPrice(top);
    const int y = chart->PriceToPoint(2.0);
    // Read again after the conversion, so the finite check covers the scale as PriceToPoint left
    // it.
    chart->GetTopPrice(top);
    chart->GetBottomPrice(bottom);
    chart->GetPixelsPerPrice(ppp);
    EXPECT_TRUE(std::isfinite(top) && std::isfinite(bottom) && std::isfinite(ppp));
    EXPECT_GE(y, 0);
    // Zero and negative prices have no logarithm; they give row 0 instead of an error value.
    EXPECT_EQ(chart->PriceToPoint(0.0), 0);
    EXPECT_EQ(chart->PriceToPoint(-1.0), 0);
    EXPECT_TRUE(std::isfinite(chart->PointToPrice(0, 100)));
}

TEST_F(ChartScale, HugePriceGivesZeroAndOneErrorLine)
{
    DailySeries(10);
    const std::string path = m_dir.File("logerror.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, path));
    const int y = chart->PriceToPoint(1e300);
    const int ok = chart->PriceToPoint(5.0);
    // The log is closed before it is read back, and after both conversions, so a line caused by
    // the valid price 5.0 would be counted too.
    LogStreams::Instance().Close(LogLevel::Error);
    EXPECT_EQ(y, 0);
    EXPECT_GT(ok, 0);
    const std::string log = ReadFileBytes(path);
    EXPECT_EQ(CountOccurrences(log, "PriceToPoint scale or price conversion error"), 1) << log;
    EXPECT_EQ(CountOccurrences(log, "\n"), 2) << log;  // the banner and that line
}

TEST_F(ChartScale, BarValuesOfTheDisplayedSeries)
{
    DailySeries(5);
    const COleDateTime t2 = chart->Bars()[2].GetDate();
    EXPECT_DOUBLE_EQ(chart->GetBarValue(BAR_FIELD_CLOSE, t2, true), 3.0);
    const COleDateTime between = t2 + COleDateTimeSpan(0.25);
    // Six hours after bar 2 no bar matches exactly, so the strict lookup gives -1, the same value
    // as for an unknown field or an empty series.
    EXPECT_DOUBLE_EQ(chart->GetBarValue(BAR_FIELD_CLOSE, between, true), -1.0);
    EXPECT_DOUBLE_EQ(chart->GetBarValue(BAR_FIELD_CLOSE, between, false), 3.0);  // the bar before
    EXPECT_DOUBLE_EQ(chart->GetBarValue(6, t2, true), -1.0);
    EXPECT_DOUBLE_EQ(chart->GetBarValue(BAR_FIELD_SPLIT_FACTOR, t2, true), 1.0);
    chart->Bars()->clear();
    EXPECT_DOUBLE_EQ(chart->GetBarValue(BAR_FIELD_CLOSE, t2, false), -1.0);
}

namespace {

// The slot of a time outside a weekly or monthly series as the chart steps it:
// one period at a time from the first or the last bar.
long SteppedSlots(CChart& chart, const COleDateTime& t)
{
    const bool weekly = chart.GetTimeFrame() == TIMEFRAME_WEEKLY;
    const COleDateTime first = chart.Bars()->front().GetDate();
    const COleDateTime last = chart.Bars()->back().GetDate();
    // Moves to the first of a neighbouring month and keeps the time of day. The year wraps once at
    // most, so by must be 1 or -1.
    auto month = [](const COleDateTime& d, int by) {
        int y = d.GetYear(), m = d.GetMonth() + by;
        if (m < 1) m = 12, --y;
        if (m > 12) m = 1, ++y;
        return COleDateTime(y, m, 1, d.GetHour(), d.GetMinute(), d.GetSecond());
    };
    long steps = 0;
    if (t <= first) {
        COleDateTime d = weekly ? first - COleDateTimeSpan(7.0) : month(COleDateTime(first.GetYear(), first.GetMonth(), 1, first.GetHour(), first.GetMinute(), first.GetSecond()), -1);
        for (; d > t; ++steps)
            d = weekly ? d - COleDateTimeSpan(7.0) : month(d, -1);
        // Monthly, 2022-07-14 against a first bar in January 2024: d starts at December 1 and
        // takes 17 steps to reach July 1, giving -18. The extra one also puts the first bar's own
        // time at -1; weekly it stays at 0.
        return -(steps + (weekly ? 0 : 1));
    }
    COleDateTime d = last;
    // Forward weekly steps go through the chart's own stepping, while backward ones subtract seven
    // plain days.
    if (weekly)
        chart.StepTimeForward(d, COleDateTimeSpan(7.0));
    else
        d = month(COleDateTime(d.GetYear(), d.GetMonth(), 1, d.GetHour(), d.GetMinute(), d.GetSecond()), 1);
    for (; d < t; ++steps) {
        if (weekly)
            chart.StepTimeForward(d, COleDateTimeSpan(7.0));
        else
            d = month(d, 1);
    }
    // Monthly, a time later in the last bar's month gives 0, since d already starts at the next
    // month. Weekly, any time after the last bar gives at least 1.
    return 1 + steps - (weekly ? 0 : 1);
}

} // namespace

TEST_F(ChartScale, WeeklyAndMonthlyTimesOutsideTheSeriesMapAsSteppedAndEndAtTheDateRange)
{
    for (int frame : {TIMEFRAME_WEEKLY, TIMEFRAME_MONTHLY}) {
        chart->MutablePrefs().VAL_CHART_TYPE = frame;
        // SetUp sets the width for the daily frame only, and SlotCentre assumes ten pixels.
        chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[frame] = 10;
        *chart->Bars() = DailyBars(2024, 1, 3, {1, 2, 3, 4, 5});
        chart->InvalidateScale();
        const long firstCentre = chart->TimeToPoint(qrn::test::FirstDisplayedBar(*chart).GetDate());
        const long lastCentre = chart->TimeToPoint(qrn::test::LastDisplayedBar(*chart).GetDate());
        const COleDateTime samples[] = {
            COleDateTime(2023, 12, 1, 0, 0, 0), COleDateTime(2022, 7, 14, 15, 30, 0), COleDateTime(1990, 2, 28, 9, 30, 0),
            COleDateTime(2024, 1, 20, 0, 0, 0), COleDateTime(2024, 3, 1, 16, 0, 0),  COleDateTime(2031, 11, 5, 10, 0, 0),
            COleDateTime(2101, 6, 30, 23, 59, 0)};
        // Slots are counted from the first bar's slot before the series (on
        // the monthly frame the first bar's own time lies one slot left of
        // it) and from the last bar's slot after it.
        EXPECT_EQ(firstCentre, SlotCentre(0) + SteppedSlots(*chart, chart->Bars()->front().GetDate()) * 10) << frame;
        EXPECT_EQ(lastCentre, SlotCentre(4)) << frame;
        for (const COleDateTime& t : samples) {
            const long periods = SteppedSlots(*chart, t);
            const long centre = t <= chart->Bars()->front().GetDate() ? SlotCentre(0) : SlotCentre(4);
            EXPECT_EQ(chart->TimeToPoint(t), centre + periods * 10) << frame << " " << t.Format("%Y-%m-%d %H:%M");
        }
        // The ends of the date range and beyond give a point at once.
        const int latest = chart->TimeToPoint(COleDateTime(9999, 12, 31, 23, 59, 59));
        const int earliest = chart->TimeToPoint(COleDateTime(100, 1, 1, 0, 0, 0));
        EXPECT_GT(latest, lastCentre) << frame;
        EXPECT_LT(earliest, firstCentre) << frame;
        COleDateTime past, before, nan;
        // Written directly into m_dt to get values outside the range COleDateTime can represent,
        // years 100 to 9999.
        past.m_dt = 1e12;
        before.m_dt = -1e12;
        nan.m_dt = std::nan("");
        EXPECT_EQ(chart->TimeToPoint(past), latest) << frame;
        EXPECT_EQ(chart->TimeToPoint(before), earliest) << frame;
        // No point is expected for NaN, which compares false with everything; the call just has to
        // return.
        chart->TimeToPoint(nan);
        if (frame == TIMEFRAME_MONTHLY) {
            // Indexes far beyond the calendar stop at the last and the first month that a date can
            // hold.
            EXPECT_TRUE(SameDay(chart->BarIndexToTime(4 + 100000000L), 9999, 12, 1));
            EXPECT_TRUE(SameDay(chart->BarIndexToTime(-100000000L), 100, 1, 1));
        }
    }
}
