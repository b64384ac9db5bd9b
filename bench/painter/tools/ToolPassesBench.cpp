// The drawing tools' two passes on a full-screen daily chart: 200 tools of
// every kind on a 1920 by 1080 back buffer over a 20,000-bar series. The
// passes may add no more than 4 ms to a paint (median). Reported as the
// median and the 95th percentile of single paints, in milliseconds.
#include "bench/support/Percentiles.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "painter/tools/ChartToolView.h"
#include "painter/tools/ToolPainter.h"
#include "platform/gdi/DC.h"
#include "tools/DrawingTool.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"
#include "chart/ChartAreas.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

using qrn::bench::ReportPercentiles;
using qrn::bench::ThreadCpuMs;

// Measures how long painting a chart's drawing tools takes, with and without their texts. A
// ToolChart fills one chart with synthetic bars and tools, and each benchmark keeps its own in a
// static, so the build falls outside the measured loop. ToolPasses then clears the image, draws
// fills before tools through a fresh device context and painter, and stores one wall-clock and one
// processor-time sample per paint. The percentiles are worked out from those samples after the
// loop.
constexpr double kFirstDay = 40000.0;
constexpr int kBars = 20000;
constexpr int kTools = 200;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

PriceBar DailyBar(int day)
{
    // The open follows a sine between 80 and 120, so with the 1.5 added either side the bars stay
    // within 78.5 to 121.5, inside the 70 to 130 price scale set below. Day 0 gives open 100, high
    // 101.5, low 98.5 and close 100.5.
    const double open = 100.0 + 20.0 * std::sin(day / 50.0);
    PriceBar b;
    b.SetDateTime(COleDateTime(kFirstDay + day));
    b.SetOpen(open);
    b.SetHigh(open + 1.5);
    b.SetLow(open - 1.5);
    b.SetClose(open + 0.5);
    return b;
}

struct ToolChart {
    explicit ToolChart(bool withTexts)
    {
        // The process id keeps concurrent runs apart, and the suffix separates the two static
        // worlds, which can be alive in the same process.
        folder = std::filesystem::temp_directory_path() / ("qrn-toolpassbench-" + std::to_string(getpid()) + (withTexts ? "-t" : "-n"));
        SetDataFolderOverride(folder.string());
        chart.MutablePrefs().VAL_CHART_TYPE = 5;
        for (int day = 0; day < kBars; ++day) {
            chart.Daily()->push_back(DailyBar(day));
            chart.Bars()->push_back(DailyBar(day));
        }
        chart.SetDataLoaded(true);
        chart.SetTickWidth(1);
        chart.SetArea(AREA_PRICE_PANE, CRect(0, 20, kWidth - 80, kHeight - 60));
        chart.SetArea(AREA_TIME_AXIS, CRect(0, kHeight - 60, kWidth - 80, kHeight - 20));
        // The pane is 1000 pixels high (20 to 1020) and shows 60 price units, so the last argument
        // is about 16.67 pixels per unit. It has to change together with the pane rectangle and
        // the two prices.
        chart.SetPriceScale(130.0, 70.0, (kHeight - 80) / 60.0);
        // At one pixel per bar the 1840-pixel pane shows the last 1840 bars, so the first visible
        // one is 20000 - 1840 = 18160.
        const int firstVisible = kBars - (kWidth - 80);
        for (int i = 0; i < kTools; ++i) {
            const int kind = i % TOOL_KIND_COUNT;
            auto tool = CreateDrawingTool(kind, &chart);
            // A kind for which the factory returns nothing is skipped and its slot is not
            // refilled.
            if (!tool)
                continue;
            chart.AttachTool(tool.get());
            // 37 shares no factor with 1700, so the tools start on different days, from 18160 to
            // at most 19859. The ninth anchor lies 120 days further on, at most 19979, still
            // inside the series.
            const int day = firstVisible + (i * 37) % 1700;
            tool->SetReference(COleDateTime(kFirstDay + day));
            tool->SetDailyTool(true);
            tool->SetFlags(withTexts ? tool->GetFlags() | TOOL_FLAG_SHOW_TEXT : tool->GetFlags() & ~TOOL_FLAG_SHOW_TEXT);
            const int anchors = kind == TOOL_RISKREWARD || kind == TOOL_TRENDCHANNEL ? 4
                                : kind == TOOL_PITCHFORK                             ? 6
                                : kind == TOOL_ELLIOTWAVE || kind == TOOL_MULTILINE  ? 9
                                : kind == TOOL_CROSSHAIR || kind == TOOL_TEXT        ? 1
                                                                                     : 3;
            // Points already present would add to the anchor count chosen above, so the list is
            // emptied first.
            tool->Points().clear();
            for (int a = 0; a < anchors; ++a) {
                DrawingToolPoint p;
                p.dayOffset = 15.0 * a;
                // Anchors alternate below and above the reference price: 0.96, 1.08, 0.88, 1.04,
                // 0.92, 1.12, and then the same six again.
                p.priceRatio = 1.0 + 0.04 * ((a % 2) ? 1 : -1) * (1 + a % 3);
                p.valid = true;
                tool->Points().push_back(p);
            }
            if (kind == TOOL_TEXT)
                static_cast<DrawingTool_Text*>(tool.get())->SetText("Support\rzone");
            // release() ends the unique_ptr's ownership, so the tool is not deleted when this pass
            // of the loop ends.
            chart.AddTool(tool.release());
        }
    }
    ~ToolChart()
    {
        SetDataFolderOverride("");
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    CChart chart;
};

// Every tool shows its texts (or none, which isolates the cost of text).
void ToolPasses(benchmark::State& state, ToolChart& world)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::vector<double> ms;
    std::vector<double> cpuMs;
    for (auto _ : state) {
        // Clearing the image comes before both clocks start, so its cost is not counted as tool
        // painting.
        image.fill(Qt::white);
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        {
            // The inner block destroys the painter, view and device context before the clocks are
            // read again, so their teardown is part of the sample.
            CDC dc(&image);
            const auto displayed = world.chart.Bars();
            ChartToolView view(world.chart, ToolAccountInfo{});
            ToolPainter painter(dc, view);
            painter.DrawToolFills();
            painter.DrawTools(kBars - 1);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpuMs.push_back(ThreadCpuMs() - cpuStart);
    }
    ReportPercentiles(state, ms);
    // Processor time of the painting thread: what the paint costs on a machine that is not shared.
    ReportPercentiles(state, cpuMs, "cpu_");
}
void BM_ToolPassesOf200Tools(benchmark::State& state)
{
    static ToolChart world(true);
    ToolPasses(state, world);
}
// The fixed count yields 200 samples a run, which leaves about ten above the 95th percentile.
BENCHMARK(BM_ToolPassesOf200Tools)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ToolPassesOf200ToolsWithoutTexts(benchmark::State& state)
{
    static ToolChart world(false);
    ToolPasses(state, world);
}
BENCHMARK(BM_ToolPassesOf200ToolsWithoutTexts)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
