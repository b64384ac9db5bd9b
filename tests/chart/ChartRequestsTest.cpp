// History requests to the data server and the web client as a chart makes
// them through the market data, and the adoption of the bars they deliver.
#include "foundation/Log.h"
#include "foundation/TimeZoneConverter.h"
#include "account/Account.h"
#include "marketdata/YQText.h"
#include "platform/core/Archive.h"
#include "platform/core/ClassicNumbers.h"
#include "tests/chart/BarBuildTestSupport.h"
#include "tests/chart/ChartAccountOrders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace qrn::test;

namespace {

class Requests : public BarBuildFixture {
protected:
    void SetUp() override
    {
        BarBuildFixture::SetUp();
        app->GetDataServer()->SetServerTime(kMonday);
    }
    void LogOn() { app->GetDataServer()->SetStatus(KDS_STATUS_LOGGED_ON); }
    // A chart of the symbol that has read a price cache holding these days.
    std::shared_ptr<CChart> ChartOnItsCache(const std::vector<PriceBar>& days, const std::string& symbol = "IBM")
    {
        {
            auto writer = NewChart(symbol);
            *writer->Daily() = days;
            EXPECT_TRUE(writer->WriteCacheFile());
        }
        auto chart = NewChart(symbol);
        EXPECT_TRUE(chart->ReadCache());
        return chart;
    }
    // The book's account anew, holding these orders.
    void AccountWith(std::initializer_list<AccountOrder> orders)
    {
        doc->SetAccount(std::make_unique<Account>());
        doc->GetAccount()->Reset(false);
        for (const AccountOrder& order : orders)
            doc->GetAccount()->AddOrder(order);
    }

    // Monday 10 March 2008, 10:00 New York time.
    const COleDateTime kMonday{2008, 3, 10, 10, 0, 0};
};

std::vector<uint8_t> Bytes(const KDSRequest& r)
{
    return std::vector<uint8_t>(r.Data(), r.Data() + KDSRequest::kSize);
}

// The symbol's details, as the data server gives them, name the first day of
// its history (a two-figure year as the server may send it).
void GiveFirstDay(CChart& chart, int16_t year, int16_t month, int16_t day)
{
    SecurityInfo info = chart.GetSecurity();
    info.m_startDate[0] = year;
    info.m_startDate[1] = month;
    info.m_startDate[2] = day;
    chart.SetSecurity(info);
    chart.SetHasSymbolSpec(true);
}

void Put16(std::vector<uint8_t>& b, size_t at, int16_t v)
{
    std::memcpy(b.data() + at, &v, 2);
}

void Put32(std::vector<uint8_t>& b, size_t at, int32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

TEST_F(Requests, FirstStocksDailyRequestIsTheWholeRecord)
{
    AcceptRequests();
    app->m_bStocksViaKDS = true;
    auto chart = NewChart("IBM");
    ASSERT_TRUE(chart->RequestHistoryData());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, KDS_REQUEST_DAILY);

    std::vector<uint8_t> expected(512, 0);
    Put16(expected, 0, 1);
    Put32(expected, 2, 3);
    std::memcpy(expected.data() + 6, "IBM", 3);
    Put16(expected, 22, 2008);
    Put16(expected, 24, 3);
    Put16(expected, 26, 10);
    Put32(expected, 28, -1);
    EXPECT_EQ(Bytes(requests[0].record), expected);
    // From 1970-01-01 (no symbol details yet): 13948 days less 104 a year.
    EXPECT_EQ(chart->GetDaysRequested(), 13948 - 104 * 38);
    EXPECT_TRUE(history.empty());
}

TEST_F(Requests, LongSymbolsAreCutToThirteenCharacters)
{
    AcceptRequests();
    app->m_bStocksViaKDS = true;
    auto chart = NewChart("ABCDEFGHIJKLMNOP");
    ASSERT_TRUE(chart->RequestHistoryData());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].record.GetSymbol(), "ABCDEFGHIJKLM");
    EXPECT_EQ(requests[0].record.Data()[6 + 13], 0);
}

TEST_F(Requests, DailyUpdateFromFridayOnMondayAsksFourDays)
{
    LogOn();
    auto chart = NewChart("IBM");
    *chart->Daily() = DailyBars(2008, 2, 11, std::vector<double>(20, 10.0));  // to Friday 7 March
    chart->Daily()[0].SetSplitFactor(20000);
    chart->Daily()[10].SetSplitFactor(30000);
    ASSERT_EQ(chart->Daily()[10].GetDate().Format("%Y-%m-%d"), "2008-02-25");
    ASSERT_EQ(chart->Daily()->back().GetDate().Format("%Y-%m-%d"), "2008-03-07");
    ASSERT_TRUE(chart->RequestHistoryData());
    EXPECT_EQ(chart->GetDaysRequested(), 4);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].symbol, "IBM");
    EXPECT_EQ(history[0].start.Format("%Y-%m-%d %H:%M"), "2008-02-26 00:00");
    EXPECT_EQ(history[0].end.Format("%Y-%m-%d %H:%M"), "2008-03-10 00:00");
    EXPECT_EQ(history[0].splitFactor, 10000);  // the service's own factors, whatever the held days carry
    EXPECT_TRUE(requests.empty());

    // In the special state the data server gets the same request.
    AcceptRequests();
    app->m_bStocksViaKDS = true;
    ASSERT_TRUE(chart->RequestHistoryData());
    ASSERT_EQ(requests.size(), 1u);
    const KDSRequest& r = requests[0].record;
    EXPECT_EQ(r.GetRequestType(), 3);
    EXPECT_EQ(r.GetInt16(22), 2008);
    EXPECT_EQ(r.GetInt16(24), 3);
    EXPECT_EQ(r.GetInt16(26), 10);
    EXPECT_EQ(r.GetInt32(28), 4);
}

TEST_F(Requests, WebHistoryOnlyWhileLoggedOn)
{
    auto chart = NewChart("IBM");
    EXPECT_FALSE(chart->RequestHistoryData());
    EXPECT_TRUE(history.empty());
    app->GetDataServer()->SetStatus(KDS_STATUS_LOGGED_ON_UPDATE);
    EXPECT_TRUE(chart->RequestHistoryData());
    EXPECT_EQ(history.size(), 1u);
}

