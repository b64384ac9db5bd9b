/*
 * Tests how a chart saves its security data, server split factor, daily bars and intraday bars to
 * a .tch cache file and reads them back. Files come from a chart's own WriteCacheFile or are built
 * byte by byte with Bytes and placed by PutCache; a fresh chart for the same symbol then calls
 * ReadCache, so nothing carries over in memory. The app mode selects the cache folder and how
 * older files are treated, so it is set before the file and chart that depend on it. Refused files
 * are checked through the chart's unchanged state and the error log, which must be opened before
 * the failing call.
 */
#include "chart/Chart.h"
#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "platform/core/Archive.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/support/DailyHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace qrn::test;
namespace fs = std::filesystem;

namespace {

// COleDateTime counts in days, so this is one second as a fraction of a day. Converted times are
// compared within it, because shifting a double by some hours may change its last bits.
constexpr double kSecond = 1.0 / 86400.0;

// Little-endian bytes built field by field from the file's layout, independent
// of the writer under test.
class Bytes {
public:
    // Adds no length prefix, so it suits the magic and the fixed-width 12-byte field. The string
    // carries its own size, so zero bytes inside it are kept.
    Bytes& Raw(const std::string& s)
    {
        m_s += s;
        return *this;
    }
    // The width on file is sizeof(T), so callers name T where a literal's own type would give
    // another size: Le<int16_t>(9) adds 2 bytes, while Le(9) would add an int. The bytes are
    // copied in host order, so the result is little-endian on a little-endian host.
    template <typename T>
    Bytes& Le(T v)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        m_s.append(reinterpret_cast<const char*>(b), sizeof(T));
        return *this;
    }
    // A text is a 32-bit byte count followed by the characters without a terminator: "NASDAQ"
    // takes 4 + 6 = 10 bytes, an empty text 4.
    Bytes& Text(const std::string& s) { return Le<int32_t>(static_cast<int32_t>(s.size())).Raw(s); }
    // A 60-byte bar record (64 bytes with old = true).
    Bytes& Bar(double t, double o, double h, double l, double c, int64_t vol, int32_t oi, int32_t split,
               uint32_t flags, bool old = false)
    {
        // Both record forms start alike: time at offset 0, open at 8, high at 16, low at 24, close
        // at 32. Tests below patch single fields of written files at these offsets.
        Le(t).Le(o).Le(h).Le(l).Le(c);
        // The old form holds the volume in 32 bits and has two extra words, one after the open
        // interest and one at the end: 40 + 6 * 4 = 64 bytes.
        if (old)
            return Le<int32_t>(static_cast<int32_t>(vol)).Le(oi).Le<int32_t>(0).Le(split).Le(flags).Le<int32_t>(0);
        // The volume takes 8 bytes here, the other three fields 4 each: 40 + 8 + 12 = 60.
        return Le(vol).Le(oi).Le(split).Le(flags);
    }
    // The header up to and including the data version; texts empty unless given.
    Bytes& Header(int32_t version, int32_t serverSplit, const std::string& exchange = "", const std::string& name = "")
    {
        // The magic is 12 bytes, which puts the version at offset 12, the split factor at 16 and
        // the length of the first text at 20. The damage tests overwrite the file at 12 and 20.
        Raw("QRN-KV-CACHE").Le(version).Le(serverSplit).Text(exchange).Text(name);
        for (int i = 0; i < 4; ++i)
            Text("");
        Raw(std::string(12, '\0'));
        Le<int16_t>(0).Le<int16_t>(0).Le<int16_t>(0);
        Le<int32_t>(0);
        // Up to version 8 two more 16-bit words stand before the SIC code. They are non-zero on
        // purpose: a reader that did not skip them would take 0x22221111 for the SIC code instead
        // of 0.
        if (version <= 8)
            Le<int16_t>(0x1111).Le<int16_t>(0x2222);
        // From version 9 on, a header with empty texts is 12 + 8 + 24 + 12 + 6 + 4 + 4 + 1 + 4 =
        // 75 bytes. The two 4-byte bar counts that follow bring an empty file to 83.
        return Le<int32_t>(0).Le<int8_t>(-1).Le<int32_t>(0);
    }
    const std::string& Str() const { return m_s; }

private:
    std::string m_s;
};

// Turns up to count rows of recorded history into bars stamped 09:30 with split factor 10000. The
// date is cut at fixed positions, year at 0, month at 5, day at 8, and std::stoi throws if a part
// holds no number. Rows keep their order, which must be ascending for the cache to read them back.
std::vector<PriceBar> ReadGoogDaily(size_t count)
{
    std::vector<PriceBar> bars;
    for (const DailyHistoryRow& row : ReadDailyHistoryRows(count)) {
        const int year = std::stoi(row.date.substr(0, 4));
        const int month = std::stoi(row.date.substr(5, 2));
        const int day = std::stoi(row.date.substr(8, 2));
        bars.emplace_back(year, month, day, 9, 30, 0, row.open, row.high, row.low, row.close, row.volume, 0, 10000);
    }
    return bars;
}

