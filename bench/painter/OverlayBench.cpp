// The overlay part of one paint of a 1920x1080 daily candle chart at bar
// spacing 1 (about 1,800 bars in view, a 20,000-bar series) with six moving
// averages, Bollinger and Keltner bands, the zig-zag, pivots, volume by price
// and candle marks, the overlays computed by a first paint. Reports the
// median and the 95th percentile of the time spent in the volume-by-price
// and overlay steps, of the legend step, and of the whole paint.
#include "bench/painter/PaintStepTimes.h"
#include "bench/support/BookWorld.h"
#include "bench/support/Percentiles.h"
#include "chart/Chart.h"
#include "painter/ChartPainter.h"
#include "painter/PainterHost.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "shell/QRNDoc.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class OverlayBenchHost : public PainterHost {
public:
    explicit OverlayBenchHost(QRNDoc& book) : m_book(book) {}
    std::shared_ptr<CChart> GetChart(int id) const override { return m_book.GetChart(id); }
    bool HasActiveBook() const override { return true; }
    BookTime GetPlayToDate() const override { return m_book.GetPlayToDate(); }
    int GetSoloChartId() const override { return m_book.GetSoloChartId(); }
    int GetAppMode() const override { return 0; }
    int GetPipSpread(const std::string&) const override { return 0; }
    COleDateTime GetServerTime() const override { return COleDateTime(2100, 1, 1, 0, 0, 0); }
    bool IsKeyDown(int) const override { return false; }

private:
    QRNDoc& m_book;
};

// A daily series whose closes move by at most 2.5% a day (about 1.4% on
// average), like a stock's; the shared random walk moves by up to one unit a
// day, which near its low prices is a fifth of the price and would turn a 5%
// zig-zag at almost every bar.
std::vector<PriceBar> DailyWalk(int count)
{
    std::vector<PriceBar> bars;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state % 10000) / 10000.0;
    };
    double close = 100.0;
    COleDateTime t(1950, 1, 2, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const double open = close;
        close = std::clamp(close * std::exp((next() - 0.5) * 0.05), 5.0, 5000.0);
        const double high = std::max(open, close) * (1.0 + 0.01 * next());
        const double low = std::min(open, close) * (1.0 - 0.01 * next());
        PriceBar bar;
        bar.SetDateTime(t).SetOpen(open).SetHigh(high).SetLow(low).SetClose(close).SetVolume(
            static_cast<std::int64_t>(1000 + next() * 100000));
        bars.push_back(bar);
        t.m_dt += (i % 5 == 4) ? 3.0 : 1.0;
    }
    return bars;
}

void ShowOverlays(ChartPrefsData& p)
{
    p.BOOL_OVERLAY_SHOW_RLGL = false;
    p.BOOL_OVERLAY_SHOW_MA = true;
    p.BOOL_OVERLAY_SHOW_MA_1 = p.BOOL_OVERLAY_SHOW_MA_2 = p.BOOL_OVERLAY_SHOW_MA_3 = true;
    p.BOOL_OVERLAY_SHOW_MA_4 = p.BOOL_OVERLAY_SHOW_MA_5 = p.BOOL_OVERLAY_SHOW_MA_6 = true;
    p.BOOL_OVERLAY_SHOW_BB = true;
    p.BOOL_OVERLAY_SHOW_KLT = true;
    p.BOOL_OVERLAY_SHOW_ZZ = true;
    p.BOOL_OVERLAY_SHOW_ZZ_RETRACE = true;
    p.VAL_OVERLAY_ZZ_SHOW_TEXT = true;
    p.BOOL_OVERLAY_SHOW_PVT_DAILY = p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = p.BOOL_OVERLAY_SHOW_PVT_MONTHLY = true;
    p.BOOL_OVERLAY_SHOW_PVT_HIST = true;
    p.BOOL_OVERLAY_SHOW_VOLBP = true;
    p.BOOL_OVERLAY_SHOW_PAT = true;
    p.BOOL_PAT_SHOW_TXT = true;
    p.BOOL_PAT_USE_HIGHLIGHT = true;
}

struct OverlayWorld {
    OverlayWorld()
    {
        chart = std::make_shared<CChart>();
        chart->SetSymbol("GOOG");
        chart->RemoveAllIndicatorWindows();
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_CHART_TYPE = TIMEFRAME_DAILY;
        p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 4;
        p.VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 1;
        ShowOverlays(p);
        const auto bars = DailyWalk(20000);
        {
            const auto heldBars = chart->Bars();
            *heldBars = bars;
            chart->MutableChartBars().assign(bars.size(), ChartBar());
        }
        {
            const auto daily = chart->Daily();
            *daily = bars;
        }
        chart->SetDataLoaded(true);
        book.AddChart(chart);
        book.SetPlayToDate(bars.back().GetDate());
    }
    qrn::bench::BookWorld base{"overlay"};
    QRNDoc& book = base.book;
    std::shared_ptr<CChart> chart;
};

