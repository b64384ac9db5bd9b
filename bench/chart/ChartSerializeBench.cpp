// Writing and reading a chart's book section: ten indicator windows of four
// studies each and 500 drawing tools.
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"
#include "studies/ChartPrefsTables.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tools/DrawingTool.h"
#include "tools/DrawingTool_Text.h"
#include "tools/ToolFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures a chart's Serialize in both directions against a byte vector, so no section file is
// read or written. FillChart builds the same chart for both benchmarks; the read benchmark first
// turns it into bytes with Store and then loads them into a new chart on each pass. Storing and
// loading must use the same kBookVersion, and the byte count is reported with each time.
constexpr int kBookVersion = chartprefs::kBookVersion;
constexpr int kToolCount = 500;

// Keeps the benchmarks' settings out of the user's data folder.
struct PrivateDataFolder {
    PrivateDataFolder()
    {
        char pattern[] = "/tmp/qrn-section-bench-XXXXXX";
        if (const char* dir = mkdtemp(pattern))
            path = dir;
        SetDataFolderOverride(path);
        // A user's settings file, as every installed program has one, last
        // changed an hour ago.
        int windows = 1;
        // Comes after the override, so the setting goes into the private folder and not into the
        // user's own.
        SetPref("IND_WND_COUNT", &windows, sizeof windows, PREF_INT, 1);
        std::error_code error;
        // The form with an error code does not throw; if the time can't be set, the benchmark goes
        // on with the file's present time.
        std::filesystem::last_write_time(GetIniFilePath(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), error);
    }
    ~PrivateDataFolder()
    {
        SetDataFolderOverride("");
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

void FillChart(CChart& chart)
{
    chart.SetSymbol("EURUSD");
    // The index (w * 4 + s) % 8 gives even windows the first four kinds and odd windows the last
    // four, so ten windows of four hold each kind five times.
    const int kinds[] = {STUDY_RSI, STUDY_MACD, STUDY_CCI, STUDY_DMI, STUDY_KST, STUDY_VOL, STUDY_ATR, STUDY_MFI};
    for (int w = 0; w < CChart::kMaxIndicatorWindows; ++w) {
        for (int s = 0; s < CChart::kMaxStudiesPerWindow; ++s) {
            CP_IndSettings* study = CP_IndSettings::Create();
            study->m_studyId = kinds[(w * 4 + s) % 8];
            chart.SetIndicator(w, s, study);
        }
    }
    for (int i = 0; i < kToolCount; ++i) {
        // Kinds take turns. Zoom and flag are replaced by a line instead of being left out, so the
        // count stays at exactly kToolCount, which the read benchmark checks.
        int kind = i % TOOL_KIND_COUNT;
        if (kind == TOOL_ZOOM || kind == TOOL_FLAG)
            kind = TOOL_LINE;
        std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, &chart);
        // A day number: 40000 is 6 July 2009, and each tool lies one day after the one before, up
        // to 17 November 2010.
        tool->SetReference(COleDateTime(40000.0 + i));
        // Three points per tool whatever its kind, at ratios 1.000, 1.001 and 1.002 and day
        // offsets 0, 1 and 2.
        for (int p = 0; p < 3; ++p) {
            DrawingToolPoint point;
            point.priceRatio = 1.0 + 0.001 * p;
            point.dayOffset = p;
            point.valid = true;
            tool->Points().push_back(point);
        }
        // The cast gives null for tools that aren't text tools, which then go without a text.
        if (auto* text = dynamic_cast<DrawingTool_Text*>(tool.get()))
            text->SetText("Support holds above the weekly pivot");
        // The release gives up the tool to the chart; a plain get would let the unique_ptr delete
        // it while the chart still held it.
        chart.AddTool(tool.release());
    }
    chart.SetNotes("Ten windows, five hundred tools.");
}

std::vector<std::uint8_t> Store(CChart& chart)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    chart.Serialize(ar, kBookVersion);
    return bytes;
}

void BM_ChartSectionWrite(benchmark::State& state)
{
    PrivateDataFolder folder;
    CChart chart(true);
    FillChart(chart);
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so after the first pass the time is that of
        // writing and not of growing the buffer.
        bytes.clear();
        CArchive ar(bytes, CArchive::store);
        chart.Serialize(ar, kBookVersion);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ChartSectionWrite)->Unit(benchmark::kMillisecond);

void BM_ChartSectionRead(benchmark::State& state)
{
    PrivateDataFolder folder;
    CChart source(true);
    FillChart(source);
    const std::vector<std::uint8_t> bytes = Store(source);
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = std::make_unique<CChart>(true);
        state.ResumeTiming();
        CArchive ar(bytes.data(), bytes.size());
        std::string tag;
        // The stored section begins with a tag string that the caller has to take off first;
        // without this read, Serialize would start at the wrong byte.
        ar.ReadString(tag);
        // A section that fails to load, or loads with fewer or more tools, ends the benchmark with
        // an error, so that a broken read can't pass for a fast one.
        if (!chart->Serialize(ar, kBookVersion) || chart->GetTools().size() != kToolCount) {
            state.SkipWithError("the section did not read back");
            break;
        }
        state.PauseTiming();
        // Construction and destruction of the chart both fall outside the measured time.
        chart.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ChartSectionRead)->Unit(benchmark::kMillisecond);

} // namespace