// Returns a copy, so the result stays valid and unchanged whatever the chart does next. The named
// handle lives until the copy has been made.
std::vector<PriceBar> Daily(const CChart& chart)
{
    const auto heldDaily = chart.Daily();
    return *heldDaily;
}

std::vector<PriceBar> Intraday(const CChart& chart)
{
    const auto heldIntraday = chart.Intraday();
    return *heldIntraday;
}


class ChartPriceCacheTest : public ChartFixture {
protected:
    // The error log is a file in the test's own folder, so it is closed before the base class
    // tears down. This runs for tests that never opened the log too.
    void TearDown() override
    {
        LogStreams::Instance().Close(LogLevel::Error);
        ChartFixture::TearDown();
    }
    std::string CacheFile(const std::string& folder, const std::string& symbol)
    {
        return m_dir.Path() + "/" + folder + "/" + symbol + ".tch";
    }
    // Creates the folder first, since no chart need have written there yet. A second call for the
    // same symbol replaces the file, which the loops over damaged files depend on.
    void PutCache(const std::string& folder, const std::string& symbol, const std::string& bytes)
    {
        fs::create_directories(m_dir.Path() + "/" + folder);
        WriteFileBytes(CacheFile(folder, symbol), bytes);
    }
    // Opening the log already writes one banner line, so tests that count lines expect one more
    // than the number of logged errors.
    std::string OpenErrorLog()
    {
        const std::string path = m_dir.File("logerror.txt");
        LogStreams::Instance().Open(LogLevel::Error, path);
        return path;
    }
};

TEST_F(ChartPriceCacheTest, EmptyChartWritesTheEightyThreeByteLayout)
{
    auto chart = NewChart("GOOG");
    SecurityInfo info = chart->GetSecurity();
    // The market code and the split factor are set to what Bytes::Header writes, -1 and the given
    // 10000; the other fields are expected to be empty or zero by default.
    info.m_primaryMarketCode = -1;
    chart->SetSecurity(info);
    chart->SetServerSplitFactor(10000);
    ASSERT_TRUE(chart->WriteCacheFile());

    const std::string expected = Bytes().Header(10, 10000).Le<int32_t>(0).Le<int32_t>(0).Str();
    ASSERT_EQ(expected.size(), 83u);
    EXPECT_EQ(ReadFileBytes(CacheFile("Cache_Stocks", "GOOG")), expected);
    EXPECT_EQ(chart->GetCacheFilePath(), CacheFile("Cache_Stocks", "GOOG"));
}

