/*
 * Covers the intraday file from raw bytes to the chart's series. The decoding tests build files in
 * memory and check how records become bars. The download tests serve such files from a loopback
 * server: the chart fetches one on a worker thread and hands the bars over through its pending
 * map, and a message posted to the main window follows. The tests therefore wait for the worker
 * first and then run the event loop before they look at the series. The failure cases differ in
 * what becomes of the old series, and after each finished download no .bin file may remain.
 */
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "chart/IntradayFileSize.h"
#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "marketdata/KDSDataRecord.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/platform/framework/LocalHttpServer.h"

#include <QCoreApplication>

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace qrn::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// One second as a fraction of a day, the unit of DATE. It is the tolerance for times that went
// through floating point.
constexpr double kSecond = 1.0 / 86400.0;

// The length is given because the text ends in a zero byte, which a constructor without a length
// would take for the end and drop.
const std::string kMagic("\x92VMR\r\nKDSDataRecord\x1A\n\0", 22);

KDSDataRecord Record(int hour, int minute, double open, double high, double low, double close, int volume = 10,
                     int openInterest = 0)
{
    KDSDataRecord r;
    r.year = 2008;
    r.month = 1;
    r.day = 15;
    r.hour = static_cast<int16_t>(hour);
    r.minute = static_cast<int16_t>(minute);
    r.open = open;
    r.high = high;
    r.low = low;
    r.close = close;
    r.volume = volume;
    // The record's splitFactor field carries the open interest: decoding puts it into the bar's
    // open interest and leaves the bar's split factor at 0.
    r.splitFactor = openInterest;
    return r;
}

// Lays out a file as the decoder expects it: the magic, a 16-bit word, then records of 52 bytes
// each with nothing between them.
std::string File(const std::vector<KDSDataRecord>& records, const std::string& magic = kMagic)
{
    std::string bytes = magic + std::string("\x07\x00", 2);
    for (const KDSDataRecord& r : records) {
        char b[52];
        r.ToBytes(b);
        bytes.append(b, 52);
    }
    return bytes;
}

std::map<DATE, PriceBar> Decode(const std::string& bytes, bool* valid = nullptr)
{
    std::map<DATE, PriceBar> bars;
    const bool ok = CChart::DecodeIntradayFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bars);
    if (valid)
        *valid = ok;
    return bars;
}

// The map is ordered by time, so the result is too, whatever the order of the records in the file.
std::vector<PriceBar> Values(const std::map<DATE, PriceBar>& bars)
{
    std::vector<PriceBar> out;
    for (const auto& [t, b] : bars)
        out.push_back(b);
    return out;
}


// ---- Decoding ------------------------------------------------------------------

TEST(ChartIntradayFileDecode, MissingPricesFollowTheZeroRules)
{
    // Missing prices are filled in a fixed order: the open from the previous close, the high from
    // the open, the close from the high, and the low from the lower of open and close. An open of
    // 1.5 with high and close missing thus gives 1.5 for both. A first record has no previous
    // close, so its open stays 0.
    const struct {
        const char* what;
        std::vector<KDSDataRecord> records;
        double open, high, low, close;  // of the last bar
    } cases[] = {
        {"all zero after a close of 1.2345",
         {Record(10, 0, 1.2, 1.3, 1.1, 1.2345), Record(10, 1, 0, 0, 0, 0)}, 1.2345, 1.2345, 1.2345, 1.2345},
        {"first open 0 stays 0", {Record(10, 0, 0, 1.3, 1.1, 1.2)}, 0, 1.3, 1.1, 1.2},
        {"first record all zero", {Record(10, 0, 0, 0, 0, 0)}, 0, 0, 0, 0},
        {"high from the open, close from the high", {Record(10, 0, 1.5, 0, 1.4, 0)}, 1.5, 1.5, 1.4, 1.5},
        {"low the lower of close and open", {Record(10, 0, 1.5, 1.6, 0, 1.45)}, 1.5, 1.6, 1.45, 1.45},
        {"low with the open lower", {Record(10, 0, 1.4, 1.6, 0, 1.45)}, 1.4, 1.6, 1.4, 1.45},
        {"previous close is the filled close",
         {Record(10, 0, 1.5, 1.7, 1.4, 0), Record(10, 1, 0, 0, 0, 0)}, 1.7, 1.7, 1.7, 1.7},
        {"a borrowed open above the high widens the high",
         {Record(10, 0, 1.5, 1.7, 1.4, 1.6), Record(10, 1, 0, 1.2, 1.1, 1.15)}, 1.6, 1.6, 1.1, 1.15},
        {"a borrowed open below the low widens the low",
         {Record(10, 0, 1.5, 1.7, 1.0, 1.05), Record(10, 1, 0, 1.3, 1.2, 1.25)}, 1.05, 1.3, 1.05, 1.25},
    };
    for (const auto& c : cases) {
        bool valid = false;
        const auto bars = Values(Decode(File(c.records), &valid));
        ASSERT_TRUE(valid) << c.what;
        ASSERT_EQ(bars.size(), c.records.size()) << c.what;
        const PriceBar& b = bars.back();
        EXPECT_EQ(b.GetOpenValue(), c.open) << c.what;
        EXPECT_EQ(b.GetHighValue(), c.high) << c.what;
        EXPECT_EQ(b.GetLowValue(), c.low) << c.what;
        EXPECT_EQ(b.GetCloseValue(), c.close) << c.what;
        // Checks each bar and not just the last, because a filled value in an earlier bar feeds
        // the next one.
        for (const PriceBar& bar : bars) {
            EXPECT_GE(bar.GetHighValue(), std::max(bar.GetOpenValue(), bar.GetCloseValue())) << c.what;
            if (bar.GetOpenValue() != 0.0) {  // a missing first open is no price
                EXPECT_LE(bar.GetLowValue(), std::min(bar.GetOpenValue(), bar.GetCloseValue())) << c.what;
            }
        }
    }
}

