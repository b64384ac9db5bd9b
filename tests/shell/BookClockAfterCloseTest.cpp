// A stock book following the market after the close reads the market's time,
// whichever moved its clock last: the day's last quote (stamped at the close)
// or the market's clock itself. Wherever the computer stands, the reading is
// New York's. Through the hour New York's clock repeats each autumn the book's
// clock moves on with the market's rather than standing at 01:59.
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "foundation/ExchangeCalendar.h"
#include "platform/framework/Clock.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// The moment a computer kept in `zone` (one the zone table knows) shows
// `wallClock`.
IClock::TimePoint MomentOn(const char* zone, const COleDateTime& wallClock)
{
    return IClock::TimePoint(seconds(ExchangeCalendar(zone).SecondsAt(wallClock)));
}

IClock::TimePoint NewYorkMoment(const COleDateTime& newYork)
{
    return MomentOn(ExchangeCalendar::kNewYorkZone, newYork);
}

PriceBar DayBar(const COleDateTime& day, double close)
{
    PriceBar bar;
    bar.SetDateTime(day).SetOpen(close).SetHigh(close + 0.5).SetLow(close - 0.5).SetClose(close);
    bar.SetVolume(1000).SetSplitFactor(10000);
    return bar;
}

// The weekdays from `first` to `last`, one daily bar each.
std::vector<PriceBar> Weekdays(const COleDateTime& first, const COleDateTime& last)
{
    std::vector<PriceBar> bars;
    for (COleDateTime day = first; !(day > last); day += COleDateTimeSpan(1, 0, 0, 0)) {
        if (day.GetDayOfWeek() != 1 && day.GetDayOfWeek() != 7)
            bars.push_back(DayBar(day, 50.0 + static_cast<double>(bars.size())));
    }
    return bars;
}

struct Reading {
    COleDateTime playTo;
    COleDateTime simulation;
    bool operator==(const Reading&) const = default;
};

std::string Text(const Reading& r)
{
    return r.playTo.Format("%Y-%m-%d %H:%M:%S") + " / " + r.simulation.Format("%Y-%m-%d %H:%M:%S");
}

class BookClockAfterCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
        app->SetAppMode(0);
    }
    void TearDown() override
    {
        CloseBook();
        app.reset();
        SetDataFolderOverride("");
    }

    // A new book following the market with one stock's daily chart, made
    // while the market's clock stood at `made`.
    void OpenBook(const COleDateTime& made, const std::vector<PriceBar>& days)
    {
        CloseBook();
        clock.Set(NewYorkMoment(made));
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        auto chart = std::make_shared<CChart>(true);
        chart->SetSymbol("IBM");
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        *chart->Daily() = days;
        chart->SetDataLoaded(true);
        chart->RebuildBars(days.front().GetDate());
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        doc->SetActiveChart(chart->GetChartId(), 0);
        ASSERT_EQ(doc->GetPlaybackCommand(), ID_PLAYBACK_AUTOFOLLOW);
    }
    void CloseBook()
    {
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
    }
    Reading Read() const { return {doc->GetPlayToDate().NewYork(), doc->GetSimulationTime().NewYork()}; }

    qrn::test::TempDir dir;
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installedBoxes{boxes};
    ManualClock clock;
    ScopedService<IClock> installedClock{clock};
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> doc;
};

// The book is made during Friday's session and left open; the day's last
// quote, stamped 16:00, comes in and the user acts after the close, on a
// computer in one zone or another. Read once the quote moved the clock, once
// more after the market's clock moved it, and on a second book where the
// market's clock came first: the same New York time each way.
TEST_F(BookClockAfterCloseTest, AfterTheCloseTheClockReadsTheMarketsTimeWhicheverMovedItLast)
{
    const COleDateTime friday(2024, 3, 22, 0, 0, 0);
    const COleDateTime madeInSession(2024, 3, 22, 15, 0, 0);
    const COleDateTime lastQuote(2024, 3, 22, 16, 0, 0);
    const std::vector<PriceBar> days = Weekdays(COleDateTime(2024, 3, 4, 0, 0, 0), friday);
    struct Case {
        const char* name;
        const char* computerZone;
        COleDateTime computerClock;
        COleDateTime newYork;  // the reading expected
    };
    for (const Case& c : {
             Case{"16:05 in Sydney", "Australia/Sydney", COleDateTime(2024, 3, 23, 7, 5, 0),
                  COleDateTime(2024, 3, 22, 16, 5, 0)},
             Case{"20:00 in Chicago", "America/Chicago", COleDateTime(2024, 3, 22, 19, 0, 0),
                  COleDateTime(2024, 3, 22, 20, 0, 0)},
             Case{"20:00 in Kolkata", "Asia/Kolkata", COleDateTime(2024, 3, 23, 5, 30, 0),
                  COleDateTime(2024, 3, 22, 20, 0, 0)},
             Case{"Saturday in New York", "America/New_York", COleDateTime(2024, 3, 23, 11, 30, 0),
                  COleDateTime(2024, 3, 23, 11, 30, 0)},
         }) {
        SCOPED_TRACE(c.name);
        const Reading expected{c.newYork, c.newYork};

        OpenBook(madeInSession, days);
        clock.Set(MomentOn(c.computerZone, c.computerClock));
        doc->PlayToLatestBar(lastQuote, 2);  // the day's last quote
        const Reading quoteFirst = Read();
        doc->Clock().OnMinuteTimer();
        const Reading thenTimer = Read();
        EXPECT_EQ(quoteFirst, expected) << Text(quoteFirst);
        EXPECT_EQ(thenTimer, expected) << Text(thenTimer);

        OpenBook(madeInSession, days);
        clock.Set(MomentOn(c.computerZone, c.computerClock));
        doc->Clock().OnMinuteTimer();
        doc->PlayToLatestBar(lastQuote, 2);
        const Reading timerFirst = Read();
        EXPECT_EQ(timerFirst, expected) << Text(timerFirst);
    }
}

// New York's clock goes from 01:59 daylight time back to 01:00 standard time
// on the first Sunday of November; the book's clock goes with it, minute by
// minute, and stands at the moment the market's clock names.
TEST_F(BookClockAfterCloseTest, ThroughTheRepeatedAutumnHourTheClockMovesOn)
{
    const COleDateTime friday(2026, 10, 30, 0, 0, 0);
    OpenBook(COleDateTime(2026, 10, 31, 12, 0, 0), Weekdays(COleDateTime(2026, 10, 12, 0, 0, 0), friday));
    // 05:58 UTC is 01:58 daylight time in New York; 06:00 UTC 01:00 standard time.
    const IClock::TimePoint first =
        IClock::TimePoint(seconds(ExchangeCalendar::FixedOffset(0).SecondsAt(COleDateTime(2026, 11, 1, 5, 58, 0))));
    std::vector<std::string> shown;
    for (int minute = 0; minute < 5; ++minute) {
        clock.Set(first + minutes(minute));
        doc->Clock().OnMinuteTimer();
        shown.push_back(doc->GetPlayToDate().NewYork().Format("%H:%M"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"01:58", "01:59", "01:00", "01:01", "01:02"}));
    EXPECT_EQ(doc->GetSimulationTime().NewYork(), COleDateTime(2026, 11, 1, 1, 2, 0));

    // An hour on, at 02:00 standard time, the clock still goes by the moment.
    clock.Set(first + minutes(62));
    doc->Clock().OnMinuteTimer();
    EXPECT_EQ(doc->GetPlayToDate().NewYork(), COleDateTime(2026, 11, 1, 2, 0, 0));
}

} // namespace
