// Price and time mapping, as the painter calls it for every bar, tool point
// and order line, and the layout of a chart with ten indicator windows.
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "foundation/DataFolder.h"
#include "studies/IndSettings.h"
#include "chart/ChartAreas.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Counts every allocation of the process, so that the mapping benchmarks can
// show they make none.
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct LayoutDataFolder {
    LayoutDataFolder()
    {
        char pattern[] = "/tmp/qrn-layout-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            path = dir;
        SetDataFolderOverride(path);
    }
    ~LayoutDataFolder()
    {
        SetDataFolderOverride("");
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

// A daily chart of 5,000 bars laid out in a 1200 x 800 rectangle.
void MakeDailyChart(CChart& chart)
{
    chart.MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    chart.MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 6;
    COleDateTime t(2000, 1, 3, 9, 30, 0);
    chart.Bars()->reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        while (t.GetDayOfWeek() == 1 || t.GetDayOfWeek() == 7)
            t += COleDateTimeSpan(1.0);
        PriceBar bar;
        const double c = 100.0 + (i % 37);
        bar.SetDateTime(t);
        bar.SetOpen(c).SetHigh(c + 1).SetLow(c - 1).SetClose(c);
        chart.Bars()->push_back(bar);
        t += COleDateTimeSpan(1.0);
    }
    chart.LayoutPanes(false, CRect(0, 0, 1200, 800), nullptr);
}

void ReportAllocations(benchmark::State& state, long long before)
{
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

void BM_PriceToPoint(benchmark::State& state)
{
    LayoutDataFolder folder;
    CChart chart(true);
    MakeDailyChart(chart);
    chart.MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = state.range(0) != 0;
    chart.PriceToPoint(100.0);
    double price = 99.0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(chart.PriceToPoint(price));
        price = price < 137.0 ? price + 0.25 : 99.0;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PriceToPoint)->Arg(0)->Arg(1);

// Maps the times of bars 4,800 to 4,999 (the painter's case), or with
// state.range(0) set, times past the last bar, one `daysApart` after another.
void TimeTimeToPoint(benchmark::State& state, CChart& chart, double daysApart)
{
    std::vector<COleDateTime> times;
    for (size_t i = 4800; i < 5000; ++i)
        times.push_back(chart.Bars()[i].GetDate());
    if (state.range(0) != 0) {
        for (auto& t : times)
            t = chart.Bars()->back().GetDate() + COleDateTimeSpan(static_cast<double>(&t - &times[0]) * daysApart);
    }
    size_t i = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(chart.TimeToPoint(times[i]));
        i = i + 1 == times.size() ? 0 : i + 1;
    }
    ReportAllocations(state, before);
}

// Times of bars in view, and times just past the last bar.
void BM_TimeToPoint(benchmark::State& state)
{
    LayoutDataFolder folder;
    CChart chart(true);
    MakeDailyChart(chart);
    TimeTimeToPoint(state, chart, 1.0 / 20.0);
}
BENCHMARK(BM_TimeToPoint)->Arg(0)->Arg(1);

// A 5-minute chart of 5,000 bars over the 09:30 to 16:00 session; times of
// bars in view, and times in the sessions after the last bar.
void MakeIntradayChart(CChart& chart)
{
    chart.MutablePrefs().VAL_CHART_TYPE = 0; // five-minute bars
    chart.MutablePrefs().VAL_CHART_TIC_WIDTHS[0] = 6;
    COleDateTime t(2020, 1, 6, 9, 30, 0);
    chart.Bars()->reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        PriceBar bar;
        const double c = 100.0 + (i % 37);
        bar.SetDateTime(t);
        bar.SetOpen(c).SetHigh(c + 1).SetLow(c - 1).SetClose(c);
        chart.Bars()->push_back(bar);
        t += COleDateTimeSpan(5.0 / 1440.0);
        if (t.GetHour() >= 16)
            t = COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 9, 30, 0) + COleDateTimeSpan(t.GetDayOfWeek() == 6 ? 3.0 : 1.0);
    }
    chart.LayoutPanes(false, CRect(0, 0, 1200, 800), nullptr);
}

void BM_TimeToPointIntraday(benchmark::State& state)
{
    LayoutDataFolder folder;
    CChart chart(true);
    MakeIntradayChart(chart);
    TimeTimeToPoint(state, chart, 1.0 / 40.0);
}
BENCHMARK(BM_TimeToPointIntraday)->Arg(0)->Arg(1);

void BM_PointToTime(benchmark::State& state)
{
    LayoutDataFolder folder;
    CChart chart(true);
    MakeDailyChart(chart);
    int x = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(chart.PointToTime(x, 0));
        x = x < 1100 ? x + 7 : 0;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PointToTime);

void BM_LayoutPanesTenWindows(benchmark::State& state)
{
    LayoutDataFolder folder;
    CChart chart(true);
    for (int w = 0; w < CChart::kMaxIndicatorWindows; ++w) {
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = w;
        chart.AddIndicatorWindow(study);
    }
    chart.MutablePrefs().BOOL_OVERLAY_SHOW_MA = true;
    chart.MutablePrefs().BOOL_OVERLAY_SHOW_BB = true;
    chart.LayoutPanes(false, CRect(0, 0, 1200, 800), nullptr);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        chart.LayoutPanes(false, CRect(0, 0, 1200, 800), nullptr);
        benchmark::DoNotOptimize(chart.GetArea(AREA_PRICE_PANE));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_LayoutPanesTenWindows)->Unit(benchmark::kMicrosecond);

} // namespace
