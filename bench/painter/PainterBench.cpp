// Paints of 1920x1080 charts, each run reporting the median and the 95th
// percentile of one paint in milliseconds:
// - a plain daily candle chart (grid, axes, caption, cursor in the pane) at
//   bar spacing 1, about 1,800 bars in view, over 20,000 and 200,000 bars;
// - the busy solo chart (six averages, Bollinger, Keltner, zig-zag, pivots,
//   candle patterns, three windows of four studies, 20 tools, 50 orders,
//   arrows, cursor in the pane) at bar spacing 1, 5 and 70, over 20,000 and
//   200,000 bars, warm and cold (scale and studies invalidated first);
// - a 3x3 grid of 640x360 busy charts repainted as in a playback step;
// - a 1-minute forex chart at spacing 1 without and with the four sessions;
// - 500 paints of the busy chart with the mouse moving 2 px each time.
#include "bench/painter/PaintStepTimes.h"
#include "bench/painter/PaintWorld.h"
#include "painter/ChartPainter.h"
#include "studies/IndSettings.h"
#include "chart/IndicatorWindow.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using qrn::bench::ChartLoad;
using qrn::bench::PaintWorld;
using qrn::bench::ReportPercentiles;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPaints = 200;
const CPoint kMouse(900, 400);

double PaintOnce(CDC& dc, const CRect& pane, const CChart& chart, bool solo, const PainterHost& host, CPoint mouse)
{
    const auto start = std::chrono::steady_clock::now();
    ChartPainter painter(&dc, pane, chart.GetChartId(), solo, host);
    painter.Draw(true, mouse);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_PaintDailyCandles(benchmark::State& state)
{
    PaintWorld world;
    auto chart = world.AddDailyChart(static_cast<int>(state.range(0)), ChartLoad{});
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    std::vector<double> ms;
    for (auto _ : state)
        ms.push_back(PaintOnce(dc, CRect(0, 0, kWidth, kHeight), *chart, true, world.host, kMouse));
    ReportPercentiles(state, ms);
}

} // namespace

BENCHMARK(BM_PaintDailyCandles)->Arg(20000)->Arg(200000)->Iterations(kPaints)->Unit(benchmark::kMillisecond);

namespace {

// Invalidates what a new bar or a settings change invalidates: the scale and every study's series.
void InvalidateChart(CChart& chart)
{
    chart.InvalidateScale();
    for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w)
        if (IndicatorWindow* window = chart.GetIndicatorWindow(w))
            for (int s = 0; s < window->GetIndicatorCount(); ++s)
                window->GetIndicator(s)->InvalidateSeries(-1, false);
}

// Args: bar spacing, series length, cold (1) or warm (0).
void BM_PaintSoloWorstCase(benchmark::State& state)
{
    PaintWorld world;
    ChartLoad load;
    load.tickWidth = static_cast<int>(state.range(0));
    load.busy = true;
    auto chart = world.AddDailyChart(static_cast<int>(state.range(1)), load);
    const bool cold = state.range(2) != 0;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    const CRect pane(0, 0, kWidth, kHeight);
    PaintOnce(dc, pane, *chart, true, world.host, kMouse);  // the studies' first calculation
    std::vector<double> ms;
    for (auto _ : state) {
        if (cold)
            InvalidateChart(*chart);
        ms.push_back(PaintOnce(dc, pane, *chart, true, world.host, kMouse));
    }
    ReportPercentiles(state, ms);
}

} // namespace

BENCHMARK(BM_PaintSoloWorstCase)
    ->Args({1, 20000, 0})
    ->Args({5, 20000, 0})
    ->Args({70, 20000, 0})
    ->Args({1, 200000, 0})
    ->Args({1, 20000, 1})
    ->Iterations(kPaints)
    ->Unit(benchmark::kMillisecond);

