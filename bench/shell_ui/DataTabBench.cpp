// The Data tab of a 20,000-bar daily chart with four studies (RSI, MACD,
// slow stochastic, CCI) in their windows and two overlays: its first show
// (the table rebuilt, every study computed afresh, the visible rows painted
// into an image) and the CSV export of every row to a file. Each run reports
// the median and the 95th percentile in milliseconds.
#include "bench/support/BookWorld.h"
#include "bench/support/Percentiles.h"
#include "bench/support/SyntheticBars.h"
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "shell/QRNDoc.h"
#include "shell_ui/panel/ControlTabData.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using qrn::bench::ReportPercentiles;

constexpr int kBars = 20000;

// Members are built in declaration order and destroyed in reverse: book refers into base, so base
// must stay first, and tab goes before the chart and the book. The destructor body detaches the
// tab from the book before any member is destroyed.
struct DataWorld {
    qrn::bench::BookWorld base{"data"};
    QRNDoc& book = base.book;

    DataWorld()
    {
        const auto bars =
            qrn::bench::MakeRandomWalkBars(kBars, COleDateTime(1950, 1, 2, 0, 0, 0), qrn::bench::BarStep::Weekday);
        chart = std::make_shared<CChart>();
        chart->SetSymbol("GOOG");
        chart->RemoveAllIndicatorWindows();
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_CHART_TYPE = TIMEFRAME_DAILY;
        p.BOOL_OVERLAY_SHOW_ALLIGATOR = p.BOOL_OVERLAY_SHOW_DON = p.BOOL_OVERLAY_SHOW_KLT = false;
        p.BOOL_OVERLAY_SHOW_MAC = p.BOOL_OVERLAY_SHOW_PVT_DAILY = p.BOOL_OVERLAY_SHOW_PSAR = false;
        p.BOOL_OVERLAY_SHOW_BB = true;
        p.BOOL_OVERLAY_SHOW_MA = true;
        for (const int kind : {STUDY_RSI, STUDY_MACD, STUDY_SSTO, STUDY_CCI}) {
            CP_IndSettings* study = CP_IndSettings::Create();
            study->m_studyId = kind;
            chart->AddIndicatorWindow(study);
        }
        {
            // The block ends the life of this handle before SetDataLoaded and RebuildBars go to
            // work on the same chart.
            const auto daily = chart->Daily();
            *daily = bars;
        }
        chart->SetDataLoaded(true);
        chart->RebuildBars(bars.front().GetDate());
        book.AddChart(chart);
        book.AddChartToGrid(chart->GetChartId());
        book.SetActiveChart(chart->GetChartId(), 1);
        book.SetPlayToDate(bars.back().GetDate());
        tab.SetDocument(&book);
        tab.resize(600, 800);
    }
    ~DataWorld()
    {
        tab.SetDocument(nullptr);
    }

    // Every computed series dropped, so the next show computes them afresh.
    void DropComputedSeries()
    {
        // Asks each window for its indicator at index 0, where the constructor's four studies are
        // found, and passes over a window that returns null. The overlays' series belong to the
        // chart's preferences and need their own call.
        for (int w = 0; w < chart->GetIndicatorWindowCount(); ++w) {
            if (CP_IndSettings* study = chart->GetIndicator(w, 0))
                study->InvalidateSeries(-1, true);
        }
        chart->MutablePrefs().InvalidateOverlay(-1, true);
    }

    std::shared_ptr<CChart> chart;
    ControlTabData tab;
};

void BM_DataTabFirstShow(benchmark::State& state)
{
    DataWorld world;
    QImage image(600, 800, QImage::Format_RGB32);
    std::vector<double> ms;
    for (auto _ : state) {
        // Both resets come before the clock is read, so the samples in ms leave them out. The
        // benchmark's own time still covers the whole loop body, resets included, and so reads
        // slightly higher than the percentiles.
        world.DropComputedSeries();
        world.tab.MarkStale();
        const auto start = std::chrono::steady_clock::now();
        world.tab.RefreshData();
        world.tab.render(&image);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rows"] = world.tab.Table().RowCount();
    state.counters["columns"] = world.tab.Table().ColumnCount();
    ReportPercentiles(state, ms);
}

void BM_DataCsvExport(benchmark::State& state)
{
    DataWorld world;
    // One refresh before the loop fills the table, so the samples measure the export and not the
    // rebuilding of the rows.
    world.tab.RefreshData();
    const std::string path = world.base.folder.path + "/GOOG Exported Data.csv";
    std::vector<double> ms;
    for (auto _ : state) {
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (!world.tab.ExportTo(path, error))
            state.SkipWithError(error.c_str());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, ms);
}

} // namespace

// The fixed count gives 20 samples a run, and the 95th percentile therefore rests on the slowest
// one or two of them. Changing the count changes how steady that figure is.
BENCHMARK(BM_DataTabFirstShow)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataCsvExport)->Iterations(20)->Unit(benchmark::kMillisecond);
