// The paint steps that look up a displayed bar for each bar they draw, on a
// 5,000-bar daily chart with most bars in view (about 4,400 at bar spacing 1
// on a 5,200 px wide back buffer): candle-pattern highlights (every match marked; the
// pattern_bars counter says how many bars carry one), a buy arrow on every
// bar, and ten day-count tools that each count new closes over the whole
// series.
// Reports the median and the 95th percentile, in milliseconds, of the
// overlay step (the patterns), the two tool passes, the arrow step and the
// whole paint.
#include "bench/painter/PaintStepTimes.h"
#include "bench/painter/PaintWorld.h"
#include "painter/ChartPainter.h"
#include "studies/ChartBar.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using qrn::bench::ChartLoad;
using qrn::bench::PaintWorld;

constexpr int kBars = 5000;
constexpr int kWidth = 5200;
constexpr int kHeight = 1080;
constexpr int kDayCountTools = 10;
constexpr int kPatternSeries = 12;  // the pattern code of each bar

void ShowPatternsAndArrows(CChart& chart)
{
    ChartPrefsData& p = chart.MutablePrefs();
    p.BOOL_OVERLAY_SHOW_PAT = true;
    p.BOOL_PAT_USE_HIGHLIGHT = true;
    p.BOOL_PAT_SHOW_TXT = false;  // the highlights read the bars; texts would only add font work
    p.BOOL_PAT_SHOW_MA = false;
    p.BOOL_PAT_FILTER_ONEFOR = false;  // every match is marked, not only the first of a direction
    p.BOOL_CHART_SHOW_BUY_SELL = true;
    p.VAL_OVERLAY_ZZ_SHOW_ARROW = 2;
    for (size_t i = 0; i < chart.ChartBars().size(); ++i)
        chart.MutableChartBars()[i].SetUp(kSignalZigZag, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
}

// Day-count tools from the first bar to the last: each counts the new highs
// and lows of the closes over every bar between its two anchors.
void AddDayCountTools(CChart& chart)
{
    COleDateTime first;
    COleDateTime last;
    {
        const auto bars = chart.Bars();
        first = bars->front().GetDate();
        last = bars->back().GetDate();
    }
    for (int t = 0; t < kDayCountTools; ++t) {
        auto tool = CreateDrawingTool(TOOL_DAYCALC, &chart);
        tool->SetReference(first);
        tool->SetDailyTool(true);
        tool->SetFlags(tool->GetFlags() | TOOL_FLAG_SHOW_TEXT);
        for (const COleDateTime& at : {first, last}) {
            DrawingToolPoint point;
            point.Set(first, at, 1.0, 0.9 + 0.02 * t, 0.0);
            tool->Points().push_back(point);
        }
        DrawingTool* raw = tool.release();
        chart.AttachTool(raw);
        chart.AddTool(raw);
    }
}

void Report(benchmark::State& state, const char* name, std::vector<double>& ms)
{
    qrn::bench::ReportPercentiles(state, ms, std::string(name) + "_");
}

void BM_PaintPerBarLookups(benchmark::State& state)
{
    PaintWorld world;
    auto chart = world.AddDailyChart(kBars, ChartLoad{});
    ShowPatternsAndArrows(*chart);
    AddDayCountTools(*chart);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    const CRect pane(0, 0, kWidth, kHeight);
    {
        ChartPainter first(&dc, pane, chart->GetChartId(), true, world.host);  // the pattern recognition
        first.Draw(true, CPoint(900, 400));
    }
    state.counters["pattern_bars"] = static_cast<double>(
        std::count_if(chart->Prefs().series[kPatternSeries].begin(), chart->Prefs().series[kPatternSeries].end(),
                      [](double code) { return code != 0.0; }));
    const int overlays = qrn::bench::PaintStepIndex("DrawOverlays");
    const int fills = qrn::bench::PaintStepIndex("DrawToolFills");
    const int tools = qrn::bench::PaintStepIndex("DrawTools");
    const int markers = qrn::bench::PaintStepIndex("DrawSignalMarkers");
    std::vector<double> patternMs, toolMs, markerMs, paintMs;
    for (auto _ : state) {
        qrn::bench::PaintStepTimes times;
        const auto start = std::chrono::steady_clock::now();
        ChartPainter painter(&dc, pane, chart->GetChartId(), true, world.host);
        painter.SetStepObserver(&qrn::bench::PaintStepTimes::Observe, &times);
        painter.Draw(true, CPoint(900, 400));
        paintMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        patternMs.push_back(times.ms[overlays]);
        toolMs.push_back(times.ms[fills] + times.ms[tools]);
        markerMs.push_back(times.ms[markers]);
    }
    Report(state, "patterns", patternMs);
    Report(state, "tools", toolMs);
    Report(state, "arrows", markerMs);
    Report(state, "paint", paintMs);
}

} // namespace

BENCHMARK(BM_PaintPerBarLookups)->Iterations(60)->Unit(benchmark::kMillisecond);
