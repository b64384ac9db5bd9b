// Three indicator windows, each holding a MACD histogram, RSI, volume and
// KST, on a 1920x1080 daily candle chart at bar spacing 1 (about 1,800 bars
// in view) over 20,000 bars, the studies computed by a first paint. Reports
// the median and 95th percentile of a whole paint and the median of the
// indicator steps' share of it (backgrounds, the windows with their legends,
// the divider).
#include "bench/painter/PaintWorld.h"
#include "chart/IndicatorWindow.h"
#include "painter/ChartPainter.h"
#include "studies/IndSettings.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using qrn::bench::ChartLoad;
using qrn::bench::PaintWorld;
using qrn::bench::ReportPercentiles;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPaints = 200;
constexpr int kWindows = 3;

struct IndicatorClock {
    std::chrono::steady_clock::time_point last;
    int step = -1;
    double indicator = 0.0;

    static void Observe(void* user, int step, CDC&)
    {
        auto* c = static_cast<IndicatorClock*>(user);
        const auto now = std::chrono::steady_clock::now();
        if (IsIndicatorStep(c->step))
            c->indicator += std::chrono::duration<double, std::milli>(now - c->last).count();
        c->step = step;
        c->last = now;
    }
    static bool IsIndicatorStep(int step)
    {
        return step >= 0 && std::string(ChartPainter::StepName(step)).find("IndicatorWindow") != std::string::npos;
    }
};

void AddIndicatorWindows(CChart& chart)
{
    const int kinds[] = {STUDY_MACD, STUDY_RSI, STUDY_VOL, STUDY_KST};
    for (int w = 0; w < kWindows; ++w) {
        for (int k = 0; k < 4; ++k) {
            CP_IndSettings* study = CP_IndSettings::Create();
            study->m_studyId = kinds[k];
            study->m_settings.VAL_INDICATOR_STYLE_MACD = 0;      // histogram
            study->m_settings.VAL_INDICATOR_KST_DRAWN_TYPE = 0;  // histogram
            if (k == 0)
                chart.AddIndicatorWindow(study);
            else
                chart.GetIndicatorWindow(w)->AddIndicator(study);
        }
    }
}

void BM_PaintIndicatorWindows(benchmark::State& state)
{
    PaintWorld world;
    auto chart = world.AddDailyChart(20000, ChartLoad{});
    AddIndicatorWindows(*chart);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    const CRect pane(0, 0, kWidth, kHeight);
    const CPoint mouse(900, 400);
    {
        ChartPainter warm(&dc, pane, chart->GetChartId(), true, world.host);
        warm.Draw(true, mouse);
    }
    std::vector<double> whole, indicator;
    for (auto _ : state) {
        IndicatorClock clock;
        const auto start = std::chrono::steady_clock::now();
        ChartPainter painter(&dc, pane, chart->GetChartId(), true, world.host);
        painter.SetStepObserver(&IndicatorClock::Observe, &clock);
        painter.Draw(true, mouse);
        IndicatorClock::Observe(&clock, -1, dc);
        whole.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        indicator.push_back(clock.indicator);
    }
    ReportPercentiles(state, whole);
    std::sort(indicator.begin(), indicator.end());
    if (!indicator.empty())
        state.counters["indicator_median_ms"] = indicator[indicator.size() / 2];
}

} // namespace

BENCHMARK(BM_PaintIndicatorWindows)->Iterations(kPaints)->Unit(benchmark::kMillisecond);