// Held days after the market's today (a cache from a later day, the
// computer's clock set back) are renewed from the market's today, however
// far on they reach: ten days on, the renewal of the last day held would
// start on the market's today and end there, and be refused.
TEST_F(Requests, DaysHeldAfterTheMarketsTodayAreRenewedFromIt)
{
    LogOn();
    const struct {
        int newer;  // the days the last day held lies after Monday 10 March
        int held;   // weekdays from 11 February
        const char* last;
    } cases[] = {{0, 21, "2008-03-10"}, {2, 23, "2008-03-12"}, {10, 29, "2008-03-20"}, {42, 51, "2008-04-21"}};
    for (const auto& c : cases) {
        history.clear();
        auto chart = NewChart("IBM");
        *chart->Daily() = DailyBars(2008, 2, 11, std::vector<double>(static_cast<std::size_t>(c.held), 10.0));
        ASSERT_EQ(chart->Daily()->back().GetDate().Format("%Y-%m-%d"), c.last) << c.newer;
        EXPECT_TRUE(chart->RequestHistoryData()) << c.newer;
        ASSERT_EQ(history.size(), 1u) << c.newer;
        EXPECT_EQ(history[0].start.Format("%Y-%m-%d %H:%M"), "2008-02-29 00:00") << c.newer;
        EXPECT_EQ(history[0].end.Format("%Y-%m-%d %H:%M"), "2008-03-10 00:00") << c.newer;
        EXPECT_EQ(chart->GetDaysRequested(), 1) << c.newer;
    }
}

TEST_F(Requests, StartYearsOfTheSymbolSpecification)
{
    LogOn();
    struct Case {
        int16_t year, month, day;
        const char* start;
    } cases[] = {
        {85, 6, 3, "1985-06-03"},
        {5, 6, 3, "2005-06-03"},
        {1999, 1, 4, "1999-01-04"},
        {85, 13, 3, "1970-01-01"},  // invalid: from 1970
    };
    for (const Case& c : cases) {
        history.clear();
        auto chart = NewChart("IBM");
        GiveFirstDay(*chart, c.year, c.month, c.day);
        ASSERT_TRUE(chart->RequestHistoryData());
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].start.Format("%Y-%m-%d"), c.start) << c.year;
        EXPECT_EQ(history[0].splitFactor, 10000);
    }
    // 1985-06-03 to the Monday: 8316 days, less 104 for each of 22 years.
    history.clear();
    auto chart = NewChart("IBM");
    GiveFirstDay(*chart, 85, 6, 3);
    chart->RequestHistoryData();
    EXPECT_EQ(chart->GetDaysRequested(), 8316 - 104 * 22);
}

// The days of a price cache an earlier build wrote moved by `days` dates:
// east of New York a date later (Friday's on Saturday, Monday's on Tuesday),
// an Asian stock's on an American computer a date earlier.
std::vector<PriceBar> MovedBy(std::vector<PriceBar> bars, double days)
{
    for (PriceBar& bar : bars)
        bar.SetDateTime(COleDateTime(bar.GetTimeValue() + days));
    return bars;
}

std::vector<double> Rising(std::size_t count)
{
    std::vector<double> closes;
    for (std::size_t i = 0; i < count; ++i)
        closes.push_back(10.0 + static_cast<double>(i));
    return closes;
}

// Wednesday 2 January to Monday 10 March 2008, closes 100 to 148 (times
// `scale`).
std::vector<PriceBar> WeeksOfDays(double scale = 1.0)
{
    std::vector<double> closes = Rising(49);
    for (double& close : closes)
        close = scale * (close + 90.0);
    return DailyBars(2008, 1, 2, closes);
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The service answers the chart's last request: its bars from the request's
// first day up to its last.
bool Answer(CChart& chart, const api::YQ::HistoryRequest& request, const std::vector<PriceBar>& served)
{
    {
        const auto pending = chart.PendingDaily();
        for (const PriceBar& bar : served)
            if (bar.GetTimeValue() >= request.start.m_dt &&
                bar.GetTimeValue() < (request.end + COleDateTimeSpan(1.0)).m_dt)
                (*pending)[bar.GetTimeValue()] = bar;
    }
    return chart.OnDailyDataReady(false);
}

bool AsksTheWholeHistory(const api::YQ::HistoryRequest& request, const std::vector<PriceBar>& held)
{
    return request.start.m_dt < held.front().GetTimeValue();
}

// A stock chart whose cache holds days a date late or a date early renews
// its last days as ever; the answer shows them moved, and the chart asks for
// the whole history again, once; its days and its cache stay as they are
// until that answer has come, which replaces every held day: the service's
// days, none twice, none moved, the cache rewritten with them. Mended, the
// chart renews its last days again and never asks for the whole history.
TEST_F(Requests, DaysCachedADateLateOrEarlyAreReplacedByTheWholeHistoryOnce)
{
    LogOn();
    const std::vector<PriceBar> served = DailyBars(2008, 1, 2, Rising(49));  // Wed 2 Jan to Mon 10 Mar
    const std::vector<PriceBar> real(served.begin(), served.end() - 1);
    struct Case {
        const char* what;
        double by;
        const char* lastHeld;
        const char* renewalFrom;
    } cases[] = {
        {"a date late", 1.0, "2008-03-08", "2008-02-27"},   // Friday 7 March kept as Saturday
        {"a date early", -1.0, "2008-03-06", "2008-02-25"},  // Friday 7 March kept as Thursday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        history.clear();
        const std::vector<PriceBar> held = MovedBy(real, c.by);
        {
            auto writer = NewChart("IBM");
            *writer->Daily() = held;
            ASSERT_TRUE(writer->WriteCacheFile());
        }
        auto chart = NewChart("IBM");
        ASSERT_TRUE(chart->ReadCache());
        const std::string cached = FileBytes(chart->GetCacheFilePath());
        ASSERT_EQ(chart->Daily()->back().GetDate().Format("%Y-%m-%d"), c.lastHeld);

        ASSERT_TRUE(chart->RequestHistoryData());
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].start.Format("%Y-%m-%d"), c.renewalFrom) << "not the renewal of the last days";
        EXPECT_FALSE(Answer(*chart, history[0], served)) << "the moved days' renewal was taken";
        ASSERT_EQ(history.size(), 2u) << "the whole history was not asked for";
        EXPECT_EQ(history[1].start.Format("%Y-%m-%d"), "1970-01-01") << "not the whole history";
        EXPECT_EQ(history[1].end.Format("%Y-%m-%d"), "2008-03-10");
        EXPECT_EQ(history[1].splitFactor, 10000);
        EXPECT_EQ(chart->GetDaysRequested(), 13948 - 104 * 38);
        EXPECT_EQ(FileBytes(chart->GetCacheFilePath()), cached) << "the cache changed before the answer came";
        EXPECT_EQ(Times(*chart->Daily()), Times(held)) << "the held days changed before the answer came";
        EXPECT_FALSE(chart->IsDataLoaded());

        ASSERT_TRUE(Answer(*chart, history[1], served));
        EXPECT_EQ(Times(*chart->Daily()), Times(served));
        auto reader = NewChart("IBM");
        ASSERT_TRUE(reader->ReadCache());
        EXPECT_EQ(Times(*reader->Daily()), Times(served)) << "the cache was not rewritten with the answer";
        EXPECT_EQ(reader->Daily()[10].GetCloseValue(), served[10].GetCloseValue());
        const std::string rewritten = FileBytes(chart->GetCacheFilePath());

        // Mended: the next requests renew the last days only.
        for (int again = 0; again < 2; ++again) {
            ASSERT_TRUE(chart->RequestHistoryData());
            ASSERT_EQ(history.size(), 3u + static_cast<std::size_t>(again));
            EXPECT_EQ(history.back().start.Format("%Y-%m-%d"), "2008-02-29");
            EXPECT_TRUE(Answer(*chart, history.back(), served));
            EXPECT_EQ(history.size(), 3u + static_cast<std::size_t>(again)) << "asked again";
        }
        EXPECT_EQ(Times(*chart->Daily()), Times(served));
        EXPECT_EQ(FileBytes(chart->GetCacheFilePath()), rewritten);
    }
}