TEST_F(ChartPriceCacheTest, WritesEveryFieldAtItsPlace)
{
    auto chart = NewChart("GOOG");
    SecurityInfo info = chart->GetSecurity();
    info.m_exchange = "NASDAQ";
    info.m_name = "Google Inc.";
    info.m_sicNames[0] = "Services";
    info.m_sicNames[1] = "Business Services";
    info.m_sicNames[2] = "";
    info.m_sicNames[3] = "Prepackaged Software";
    // All 12 bytes carry characters, so the writer has to copy this field by size; it cannot stop
    // at a terminator.
    std::memcpy(info.m_cusip, "38259P508XYZ", 12);
    info.m_startTime[0] = 9;
    info.m_startTime[1] = 30;
    info.m_startTime[2] = 5;
    info.m_cacheExtra = -7;
    info.m_sicCode = 7372;
    info.m_primaryMarketCode = 17;
    info.m_dataVersion = 3;
    chart->SetSecurity(info);
    chart->SetServerSplitFactor(20000);
    // The volume is above 2,147,483,647, so it survives only in a 64-bit field, and the negative
    // split factor must be stored unaltered.
    const PriceBar daily(2008, 3, 14, 9, 30, 0, 1.5, 2.5, 0.5, 2.0, 3'000'000'000LL, 12, -20000);
    // Only the time and the close are set, so the expected record has zeros for the other values
    // and flags 0xC2, where a complete bar has 0x4FF.
    PriceBar intraday;
    intraday.SetDateTime(COleDateTime(2008, 3, 14, 10, 1, 0));
    intraday.SetClose(2.25);
    chart->Daily()->push_back(daily);
    chart->Intraday()->push_back(intraday);
    ASSERT_TRUE(chart->WriteCacheFile());

    const double t1 = COleDateTime(2008, 3, 14, 9, 30, 0).m_dt;
    const double t2 = COleDateTime(2008, 3, 14, 10, 1, 0).m_dt;
    const std::string expected = Bytes()
                                     .Raw("QRN-KV-CACHE")
                                     .Le<int32_t>(10)
                                     .Le<int32_t>(20000)
                                     .Text("NASDAQ")
                                     .Text("Google Inc.")
                                     .Text("Services")
                                     .Text("Business Services")
                                     .Text("")
                                     .Text("Prepackaged Software")
                                     .Raw("38259P508XYZ")
                                     .Le<int16_t>(9)
                                     .Le<int16_t>(30)
                                     .Le<int16_t>(5)
                                     .Le<int32_t>(-7)
                                     .Le<int32_t>(7372)
                                     .Le<int8_t>(17)
                                     .Le<int32_t>(3)
                                     .Le<int32_t>(1)
                                     .Bar(t1, 1.5, 2.5, 0.5, 2.0, 3'000'000'000LL, 12, -20000, 0x4FF)
                                     .Le<int32_t>(1)
                                     .Bar(t2, 0, 0, 0, 2.25, 0, 0, 0, 0xC2)
                                     .Str();
    EXPECT_EQ(ReadFileBytes(CacheFile("Cache_Stocks", "GOOG")), expected);
}

// Goes from chart to file to second chart and back to file. Comparing the charts shows that
// reading restores the values; comparing the two files shows that nothing is lost or reordered on
// the way.
TEST_F(ChartPriceCacheTest, VersionTenRoundTripIsBitIdentical)
{
    auto chart = NewChart("GOOG");
    SecurityInfo info = chart->GetSecurity();
    info.m_exchange = "NASDAQ";
    info.m_name = "Google";
    info.m_sicCode = 7372;
    info.m_primaryMarketCode = 5;
    info.m_dataVersion = 9;
    info.m_cacheExtra = 44;
    chart->SetSecurity(info);
    chart->SetServerSplitFactor(10000);
    *chart->Daily() = ReadGoogDaily(300);
    chart->Daily()->back().SetVolume(3'000'000'000LL).SetSplitFactor(-5000);
    // One bar per minute from 09:30 to 15:59, which leaves 16:00 free for the partial bar and
    // keeps the times ascending.
    for (int m = 0; m < 390; ++m)
        chart->Intraday()->push_back(Bar(COleDateTime(2005, 10, 21, 9, 30, 0) + COleDateTimeSpan(0, 0, m, 0), 300 + m,
                                        301 + m, 299 + m, 300.5 + m));
    // Open, high and low are never set and are stored as 0. The file must still be accepted: a
    // zero price is refused only when the bar's flags say that the price is present.
    PriceBar partial;
    partial.SetDateTime(COleDateTime(2005, 10, 21, 16, 0, 0));
    partial.SetClose(700.25).SetOpenInterest(77);
    chart->Intraday()->push_back(partial);
    ASSERT_TRUE(chart->WriteCacheFile());
    // Kept in memory now, because the copy has the same symbol and later writes over this very
    // file.
    const std::string written = ReadFileBytes(chart->GetCacheFilePath());

    auto copy = NewChart("GOOG");
    ASSERT_TRUE(copy->ReadCache());
    EXPECT_EQ(Daily(*copy), *chart->Daily());
    EXPECT_EQ(Intraday(*copy), *chart->Intraday());
    EXPECT_EQ(Daily(*copy).back().GetVolumeValue(), 3'000'000'000LL);
    EXPECT_EQ(Intraday(*copy).back().GetFlags(), partial.GetFlags());
    const SecurityInfo read = copy->GetSecurity();
    EXPECT_EQ(read.m_exchange, "NASDAQ");
    EXPECT_EQ(read.m_name, "Google");
    EXPECT_EQ(read.m_sicCode, 7372);
    EXPECT_EQ(read.m_primaryMarketCode, 5);
    EXPECT_EQ(read.m_dataVersion, 9);
    EXPECT_EQ(read.m_cacheExtra, 44);
    EXPECT_EQ(copy->GetServerSplitFactor(), 10000);

    ASSERT_TRUE(copy->WriteCacheFile());
    EXPECT_EQ(ReadFileBytes(copy->GetCacheFilePath()), written);
}

TEST_F(ChartPriceCacheTest, FieldLargerThanTheReadBufferReadsWhole)
{
    // The file is read through a buffer; a field longer than the buffer
    // grows it while bytes read before the field are still waiting.
    auto chart = NewChart("GOOG");
    SecurityInfo info = chart->GetSecurity();
    info.m_exchange = "NASDAQ";
    // 1,572,864 characters. The exchange before it and the bars after it show that the bytes on
    // both sides of the long field keep their place.
    info.m_name = std::string(1536 * 1024, 'n');
    chart->SetSecurity(info);
    *chart->Daily() = ReadGoogDaily(50);
    ASSERT_TRUE(chart->WriteCacheFile());

    auto copy = NewChart("GOOG");
    ASSERT_TRUE(copy->ReadCache());
    EXPECT_EQ(copy->GetSecurity().m_name, info.m_name);
    EXPECT_EQ(Daily(*copy), *chart->Daily());
}

TEST_F(ChartPriceCacheTest, CacheFolderFollowsTheDataMode)
{
    const struct {
        int mode;
        const char* folder;
    } cases[] = {{0, "Cache_Stocks"}, {1, "Cache_FX"}, {2, "Cache"}};
    for (const auto& c : cases) {
        // Set before the chart is made, so the same symbol lands in a different folder on each
        // pass.
        app->SetAppMode(c.mode);
        auto chart = NewChart("EURUSD");
        EXPECT_TRUE(chart->WriteCacheFile());
        EXPECT_TRUE(fs::exists(CacheFile(c.folder, "EURUSD"))) << c.mode;
    }
}

// Uses one summer and one winter bar, so a fixed offset cannot pass: 20:00 UTC in July becomes
// 16:00, and 14:31 UTC in January becomes 09:31. The 64-byte records also check that a 32-bit
// volume of -5 stays -5 in 64 bits.
TEST_F(ChartPriceCacheTest, VersionEightForexFileIsMovedFromUtcToNewYork)
{
    app->SetAppMode(1);
    const COleDateTime dayUtc(2008, 7, 15, 20, 0, 0);
    const COleDateTime minuteUtc(2008, 1, 15, 14, 31, 0);
    const std::string file = Bytes()
                                 .Header(8, 10000, "FX", "Euro")
                                 .Le<int32_t>(1)
                                 .Bar(dayUtc.m_dt, 1.5, 1.6, 1.4, 1.55, -5, 0, 10000, 0x4FF, true)
                                 .Le<int32_t>(1)
                                 .Bar(minuteUtc.m_dt, 1.5, 1.6, 1.4, 1.55, 70, 3, 10000, 0x4FF, true)
                                 .Str();
    PutCache("Cache_FX", "EURUSD", file);
    auto chart = NewChart("EURUSD");
    ASSERT_TRUE(chart->ReadCache());

    const auto daily = Daily(*chart);
    const auto intraday = Intraday(*chart);
    ASSERT_EQ(daily.size(), 1u);
    ASSERT_EQ(intraday.size(), 1u);
    EXPECT_NEAR(daily[0].GetTimeValue(), COleDateTime(2008, 7, 15, 16, 0, 0).m_dt, kSecond) << "summer: UTC-4";
    EXPECT_NEAR(intraday[0].GetTimeValue(), COleDateTime(2008, 1, 15, 9, 31, 0).m_dt, kSecond) << "winter: UTC-5";
    EXPECT_EQ(daily[0].GetVolumeValue(), -5) << "sign-extended";
    EXPECT_EQ(intraday[0].GetVolumeValue(), 70);
    EXPECT_EQ(intraday[0].GetOpenInterestValue(), 3);
    EXPECT_EQ(intraday[0].GetSplitFactorValue(), 10000);
    EXPECT_EQ(intraday[0].GetFlags(), 0x4FFu);
    EXPECT_EQ(chart->GetSecurity().m_name, "Euro");
    EXPECT_EQ(chart->GetSecurity().m_sicCode, 0) << "the extra words are dropped, not read as the SIC code";
}

// The same bytes are read under two app modes. In stock mode the header is taken and the bars are
// dropped, yet ReadCache still succeeds; in forex mode the bar is kept and moved from 15:00 UTC to
// 10:00 New York time.
TEST_F(ChartPriceCacheTest, VersionNineIsReadInForexAndHeaderOnlyInStocks)
{
    const COleDateTime utc(2008, 1, 15, 15, 0, 0);
    const std::string file = Bytes()
                                 .Header(9, 20000, "NYSE", "Old Name")
                                 .Le<int32_t>(1)
                                 .Bar(utc.m_dt, 10, 11, 9, 10.5, 100, 0, 10000, 0x4FF)
                                 .Le<int32_t>(0)
                                 .Str();
    PutCache("Cache_Stocks", "IBM", file);
    auto stock = NewChart("IBM");
    ASSERT_TRUE(stock->ReadCache());
    EXPECT_EQ(stock->GetSecurity().m_name, "Old Name");
    EXPECT_EQ(stock->GetServerSplitFactor(), 20000);
    EXPECT_TRUE(Daily(*stock).empty()) << "old stock bars are fetched again";

    app->SetAppMode(1);
    PutCache("Cache_FX", "EURUSD", file);
    auto pair = NewChart("EURUSD");
    ASSERT_TRUE(pair->ReadCache());
    ASSERT_EQ(Daily(*pair).size(), 1u);
    EXPECT_NEAR(Daily(*pair)[0].GetTimeValue(), COleDateTime(2008, 1, 15, 10, 0, 0).m_dt, kSecond);
}

// The daily records carry midnight, so the time of day in the result cannot come from the file;
// only the date does.
TEST_F(ChartPriceCacheTest, VersionSevenDailyTimesComeFromTheSessionOpen)
{
    app->SetAppMode(2);  // neither stocks nor forex: old bars are read, folder "Cache"
    const std::string file = Bytes()
                                 .Header(7, 10000)
                                 .Le<int32_t>(2)
                                 .Bar(COleDateTime(2008, 1, 15, 0, 0, 0).m_dt, 1, 2, 0.5, 1.5, 1, 0, 10000, 0x4FF, true)
                                 .Bar(COleDateTime(2008, 7, 15, 0, 0, 0).m_dt, 1, 2, 0.5, 1.5, 1, 0, 10000, 0x4FF, true)
                                 .Le<int32_t>(0)
                                 .Str();
    PutCache("Cache", "IBM", file);
    auto chart = NewChart("IBM");
    ASSERT_TRUE(chart->ReadCache());
    const auto daily = Daily(*chart);
    ASSERT_EQ(daily.size(), 2u);
    // The 09:30 open is taken to UTC once (14:30), then each day's 14:30 UTC
    // back to New York: 09:30 in winter, 10:30 in summer.
    EXPECT_NEAR(daily[0].GetTimeValue(), COleDateTime(2008, 1, 15, 9, 30, 0).m_dt, kSecond);
    EXPECT_NEAR(daily[1].GetTimeValue(), COleDateTime(2008, 7, 15, 10, 30, 0).m_dt, kSecond);
}

// A record marks a day on which the factor changes, not each bar that has one. The factor goes to
// 20000 on 11 March, the 0 on the 12th is passed over, and 20000 on the 13th is no change, so one
// record remains.
TEST_F(ChartPriceCacheTest, SplitRecordsAreRebuiltForStocksOnly)
{
    auto writer = NewChart("IBM");
    *writer->Daily() = DailyBars(2008, 3, 10, {10, 11, 12, 13});
    writer->Daily()[1].SetSplitFactor(20000);
    writer->Daily()[2].SetSplitFactor(0);  // a bar without a factor makes no record
    writer->Daily()[3].SetSplitFactor(20000);
    ASSERT_TRUE(writer->WriteCacheFile());

    auto stock = NewChart("IBM");
    ASSERT_TRUE(stock->ReadCache());
    ASSERT_EQ(stock->DayRecords().Size(), 1u);
    // FindDay also moves the current position, so it has to run before Current() is read. The
    // ratio is the old factor over the new one: 10000 / 20000 = 0.5.
    ASSERT_TRUE(stock->MutableDayRecords().FindDay(2008, 3, 11));
    EXPECT_DOUBLE_EQ(stock->DayRecords().Current().ratio, 0.5);

    app->SetAppMode(1);
    // The same bars, split factors included, are stored as a currency pair, so the absence of
    // records can only come from the app mode.
    auto pairWriter = NewChart("EURUSD");
    *pairWriter->Daily() = *writer->Daily();
    ASSERT_TRUE(pairWriter->WriteCacheFile());
    auto pair = NewChart("EURUSD");
    ASSERT_TRUE(pair->ReadCache());
    EXPECT_EQ(Daily(*pair).size(), 4u);
    EXPECT_TRUE(pair->DayRecords().IsEmpty());
}

// A missing file is a normal state for a symbol not cached yet: ReadCache returns false, but
// unlike a damaged file it leaves no line in the log.
TEST_F(ChartPriceCacheTest, MissingFileChangesNothingAndLogsNothing)
{
    const std::string log = OpenErrorLog();
    auto chart = NewChart("GOOG");
    EXPECT_FALSE(chart->ReadCache());
    EXPECT_TRUE(Daily(*chart).empty());
    EXPECT_EQ(qrn::test::ReadFileLines(log).size(), 1u) << "only the banner";
}

// Each variant changes one thing in a file known to be good. ReadCache must parse everything
// before it touches the chart, since damage near the end would otherwise leave the header or the
// daily bars half replaced.
TEST_F(ChartPriceCacheTest, DamagedFilesLeaveTheChartAsItWasAndAreLogged)
{
    auto writer = NewChart("GOOG");
    SecurityInfo info = writer->GetSecurity();
    info.m_name = "From the file";
    writer->SetSecurity(info);
    *writer->Daily() = ReadGoogDaily(3);
    *writer->Intraday() = DailyBars(2008, 3, 10, {2, 3});  // lows above zero: a cache holds no zero price
    ASSERT_TRUE(writer->WriteCacheFile());
    const std::string good = ReadFileBytes(writer->GetCacheFilePath());

    std::vector<std::pair<std::string, std::string>> damaged;
    for (size_t i = 0; i < 12; ++i) {
        std::string bad = good;
        // Flipping one bit in each of the 12 positions shows that the whole magic is compared, not
        // just its start.
        bad[i] ^= 0x20;
        damaged.emplace_back("magic byte " + std::to_string(i), bad);
    }
    // The nearest versions outside the readable range of 7 to 10, and a negative one.
    for (int32_t version : {6, 11, -1}) {
        std::string bad = good;
        std::memcpy(bad.data() + 12, &version, 4);
        damaged.emplace_back("version " + std::to_string(version), bad);
    }
    // Offset 20 holds the length of the first text. A length of -1 must not turn into a huge
    // unsigned size, and 1 << 30 is far more than the file holds.
    for (int32_t length : {-1, 1 << 30}) {
        std::string bad = good;
        std::memcpy(bad.data() + 20, &length, 4);
        damaged.emplace_back("text length " + std::to_string(length), bad);
    }
    // An empty file is 83 bytes and ends with two 4-byte counts, so the daily count is at 75 when
    // the texts are empty. The 13 characters of the name move it to 88.
    const size_t dailyCountAt = 83 - 8 + std::string("From the file").size();
    // The file holds three daily bars. With a count of 4 the fourth record would begin on the
    // intraday count, and 0x7FFFFFFF times 60 bytes does not fit in 32 bits.
    for (int32_t count : {-1, 4, 0x7FFFFFFF}) {
        std::string bad = good;
        std::memcpy(bad.data() + dailyCountAt, &count, 4);
        damaged.emplace_back("daily count " + std::to_string(count), bad);
    }
    {
        std::string bad = good;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Skips the 4-byte count and the 8-byte time, which leads to the open of the first daily
        // bar. NaN compares false with everything, so a test for price <= 0 alone would let it
        // through.
        std::memcpy(bad.data() + dailyCountAt + 4 + 8, &nan, 8);
        damaged.emplace_back("a price that is no number", bad);
    }
    // Every length up to 100 covers cuts inside each header field, and steps of 7 then sample the
    // records. The cut at 0 is an empty file, which is refused and logged, unlike a missing one.
    for (size_t cut = 0; cut < good.size(); cut += (cut < 100 ? 1 : 7))
        damaged.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));

    const std::string log = OpenErrorLog();
    for (const auto& [what, bytes] : damaged) {
        PutCache("Cache_Stocks", "GOOG", bytes);
        auto chart = NewChart("GOOG");
        // Values that the file does not contain, so a chart that was partly overwritten before the
        // refusal shows up in the checks below.
        chart->SetServerSplitFactor(1234);
        *chart->Daily() = DailyBars(2001, 1, 2, {5});
        EXPECT_FALSE(chart->ReadCache()) << what;
        EXPECT_EQ(chart->GetSecurityNameCopy(), "") << what;
        EXPECT_EQ(chart->GetServerSplitFactor(), 1234) << what;
        EXPECT_EQ(Daily(*chart).size(), 1u) << what;
        EXPECT_TRUE(Intraday(*chart).empty()) << what;
    }
    const auto lines = qrn::test::ReadFileLines(log);
    // Exactly one line for each refused file, plus the banner.
    EXPECT_EQ(lines.size(), damaged.size() + 1);
    EXPECT_THAT(lines.back(), ::testing::HasSubstr("Cache Error! [ " + writer->GetCacheFilePath() + " ]"));

    PutCache("Cache_Stocks", "GOOG", good + "trailing bytes");
    auto chart = NewChart("GOOG");
    EXPECT_TRUE(chart->ReadCache()) << "bytes after the intraday bars are not read";
    EXPECT_EQ(Daily(*chart).size(), 3u);
}

// The cache is saved without waiting for the disk: after a power loss its
// records may hold zeros (a bar of 30 December 1899 priced 0). Such a file,
// and one whose bars run backwards, is refused whole, so the chart asks the
// server for its history again.
TEST_F(ChartPriceCacheTest, ZeroFilledOrDisorderedBarsRefuseTheWholeFile)
{
    auto writer = NewChart("GOOG");
    *writer->Daily() = ReadGoogDaily(3);
    *writer->Intraday() = DailyBars(2008, 3, 10, {5, 6});
    ASSERT_TRUE(writer->WriteCacheFile());
    const std::string good = ReadFileBytes(writer->GetCacheFilePath());
    constexpr size_t kRecord = 60;
    // The name is empty here, so the daily count is at 75 and its first record at 79. Three
    // records and the 4-byte intraday count later, the first intraday record is at 79 + 180 + 4 =
    // 263.
    const size_t daily = 83 - 4;                 // the first daily record
    const size_t intraday = daily + 3 * kRecord + 4;
    ASSERT_EQ(good.size(), intraday + 2 * kRecord);

    auto zeroed = [&](size_t at, size_t size) {
        std::string bad = good;
        std::fill(bad.begin() + static_cast<std::ptrdiff_t>(at), bad.begin() + static_cast<std::ptrdiff_t>(at + size),
                  '\0');
        return bad;
    };
    auto withDouble = [&](size_t at, double value) {
        std::string bad = good;
        std::memcpy(bad.data() + at, &value, sizeof value);
        return bad;
    };
    // Exchanges the first two daily records whole: each bar is valid by itself and only the order
    // is wrong.
    std::string swapped = good;
    std::swap_ranges(swapped.begin() + static_cast<std::ptrdiff_t>(daily),
                     swapped.begin() + static_cast<std::ptrdiff_t>(daily + kRecord),
                     swapped.begin() + static_cast<std::ptrdiff_t>(daily + kRecord));
    // The reason is matched against the log, so each case must fail by the intended check. For
    // "zero prices with their bits", 32 bytes from offset 8 clear the four prices but leave the
    // time and the flags, which still claim that the prices are present.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"last daily record zero-filled", zeroed(daily + 2 * kRecord, kRecord), "before 1 January 1900"},
        {"every bar record zero-filled", zeroed(daily, 3 * kRecord), "before 1 January 1900"},
        {"intraday records zero-filled", zeroed(intraday, 2 * kRecord), "before 1 January 1900"},
        {"zero prices with their bits", zeroed(daily + kRecord + 8, 32), "not positive"},
        {"a time after the next one", withDouble(intraday, COleDateTime(2030, 1, 1, 0, 0, 0).m_dt),
         "not in time order"},
        {"daily bars swapped", swapped, "not in time order"},
        {"a low of zero", withDouble(daily + kRecord + 24, 0.0), "not positive"},
        {"a negative close", withDouble(intraday + 32, -1.0), "not positive"},
    };
    const std::string log = OpenErrorLog();
    for (const Case& c : cases) {
        PutCache("Cache_Stocks", "GOOG", c.bytes);
        auto chart = NewChart("GOOG");
        EXPECT_FALSE(chart->ReadCache()) << c.what;
        EXPECT_TRUE(Daily(*chart).empty()) << c.what;
        EXPECT_TRUE(Intraday(*chart).empty()) << c.what;
    }
    const auto lines = qrn::test::ReadFileLines(log);
    // Refusals are matched to cases by index, so there must be one for each case, in the order of
    // the array; other log lines, such as the banner, are filtered out first.
    std::vector<std::string> refusals;
    for (const std::string& line : lines)
        if (line.find("Cache Error!") != std::string::npos)
            refusals.push_back(line);
    ASSERT_EQ(refusals.size(), std::size(cases));
    for (size_t i = 0; i < refusals.size(); ++i)
        EXPECT_THAT(refusals[i], ::testing::HasSubstr(cases[i].reason)) << cases[i].what;

    // The unaltered file must still read, which shows that the refusals came from the changes and
    // not from the way the files are put in place.
    PutCache("Cache_Stocks", "GOOG", good);
    auto chart = NewChart("GOOG");
    EXPECT_TRUE(chart->ReadCache());
    EXPECT_EQ(Daily(*chart).size(), 3u);
    EXPECT_EQ(Intraday(*chart).size(), 2u);
}

// A bar as the data server may send it but no cache reads back (priced 0,
// before 1900, behind its predecessor) is left out of the file: the file the
// chart writes always reads again, with the other bars whole.
TEST_F(ChartPriceCacheTest, BarsNoCacheReadsBackAreLeftOutOfTheFile)
{
    const std::vector<PriceBar> good = ReadGoogDaily(4);
    PriceBar zeroLow = good[1];
    zeroLow.SetLow(0.0);
    PriceBar early = good[2];
    early.SetDateTime(COleDateTime(1899, 12, 30, 0, 0, 0));
    PriceBar behind = good[3];
    // One day before the first good bar, so it is out of order in the second place, where each bad
    // bar is inserted.
    behind.SetDateTime(COleDateTime(good[0].GetTimeValue()) - COleDateTimeSpan(1, 0, 0, 0));
    const struct {
        const char* what;
        PriceBar bad;
    } cases[] = {{"a low of zero", zeroLow}, {"a bar before 1900", early}, {"a bar behind the one before", behind}};
    for (const auto& c : cases) {
        auto writer = NewChart("GOOG");
        *writer->Daily() = {good[0], c.bad, good[1], good[2], good[3]};
        ASSERT_TRUE(writer->WriteCacheFile()) << c.what;
        auto reader = NewChart("GOOG");
        ASSERT_TRUE(reader->ReadCache()) << c.what;
        EXPECT_EQ(Daily(*reader), good) << c.what;
    }
}

// Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
// this test. A directory can be opened on POSIX systems but not read, and must be refused with the
// same message.
TEST_F(ChartPriceCacheTest, SomethingOtherThanAFileIsRefusedWithoutWaiting)
{
    const std::string log = OpenErrorLog();
    fs::create_directories(m_dir.Path() + "/Cache_Stocks");
    ASSERT_EQ(::mkfifo(CacheFile("Cache_Stocks", "GOOG").c_str(), 0600), 0);
    fs::create_directory(CacheFile("Cache_Stocks", "IBM"));
    for (const char* symbol : {"GOOG", "IBM"}) {
        auto chart = NewChart(symbol);
        EXPECT_FALSE(chart->ReadCache()) << symbol;
        EXPECT_THAT(qrn::test::ReadFileLines(log).back(), ::testing::HasSubstr("not a readable file")) << symbol;
    }
}

// The symbol becomes part of a path, so "../x" would lead to x.tch beside the cache folder and
// "a/b" into another folder. Such symbols get an empty path, and both writing and reading return
// false.
TEST_F(ChartPriceCacheTest, HostileSymbolsNeverWriteOutsideTheCacheFolder)
{
    const std::string log = OpenErrorLog();
    const std::string outside = m_dir.Path() + "/x.tch";
    for (const char* symbol : {"../x", "a/b", "", "..", ".tch"}) {
        auto chart = NewChart(symbol);
        *chart->Daily() = DailyBars(2008, 3, 10, {1});
        EXPECT_EQ(chart->GetCacheFilePath(), "") << symbol;
        EXPECT_FALSE(chart->WriteCacheFile()) << symbol;
        // The free function gives no result to check here, so the file count at the end of the
        // test covers it.
        WriteCache(chart.get());
        EXPECT_FALSE(chart->ReadCache()) << symbol;
    }
    // With ".tch" the name has 204 characters, which is within the usual limit of 255 for a file
    // name, so the refusal has to come from the chart's own rule.
    auto longSymbol = NewChart(std::string(200, 'A'));
    EXPECT_FALSE(longSymbol->WriteCacheFile());
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(m_dir.Path() + "/a"));
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path()))
        files += entry.is_regular_file() && entry.path().extension() == ".tch";
    EXPECT_EQ(files, 0u);
    EXPECT_THAT(qrn::test::ReadFileLines(log).back(), ::testing::HasSubstr("cannot name a cache file"));
    // A null chart must be tolerated; the test passes if the call returns.
    WriteCache(nullptr);
}