TEST(ChartIntradayFileDecode, RecordFieldsTimesAndDuplicates)
{
    // The third record repeats the time of the first and comes after a later minute, so a
    // duplicate must be found by its time and not by its neighbour.
    const auto bars = Values(Decode(File({Record(10, 0, 1, 2, 0.5, 1.5, -5, 77), Record(10, 1, 1, 1, 1, 1),
                                          Record(10, 0, 3, 4, 2.5, 3.5, 9, 1)})));
    ASSERT_EQ(bars.size(), 2u) << "the later record of one time replaces the earlier";
    EXPECT_NEAR(bars[0].GetTimeValue(), COleDateTime(2008, 1, 15, 10, 0, 0).m_dt, kSecond);
    EXPECT_EQ(bars[0].GetCloseValue(), 3.5);
    EXPECT_EQ(bars[0].GetVolumeValue(), 9);
    EXPECT_EQ(bars[0].GetOpenInterestValue(), 1);
    EXPECT_EQ(bars[0].GetSplitFactorValue(), 0);
    EXPECT_EQ(bars[0].GetFlags(), PriceBar::kAllFields);

    const auto negative = Values(Decode(File({Record(10, 0, 1, 2, 0.5, 1.5, -5, 77)})));
    // Volume is a signed field widened to 64 bits. Read as unsigned, -5 would become 4294967291.
    EXPECT_EQ(negative[0].GetVolumeValue(), -5) << "sign-extended";
    EXPECT_EQ(negative[0].GetOpenInterestValue(), 77);
}

TEST(ChartIntradayFileDecode, BadHeadersPartialAndUnreadableRecords)
{
    bool valid = true;
    EXPECT_TRUE(Decode(File({})).empty());
    Decode(File({}), &valid);
    EXPECT_TRUE(valid) << "a header alone is a valid, empty file";
    // Flips the lowest bit of one byte at a time, so a comparison that skips any byte or stops at
    // the final zero byte fails here.
    for (size_t i = 0; i < kMagic.size(); ++i) {
        std::string magic = kMagic;
        magic[i] = static_cast<char>(magic[i] ^ 0x01);
        Decode(File({Record(10, 0, 1, 1, 1, 1)}, magic), &valid);
        EXPECT_FALSE(valid) << "magic byte " << i;
    }
    Decode(kMagic.substr(0, 21), &valid);
    EXPECT_FALSE(valid) << "shorter than the magic";
    Decode(kMagic, &valid);
    EXPECT_FALSE(valid) << "no 16-bit word after the magic";

    std::string partial = File({Record(10, 0, 1, 1, 1, 1), Record(10, 1, 2, 2, 2, 2)});
    // Leaves one whole record and 51 bytes of the second.
    partial.resize(partial.size() - 1);
    EXPECT_EQ(Decode(partial).size(), 1u) << "a partial last record is ignored";

    KDSDataRecord badDate = Record(10, 0, 1, 1, 1, 1);
    badDate.month = 13;
    KDSDataRecord notANumber = Record(10, 1, std::numeric_limits<double>::quiet_NaN(), 1, 1, 1);
    // Month 13 and a price that is not a number each cost their own record. Reading goes on, so
    // the 10:02 record is still found.
    EXPECT_EQ(Decode(File({badDate, notANumber, Record(10, 2, 0, 0, 0, 0)})).size(), 1u);
    // The skipped record had a close of 1. Had it been remembered, the all-zero record would have
    // been filled with 1 instead of staying at 0.
    EXPECT_EQ(Values(Decode(File({badDate, Record(10, 2, 0, 0, 0, 0)})))[0].GetCloseValue(), 0)
        << "a skipped record gives no previous close";
}

