/*
 * Runs the tool painter over a real chart through ChartToolView, with fifty daily bars and a
 * two-point line tool that the chart holds. One test compares the mapped anchors with the chart's
 * own price and time conversions, then checks that a draw leaves the same points as the tool's
 * handles. The other paints on the test's thread while a second thread holds the daily bars' lock,
 * and fails if the paint has to wait for it.
 */
#include "chart/Chart.h"
#include "painter/tools/ChartToolView.h"
#include "painter/tools/ToolPainter.h"
#include "platform/gdi/RecordingDC.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A whole number of days, so each bar stands at midnight.
constexpr double kFirstDay = 45000.0;

PriceBar DailyBar(int day, double open)
{
    PriceBar b;
    b.SetDateTime(COleDateTime(kFirstDay + day));
    b.SetOpen(open);
    b.SetHigh(open + 1);
    b.SetLow(open - 1);
    b.SetClose(open + 0.5);
    return b;
}

class ChartToolViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart.MutablePrefs().VAL_CHART_TYPE = 5;
        for (int day = 0; day < 50; ++day) {
            // The object returned keeps its lock for as long as it lives. Here it is a temporary
            // that goes at the end of the statement, so the two locks are not held together.
            chart.Daily()->push_back(DailyBar(day, 100.0 + day));
            chart.Bars()->push_back(DailyBar(day, 100.0 + day));
        }
        chart.SetDataLoaded(true);
        chart.SetArea(5, CRect(0, 0, 600, 400));
        chart.SetPriceScale(200.0, 0.0, 2.0);
        auto tool = CreateDrawingTool(TOOL_LINE, &chart);
        line = tool.get();
        chart.AttachTool(line);
        // The chart takes over the tool; line stays a plain pointer, good for as long as the chart
        // keeps it.
        chart.AddTool(tool.release());
        line->SetReference(COleDateTime(kFirstDay + 10));
        line->SetFlags(TOOL_FLAG_SNAP);
        line->SetDailyTool(true);
        line->Points().assign(2, DrawingToolPoint{});
        line->Points()[0].priceRatio = 1.0;
        line->Points()[1].priceRatio = 1.5;
        // Counted from the reference: day 10 plus 5 puts the second anchor on day 15.
        line->Points()[1].dayOffset = 5.0;
    }

    CChart chart;
    DrawingTool* line = nullptr;
};

TEST_F(ChartToolViewTest, AnchorsMapThroughTheChartAndItsReferenceBar)
{
    QImage image(600, 400, QImage::Format_RGB32);
    CRecordingDC dc(&image);
    ChartToolView view(chart, ToolAccountInfo{});
    ToolPainter painter(dc, view);
    const ToolAnchors anchors = painter.MapToolAnchors(*line);
    ASSERT_EQ(anchors.points.size(), 2u);
    // The reference bar is the one before the reference time: day 9, open 109.
    EXPECT_EQ(anchors.points[0].y, chart.PriceToPoint(109.0));
    // The ratio scales the reference bar's open: 109 * 1.5 = 163.5.
    EXPECT_EQ(anchors.points[1].y, chart.PriceToPoint(163.5));
    EXPECT_EQ(anchors.points[0].x, chart.TimeToPoint(COleDateTime(kFirstDay + 10)));
    EXPECT_EQ(anchors.points[1].x, chart.TimeToPoint(COleDateTime(kFirstDay + 15)));
    painter.DrawTools(49);
    EXPECT_EQ(line->GetHandles(), anchors.points);
}

// The response worker holds the daily lock and waits for the displayed one;
// a paint holding the displayed lock must map its tools without waiting.
TEST_F(ChartToolViewTest, PaintHoldingTheDisplayedLockDoesNotWaitForTheDailyLock)
{
    std::promise<void> workerHolds;
    std::atomic<bool> paintDone{false};
    std::atomic<bool> workerGaveUp{false};
    std::thread worker([&] {
        const auto daily = chart.Daily();
        workerHolds.set_value();
        // The deadline turns a deadlock into a failure: if the paint waits for the daily lock, the
        // worker gives up after 5 seconds, its return frees the lock and the paint can finish.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!paintDone) {
            if (std::chrono::steady_clock::now() > giveUp) {
                workerGaveUp = true;  // the paint waited for the daily lock
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Painting starts only once the worker holds the lock; otherwise the test could pass without
    // the two ever meeting.
    workerHolds.get_future().wait();
    {
        const auto displayed = chart.Bars();
        QImage image(600, 400, QImage::Format_RGB32);
        CRecordingDC dc(&image);
        ChartToolView view(chart, ToolAccountInfo{});
        ToolPainter painter(dc, view);
        painter.DrawToolFills();
        painter.DrawTools(49);
    }
    paintDone = true;
    // The worker uses the flags by reference, so it must end before they go out of scope.
    worker.join();
    EXPECT_FALSE(workerGaveUp);
    EXPECT_EQ(line->GetHandles().size(), 2u);
}

} // namespace