// India's exchanges held a session on Saturday 20 January 2024 and were
// closed on Monday the 22nd: a cache holding that week is the exchange's
// own. Read again and again, it renews its last days and never asks for the
// whole history; the Saturday stays, the Monday stays without a bar.
TEST_F(Requests, ACacheHoldingASaturdaySessionRenewsItsLastDaysOnly)
{
    LogOn();
    std::vector<PriceBar> served = DailyBars(2024, 1, 1, Rising(23));  // Mon 1 Jan to Wed 31 Jan
    std::erase_if(served, [](const PriceBar& b) { return b.GetDate().Format("%Y-%m-%d") == "2024-01-22"; });
    served.push_back(Bar(COleDateTime(2024, 1, 20, 9, 30, 0), 40, 41, 39, 40));
    std::ranges::sort(served, {}, &PriceBar::GetTimeValue);
    const std::vector<PriceBar> held(served.begin(), served.end() - 3);  // to Friday 26 January
    ASSERT_EQ(held.back().GetDate().Format("%Y-%m-%d"), "2024-01-26");
    {
        auto writer = NewChart("RELIANCE.NS");
        *writer->Daily() = held;
        ASSERT_TRUE(writer->WriteCacheFile());
    }
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read == 0 ? "first read" : "read again");
        app->GetDataServer()->SetServerTime(COleDateTime(2024, 1, 29 + read, 10, 0, 0));
        history.clear();
        auto chart = NewChart("RELIANCE.NS");
        ASSERT_TRUE(chart->ReadCache());
        const std::vector<PriceBar> cached = *chart->Daily();
        for (int request = 0; request < 2; ++request) {
            ASSERT_TRUE(chart->RequestHistoryData());
            ASSERT_EQ(history.size(), 1u + static_cast<std::size_t>(request)) << "asked twice";
            EXPECT_FALSE(AsksTheWholeHistory(history.back(), cached)) << "a Saturday session taken for moved days";
            EXPECT_LE(history.back().start.m_dt, COleDateTime(2024, 1, 20, 0, 0, 0).m_dt)
                << "the renewal does not reach the Saturday session";
            EXPECT_TRUE(Answer(*chart, history.back(), served));
            EXPECT_EQ(history.size(), 1u + static_cast<std::size_t>(request)) << "the whole history asked for";
        }
        const std::vector<std::string> days = Times(*chart->Daily());
        EXPECT_EQ(std::ranges::count(days, "2024-01-20 09:30:00"), 1) << "the Saturday session lost";
        EXPECT_EQ(std::ranges::count(days, "2024-01-22 09:30:00"), 0) << "a bar on the closed Monday";
        EXPECT_EQ(Times(*chart->Daily()), Times(std::vector<PriceBar>(served.begin(), served.end() - 2 + read)));
    }
}

// The whole history asked again reaches before the first held day even
// when the symbol's details name a later first day; a forex pair's days,
// moved or not, renew as ever.
TEST_F(Requests, TheWholeHistoryAskedAgainStartsBeforeTheFirstHeldDay)
{
    LogOn();
    const std::vector<PriceBar> served = DailyBars(2008, 1, 2, Rising(49));
    auto stock = NewChart("IBM");
    *stock->Daily() = MovedBy(DailyBars(2008, 1, 2, Rising(48)), 1.0);  // from Thursday 3 January
    GiveFirstDay(*stock, 2008, 2, 1);
    ASSERT_TRUE(stock->RequestHistoryData());
    ASSERT_EQ(history.size(), 1u);
    Answer(*stock, history[0], served);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].start.Format("%Y-%m-%d"), "2007-12-24");

    auto pair = NewChart("EURUSD");
    *pair->Daily() = MovedBy(DailyBars(2008, 1, 2, Rising(48)), 1.0);
    ASSERT_TRUE(pair->RequestHistoryData());
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[2].start.Format("%Y-%m-%d"), "2008-02-27") << "a forex pair asked for more than its last days";
    EXPECT_TRUE(Answer(*pair, history[2], served));
    EXPECT_EQ(history.size(), 3u) << "a forex pair's days taken for moved days";
}

// The service's days after a 2-for-1 split on `split` (a date text): the
// days before it at half the held prices, carrying the split's factor.
std::vector<PriceBar> AfterASplit(std::vector<PriceBar> days, const std::string& split)
{
    for (PriceBar& day : days) {
        if (day.GetDate().Format("%Y-%m-%d") >= split)
            continue;
        day.SetOpen(day.GetOpenValue() / 2).SetHigh(day.GetHighValue() / 2).SetLow(day.GetLowValue() / 2);
        day.SetClose(day.GetCloseValue() / 2).SetVolume(day.GetVolumeValue() * 2).SetSplitFactor(20000);
    }
    return days;
}

std::vector<double> Closes(const std::vector<PriceBar>& bars)
{
    std::vector<double> closes;
    for (const PriceBar& bar : bars)
        closes.push_back(bar.GetCloseValue());
    return closes;
}