namespace {

// Nine 640x360 cells repainted as one playback step; a sample is the whole
// step. The cells carry no orders: adding a chart moves the book's clock,
// which would fill the other cells' orders against an unfunded account.
void BM_PaintGrid3x3(benchmark::State& state)
{
    PaintWorld world;
    std::vector<std::shared_ptr<CChart>> charts;
    for (int i = 0; i < 9; ++i) {
        ChartLoad load;
        load.tickWidth = 5;
        load.busy = true;
        load.orders = false;
        charts.push_back(world.AddDailyChart(20000, load, "S" + std::to_string(i)));
    }
    QImage image(3 * 640, 3 * 360, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    const auto cell = [](int i) { return CRect((i % 3) * 640, (i / 3) * 360, (i % 3 + 1) * 640, (i / 3 + 1) * 360); };
    for (int i = 0; i < 9; ++i)
        PaintOnce(dc, cell(i), *charts[static_cast<size_t>(i)], false, world.host, CPoint(-1000, -1000));
    std::vector<double> ms;
    for (auto _ : state) {
        double step = 0.0;
        for (int i = 0; i < 9; ++i)
            step += PaintOnce(dc, cell(i), *charts[static_cast<size_t>(i)], false, world.host, CPoint(-1000, -1000));
        ms.push_back(step);
    }
    ReportPercentiles(state, ms);
}

} // namespace

BENCHMARK(BM_PaintGrid3x3)->Iterations(50)->Unit(benchmark::kMillisecond);

namespace {

// Arg: sessions hidden (0), shown with their factory settings (1), or with
// every shade, overlap and line on (2); the difference to 0 is the band's cost.
void BM_PaintForexMinuteSessions(benchmark::State& state)
{
    PaintWorld world;
    auto chart = world.AddForexMinuteChart(20000, state.range(0) != 0, state.range(0) == 2);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    const CRect pane(0, 0, kWidth, kHeight);
    std::vector<double> ms;
    for (auto _ : state)
        ms.push_back(PaintOnce(dc, pane, *chart, true, world.host, kMouse));
    ReportPercentiles(state, ms);
}

} // namespace

BENCHMARK(BM_PaintForexMinuteSessions)->Arg(0)->Arg(1)->Arg(2)->Iterations(kPaints)->Unit(benchmark::kMillisecond);

namespace {

// The interactive path: one paint per mouse move, 2 px apart.
void BM_PaintMouseSweep(benchmark::State& state)
{
    PaintWorld world;
    ChartLoad load;
    load.busy = true;
    auto chart = world.AddDailyChart(20000, load);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    const CRect pane(0, 0, kWidth, kHeight);
    PaintOnce(dc, pane, *chart, true, world.host, kMouse);
    std::vector<double> ms;
    int x = 100;
    for (auto _ : state) {
        ms.push_back(PaintOnce(dc, pane, *chart, true, world.host, CPoint(x, 400)));
        x = x >= 1600 ? 100 : x + 2;
    }
    ReportPercentiles(state, ms);
}

} // namespace

BENCHMARK(BM_PaintMouseSweep)->Iterations(500)->Unit(benchmark::kMillisecond);

namespace {

// Arg: 0 the plain daily chart, 1 the busy one, 2 the forex minute chart with sessions.
void BM_PaintStepTimes(benchmark::State& state)
{
    PaintWorld world;
    ChartLoad load;
    load.busy = state.range(0) == 1;
    auto chart = state.range(0) == 2 ? world.AddForexMinuteChart(20000, true) : world.AddDailyChart(20000, load);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    qrn::bench::PaintStepTimes clock;
    for (auto _ : state) {
        ChartPainter painter(&dc, CRect(0, 0, kWidth, kHeight), chart->GetChartId(), true, world.host);
        clock.step = -1;
        painter.SetStepObserver(&qrn::bench::PaintStepTimes::Observe, &clock);
        painter.Draw(true, kMouse);
    }
    for (int i = 0; i < ChartPainter::kStepCount - 1; ++i)
        if (clock.ms[i] > 0.05 * state.iterations())
            state.counters[ChartPainter::StepName(i)] = clock.ms[i] / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_PaintStepTimes)->Arg(0)->Arg(1)->Arg(2)->Iterations(50)->Unit(benchmark::kMillisecond);
