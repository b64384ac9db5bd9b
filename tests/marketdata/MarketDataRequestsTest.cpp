// The market data's requests: each written byte for byte as the data server
// reads it, and each sent to the service that serves its symbol.
#include "marketdata/KDSRequestWriter.h"
#include "marketdata/MarketClock.h"
#include "marketdata/MarketDataRouter.h"
#include "marketdata/QRNWorkerThreads.h"
#include "marketdata/YQ.h"
#include "platform/framework/Clock.h"
#include "platform/framework/Services.h"
#include "marketdata_client/KDSClientHost.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A record laid out field by field here, apart from the writer.
class Expected {
public:
    // The record starts as all zeros, so a field the writer fills that a case doesn't list makes
    // the comparison fail. The marker 1 at offset 0, the type at 2 and the symbol at 6 are common
    // to all the cases. The symbol is cut to 13 characters: "ABCDEFGHIJKLMNOP" fills bytes 6 to 18
    // with A to M, and byte 19 stays zero as its end.
    Expected(std::int32_t type, const std::string& symbol) : m_bytes(KDSRequest::kSize, 0)
    {
        Int16(0, 1);
        Int32(2, type);
        std::memcpy(m_bytes.data() + 6, symbol.data(), std::min<std::size_t>(symbol.size(), 13));
    }
    // Returns the object itself so that a case can chain its fields in one expression. The offset
    // isn't checked: the value must end within KDSRequest::kSize.
    Expected& Int16(std::size_t at, std::int16_t v)
    {
        std::memcpy(m_bytes.data() + at, &v, sizeof v);
        return *this;
    }
    Expected& Int32(std::size_t at, std::int32_t v)
    {
        // Offsets such as 2 and 22 are not multiples of four, so the value is copied byte by byte
        // rather than stored through an integer pointer.
        std::memcpy(m_bytes.data() + at, &v, sizeof v);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Takes the whole record, unused tail included, so that a stray byte after the last field is
// compared too.
std::vector<std::uint8_t> Bytes(const KDSRequest& r)
{
    return std::vector<std::uint8_t>(r.Data(), r.Data() + KDSRequest::kSize);
}

TEST(KDSRequestWriterTest, EveryRequestIsWrittenAsTheServerReadsIt)
{
    // The six parts of the time all differ, so two swapped fields can't pass. The cases also show
    // that an offset's meaning depends on the type: 22 holds the year in a daily request but the
    // hour, 17, in a stock intraday one, and 28 holds either a 32-bit count of days or a 16-bit
    // hour.
    const COleDateTime at(2008, 3, 7, 17, 15, 42);
    struct Case {
        const char* name;
        KDSRequest written;
        Expected expected;
    } cases[] = {
        {"stock daily, whole", kds::StockDailyHistoryRequest("IBM", at, kds::kWholeHistory),
         Expected(3, "IBM").Int16(22, 2008).Int16(24, 3).Int16(26, 7).Int32(28, -1)},
        {"stock daily, days", kds::StockDailyHistoryRequest("IBM", at, 4),
         Expected(3, "IBM").Int16(22, 2008).Int16(24, 3).Int16(26, 7).Int32(28, 4)},
        {"forex daily", kds::ForexDailyHistoryRequest("EURUSD", at),
         Expected(13, "EURUSD").Int16(22, 2008).Int16(24, 3).Int16(26, 7).Int16(28, 17).Int16(30, 15)},
        {"stock intraday", kds::StockIntradayHistoryRequest("IBM", at, 3),
         Expected(6, "IBM").Int16(22, 17).Int16(24, 15).Int16(26, 42).Int32(28, 3)},
        {"forex intraday", kds::ForexIntradayHistoryRequest("EURUSD", at),
         Expected(14, "EURUSD").Int16(22, 2008).Int16(24, 3).Int16(26, 7).Int16(28, 17).Int16(30, 15)},
        {"quotes start", kds::QuotesRequest("IBM", kds::QuoteAction::Start, 7),
         Expected(2, "IBM").Int32(22, 1).Int16(26, 7)},
        {"quotes stop", kds::QuotesRequest("IBM", kds::QuoteAction::Stop, 7),
         Expected(2, "IBM").Int32(22, 2).Int16(26, 7)},
        {"symbol details", kds::SymbolDetailsRequest("ABCDEFGHIJKLMNOP"), Expected(7, "ABCDEFGHIJKLM")},
        {"look-up", kds::LookupRequest("micro"), Expected(8, "micro")},
        {"user information", kds::UserInfoRequest(), Expected(17, "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.written), c.expected.Bytes()) << c.name;
}

// Runs a real router whose outlets are replaced by recorders. Both the data server's post and the
// web handlers append a line to the same list, so a test sees which service was chosen, in what
// order, and whether a request went to more than one.
class MarketDataRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MarketDataRouter::Services services;
        // A refusal returns before anything is noted, so the list holds accepted requests only.
        services.post = [this](int kind, std::unique_ptr<KDSRequest> request) {
            if (!accept)
                return false;
            // The kind is what the router passed beside the record, while the type is read back
            // from the record itself. A daily history has kind 3 in both modes, but type 3 for a
            // stock and type 13 for forex.
            went.push_back("server " + std::to_string(kind) + " type " + std::to_string(request->GetRequestType()));
            return true;
        };
        // The mode is read from the fixture at the moment of the call, so a test can change it
        // after SetUp without building another router.
        services.appMode = [this] { return mode; };
        services.stocksViaDataServer = [this] { return stocksViaServer; };
        router = std::make_unique<MarketDataRouter>(server, std::move(services));
        // The web handlers are set through static functions and so are shared by the whole
        // process, not owned by this router.
        api::YQ::SetHistoryHandler([this](const api::YQ::HistoryRequest& r) {
            went.push_back("web history");
            web.push_back(r);
            return true;
        });
        api::YQ::SetRouteHandler([this](int kind, const std::string&) {
            went.push_back("web " + std::to_string(kind));
            return true;
        });
    }
    void TearDown() override
    {
        // The handlers hold this fixture's address. Left in place, they would be called on a
        // destroyed object by a later test that asks the web service.
        api::YQ::SetHistoryHandler({});
        api::YQ::SetRouteHandler({});
    }

    // Without bars the history starts in 1985; with bars it starts at Friday 7 March 2008, 09:30,
    // while now is the following Monday. The times of day are not midnight, so the tests can see
    // whether they are dropped.
    static MarketDataRequests::DailyHistory Daily(bool haveBars)
    {
        MarketDataRequests::DailyHistory ask;
        ask.symbol = "IBM";
        ask.now = COleDateTime(2008, 3, 10, 10, 0, 0);
        ask.from = haveBars ? COleDateTime(2008, 3, 7, 9, 30, 0) : COleDateTime(1985, 6, 3, 0, 0, 0);
        ask.haveBars = haveBars;
        ask.days = 4;
        return ask;
    }

    // Declared above the router so that it is destroyed after it.
    QRNWorkerThreads server;  // never connected: only its status and clock are read
    int mode = 0;
    bool stocksViaServer = false;
    bool accept = true;
    std::unique_ptr<MarketDataRouter> router;
    std::vector<std::string> went;
    std::vector<api::YQ::HistoryRequest> web;
};

TEST_F(MarketDataRouterTest, EachRequestGoesToTheServiceOfItsSymbol)
{
    using Ask = std::function<bool(MarketDataRequests&)>;
    // Each question is fixed and names the same stock symbol in both modes, so only the mode, the
    // setting and the logon status can change the route.
    const Ask daily = [](MarketDataRequests& m) { return m.RequestDailyHistory(Daily(false)); };
    const Ask intraday = [](MarketDataRequests& m) {
        return m.RequestIntradayHistory({"IBM", COleDateTime(2008, 3, 10, 10, 0, 0), 3, 1170});
    };
    const Ask stop = [](MarketDataRequests& m) { return m.StopQuotes("IBM", 7); };
    const Ask details = [](MarketDataRequests& m) { return m.RequestSymbolDetails("IBM"); };
    const Ask lookup = [](MarketDataRequests& m) { return m.RequestLookup("micro"); };
    struct Case {
        const char* name;
        // The mode alone makes a request forex: IBM with mode 1 is sent as type 13 or 14.
        int mode;
        bool stocksViaServer;
        bool loggedOn;
        Ask ask;
        const char* went;  // empty: refused
    } cases[] = {
        {"stock daily, web", 0, false, true, daily, "web history"},
        {"stock daily, web off line", 0, false, false, daily, ""},
        {"stock daily, data server", 0, true, false, daily, "server 3 type 3"},
        {"forex daily", 1, false, false, daily, "server 3 type 13"},
        {"stock intraday", 0, true, true, intraday, "server 4 type 6"},
        {"forex intraday", 1, false, true, intraday, "server 4 type 14"},
        {"stock quotes end, web", 0, false, true, stop, "web 2"},
        {"stock quotes end, web off line", 0, false, false, stop, ""},
        {"stock quotes end, data server", 0, true, true, stop, "server 2 type 2"},
        {"forex quotes end", 1, false, true, stop, "server 2 type 2"},
        {"details, web", 0, false, true, details, "web 5"},
        {"details, data server", 0, true, true, details, "server 5 type 7"},
        {"look-up, web", 0, false, true, lookup, "web 6"},
        {"look-up, web off line", 0, false, false, lookup, ""},
        {"look-up, data server", 0, true, false, lookup, "server 6 type 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        went.clear();
        mode = c.mode;
        stocksViaServer = c.stocksViaServer;
        // One client serves all the cases, so its status is set anew each time. Being logged on
        // matters to the web route alone: a stock's daily history off line is refused there, but
        // goes out as "server 3 type 3" when stocks use the data server.
        server.SetStatus(c.loggedOn ? KDS_STATUS_LOGGED_ON : KDS_STATUS_OFFLINE);
        const bool sent = c.ask(*router);
        EXPECT_EQ(sent, *c.went != '\0');
        // The whole list is compared, so a request sent twice or to both services fails even if
        // the expected line is among them.
        EXPECT_EQ(went, *c.went ? std::vector<std::string>{c.went} : std::vector<std::string>{});
    }
}

TEST_F(MarketDataRouterTest, ARequestTheDataServerCannotTakeIsRefused)
{
    stocksViaServer = true;
    // The post now answers false. The router has to pass that on to its caller and must not turn
    // to the web instead, which would leave a line in the list.
    accept = false;
    EXPECT_FALSE(router->RequestSymbolDetails("IBM"));
    EXPECT_FALSE(router->RequestDailyHistory(Daily(true)));
    EXPECT_TRUE(went.empty());
}

TEST_F(MarketDataRouterTest, TheWebHistoryOverlapsTheBarsHeldByTenDays)
{
    // The web route refuses a stock's history while the client is off line.
    server.SetStatus(KDS_STATUS_LOGGED_ON);
    ASSERT_TRUE(router->RequestDailyHistory(Daily(false)));
    ASSERT_TRUE(router->RequestDailyHistory(Daily(true)));
    ASSERT_EQ(web.size(), 2u);
    // With no bars held there is nothing to overlap, so the start goes out as asked.
    EXPECT_EQ(web[0].start, COleDateTime(1985, 6, 3, 0, 0, 0));
    EXPECT_EQ(web[0].splitFactor, PriceBar::kNoSplit);
    // Ten days before 7 March is 26 February, as 2008 is a leap year, and the 09:30 is dropped to
    // midnight.
    EXPECT_EQ(web[1].start, COleDateTime(2008, 2, 26, 0, 0, 0));
    EXPECT_EQ(web[1].splitFactor, PriceBar::kNoSplit);  // the service's own factors
    for (const api::YQ::HistoryRequest& r : web)
        EXPECT_EQ(r.end, COleDateTime(2008, 3, 10, 0, 0, 0));
}

// The market's clock is New York's whatever zone the computer keeps: the
// system clock passed from UTC until a logon answer sets the server's clock
// (the client's clock holds the computer's until then), the server's after.
TEST_F(MarketDataRouterTest, TheMarketTimeIsTheServersOnceSetElseTheSystemClockInNewYork)
{
    using namespace std::chrono;
    // 2008-03-10 15:00 UTC, 11:00 in New York (daylight time).
    ManualClock clock(IClock::TimePoint(sys_days(year(2008) / March / 10) + hours(15)));
    ScopedService installed(clock);
    EXPECT_EQ(router->MarketTime(), COleDateTime(2008, 3, 10, 11, 0, 0));
    // An hour behind the system clock's 11:00, so the two sources can't be mistaken for each
    // other.
    server.SetServerTime(COleDateTime(2008, 3, 10, 10, 0, 0));
    EXPECT_EQ(router->MarketTime(), COleDateTime(2008, 3, 10, 10, 0, 0));
}

// The market's clock in UTC (the web client's "now") is the same clock:
// the system's until the server's is set, the server's New York time passed
// to UTC after; and a data-server host without a book stands at the
// market's clock, not the computer's, whatever zone the computer keeps.
TEST_F(MarketDataRouterTest, TheMarketsClockInUtcAndAHostsPlayToDateAreTheMarketsClock)
{
    using namespace std::chrono;
    // At 15:00 UTC these computers show 20:30, 05:00 and 02:00 of the next day, so local time
    // leaking into a result would change the hour or even the date.
    for (const char* computer : {"Asia/Kolkata", "Pacific/Honolulu", "Australia/Sydney"}) {
        qrn::test::ScopedTimeZone zone(computer);
        // 2008-03-10 15:00 UTC, 11:00 in New York (daylight time).
        ManualClock clock(IClock::TimePoint(sys_days(year(2008) / March / 10) + hours(15)));
        ScopedService installed(clock);
        // A client whose server clock was never set. The fixture's own client can't serve here,
        // since it keeps the time set in the first round of the loop.
        QRNWorkerThreads fresh;
        const auto text = [](const COleDateTime& t) { return t.Format("%Y-%m-%d %H:%M:%S"); };
        EXPECT_EQ(text(MarketClockUtc(&fresh)), "2008-03-10 15:00:00") << computer;
        EXPECT_EQ(text(MarketClockUtc(nullptr)), "2008-03-10 15:00:00") << computer;
        server.SetServerTime(COleDateTime(2008, 3, 10, 10, 0, 0));
        // New York is four hours behind UTC on this date, so the server's 10:00 becomes 14:00.
        EXPECT_EQ(text(MarketClockUtc(&server)), "2008-03-10 14:00:00") << computer;

        struct BooklessHost : KDSClientHost {
            std::shared_ptr<CChart> FindChartForSymbol(const std::string&) override { return nullptr; }
            TargetHandle MainWindow() override { return {}; }
        } host;
        // The host gives 11:00, the system clock in New York, and not the 10:00 set on the
        // fixture's client, which it was never given.
        EXPECT_EQ(text(host.PlayToDate().NewYork()), "2008-03-10 11:00:00") << computer;
    }
}

} // namespace