// A stock chart cached before a 2-for-1 split renews its last days; the
// answer holds the split after its first day (or, the split not named,
// its days stand at half the held ones): the chart asks for the whole
// history once, keeps its days and cache until it comes, then holds the
// service's days with one split record, on the split's day, and no cliff.
// The book is told of the split once: its order placed before the split
// (a buy of 100 limited at 47) stands at 200 at 23.50.
TEST_F(Requests, ARenewalAfterASplitIsReplacedByTheWholeHistoryOnce)
{
    LogOn();
    const std::vector<PriceBar> before = WeeksOfDays();  // far above the order's limit
    const std::vector<PriceBar> held(before.begin(), before.end() - 5);  // to Monday 3 March
    ASSERT_EQ(held.back().GetDate().Format("%Y-%m-%d"), "2008-03-03");
    struct Case {
        const char* what;
        std::vector<PriceBar> served;
        std::size_t records;
    } cases[] = {
        {"the split named", AfterASplit(before, "2008-03-06"), 1},
        {"the days halved, no split named", AfterASplit(before, "2008-03-11"), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.records == 0)
            for (PriceBar& day : c.served)
                day.SetSplitFactor(10000);
        history.clear();
        doc->m_splitsTold.clear();
        AccountWith({WorkingBuy(7, "IBM", 47.0, 100, COleDateTime(2008, 2, 28, 10, 0, 0))});
        auto chart = ChartOnItsCache(held);
        const std::string cached = FileBytes(chart->GetCacheFilePath());

        ASSERT_TRUE(chart->RequestHistoryData());
        ASSERT_EQ(history.size(), 1u);
        EXPECT_FALSE(Answer(*chart, history[0], c.served)) << "the renewal after the split was taken";
        ASSERT_EQ(history.size(), 2u) << "the whole history was not asked for";
        EXPECT_EQ(history[1].start.Format("%Y-%m-%d"), "1970-01-01") << "not the whole history";
        EXPECT_EQ(history[1].splitFactor, 10000);
        EXPECT_EQ(FileBytes(chart->GetCacheFilePath()), cached) << "the cache changed before the answer came";

        ASSERT_TRUE(Answer(*chart, history[1], c.served));
        EXPECT_EQ(Times(*chart->Daily()), Times(c.served));
        EXPECT_EQ(Closes(*chart->Daily()), Closes(c.served)) << "a cliff of held prices";
        EXPECT_EQ(chart->DayRecords().Size(), c.records) << "a split marked where none was";
        if (c.records == 1) {
            ASSERT_TRUE(chart->MutableDayRecords().FindDay(2008, 3, 6));
            EXPECT_DOUBLE_EQ(chart->DayRecords().Current().ratio, 2.0);
        }
        auto reader = NewChart("IBM");
        ASSERT_TRUE(reader->ReadCache());
        EXPECT_EQ(Closes(*reader->Daily()), Closes(c.served)) << "the cache was not rewritten with the answer";

        // Renewed again, the days stand: nothing more is asked.
        ASSERT_TRUE(chart->RequestHistoryData());
        EXPECT_TRUE(Answer(*chart, history.back(), c.served));
        EXPECT_EQ(history.size(), 3u) << "asked again";

        // The book, at the newest day, is told of the split once.
        doc->SetPlayToDate(COleDateTime(2008, 3, 10, 16, 0, 0));
        chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        chart->CheckSplitAtDate();
        chart->CheckSplitAtDate();
        EXPECT_EQ(doc->m_splitsTold.size(), c.records);
        const std::pair<double, int> terms = Terms(*doc->GetAccount(), "IBM", 7, COleDateTime(2008, 3, 10, 16, 0, 0));
        if (c.records == 1) {
            EXPECT_DOUBLE_EQ(terms.first, 23.5);
            EXPECT_EQ(terms.second, 200);
        }

        // The book saved and opened again, the chart read from its cache:
        // told again, the order stays as the split made it.
        std::vector<std::uint8_t> book;
        {
            CArchive store(book, CArchive::store);
            doc->GetAccount()->Serialize(store, kBookVersionCurrent);
        }
        auto reopened = std::make_unique<Account>();
        {
            CArchive load(book.data(), book.size());
            std::string error;
            ASSERT_TRUE(reopened->Load(load, kBookVersionCurrent, error)) << error;
        }
        doc->SetAccount(std::move(reopened));
        auto again = NewChart("IBM");
        ASSERT_TRUE(again->ReadCache());
        again->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
        again->CheckSplitAtDate();
        EXPECT_EQ(doc->m_splitsTold.size(), 2 * c.records) << "the reopened book was not told";
        EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 7, COleDateTime(2008, 3, 10, 16, 0, 0)), terms)
            << "the order rescaled again";
    }
}

// The split records of the chart as "date ratio" texts.
std::vector<std::string> SplitsMarked(const CChart& chart)
{
    std::vector<std::string> marked;
    for (const auto& [key, record] : chart.DayRecords().Records())
        marked.push_back(record.date.Format("%Y-%m-%d") + " " + qrn::ClassicFormat("%.2f", record.ratio));
    return marked;
}

// A renewal answered while the whole history asked after a split is on
// its way (the opening's, while the whole history meets resets) stands at
// the new scale: it is left for the whole history, not merged as a cliff
// with a split marked where none was; the whole history replaces the held
// days when it comes, and the book's order placed before the split is
// rescaled once, by the split's own ratio.
TEST_F(Requests, ARenewalWhileTheWholeHistoryIsOnItsWayWaitsForIt)
{
    LogOn();
    const std::vector<PriceBar> before = WeeksOfDays();
    const std::vector<PriceBar> held(before.begin(), before.end() - 5);  // to Monday 3 March
    const std::vector<PriceBar> served = AfterASplit(before, "2008-03-06");
    AccountWith({WorkingBuy(7, "IBM", 47.0, 100, COleDateTime(2008, 2, 20, 10, 0, 0))});
    auto chart = ChartOnItsCache(held);
    doc->SetPlayToDate(COleDateTime(2008, 3, 10, 16, 0, 0));
    ASSERT_TRUE(chart->RequestHistoryData());
    EXPECT_FALSE(Answer(*chart, history[0], served));
    ASSERT_EQ(history.size(), 2u) << "the whole history was not asked for";
    const api::YQ::HistoryRequest whole = history[1];

    // The opening's renewal, answered first.
    ASSERT_TRUE(chart->RequestHistoryData());
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[2].start.Format("%Y-%m-%d"), "2008-02-22") << "not the renewal of the last days";
    Answer(*chart, history[2], served);
    EXPECT_EQ(Closes(*chart->Daily()), Closes(held)) << "the renewal was merged at its scale";
    EXPECT_EQ(SplitsMarked(*chart), std::vector<std::string>{}) << "a split marked before the whole history came";
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    chart->CheckSplitAtDate();

    ASSERT_TRUE(Answer(*chart, whole, served));
    EXPECT_EQ(Closes(*chart->Daily()), Closes(served)) << "a cliff of held prices";
    EXPECT_EQ(SplitsMarked(*chart), std::vector<std::string>{"2008-03-06 2.00"});
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    chart->CheckSplitAtDate();
    EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 7, COleDateTime(2008, 3, 10, 16, 0, 0)), std::make_pair(23.5, 200));
}

