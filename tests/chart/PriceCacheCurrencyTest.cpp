// The currency of a stock's prices in its price cache: a stock in another
// currency than dollars adds "CURRENCY" and its code after the bars, so an
// offline start knows it; a stock in dollars writes the file byte for byte
// as before, and files without the currency (all written before) read as
// dollars. A damaged currency refuses the whole file, as any damage does.
// Also the close of a day a currency pair's chart gives the account.
#include "chart/Chart.h"
#include "chart/DayClose.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace qrn::test;

namespace {

std::string Le32(std::int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    return std::string(b, 4);
}

// An empty version-10 file of the cache's layout: the header, no bars.
std::string EmptyCache()
{
    std::string s = "QRN-KV-CACHE" + Le32(10) + Le32(10000) + Le32(0) + Le32(0);
    for (int i = 0; i < 4; ++i)
        s += Le32(0);
    s += std::string(12, '\0');
    s += std::string(6, '\0');
    s += Le32(0) + Le32(0) + std::string(1, '\xFF') + Le32(0);
    return s + Le32(0) + Le32(0);
}

class PriceCacheCurrencyTest : public ChartFixture {
protected:
    std::string CacheFile(const std::string& symbol) { return m_dir.Path() + "/Cache_Stocks/" + symbol + ".tch"; }
    std::shared_ptr<CChart> ChartIn(const std::string& symbol, const std::string& currency)
    {
        auto chart = NewChart(symbol);
        SecurityInfo info = chart->GetSecurity();
        info.m_primaryMarketCode = -1;
        info.m_currency = currency;
        chart->SetSecurity(info);
        chart->SetServerSplitFactor(10000);
        return chart;
    }
};

TEST_F(PriceCacheCurrencyTest, AStockInDollarsWritesTheFileAsBefore)
{
    for (const char* currency : {"", "USD"}) {
        ASSERT_TRUE(ChartIn("IBM", currency)->WriteCacheFile());
        EXPECT_EQ(ReadFileBytes(CacheFile("IBM")), EmptyCache()) << "\"" << currency << "\"";
    }
}

TEST_F(PriceCacheCurrencyTest, AnotherCurrencyFollowsTheBarsAndIsReadBack)
{
    auto chart = ChartIn("9999.T", "JPY");
    chart->Daily()->push_back(PriceBar(2026, 3, 2, 9, 0, 0, 270.0, 280.0, 265.0, 274.27, 1000, 0, 10000));
    ASSERT_TRUE(chart->WriteCacheFile());
    const std::string bytes = ReadFileBytes(CacheFile("9999.T"));
    const std::string tail = std::string("CURRENCY") + Le32(3) + "JPY";
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    auto offline = NewChart("9999.T");
    ASSERT_TRUE(offline->ReadCache());
    EXPECT_EQ(offline->GetSecurity().m_currency, "JPY");
    EXPECT_EQ(offline->GetPriceCurrency().RatePair(), "JPY=X");
    EXPECT_EQ(offline->Daily()->size(), 1u);
    ASSERT_TRUE(offline->WriteCacheFile());
    EXPECT_EQ(ReadFileBytes(CacheFile("9999.T")), bytes);
}

TEST_F(PriceCacheCurrencyTest, AFileWithoutACurrencyIsInDollars)
{
    std::filesystem::create_directories(m_dir.Path() + "/Cache_Stocks");
    WriteFileBytes(CacheFile("VOD.L"), EmptyCache());
    auto chart = NewChart("VOD.L");
    ASSERT_TRUE(chart->ReadCache());
    EXPECT_TRUE(chart->GetPriceCurrency().IsDollar());
}

TEST_F(PriceCacheCurrencyTest, ADamagedCurrencyRefusesTheFile)
{
    std::filesystem::create_directories(m_dir.Path() + "/Cache_Stocks");
    const std::string damaged[] = {
        EmptyCache() + "CURRENCY" + Le32(3) + "JP",       // cut
        EmptyCache() + "CURRENCY" + Le32(2) + "JP",       // no currency code
        EmptyCache() + "CURRENCY" + Le32(3) + "USD",      // dollars need no mark
        EmptyCache() + "CURRENCY" + Le32(-1),             // a length that is none
    };
    for (const std::string& bytes : damaged) {
        WriteFileBytes(CacheFile("VOD.L"), bytes);
        auto chart = NewChart("VOD.L");
        EXPECT_FALSE(chart->ReadCache()) << bytes.size();
        EXPECT_TRUE(chart->GetPriceCurrency().IsDollar());
    }
    // Bytes after the bars of no kind the reader knows are left alone.
    WriteFileBytes(CacheFile("VOD.L"), EmptyCache() + "SOMETHING ELSE");
    EXPECT_TRUE(NewChart("VOD.L")->ReadCache());
}

// A pair's close of a day: its quote while the quote is of that day, else
// the daily bar dated that day; none for a day it holds neither of.
TEST_F(PriceCacheCurrencyTest, APairsCloseOfADay)
{
    auto pair = NewChart("JPY=X");
    pair->Daily()->push_back(PriceBar(2026, 3, 2, 0, 0, 0, 150.0, 151.0, 149.0, 150.5, 0, 0, 10000));
    pair->Daily()->push_back(PriceBar(2026, 3, 3, 0, 0, 0, 150.5, 152.0, 150.0, 151.25, 0, 0, 10000));
    EXPECT_EQ(CloseOfDay(*pair, COleDateTime(2026, 3, 2, 0, 0, 0)), 150.5);
    EXPECT_EQ(CloseOfDay(*pair, COleDateTime(2026, 3, 3, 14, 0, 0)), 151.25);
    EXPECT_FALSE(CloseOfDay(*pair, COleDateTime(2026, 3, 1, 0, 0, 0)).has_value());
    EXPECT_FALSE(CloseOfDay(*pair, COleDateTime(2026, 3, 4, 0, 0, 0)).has_value());
    EXPECT_FALSE(IsAfterNewestDay(*pair, COleDateTime(2026, 3, 3, 0, 0, 0)));
    EXPECT_TRUE(IsAfterNewestDay(*pair, COleDateTime(2026, 3, 4, 0, 0, 0)));

    QuoteRecord quote;
    quote.valid = 1;
    quote.time = COleDateTime(2026, 3, 4, 0, 5, 0);
    quote.last = 152.0;
    pair->SetQuote(quote);
    EXPECT_EQ(CloseOfDay(*pair, COleDateTime(2026, 3, 4, 0, 0, 0)), 152.0);
    EXPECT_FALSE(IsAfterNewestDay(*pair, COleDateTime(2026, 3, 4, 0, 0, 0)));
    EXPECT_EQ(CloseOfDay(*pair, COleDateTime(2026, 3, 3, 0, 0, 0)), 151.25) << "a past day keeps its bar's close";
}

} // namespace
