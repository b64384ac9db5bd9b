// The repaint a mouse move causes in the chart view: a 1920x1080 view holding
// a 3x3 grid of 640x360 daily charts, each with three studies, five overlays
// and ten line tools. The mouse moves inside the middle chart's price pane;
// the move reaches that chart through the book and repaints its cell only.
// Each run reports the median and the 95th percentile of one move in
// milliseconds, and of a plain repaint of one cell.
#include "bench/support/BookWorld.h"
#include "bench/support/Percentiles.h"
#include "bench/support/SyntheticBars.h"
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartView.h"
#include "studies/IndSettings.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"
#include "chart/ChartAreas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using qrn::bench::ReportPercentiles;

// Times two repaints of the middle chart in a full grid: one caused by a mouse move and one
// requested directly. GridWorld creates the charts over one shared set of bars, puts them in the
// book, attaches the view and draws everything once. The benchmarks then work on that prepared
// view, so building it is not measured. Each call gives one wall-clock sample, and the percentiles
// are taken after the loop.
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kCharts = 9;
constexpr int kBars = 2000;

std::shared_ptr<CChart> MakeChart(const std::vector<PriceBar>& bars)
{
    auto chart = std::make_shared<CChart>();
    chart->SetSymbol("GOOG");
    // Clears whatever indicator windows a new chart has, so the three added below are the only
    // ones.
    chart->RemoveAllIndicatorWindows();
    ChartPrefsData& p = chart->MutablePrefs();
    p.VAL_CHART_TYPE = TIMEFRAME_DAILY;
    p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 4;
    p.VAL_CHART_SHOW_CURSOR_LINE = 1;
    p.BOOL_OVERLAY_SHOW_BB = true;
    p.BOOL_OVERLAY_SHOW_MA = true;
    p.BOOL_OVERLAY_SHOW_DON = true;
    p.BOOL_OVERLAY_SHOW_PSAR = true;
    p.BOOL_OVERLAY_SHOW_KLT = true;
    for (const int kind : {STUDY_RSI, STUDY_MACD, STUDY_VOL}) {
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        chart->AddIndicatorWindow(study);
    }
    {
        // The block lets go of what Daily() returned before RebuildBars runs.
        const auto daily = chart->Daily();
        *daily = bars;
    }
    chart->SetDataLoaded(true);
    // Starting from the first bar's date takes in the whole series.
    chart->RebuildBars(bars.front().GetDate());
    for (int n = 0; n < 10; ++n) {
        auto* tool = new DrawingTool(chart.get(), TOOL_LINE);
        // With 2000 bars the ten lines start at bars 1850, 1860 and so on to 1940, and all end at
        // bar 1980. Fewer than 150 bars would make the unsigned index wrap around.
        const PriceBar& from = bars[bars.size() - 150 + static_cast<size_t>(n) * 10];
        const PriceBar& to = bars[bars.size() - 20];
        tool->SetReference(from.GetDate());
        tool->Points().resize(2);
        // Both points are given the start bar's date and close as their base, the same date as the
        // tool's reference. Their own positions are that bar's low and the end bar's high.
        tool->Points()[0].Set(from.GetDate(), from.GetDate(), from.GetCloseValue(), from.GetLowValue(), 0.0);
        tool->Points()[1].Set(from.GetDate(), to.GetDate(), from.GetCloseValue(), to.GetHighValue(), 0.0);
        chart->AddTool(tool);
    }
    return chart;
}

struct GridWorld {
    // Declared ahead of the view, so the book is built before it and destroyed after it; the
    // reference below depends on this order.
    qrn::bench::BookWorld base{"view"};
    QRNDoc& book = base.book;

    GridWorld()
    {
        const auto bars =
            qrn::bench::MakeRandomWalkBars(kBars, COleDateTime(2000, 1, 3, 0, 0, 0), qrn::bench::BarStep::Weekday);
        for (int n = 0; n < kCharts; ++n) {
            const std::shared_ptr<CChart> chart = MakeChart(bars);
            book.AddChart(chart);
            book.AddChartToGrid(chart->GetChartId());
        }
        book.SetSoloChartId(-1);
        book.SetPlayToDate(bars.back().GetDate());
        view.resize(kViewWidth, kViewHeight);
        // The view gets its size and its document before the first full draw.
        view.SetDocument(&book);
        view.DrawChart(-1);
        middle = book.GetChartAtCell(1, 1);
    }
    ~GridWorld()
    {
        // Detaches the view while the book still exists, before the members are destroyed.
        view.SetDocument(nullptr);
    }

    ChartView view;
    std::shared_ptr<CChart> middle;
};

void BM_MouseMoveRepaint(benchmark::State& state)
{
    GridWorld world;
    // Read after the constructor has drawn the view at its final size.
    const CRect pane = world.middle->GetArea(AREA_PRICE_PANE);
    int step = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        // Moves 7 pixels right and 3 down per step, wrapping inside margins of 20 and 10 pixels.
        // In a pane 500 wide the offset wraps at 460, so step 66 gives 462 % 460 = 2, or left +
        // 22. The max keeps the divisor at 1 or more in a very small pane.
        const CPoint point(pane.left + 20 + (step * 7) % std::max(1, pane.Width() - 40),
                           pane.top + 10 + (step * 3) % std::max(1, pane.Height() - 20));
        ++step;
        const auto start = std::chrono::steady_clock::now();
        // The sample covers what is done before this call returns, so a repaint put off until
        // later would not be counted.
        world.view.OnMouseMove(0, point);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, ms);
}

// The baseline for the mouse-move figure: the same cell is drawn with no pointer handling in front
// of it.
void BM_DrawOneCell(benchmark::State& state)
{
    GridWorld world;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.view.DrawChart(world.middle->GetChartId());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, ms);
}

} // namespace

// Fixes the sample count at 200 per run, enough for a 95th percentile while keeping the run short.
BENCHMARK(BM_MouseMoveRepaint)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOneCell)->Iterations(200)->Unit(benchmark::kMillisecond);