// The service starts giving a 2-for-1 split of the day in progress while
// it trades: the chart holds the day at the old scale (as the opening's
// renewal gave it) and its quotes at the old scale. The first quote that
// names the split is not taken into a day of the old scale: the chart asks
// for the whole history, once, and takes the quote when it has come, its
// days at the new scale with the split marked on its day. The book is told
// of the split as just learned: the buy placed before the split's day gets
// its adjustment, the buy placed that day against the old scale is rescaled
// where it stands.
TEST_F(Requests, AQuoteNamingASplitTheChartLacksWaitsForTheWholeHistory)
{
    LogOn();
    const std::vector<PriceBar> held = WeeksOfDays(2.0);  // to the day in progress, the old scale throughout
    std::vector<PriceBar> served = AfterASplit(held, "2008-03-10");
    served.back().SetClose(served.back().GetCloseValue() / 2).SetOpen(served.back().GetOpenValue() / 2);
    served.back().SetHigh(served.back().GetHighValue() / 2).SetLow(served.back().GetLowValue() / 2);
    AccountWith({WorkingBuy(7, "IBM", 200.0, 100, COleDateTime(2008, 3, 5, 16, 0, 0)),
                 WorkingBuy(8, "IBM", 260.0, 100, COleDateTime(2008, 3, 10, 16, 0, 0))});
    auto chart = ChartOnItsCache(held);
    doc->SetPlayToDate(COleDateTime(2008, 3, 10, 16, 0, 0));
    const COleDateTime day(2008, 3, 10, 16, 0, 0);
    chart->OnQuote(DeliveredQuote(day, 274.0, 278.0, 272.0, 276.0));
    EXPECT_DOUBLE_EQ(chart->GetQuote().last, 276.0);

    QuoteRecord named = DeliveredQuote(day, 137.0, 139.0, 136.0, 138.0);
    named.splitDay = COleDateTime(2008, 3, 10, 0, 0, 0);
    named.splitRatio = 2.0;
    for (int quote = 0; quote < 2; ++quote) {
        chart->OnQuote(named);
        EXPECT_DOUBLE_EQ(chart->GetQuote().last, 276.0) << "a quote at the new scale taken into the old days";
        ASSERT_EQ(history.size(), 1u) << "the whole history not asked once";
    }
    EXPECT_EQ(history[0].start.Format("%Y-%m-%d"), "1970-01-01") << "not the whole history";

    ASSERT_TRUE(Answer(*chart, history[0], served));
    EXPECT_EQ(Closes(*chart->Daily()), Closes(served));
    EXPECT_EQ(SplitsMarked(*chart), std::vector<std::string>{"2008-03-10 2.00"});
    EXPECT_DOUBLE_EQ(chart->GetQuote().last, 138.0) << "the quote that waited was not taken";
    {
        const auto ticks = chart->Ticks();
        ASSERT_EQ(ticks->size(), 2u);
        EXPECT_DOUBLE_EQ(ticks->front().price, 138.0) << "the quote kept from before at the old scale";
    }
    named.last = 138.5;
    chart->OnQuote(named);
    EXPECT_DOUBLE_EQ(chart->GetQuote().last, 138.5);
    EXPECT_EQ(history.size(), 1u);

    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    chart->CheckSplitAtDate();
    ASSERT_EQ(doc->m_splitsTold.size(), 1u);
    EXPECT_TRUE(doc->m_splitsTold[0].justLearned);
    EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 7, day), std::make_pair(100.0, 200));
    EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 8, day), std::make_pair(130.0, 200));

    // Told again (the chart read from its cache at the next start): nothing changes.
    auto again = NewChart("IBM");
    ASSERT_TRUE(again->ReadCache());
    again->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    again->CheckSplitAtDate();
    ASSERT_EQ(doc->m_splitsTold.size(), 2u);
    EXPECT_FALSE(doc->m_splitsTold[1].justLearned);
    EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 7, day), std::make_pair(100.0, 200));
    EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 8, day), std::make_pair(130.0, 200));
}

// A split of the served history: `ratio` new shares for one from the
// morning of `day` (a date text).
struct ServedSplit {
    const char* day;
    int ratio;
};

// The service's days as of `asOf` (a date text) from the days as traded:
// the days up to that date, those before each split it has seen at the new
// scale, each split's own factor on the bar before its day (the answer's
// reading, before the factors are counted from the newest day back).
std::vector<PriceBar> ServiceAsOf(const std::vector<PriceBar>& traded, const std::vector<ServedSplit>& splits,
                                  const std::string& asOf)
{
    std::vector<PriceBar> days;
    for (const PriceBar& bar : traded)
        if (bar.GetDate().Format("%Y-%m-%d") <= asOf)
            days.push_back(bar);
    for (const ServedSplit& split : splits) {
        if (split.day > asOf)
            continue;
        for (std::size_t i = 0; i < days.size(); ++i) {
            PriceBar& day = days[i];
            if (day.GetDate().Format("%Y-%m-%d") >= split.day)
                break;
            day.SetOpen(day.GetOpenValue() / split.ratio).SetHigh(day.GetHighValue() / split.ratio);
            day.SetLow(day.GetLowValue() / split.ratio).SetClose(day.GetCloseValue() / split.ratio);
            day.SetVolume(day.GetVolumeValue() * split.ratio);
            if (i + 1 < days.size() && days[i + 1].GetDate().Format("%Y-%m-%d") >= split.day)
                day.SetSplitFactor(day.GetSplitFactorValue() * split.ratio);
        }
    }
    return days;
}

// The days with their factors counted from the newest day back, the newest
// at `newest` (as the web client counts them).
std::vector<PriceBar> Counted(std::vector<PriceBar> days, int newest = PriceBar::kNoSplit)
{
    api::YQ::ApplyCumulativeSplits(days, newest);
    return days;
}

std::vector<int> Factors(const std::vector<PriceBar>& bars)
{
    std::vector<int> factors;
    for (const PriceBar& bar : bars)
        factors.push_back(bar.GetSplitFactorValue());
    return factors;
}

// The web client answers the chart's last request with the service's days
// (`service`, each split's own factor only): the days the request reaches,
// their factors counted back from the factor the request carries.
bool AnswerAsTheWebClient(CChart& chart, const api::YQ::HistoryRequest& request, const std::vector<PriceBar>& service)
{
    std::vector<PriceBar> reached;
    for (const PriceBar& bar : service)
        if (bar.GetTimeValue() >= request.start.m_dt && bar.GetTimeValue() < (request.end + COleDateTimeSpan(1.0)).m_dt)
            reached.push_back(bar);
    api::YQ::ApplyCumulativeSplits(reached, request.splitFactor);
    {
        const auto pending = chart.PendingDaily();
        for (const PriceBar& bar : reached)
            (*pending)[bar.GetTimeValue()] = bar;
    }
    return chart.OnDailyDataReady(false);
}

