// The book's clock and a forex chart's bars tell the same time whatever zone
// the computer keeps: the clock reads the market's time in New York, as the
// bars are, so switching a chart between its daily and five-minute bars moves
// the play-to date (and every row's Quote Time with it) by the few minutes
// between the clock and the last bar, never by the zone's hours.
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "platform/framework/Clock.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono;
using qrn::test::ScopedTimeZone;

// 2024-03-20 16:02:40 UTC: 12:02:40 in New York (daylight time).
const IClock::TimePoint kNow = IClock::TimePoint(sys_days(year(2024) / March / 20) + hours(16) + minutes(2) + seconds(40));
const COleDateTime kNewYorkNow(2024, 3, 20, 12, 2, 40);
// The one-minute bar that makes the last five-minute bar, and that bar's last minute.
const COleDateTime kLastMinute(2024, 3, 20, 12, 2, 0);
const COleDateTime kLastFiveMinuteBarEnd(2024, 3, 20, 12, 4, 0);

PriceBar Bar(const COleDateTime& t, double price)
{
    PriceBar bar;
    bar.SetDateTimeFields(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), 0)
        .SetOpen(price)
        .SetHigh(price + 0.001)
        .SetLow(price - 0.001)
        .SetClose(price);
    bar.SetVolume(0);
    return bar;
}

class BookClockZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
        app->SetAppMode(1);
    }
    void TearDown() override
    {
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        app.reset();
        SetDataFolderOverride("");
    }

    // A book with one forex chart: daily bars up to yesterday, and the
    // minutes of this morning (New York time, as the data server's and the
    // intraday file's bars are kept) up to the clock's minute.
    std::shared_ptr<CChart> OpenBookWithForexChart()
    {
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        auto chart = std::make_shared<CChart>(true);
        chart->SetSymbol("EURUSD");
        std::vector<PriceBar> daily;
        for (int day = 1; day <= 19; ++day)
            daily.push_back(Bar(COleDateTime(2024, 3, day, 0, 0, 0), 1.08 + day * 0.001));
        std::vector<PriceBar> minutes;
        for (COleDateTime t(2024, 3, 20, 9, 0, 0); t <= kLastMinute; t += COleDateTimeSpan(0, 0, 1, 0))
            minutes.push_back(Bar(t, 1.09));
        *chart->Daily() = daily;
        *chart->Intraday() = minutes;
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->SetDataLoaded(true);
        chart->SetIntradayLoaded(true);
        chart->RebuildBars(daily.front().GetDate());
        doc->AddChart(chart);
        doc->AddChartToGrid(chart->GetChartId());
        doc->SetActiveChart(chart->GetChartId(), 0);
        doc->SetPlaybackCommand(ID_PLAYBACK_AUTOFOLLOW);
        return chart;
    }

    qrn::test::TempDir dir;
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installedBoxes{boxes};
    ManualClock clock{kNow};
    ScopedService<IClock> installedClock{clock};
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> doc;
};

TEST_F(BookClockZoneTest, DailyAndFiveMinuteBarsPlayToTheSameNewYorkHourInAnyZone)
{
    for (const char* zone : {"UTC", "Asia/Tokyo", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        const ScopedTimeZone kept(zone);
        std::shared_ptr<CChart> chart = OpenBookWithForexChart();

        chart->SetTimeFrame(TIMEFRAME_DAILY);
        const COleDateTime daily = doc->GetPlayToDate().NewYork();
        EXPECT_EQ(daily, kNewYorkNow) << daily.Format();
        EXPECT_EQ(doc->GetSimulationTime().NewYork(), COleDateTime(2024, 3, 20, 12, 2, 0));

        chart->SetTimeFrame(0);  // 5 MIN
        ASSERT_TRUE(chart->IsIntradayTimeFrame());
        const COleDateTime fiveMinutes = doc->GetPlayToDate().NewYork();
        EXPECT_EQ(fiveMinutes, kLastFiveMinuteBarEnd) << fiveMinutes.Format();
        EXPECT_LT(std::fabs((fiveMinutes - daily).GetTotalMinutes()), 5.0);

        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
    }
}

// A new book starts at the market's clock, not at the computer's.
TEST_F(BookClockZoneTest, ANewBookStartsAtTheNewYorkClock)
{
    for (const char* zone : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(zone);
        const ScopedTimeZone kept(zone);
        QRNDoc book;
        EXPECT_EQ(book.GetPlayToDate().NewYork(), kNewYorkNow) << book.GetPlayToDate().NewYork().Format();
    }
}

} // namespace