// ---- Download and hand-over -------------------------------------------------------

class ChartIntradayFileTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        app->SetAppMode(1);
        CChart::SetIntradayFileBaseUrl(server.Url("/qrnkv/"));
        // Counts the messages a finished download posts. An empty list later means that no
        // adoption was announced.
        mainWnd->SetHandler(RWM_SET_CHART_TYPE, [this](Message& m) -> LRESULT {
            setChartType.push_back({m.wParam, m.lParam});
            return 0;
        });
        debugLog = m_dir.File("logdebug.txt");
        errorLog = m_dir.File("logerror.txt");
        LogStreams::Instance().Open(LogLevel::Debug, debugLog);
        LogStreams::Instance().Open(LogLevel::Error, errorLog);
    }
    void TearDown() override
    {
        // The log files lie in the fixture's directory, so they are closed before the base is torn
        // down.
        LogStreams::Instance().CloseAll();
        ChartFixture::TearDown();
    }

    void Serve(const std::string& path, const std::string& body)
    {
        // The body is captured by value, as the handler answers requests long after this call has
        // returned.
        server.On(path, [body](LocalHttpServer&, int s, const std::string&) {
            LocalHttpServer::Send(s, LocalHttpServer::Answer(200, "OK", body));
        });
    }

    // Starts the download and waits for its end; the result given to done.
    std::optional<bool> Download(CChart& chart)
    {
        // Stays empty when the download did not start, so a test can tell a refusal from a
        // download that brought no bars, which gives false.
        std::optional<bool> result;
        std::atomic<bool> called{false};
        const bool started = chart.RequestIntraDownload([&](bool filled) {
            result = filled;
            doneThread = std::this_thread::get_id();
            // Set last: the atomic store publishes result and doneThread, written just before on
            // the worker, to the thread that loads it below.
            called = true;
        });
        if (!started)
            return std::nullopt;
        // The callback refers to locals of this function, so the function must not return while
        // the worker can still call it.
        EXPECT_TRUE(chart.WaitIntraDownload(20s));
        EXPECT_TRUE(called.load());
        // The worker posts its message to this thread, where it is handled once events are
        // processed. Without this the tests would look too early.
        QCoreApplication::processEvents();
        return result;
    }

    std::vector<std::string> BinFiles() const
    {
        std::vector<std::string> names;
        // Searches subdirectories and matches .bin anywhere in the path, so a partly written file
        // with a further ending is found as well.
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path()))
            if (entry.path().string().find(".bin") != std::string::npos)
                names.push_back(entry.path().string());
        return names;
    }

    std::vector<PriceBar> Intraday(const CChart& chart)
    {
        const auto intraday = chart.Intraday();
        return *intraday;
    }

    LocalHttpServer server;
    std::vector<std::pair<WPARAM, LPARAM>> setChartType;
    std::thread::id doneThread;
    std::string debugLog;
    std::string errorLog;
};

TEST_F(ChartIntradayFileTest, BarsArriveThroughThePendingMapAndThePostedMessage)
{
    Serve("/qrnkv/EURUSD.bin", File({Record(14, 30, 1.5, 1.6, 1.4, 1.55), Record(14, 31, 0, 0, 0, 0),
                                     Record(14, 32, 1.56, 1.57, 1.55, 1.56)}));
    auto chart = NewChart("EURUSD");
    // An old bar from 2007 that the file does not contain. If the download merged instead of
    // replacing, there would be four bars.
    chart->Intraday()->push_back(Bar(COleDateTime(2007, 1, 2, 10, 0, 0), 1, 1, 1, 1));
    ASSERT_EQ(Download(*chart), std::optional<bool>(true));

    EXPECT_NE(doneThread, std::this_thread::get_id()) << "read and handed over on the worker thread";
    const auto bars = Intraday(*chart);
    ASSERT_EQ(bars.size(), 3u) << "the old series is replaced by the file's bars";
    EXPECT_NEAR(bars[0].GetTimeValue(), COleDateTime(2008, 1, 15, 9, 30, 0).m_dt, kSecond) << "UTC to New York";
    // The all-zero second record was filled with the close before it, so the zero rules also apply
    // on the download path.
    EXPECT_EQ(bars[1].GetOpenValue(), 1.55);
    EXPECT_TRUE(chart->PendingIntraday()->empty());
    EXPECT_TRUE(chart->IsIntradayLoaded());
    ASSERT_EQ(setChartType.size(), 1u) << "one adoption, one message";
    EXPECT_EQ(setChartType[0].second, chart->GetChartId());
    EXPECT_TRUE(BinFiles().empty()) << "the file is deleted after reading";
    EXPECT_TRUE(fs::exists(m_dir.Path() + "/Cache_FX/EURUSD.tch")) << "the adoption writes the cache";
    EXPECT_FALSE(chart->IsIntraDownloadRunning());
    const auto lines = qrn::test::ReadFileLines(debugLog);
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr(
                           "RequestIntraDownload(): Request Intraday File: " + server.Url("/qrnkv/EURUSD.bin") + ".")));
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("read 3 KDSDataRecords.")));
}