// The service names a 2-for-1 split of the day in progress before the open,
// while that day has no bar yet, the days before it at the new scale: the
// logon's renewal finds the cached days at the old scale and the whole
// history is asked once, which keeps the split on its newest day. The first
// quote of the split's day, at the new scale, is taken at once (the days
// know the split), and the opening's renewal, with the split's day, is taken
// as it comes: the split marked on its day and no second whole history. The
// book hears of the split as just learned: the buy placed that morning
// against the old scale is rescaled where it stands, the one placed before
// the split's day gets its adjustment.
TEST_F(Requests, ASplitNamedBeforeItsDayHasABarAsksTheWholeHistoryOnce)
{
    LogOn();
    std::vector<PriceBar> traded = WeeksOfDays(2.0);  // the old scale, but the split's own day
    PriceBar& splitDay = traded.back();
    splitDay.SetOpen(splitDay.GetOpenValue() / 2).SetHigh(splitDay.GetHighValue() / 2);
    splitDay.SetLow(splitDay.GetLowValue() / 2).SetClose(splitDay.GetCloseValue() / 2);
    const std::vector<PriceBar> service = ServiceAsOf(traded, {{"2008-03-10", 2}}, "2008-03-10");
    std::vector<PriceBar> beforeTheOpen(service.begin(), service.end() - 1);
    beforeTheOpen.back().SetSplitFactor(20000);  // the split named after the newest day, as the client reads it
    const std::vector<PriceBar> held(traded.begin(), traded.end() - 3);  // to Wednesday 5 March
    AccountWith({WorkingBuy(7, "IBM", 200.0, 100, COleDateTime(2008, 3, 5, 16, 0, 0)),
                 WorkingBuy(8, "IBM", 260.0, 100, COleDateTime(2008, 3, 10, 9, 20, 0))});
    auto chart = ChartOnItsCache(held);
    doc->SetPlayToDate(COleDateTime(2008, 3, 10, 9, 29, 0));

    ASSERT_TRUE(chart->RequestHistoryData());
    EXPECT_FALSE(AnswerAsTheWebClient(*chart, history[0], beforeTheOpen));
    ASSERT_EQ(history.size(), 2u) << "the whole history was not asked for";
    ASSERT_TRUE(AnswerAsTheWebClient(*chart, history[1], beforeTheOpen));
    EXPECT_EQ(Closes(*chart->Daily()), Closes(beforeTheOpen));
    EXPECT_EQ(Factors(*chart->Daily()), Factors(Counted(beforeTheOpen))) << "the split named is not kept";
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    chart->CheckSplitAtDate();

    QuoteRecord named = DeliveredQuote(COleDateTime(2008, 3, 10, 9, 30, 5), 147.0, 147.5, 146.5, 147.5);
    named.splitDay = COleDateTime(2008, 3, 10, 0, 0, 0);
    named.splitRatio = 2.0;
    chart->OnQuote(named);
    EXPECT_DOUBLE_EQ(chart->GetQuote().last, 147.5) << "the quote of the split's day waits";
    EXPECT_EQ(history.size(), 2u) << "the whole history asked again for the quote";

    ASSERT_TRUE(chart->RequestHistoryData());
    ASSERT_EQ(history.size(), 3u);
    EXPECT_GT(history[2].start.m_dt, held.front().GetTimeValue()) << "not the renewal of the last days";
    EXPECT_TRUE(AnswerAsTheWebClient(*chart, history[2], service)) << "the opening's renewal was not taken";
    EXPECT_EQ(history.size(), 3u) << "the whole history asked again";
    EXPECT_EQ(SplitsMarked(*chart), std::vector<std::string>{"2008-03-10 2.00"});

    const COleDateTime day(2008, 3, 10, 16, 0, 0);
    doc->SetPlayToDate(day);
    chart->RebuildBars(COleDateTime(1900, 1, 1, 0, 0, 0));
    chart->CheckSplitAtDate();
    ASSERT_EQ(doc->m_splitsTold.size(), 1u);
    EXPECT_TRUE(doc->m_splitsTold[0].justLearned);
    EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 7, day), std::make_pair(100.0, 200));
    EXPECT_EQ(Terms(*doc->GetAccount(), "IBM", 8, day), std::make_pair(130.0, 200));
}

// A cache that already holds a 2-for-1 split in its last days: each renewal
// of the run (the logon's, the opening's) overlaps the split, asks with the
// service's own factors, and is taken as it comes: the days at the cache's
// scale and factors, the split marked once on its day, no whole history.
TEST_F(Requests, ARenewalOverlappingASplitTheCacheHoldsIsTakenAtItsScale)
{
    LogOn();
    const std::vector<PriceBar> traded = WeeksOfDays();
    const std::vector<PriceBar> service = ServiceAsOf(traded, {{"2008-03-05", 2}}, "2008-03-10");
    const std::vector<PriceBar> counted = Counted(service);
    // Written on Friday 7 March from the whole history: the split inside the
    // last ten days.
    auto chart = ChartOnItsCache(Counted(ServiceAsOf(traded, {{"2008-03-05", 2}}, "2008-03-07")));
    EXPECT_EQ(SplitsMarked(*chart), std::vector<std::string>{"2008-03-05 2.00"});
    for (std::size_t renewal = 1; renewal <= 2; ++renewal) {
        SCOPED_TRACE(renewal == 1 ? "the logon's renewal" : "the opening's renewal");
        ASSERT_TRUE(chart->RequestHistoryData());
        ASSERT_EQ(history.size(), renewal);
        EXPECT_EQ(history.back().start.Format("%Y-%m-%d"), renewal == 1 ? "2008-02-26" : "2008-02-29")
            << "not the renewal of the last days";
        EXPECT_EQ(history.back().splitFactor, 10000) << "not the service's own factors";
        EXPECT_TRUE(AnswerAsTheWebClient(*chart, history.back(), service)) << "the renewal was not taken";
        EXPECT_EQ(history.size(), renewal) << "the whole history asked for";
        EXPECT_EQ(Times(*chart->Daily()), Times(counted));
        EXPECT_EQ(Closes(*chart->Daily()), Closes(counted));
        EXPECT_EQ(Factors(*chart->Daily()), Factors(counted)) << "not the service's factors";
        EXPECT_EQ(SplitsMarked(*chart), std::vector<std::string>{"2008-03-05 2.00"}) << "a split marked falsely";
    }
}