// The world's chart painted on a picture of its own, once before anything
// is timed so that the overlays are computed.
class OverlayCanvas {
public:
    explicit OverlayCanvas(OverlayWorld& world) : m_host(world.book), m_chartId(world.chart->GetChartId())
    {
        m_dc.SetDpi(96);
        Paint(nullptr);
    }
    // One paint, each step's time kept in `times`.
    void Paint(qrn::bench::PaintStepTimes& times) { Paint(&times); }

private:
    void Paint(qrn::bench::PaintStepTimes* times)
    {
        ChartPainter painter(&m_dc, m_pane, m_chartId, true, m_host);
        if (times)
            painter.SetStepObserver(&qrn::bench::PaintStepTimes::Observe, times);
        painter.Draw(true, CPoint(900, 400));
    }

    OverlayBenchHost m_host;
    int m_chartId;
    QImage m_image{kWidth, kHeight, QImage::Format_RGB32};
    CDC m_dc{&m_image};
    const CRect m_pane{0, 0, kWidth, kHeight};
};

void Report(benchmark::State& state, const char* name, std::vector<double>& ms)
{
    qrn::bench::ReportPercentiles(state, ms, std::string(name) + "_");
}

void BM_PaintOverlays(benchmark::State& state)
{
    OverlayWorld world;
    OverlayCanvas canvas(world);
    const int volume = qrn::bench::PaintStepIndex("DrawVolumeByPrice");
    const int overlays = qrn::bench::PaintStepIndex("DrawOverlays");
    const int legend = qrn::bench::PaintStepIndex("DrawPriceLegend");
    std::vector<double> overlayMs, legendMs, paintMs;
    for (auto _ : state) {
        qrn::bench::PaintStepTimes times;
        const auto start = std::chrono::steady_clock::now();
        canvas.Paint(times);
        paintMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        overlayMs.push_back(times.ms[volume] + times.ms[overlays]);
        legendMs.push_back(times.ms[legend]);
    }
    Report(state, "overlays", overlayMs);
    Report(state, "legend", legendMs);
    Report(state, "paint", paintMs);
}

// The ribbon's eight lines and the two Roduzoviv Avedo lines alone, each
// segment drawn on its own with its line's pen, bar by bar from the newest:
// thin (0), 3-pixel (1) and dashed (2) pens.
void BM_PaintRibbonAndAdvantageLines(benchmark::State& state)
{
    OverlayWorld world;
    ChartPrefsData& p = world.chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_MA = p.BOOL_OVERLAY_SHOW_BB = p.BOOL_OVERLAY_SHOW_KLT = p.BOOL_OVERLAY_SHOW_ZZ = false;
    p.BOOL_OVERLAY_SHOW_PVT_DAILY = p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = p.BOOL_OVERLAY_SHOW_PVT_MONTHLY = false;
    p.BOOL_OVERLAY_SHOW_VOLBP = p.BOOL_OVERLAY_SHOW_PAT = false;
    p.BOOL_OVERLAY_SHOW_RBN = p.BOOL_OVERLAY_SHOW_ADV = true;
    const int kind = static_cast<int>(state.range(0));
    for (LOGPEN* pen : {&p.LOGPEN_OVERLAY_RBN_FAST, &p.LOGPEN_OVERLAY_ADV_1, &p.LOGPEN_OVERLAY_ADV_2}) {
        pen->lopnStyle = kind == 2 ? PS_DASH : PS_SOLID;
        pen->lopnWidth.x = kind == 1 ? 3 : 1;
    }
    OverlayCanvas canvas(world);
    const int overlays = qrn::bench::PaintStepIndex("DrawOverlays");
    std::vector<double> overlayMs;
    for (auto _ : state) {
        qrn::bench::PaintStepTimes times;
        canvas.Paint(times);
        overlayMs.push_back(times.ms[overlays]);
    }
    Report(state, kind == 0 ? "ribbon_adv_thin" : kind == 1 ? "ribbon_adv_wide" : "ribbon_adv_dashed", overlayMs);
}

} // namespace

BENCHMARK(BM_PaintOverlays)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRibbonAndAdvantageLines)->Arg(0)->Arg(1)->Arg(2)->Iterations(100)->Unit(benchmark::kMillisecond);