// Makes the write fail in two ways, at the final rename and for lack of permission in the folder.
// In both cases what stood at the path before must still be there.
TEST_F(ChartPriceCacheTest, AFailedWriteKeepsTheOldFileAndIsLogged)
{
    const std::string log = OpenErrorLog();
    auto chart = NewChart("GOOG");
    *chart->Daily() = ReadGoogDaily(5);
    ASSERT_TRUE(chart->WriteCacheFile());
    const std::string path = chart->GetCacheFilePath();
    const std::string before = ReadFileBytes(path);

    // A folder entry in the way of the temporary file's rename.
    fs::remove(path);
    // A file cannot be renamed over a directory, so the write gets as far as its last step and
    // fails there. The inner folder shows that the obstacle was not deleted to make room.
    fs::create_directory(path);
    fs::create_directory(path + "/keep");
    // The chart now differs from the saved bytes, so a write that did go through in the second
    // half would change the file and be noticed.
    chart->Daily()->clear();
    EXPECT_FALSE(chart->WriteCacheFile());
    EXPECT_TRUE(fs::is_directory(path + "/keep"));
    EXPECT_THAT(qrn::test::ReadFileLines(log).back(), ::testing::HasSubstr("Cache Error! [ " + path + " ]"));
    // Just the directory standing in for GOOG.tch may remain; a second entry would be the
    // temporary file.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir.Path() + "/Cache_Stocks"))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file left behind";

    // Without write access to the folder (not for the superuser).
    fs::remove_all(path);
    WriteFileBytes(path, before);
    // The superuser is not bound by permission bits, so the write would succeed and the check
    // would mean nothing.
    if (::geteuid() != 0) {
        fs::permissions(m_dir.Path() + "/Cache_Stocks", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(chart->WriteCacheFile());
        // Write access is given back before the comparison, so that the folder can be emptied at
        // the end even if the comparison fails.
        fs::permissions(m_dir.Path() + "/Cache_Stocks", fs::perms::owner_all);
        EXPECT_EQ(ReadFileBytes(path), before);
    }
}

TEST_F(ChartPriceCacheTest, BarRecordsThroughAnArchive)
{
    const PriceBar bar(2008, 3, 15, 12, 0, 0, 1, 2, 0.5, 1.5, 3'000'000'000LL, 9, -1);
    std::vector<uint8_t> buffer;
    {
        // The inner scope ends the archive before the buffer is measured, so nothing can still be
        // waiting inside it.
        CArchive out(buffer, CArchive::store);
        WritePriceBar(out, bar);
    }
    ASSERT_EQ(buffer.size(), 60u);
    // Noon on 15 March 2008 is day 39522.5 counted from 30 December 1899, and these are the
    // little-endian bytes of that double. The explicit length of 8 is needed because the literal
    // begins with zero bytes.
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 8), std::string("\x00\x00\x00\x00\x50\x4c\xe3\x40", 8));
    CArchive in(buffer.data(), buffer.size());
    PriceBar read;
    EXPECT_TRUE(ReadPriceBar(in, read, 10));
    EXPECT_EQ(read, bar);
    EXPECT_FALSE(ReadPriceBar(in, read, 10)) << "end of the archive";

    // The time 1.0 is 31 December 1899 and the low is above the high, yet the record reads.
    // ReadPriceBar decodes a single record; refusing bars before 1900 happens when a chart reads
    // its file.
    const std::string old = Bytes().Bar(1.0, 1, 2, 3, 4, -2, 5, 6, 7, true).Str();
    CArchive oldIn(old.data(), old.size());
    ASSERT_TRUE(ReadPriceBar(oldIn, read, 8));
    EXPECT_EQ(read.GetVolumeValue(), -2);
    EXPECT_EQ(read.GetSplitFactorValue(), 6);
    EXPECT_EQ(read.GetFlags(), 7u);
    // All 64 bytes must be consumed, including the unused last word, or the next record of an old
    // file would start 4 bytes too early.
    EXPECT_EQ(oldIn.BytesLeft(), 0u);
}

} // namespace