// Every renewal of a run is judged: a first split after the cache asks for
// the whole history; a second split, weeks later in the same run, asks for
// it again; a renewal that agrees with the held days asks nothing.
TEST_F(Requests, EveryRenewalOfARunJudgesTheHeldDays)
{
    LogOn();
    const std::vector<PriceBar> traded = WeeksOfDays();
    const std::vector<ServedSplit> splits = {{"2008-02-19", 2}, {"2008-03-05", 3}};
    auto chart = ChartOnItsCache(Counted(ServiceAsOf(traded, splits, "2008-02-15")));
    struct Step {
        COleDateTime now;
        const char* asOf;
        std::vector<std::string> marked;
    } steps[] = {
        {COleDateTime(2008, 2, 22, 10, 0, 0), "2008-02-22", {"2008-02-19 2.00"}},
        {COleDateTime(2008, 3, 10, 10, 0, 0), "2008-03-10", {"2008-02-19 2.00", "2008-03-05 3.00"}},
    };
    std::size_t asked = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.asOf);
        app->GetDataServer()->SetServerTime(step.now);
        const std::vector<PriceBar> service = ServiceAsOf(traded, splits, step.asOf);
        ASSERT_TRUE(chart->RequestHistoryData());
        ASSERT_EQ(history.size(), ++asked);
        EXPECT_FALSE(AnswerAsTheWebClient(*chart, history.back(), service)) << "a renewal over a new split was taken";
        ASSERT_EQ(history.size(), ++asked) << "the whole history was not asked for";
        EXPECT_EQ(history.back().start.Format("%Y-%m-%d"), "1970-01-01");
        ASSERT_TRUE(AnswerAsTheWebClient(*chart, history.back(), service));
        EXPECT_EQ(Closes(*chart->Daily()), Closes(Counted(service))) << "a cliff of held prices";
        EXPECT_EQ(SplitsMarked(*chart), step.marked);

        // Renewed again, the days agree: nothing more is asked.
        ASSERT_TRUE(chart->RequestHistoryData());
        ASSERT_EQ(history.size(), ++asked);
        EXPECT_TRUE(AnswerAsTheWebClient(*chart, history.back(), service));
        EXPECT_EQ(history.size(), asked) << "asked again";
    }
}

TEST_F(Requests, ForexDailyRequestsCarryDateHourAndMinute)
{
    AcceptRequests();
    app->SetAppMode(1);
    auto chart = NewChart("EURUSD");
    ASSERT_TRUE(chart->RequestHistoryData());
    chart->Daily()->push_back(Bar(COleDateTime(2008, 3, 7, 17, 15, 0), 1.5, 1.51, 1.49, 1.5));
    ASSERT_TRUE(chart->RequestHistoryData());
    ASSERT_EQ(requests.size(), 2u);
    const KDSRequest& first = requests[0].record;
    EXPECT_EQ(first.GetRequestType(), 13);
    EXPECT_EQ(first.GetSymbol(), "EURUSD");
    EXPECT_EQ(first.GetInt16(22), 1970);
    EXPECT_EQ(first.GetInt16(24), 1);
    EXPECT_EQ(first.GetInt16(26), 1);
    EXPECT_EQ(first.GetInt16(28), 0);
    const KDSRequest& update = requests[1].record;
    EXPECT_EQ(update.GetInt16(22), 2008);
    EXPECT_EQ(update.GetInt16(24), 3);
    EXPECT_EQ(update.GetInt16(26), 7);
    EXPECT_EQ(update.GetInt16(28), 17);
    EXPECT_EQ(update.GetInt16(30), 15);
    EXPECT_EQ(chart->GetDaysRequested(), 3);
}

TEST_F(Requests, RefusedRequestsAreReportedAndFreed)
{
    app->m_bStocksViaKDS = true;  // no writer runs: nothing can be posted
    auto chart = NewChart("IBM");
    EXPECT_FALSE(chart->RequestHistoryData());
    EXPECT_FALSE(chart->RequestIntraData());
    app->SetKDSRequestSink([](int, KDSRequest*) { return false; });
    EXPECT_FALSE(chart->RequestHistoryData());
}

TEST_F(Requests, StockIntradayRequestAsksThreeDaysOfSessions)
{
    AcceptRequests();
    app->GetDataServer()->SetServerTime(COleDateTime(2008, 1, 14, 10, 0, 0));  // standard time
    auto chart = NewChart("IBM");
    chart->SetIntradayLoaded(true);
    ASSERT_TRUE(chart->RequestIntraData());
    EXPECT_FALSE(chart->IsIntradayLoaded());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, KDS_REQUEST_INTRADAY);
    const KDSRequest& r = requests[0].record;
    EXPECT_EQ(r.GetRequestType(), 6);
    EXPECT_EQ(r.GetInt16(22), 15);  // 10:00 New York is 15:00 UTC
    EXPECT_EQ(r.GetInt16(24), 0);
    EXPECT_EQ(r.GetInt16(26), 0);
    EXPECT_EQ(r.GetInt32(28), 3);
    EXPECT_EQ(chart->GetMinutesRequested(), 3 * 390);
}

TEST_F(Requests, IntradayDaysFollowTheLastBar)
{
    AcceptRequests();
    struct Case {
        COleDateTime last;
        int days;
    } cases[] = {
        {COleDateTime(2008, 3, 10, 9, 45, 0), 1},  // today
        {COleDateTime(2008, 3, 9, 15, 0, 0), 2},   // less than a day, yesterday
        {COleDateTime(2008, 3, 7, 15, 0, 0), 3},   // two whole days and more
        {COleDateTime(2008, 3, 7, 9, 45, 0), 4},   // three whole days
        {COleDateTime(2008, 3, 1, 15, 0, 0), 6},   // nine days: emptied, six days
    };
    for (const Case& c : cases) {
        requests.clear();
        auto chart = NewChart("IBM");
        *chart->Intraday() = {Minute(c.last.GetYear(), c.last.GetMonth(), c.last.GetDay(), c.last.GetHour(),
                                    c.last.GetMinute(), 10)};
        ASSERT_TRUE(chart->RequestIntraData());
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].record.GetInt32(28), c.days) << c.last.Format("%Y-%m-%d %H:%M");
        EXPECT_EQ(chart->GetMinutesRequested(), c.days * 390);
        EXPECT_EQ(chart->Intraday()->empty(), c.days == 6);
    }
}

TEST_F(Requests, StaleForexIntradayAsksSixDaysFromUtc)
{
    AcceptRequests();
    app->SetAppMode(1);
    auto chart = NewChart("EURUSD");
    *chart->Intraday() = {Minute(2008, 3, 1, 15, 0, 1.5)};
    ASSERT_TRUE(chart->RequestIntraData());
    chart->WaitIntraDownload();
    ASSERT_EQ(requests.size(), 1u);
    const KDSRequest& r = requests[0].record;
    EXPECT_EQ(r.GetRequestType(), 14);
    const COleDateTime start = ConvertNewYorkToUtc(COleDateTime(2008, 3, 4, 10, 0, 0));
    EXPECT_EQ(r.GetInt16(22), start.GetYear());
    EXPECT_EQ(r.GetInt16(24), start.GetMonth());
    EXPECT_EQ(r.GetInt16(26), start.GetDay());
    EXPECT_EQ(r.GetInt16(28), start.GetHour());
    EXPECT_EQ(r.GetInt16(30), start.GetMinute());
    EXPECT_TRUE(chart->Intraday()->empty());
}

