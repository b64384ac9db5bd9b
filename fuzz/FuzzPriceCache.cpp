// A chart's price cache file. A failed read leaves the chart's cache exactly
// as it was; a successful one holds only times the calendar holds, writes a
// file that reads into a fresh chart as the same file, and the bars it gives
// build in every frame (weekly and monthly periods, intraday fillers) in
// bounded time and memory.
#include "fuzz/FuzzChartWorld.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::shared_ptr<CChart> FreshChart(bool forex)
{
    auto chart = std::make_shared<CChart>(false);
    chart->SetSymbol(forex ? "EURUSD" : "IBM");
    return chart;
}

bool TimesInRange(const std::vector<PriceBar>& bars)
{
    for (const PriceBar& bar : bars)
        if (!COleDateTime::InRange(bar.GetTimeValue()))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::ChartWorld::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool forex = data[0] & 0x80;
    const int frame = data[0] % 8;
    auto chart = FreshChart(forex);
    const std::vector<std::uint8_t> before = chart->BuildCacheBytes();
    std::string error;
    if (!chart->ApplyCacheBytes(data + 1, size - 1, error)) {
        QRN_FUZZ_ASSERT(!error.empty());
        QRN_FUZZ_ASSERT(chart->BuildCacheBytes() == before);
        return 0;
    }
    QRN_FUZZ_ASSERT(TimesInRange(*chart->Daily()) && TimesInRange(*chart->Intraday()));
    const std::vector<std::uint8_t> written = chart->BuildCacheBytes();
    auto again = FreshChart(forex);
    QRN_FUZZ_ASSERT(again->ApplyCacheBytes(written.data(), written.size(), error));
    QRN_FUZZ_ASSERT(again->BuildCacheBytes() == written);

    chart->MutablePrefs().VAL_CHART_TYPE = frame;
    chart->SetDataLoaded(true);
    chart->SetIntradayLoaded(true);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    // Fillers span at most a week of minutes after each source bar.
    const std::size_t sources = chart->Daily()->size() + chart->Intraday()->size();
    QRN_FUZZ_ASSERT(chart->Bars()->size() <= (sources + 1) * 7 * 1440);
    return 0;
}