TEST_F(ChartIntradayFileTest, HeaderOnlyFileGivesNoBarsAndLeavesNoFile)
{
    Serve("/qrnkv/EURUSD.bin", File({}));
    auto chart = NewChart("EURUSD");
    ASSERT_EQ(Download(*chart), std::optional<bool>(false));
    EXPECT_TRUE(Intraday(*chart).empty());
    // False tells the caller that no bars came, but the chart still counts as loaded and does not
    // go on waiting.
    EXPECT_TRUE(chart->IsIntradayLoaded()) << "the empty pending map was adopted";
    EXPECT_THAT(qrn::test::ReadFileLines(debugLog), ::testing::Contains(::testing::HasSubstr(
                                         "[ " + m_dir.Path() + "/EURUSD.bin ] no KDSDataRecords found.")));
    EXPECT_TRUE(BinFiles().empty());
}

TEST_F(ChartIntradayFileTest, WrongMagicEmptiesTheSeriesAndIsLogged)
{
    std::string magic = kMagic;
    // Changes just the final zero byte to a space, so the length and the other 21 bytes still
    // match.
    magic.back() = ' ';
    Serve("/qrnkv/EURUSD.bin", File({Record(14, 30, 1, 1, 1, 1)}, magic));
    auto chart = NewChart("EURUSD");
    chart->Intraday()->push_back(Bar(COleDateTime(2007, 1, 2, 10, 0, 0), 1, 1, 1, 1));
    ASSERT_EQ(Download(*chart), std::optional<bool>(false));
    // The file arrived but could not be read, and the old bar is gone. This differs from a failed
    // download, which keeps it.
    EXPECT_TRUE(Intraday(*chart).empty());
    EXPECT_TRUE(chart->PendingIntraday()->empty());
    EXPECT_TRUE(setChartType.empty());
    EXPECT_THAT(qrn::test::ReadFileLines(errorLog).back(), ::testing::HasSubstr("not a valid KDSDataRecord bin."));
    EXPECT_TRUE(BinFiles().empty());
}

TEST_F(ChartIntradayFileTest, FailedDownloadLeavesTheSeriesUntouched)
{
    auto chart = NewChart("EURUSD");  // the server has no such file: 404
    chart->Intraday()->push_back(Bar(COleDateTime(2007, 1, 2, 10, 0, 0), 1, 1, 1, 1));
    ASSERT_EQ(Download(*chart), std::optional<bool>(false));
    // Without an answer to read, the old bar is kept and no message is posted.
    EXPECT_EQ(Intraday(*chart).size(), 1u);
    EXPECT_TRUE(setChartType.empty());
    EXPECT_THAT(qrn::test::ReadFileLines(errorLog).back(), ::testing::HasSubstr("The buffer length is invalid"));
    EXPECT_TRUE(BinFiles().empty());
}

