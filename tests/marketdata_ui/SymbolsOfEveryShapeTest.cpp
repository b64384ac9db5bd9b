// Symbols of every shape a user may open, through the real web client and
// the web stand-in: each is asked for under its own name (one path segment,
// whatever its characters), the answers meet the chart that asked, and a
// symbol that can name a file keeps its price cache under that name. A
// chart the book holds is never taken out by an answer that its symbol is
// not found: the user is told once, and the chart asks for its history.
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "marketdata/KDSMessages.h"
#include "shell/RegisteredMessages.h"
#include "standin/WebStandin.h"
#include "tests/marketdata_ui/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class SymbolsOfEveryShapeTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        for (const char* symbol : {"BRK B", "A/B", "..", "IBM", "MSFT"})
            market->AddGeneratedStock(symbol, std::string("QRN SAMPLE ") + symbol);
        ASSERT_TRUE(ownWeb.Start());
        session.reset();
        MakeSession(std::chrono::milliseconds(300), &ownWeb);
        main.SetHandler(RWM_SYMBOL_ERROR, [this](Message& message) -> LRESULT {
            symbolErrors.push_back(PackedErrorCode(message.wParam));
            return 0;
        });
        main.SetHandler(RWM_DAILY_HIST_ERROR_MSG, [this](Message& message) -> LRESULT {
            historyErrors.push_back(PackedErrorCode(message.wParam));
            return 0;
        });
    }

    static std::size_t DailyBars(const CChart& chart) { return chart.Daily()->size(); }
    // The chart requests whose path names the symbol as its one last segment.
    int ChartRequestsOf(const std::string& symbol) const
    {
        const std::vector<standin::WebRequestRecord> requests = ownWeb.Requests();
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
            return r.segments == std::vector<std::string>{"v8", "finance", "chart", symbol};
        }));
    }
    // The files of the stocks' price-cache folder.
    std::set<std::string> CacheFiles() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder.File("Cache_Stocks"), error))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::shared_ptr<standin::SampleMarket> market = std::make_shared<standin::SampleMarket>();
    standin::WebStandin ownWeb{{}, market};
    std::vector<int> symbolErrors;
    std::vector<int> historyErrors;
};

TEST_F(SymbolsOfEveryShapeTest, EachSymbolIsAskedUnderItsOwnNameAndFillsItsChart)
{
    ASSERT_TRUE(LogOnDemo(0));
    const std::vector<std::string> symbols = {"BRK B", "A/B", ".."};
    std::vector<std::shared_ptr<CChart>> charts;
    for (const std::string& symbol : symbols)
        charts.push_back(book->OpenChart(symbol, false, true));
    for (const auto& chart : charts)
        ASSERT_NE(chart, nullptr);
    const auto filled = [&] {
        return std::all_of(charts.begin(), charts.end(), [](const auto& chart) {
            return chart->HasSymbolSpec() && chart->IsDataLoaded() && DailyBars(*chart) > 200;
        });
    };
    EXPECT_TRUE(PumpUntil(filled, 20s)) << "every chart gets its details and its history";
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        EXPECT_TRUE(charts[i]->HasSymbolSpec()) << symbols[i];
        EXPECT_GT(DailyBars(*charts[i]), 200u) << symbols[i];
        EXPECT_GE(ChartRequestsOf(symbols[i]), 1) << symbols[i] << ": asked under its own name";
    }
    EXPECT_TRUE(symbolErrors.empty());
    EXPECT_TRUE(historyErrors.empty());
    EXPECT_EQ(book->GetCharts().size(), symbols.size());
    // A blank names a file well; "/" and ".." name none: those charts keep
    // no cache, and no file is made elsewhere.
    EXPECT_EQ(CacheFiles(), (std::set<std::string>{"BRK B.tch"}));
    EXPECT_FALSE(std::filesystem::exists(folder.File("B.tch")));
    EXPECT_FALSE(std::filesystem::exists(folder.File(".tch")));
}

// The service's look-up finds nothing for IBM. A chart of the book keeps its
// place, is told of once (as a symbol the look-up did not find), and
// still asks for its history, which fills it; a chart just opened is told
// of as an invalid symbol, as ever.
TEST_F(SymbolsOfEveryShapeTest, ABooksChartWhoseSymbolIsNotFoundStaysAndIsToldOnce)
{
    standin::WebOutage none{standin::WebStep::NoLookupResult("IBM"), "/aq/autoc"};
    none.lookupQuery = "IBM";
    ownWeb.SetPartialOutage(none);
    ASSERT_TRUE(LogOnDemo(0));
    const std::shared_ptr<CChart> ibm = book->OpenChart("IBM", true, true);
    const std::shared_ptr<CChart> msft = book->OpenChart("MSFT", true, true);
    ASSERT_TRUE(ibm && msft);
    EXPECT_TRUE(PumpUntil([&] { return DailyBars(*ibm) > 200 && DailyBars(*msft) > 200; }, 20s))
        << "both charts fill";
    EXPECT_EQ(symbolErrors, std::vector<int>{kChartErrorDetailsNotFound}) << "told once, not as an invalid symbol";
    EXPECT_TRUE(historyErrors.empty());
    EXPECT_EQ(book->GetChart(ibm->GetChartId()), ibm);
    EXPECT_FALSE(ibm->HasSymbolSpec());
    EXPECT_TRUE(msft->HasSymbolSpec());

    // Asked again (a new log-on): nothing more is said.
    book->RequestSymbolData("IBM", ibm.get());
    PumpUntil([] { return false; }, 1500ms);
    EXPECT_EQ(symbolErrors.size(), 1u);
    EXPECT_EQ(book->GetChart(ibm->GetChartId()), ibm);

    // The same symbol just typed in another book: invalid, as ever.
    symbolErrors.clear();
    book->DeleteChart(ibm->GetChartId(), 1);
    const std::shared_ptr<CChart> typed = book->OpenChart("IBM", false, true);
    ASSERT_TRUE(typed);
    EXPECT_TRUE(PumpUntil([&] { return !symbolErrors.empty(); }, 10s));
    EXPECT_EQ(symbolErrors, std::vector<int>{404});
}

} // namespace
