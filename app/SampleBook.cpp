#include "app/SampleBook.h"

#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "platform/core/ClassicNumbers.h"
#include "shell/QRNDoc.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// A price of the file, read the same in every locale.
double Price(const std::string& text)
{
    char* end = nullptr;
    const double value = qrn::ClassicStrtod(text.c_str(), &end);
    if (end == text.c_str())
        throw std::invalid_argument("not a price: " + text);
    return value;
}

// Date,Open,High,Low,Close,Volume rows, oldest first.
std::vector<PriceBar> ReadSampleHistory(const std::string& path)
{
    std::vector<PriceBar> bars;
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::stringstream row(line);
        std::string date, open, high, low, close, volume;
        if (!std::getline(row, date, ',') || !std::getline(row, open, ',') || !std::getline(row, high, ',') ||
            !std::getline(row, low, ',') || !std::getline(row, close, ',') || !std::getline(row, volume, ','))
            continue;
        try {
            PriceBar bar;
            bar.SetDateFromText(date).SetOpen(Price(open)).SetHigh(Price(high)).SetLow(Price(low));
            bar.SetClose(Price(close)).SetVolume(std::stoll(volume)).SetSplitFactor(10000);
            bars.push_back(bar);
        } catch (const std::exception&) {
        }
    }
    return bars;
}

std::shared_ptr<CChart> SampleChart(const std::vector<PriceBar>& bars, int timeFrame, int barType)
{
    auto chart = std::make_shared<CChart>();
    chart->SetSymbol("GOOG");
    chart->SetSecurityName("Sample daily history");
    chart->MutablePrefs().VAL_CHART_TYPE = timeFrame;
    chart->MutablePrefs().VAL_CHART_TIC_TYPE[timeFrame] = barType;
    {
        const auto daily = chart->Daily();
        *daily = bars;
    }
    chart->SetDataLoaded(true);
    chart->RebuildBars(bars.front().GetDate());
    return chart;
}

} // namespace

bool FillSampleBook(QRNDoc& book, const std::string& historyPath)
{
    const std::vector<PriceBar> bars = ReadSampleHistory(historyPath);
    if (bars.empty())
        return false;
    constexpr int kCandles = 4;
    constexpr int kOhlc = 0;
    for (const auto& [timeFrame, barType] : {std::pair{TIMEFRAME_DAILY, kCandles}, std::pair{TIMEFRAME_WEEKLY, kOhlc}}) {
        const std::shared_ptr<CChart> chart = SampleChart(bars, timeFrame, barType);
        book.AddChart(chart);
        book.AddChartToGrid(chart->GetChartId());
    }
    book.SetSoloChartId(-1);
    book.SetPlayToDate(bars.back().GetDate());
    // The sample is the program's own: leaving it unchanged asks nothing.
    book.SetModifiedFlag(false);
    return true;
}

bool FillLiveSampleBook(QRNDoc& book, int appMode)
{
    constexpr int kCandles = 4;
    constexpr int kOhlc = 0;
    const char* const* symbols = appMode == 1 ? kLiveForexSamples : kLiveStockSamples;
    const int barTypes[] = {kCandles, kOhlc};
    for (int index = 0; index < 2; ++index) {
        const std::shared_ptr<CChart> chart = book.openSymbol(symbols[index], false, true);
        if (!chart)
            return false;
        chart->MutablePrefs().VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = barTypes[index];
    }
    // Each opened chart takes the solo view from the one before; the sample
    // shows both in the grid.
    book.SetSoloChartId(-1);
    // The bar types came after the charts were opened: the page shown (the
    // active chart's) is loaded again, so that it names the bars drawn.
    int reload = kReloadShownPage;
    book.UpdateAllViews(nullptr, HINT_SELECTION, &reload);
    book.SetModifiedFlag(false);
    return true;
}