// A file as large as the cap is read; one byte more is refused as a failed
// download is: the series stays as it was, and no file is left.
TEST_F(ChartIntradayFileTest, AFileOverTheCapIsRefusedAndOneAtTheCapIsRead)
{
    // One good record, then records of no date (month 0), skipped when read.
    const std::string good = File({Record(14, 30, 1.5, 1.6, 1.4, 1.55)});
    const struct {
        const char* symbol;
        std::size_t size;
        bool read;
    } cases[] = {
        {"EURUSD", kMaxIntradayFileBytes, true},
        {"GBPUSD", kMaxIntradayFileBytes + 1, false},
    };
    for (const auto& c : cases) {
        // Pads with zero bytes up to the exact size. They read as records with month 0, which are
        // skipped, so the one good record decides the result.
        Serve(std::string("/qrnkv/") + c.symbol + ".bin", good + std::string(c.size - good.size(), '\0'));
        auto chart = NewChart(c.symbol);
        chart->Intraday()->push_back(Bar(COleDateTime(2007, 1, 2, 10, 0, 0), 1, 1, 1, 1));
        // Both cases share the list, so the message of the first must not count for the second.
        setChartType.clear();
        ASSERT_EQ(Download(*chart), std::optional<bool>(c.read)) << c.size;
        const auto bars = Intraday(*chart);
        ASSERT_EQ(bars.size(), 1u) << c.size;
        // The file's bar closes at 1.55 and the old one at 1.0. Both outcomes leave one bar, so
        // the close is what tells them apart.
        EXPECT_EQ(bars[0].GetCloseValue(), c.read ? 1.55 : 1.0) << c.size << ": the file's bar, or the old one";
        EXPECT_EQ(setChartType.size(), c.read ? 1u : 0u) << c.size;
        EXPECT_TRUE(BinFiles().empty()) << c.size;
    }
    EXPECT_THAT(qrn::test::ReadFileLines(errorLog).back(), ::testing::HasSubstr("The buffer length is invalid"));
    EXPECT_THAT(qrn::test::ReadFileLines(debugLog),
                ::testing::Contains(::testing::HasSubstr("the answer is larger than allowed")));
}

TEST_F(ChartIntradayFileTest, SymbolsAreCheckedAndEncoded)
{
    Serve("/qrnkv/ES%3DF.bin", File({Record(14, 30, 1, 1, 1, 1)}));
    auto encoded = NewChart("ES=F");
    // The equals sign is percent-encoded in the address, and the server is set up under the
    // encoded path, so the download works only if the request keeps that form.
    EXPECT_EQ(encoded->GetIntradayFileUrl(), server.Url("/qrnkv/ES%3DF.bin"));
    EXPECT_EQ(Download(*encoded), std::optional<bool>(true));

    // Path separators, dots alone, an empty name and a query would each change which file is asked
    // for. Such a symbol gets an empty address, and the download refuses to start.
    for (const char* symbol : {"../x", "a/b", "", "..", "x?y=1"}) {
        auto chart = NewChart(symbol);
        EXPECT_EQ(chart->GetIntradayFileUrl(), "") << symbol;
        EXPECT_FALSE(chart->RequestIntraDownload()) << symbol;
    }
    EXPECT_EQ(server.Hits("/qrnkv/../x.bin"), 0);
    EXPECT_TRUE(BinFiles().empty());
}

TEST_F(ChartIntradayFileTest, NothingStartsWithoutABook)
{
    auto chart = NewChart("EURUSD");
    // With no active document the request is refused before anything reaches the server, which the
    // hit count shows.
    FakeChartHost::SetActiveDocument(nullptr);
    EXPECT_FALSE(chart->RequestIntraDownload());
    EXPECT_EQ(server.Hits("/qrnkv/EURUSD.bin"), 0);
}

TEST_F(ChartIntradayFileTest, OneDownloadAtATimeAndAGoingChartCancelsIt)
{
    // The server holds the request for up to 30 seconds without answering, which keeps the
    // download running while the test looks at it.
    server.On("/qrnkv/EURUSD.bin", [](LocalHttpServer& srv, int, const std::string&) { srv.WaitForStop(30'000); });
    auto chart = std::make_shared<CChart>();  // held by the test alone
    chart->SetSymbol("EURUSD");
    std::atomic<bool> called{false};
    ASSERT_TRUE(chart->RequestIntraDownload([&](bool) { called = true; }));
    EXPECT_TRUE(chart->IsIntraDownloadRunning());
    EXPECT_FALSE(chart->RequestIntraDownload()) << "this chart's download still runs";
    // A second chart of the same symbol wants the same file, so the refusal goes by the file and
    // not just by the chart.
    auto other = NewChart("EURUSD");
    EXPECT_FALSE(other->RequestIntraDownload()) << "the same file is being fetched";
    EXPECT_FALSE(chart->WaitIntraDownload(50ms));

    const auto start = std::chrono::steady_clock::now();
    // Drops the only reference, so the chart is destroyed here while its download is still in
    // flight.
    chart.reset();
    // The limit lies well below the server's 30 seconds, so waiting for the answer instead of
    // cancelling would fail. Joining matters too, as the callback refers to a local of this test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the chart cancels and joins its download";
    EXPECT_FALSE(called.load()) << "nothing is handed to a chart that has gone";
    EXPECT_TRUE(BinFiles().empty());
}

} // namespace