TEST_F(Requests, DailyDataReadyMergesAndPostsOneFrameSwitch)
{
    auto chart = NewChart("IBM");
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_WEEKLY;
    *chart->Daily() = DailyBars(2008, 3, 3, {10, 11, 12});
    EXPECT_FALSE(chart->OnDailyDataReady(true));
    EXPECT_FALSE(chart->IsDataLoaded());
    EXPECT_TRUE(Delivered(RWM_SET_CHART_TYPE).empty());

    // The server sends Wednesday again (changed) and Thursday.
    for (const PriceBar& b : DailyBars(2008, 3, 5, {20, 21}))
        chart->PendingDaily()[b.GetTimeValue()] = b;
    EXPECT_TRUE(chart->OnDailyDataReady(false));
    EXPECT_TRUE(chart->IsDataLoaded());
    EXPECT_TRUE(chart->PendingDaily()->empty());
    ASSERT_EQ(chart->Daily()->size(), 4u);
    EXPECT_EQ(chart->Daily()[2].GetCloseValue(), 20);
    EXPECT_EQ(chart->Daily()[3].GetDate().Format("%Y-%m-%d"), "2008-03-06");
    EXPECT_EQ(chart->GetSecurity().m_startDate[0], 2008);
    EXPECT_EQ(chart->GetSecurity().m_startDate[2], 3);
    const auto posted = Delivered(RWM_SET_CHART_TYPE);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(TIMEFRAME_WEEKLY));
    EXPECT_EQ(posted[0].lParam, chart->GetChartId());
}

TEST_F(Requests, ForexIntradayDataReadyMovesUtcToNewYork)
{
    app->SetAppMode(1);
    auto chart = NewChart("EURUSD");
    *chart->Intraday() = {Minute(2008, 1, 14, 9, 0, 1.0), Minute(2008, 1, 14, 10, 0, 1.1),
                         Minute(2008, 1, 14, 11, 0, 1.2)};
    // 15:00:20 and 15:01 UTC are 10:00 and 10:01 New York time.
    PriceBar a = Minute(2008, 1, 14, 15, 0, 2.0);
    a.SetDateTime(COleDateTime(2008, 1, 14, 15, 0, 20));
    const PriceBar b = Minute(2008, 1, 14, 15, 1, 2.1);
    chart->PendingIntraday()[a.GetTimeValue()] = a;
    chart->PendingIntraday()[b.GetTimeValue()] = b;
    EXPECT_TRUE(chart->OnIntradayDataReady(false));
    EXPECT_TRUE(chart->IsIntradayLoaded());
    EXPECT_EQ(chart->GetMinutesRequested(), 2);
    ASSERT_EQ(Times(*chart->Intraday()), (std::vector<std::string>{"2008-01-14 09:00:00", "2008-01-14 10:00:00",
                                                                  "2008-01-14 10:01:00"}));
    EXPECT_EQ(chart->Intraday()[1].GetCloseValue(), 2.0);
    const auto posted = Delivered(RWM_SET_CHART_TYPE);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, chart->GetChartId());
}

TEST_F(Requests, StockIntradayBarsKeepTheirNewYorkTimes)
{
    auto chart = NewChart("IBM");
    *chart->Intraday() = {Minute(2008, 1, 14, 9, 30, 1.0), Minute(2008, 1, 14, 9, 31, 1.1)};
    const PriceBar b = Minute(2008, 1, 14, 9, 31, 5.0);
    chart->PendingIntraday()[b.GetTimeValue()] = b;
    EXPECT_TRUE(chart->OnIntradayDataReady(false));
    ASSERT_EQ(Times(*chart->Intraday()), (std::vector<std::string>{"2008-01-14 09:30:00", "2008-01-14 09:31:00"}));
    EXPECT_EQ(chart->Intraday()[1].GetCloseValue(), 5.0);
    EXPECT_FALSE(chart->OnIntradayDataReady(true));
}

TEST_F(Requests, StopWatchingTellsTheSourceOfTheQuotes)
{
    AcceptRequests();
    LogOn();
    auto chart = NewChart("IBM");
    chart->StopWatching();  // no quote yet: nothing
    EXPECT_TRUE(routed.empty());
    chart->SetHasQuote(true);
    chart->StopWatching();
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0], std::make_pair(2, std::string("IBM")));

    app->m_bStocksViaKDS = true;
    SecurityInfo info = chart->GetSecurity();
    info.m_recordType = 7;
    chart->SetSecurity(info);
    chart->StopWatching();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, KDS_REQUEST_WATCH);
    const KDSRequest& r = requests[0].record;
    EXPECT_EQ(r.GetSymbol(), "IBM");
    EXPECT_EQ(r.GetInt32(22), 2);
    EXPECT_EQ(r.GetInt16(26), 7);

    // A forex pair's quotes come from the data server, which is told to stop.
    app->m_bStocksViaKDS = false;
    app->SetAppMode(1);
    auto pair = NewChart("EURUSD");
    pair->SetHasQuote(true);
    pair->StopWatching();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].record.GetSymbol(), "EURUSD");
    EXPECT_EQ(requests[1].record.GetInt32(22), 2);
    EXPECT_EQ(routed.size(), 1u) << "nothing more for the web service";
}

TEST_F(Requests, RequestsAndAdoptionsAreLogged)
{
    const std::string path = m_dir.File("logdebug.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Debug, path));
    LogOn();
    auto chart = NewChart("IBM");
    chart->RequestHistoryData();
    const PriceBar b = DailyBars(2008, 3, 7, {10})[0];
    chart->PendingDaily()[b.GetTimeValue()] = b;
    chart->OnDailyDataReady(false);
    chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
    chart->AddDailyBar(b);
    chart->AddDailyBar(DailyBars(2008, 3, 3, {9})[0]);  // older than the shown day
    LogStreams::Instance().Close(LogLevel::Debug);
    const std::string log = ReadFileBytes(path);
    for (const char* line : {"ChartRequests.cpp", "Symbol [ IBM ]: Missing start time - Using 1970-01-01\n",
                             "TD request for [ IBM ] -1 days back from 2008-03-10\n",
                             "YQ request for [ IBM ] Dates from 1970-01-01 to 2008-03-10\n", "IBM has daily data\n",
                             "Garbage Tick Detected:\n", "\t:\tDrawn Data End:\t[ 2008-03-07 09:30:00 ]\n",
                             "\t:\tIncomming Tick:\t[ 2008-03-03 09:30:00 ] DISCARDED\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
