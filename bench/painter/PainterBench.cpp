// One paint of a 1920x1080 daily candle chart (grid, axes, caption, cursor in
// the pane) at bar spacing 1, about 1,800 bars in view, over a 20,000-bar and
// a 200,000-bar series. Each run paints 200 times and reports the median and
// the 95th percentile of a paint in milliseconds.
#include "bench/support/SyntheticBars.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "painter/ChartPainter.h"
#include "painter/PainterHost.h"
#include "platform/framework/MessageTarget.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPaints = 200;

class BenchHost : public PainterHost {
public:
    explicit BenchHost(QRNDoc& book) : m_book(book) {}
    std::shared_ptr<CChart> GetChart(int id) const override { return m_book.GetChart(id); }
    bool HasActiveBook() const override { return true; }
    COleDateTime GetPlayToDate() const override { return m_book.GetPlayToDate(); }
    int GetSoloChartId() const override { return m_book.GetSoloChartId(); }
    int GetAppMode() const override { return 0; }
    int GetPipSpread(const std::string&) const override { return 0; }
    COleDateTime GetServerTime() const override { return COleDateTime(2100, 1, 1, 0, 0, 0); }
    bool IsKeyDown(int) const override { return false; }

private:
    QRNDoc& m_book;
};

struct PaintWorld {
    explicit PaintWorld(int barCount)
    {
        char pattern[] = "/tmp/qrn-painter-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            folder = dir;
        SetDataFolderOverride(folder);
        gdi::SetScreenDpi(96);
        app.SetMainWnd(&mainWnd);
        QRNDoc::SetActiveDocument(&book);
        chart = std::make_shared<CChart>();
        chart->SetSymbol("GOOG");
        chart->RemoveAllIndicatorWindows();
        ChartPrefsData& p = chart->m_prefs;
        p.VAL_CHART_TYPE = TIMEFRAME_DAILY;
        p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 4;
        p.VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 1;
        p.VAL_CHART_HORZ_RULING_MODE[TIMEFRAME_DAILY] = 4;
        p.VAL_CHART_HORZ_RULING[TIMEFRAME_DAILY] = 0;
        p.VAL_CHART_SHOW_CURSOR_LINE = 1;
        const auto bars = qrn::bench::MakeRandomWalkBars(barCount, COleDateTime(1950, 1, 2, 0, 0, 0),
                                                         qrn::bench::BarStep::Weekday);
        {
            std::lock_guard held(chart->m_barsLock);
            chart->m_bars = bars;
            chart->m_chartBars.assign(bars.size(), ChartBar());
        }
        chart->SetDataLoaded(true);
        book.AddChart(chart);
        book.SetPlayToDate(bars.back().GetDate());
    }
    ~PaintWorld()
    {
        QRNDoc::SetActiveDocument(nullptr);
        app.SetMainWnd(nullptr);
        SetDataFolderOverride("");
        if (!folder.empty())
            std::system(("rm -rf '" + folder + "'").c_str());
    }

    std::string folder;
    QRNApp app;
    MessageTarget mainWnd;
    QRNDoc book;
    std::shared_ptr<CChart> chart;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void BM_PaintDailyCandles(benchmark::State& state)
{
    PaintWorld world(static_cast<int>(state.range(0)));
    BenchHost host(world.book);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    const CRect pane(0, 0, kWidth, kHeight);
    const CPoint mouse(900, 400);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ChartPainter painter(&dc, pane, world.chart->GetChartId(), true, host);
        painter.Draw(true, mouse);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, ms);
}

} // namespace

BENCHMARK(BM_PaintDailyCandles)->Arg(20000)->Arg(200000)->Iterations(kPaints)->Unit(benchmark::kMillisecond);

namespace {

// The same paint, with the time of each step of the sequence as a counter.
struct StepClock {
    std::chrono::steady_clock::time_point last;
    int step = -1;
    double total[ChartPainter::kStepCount] = {};
    static void Observe(void* user, int step, CDC&)
    {
        auto* c = static_cast<StepClock*>(user);
        const auto now = std::chrono::steady_clock::now();
        if (c->step >= 0)
            c->total[c->step] += std::chrono::duration<double, std::milli>(now - c->last).count();
        c->step = step;
        c->last = now;
    }
};

void BM_PaintStepTimes(benchmark::State& state)
{
    PaintWorld world(20000);
    BenchHost host(world.book);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CDC dc(&image);
    dc.SetDpi(96);
    StepClock clock;
    for (auto _ : state) {
        ChartPainter painter(&dc, CRect(0, 0, kWidth, kHeight), world.chart->GetChartId(), true, host);
        clock.step = -1;
        painter.SetStepObserver(&StepClock::Observe, &clock);
        painter.Draw(true, CPoint(900, 400));
    }
    for (int i = 0; i < ChartPainter::kStepCount - 1; ++i)
        if (clock.total[i] > 0.05 * state.iterations())
            state.counters[ChartPainter::StepName(i)] = clock.total[i] / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_PaintStepTimes)->Iterations(50)->Unit(benchmark::kMillisecond);
