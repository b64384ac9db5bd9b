// The web quote client's threads against the web stand-in on loopback.
#include "marketdata/YQ.h"
#include "marketdata/YQClient.h"
#include "foundation/Log.h"
#include "platform/framework/HttpClient.h"
#include "standin/WebStandin.h"
#include "tests/marketdata/ClientTestSupport.h"
#include "tests/support/ScopedTimeZone.h"

#include <QDateTime>
#include <QTimeZone>

#include <atomic>
#include <optional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;
using api::YQ::YQHistoryRequest;

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(web.Start());
        main.SetDefaultHandler([this](Message& m) -> LRESULT {
            if (auto history = m.payload.Take<api::YQ::YQHistoryResult>())
                histories.push_back(std::move(*history));
            else if (auto batch = m.payload.Take<api::YQ::QuoteBatch>())
                batches.push_back(std::move(*batch));
            else if (auto specs = m.payload.Take<SecurityInfo>()) {
                details.push_back(*specs);
                unansweredDetails.push_back(m.wParam == api::YQ::kSpecsUnanswered);
                unreadableDetails.push_back(m.wParam == api::YQ::kSpecsUnreadable);
            }
            else if (auto hits = m.payload.Take<std::vector<api::YQ::SymbolLookupResult>>())
                lookups.push_back(*hits);
            return 0;
        });
        Restart(Config());
    }
    api::YQ::ClientConfig Config()
    {
        api::YQ::ClientConfig config;
        config.host = "127.0.0.1:" + std::to_string(web.Port());
        config.http = &http;
        return config;
    }
    // A client whose fetches give up soon and whose unanswered details are
    // asked again soon.
    api::YQ::ClientConfig ImpatientConfig()
    {
        api::YQ::ClientConfig config = Config();
        config.limits.connectTimeout = 500ms;
        config.limits.stallTimeout = 500ms;
        config.limits.totalTimeout = 2s;
        config.retryPeriod = 200ms;
        return config;
    }
    void Restart(const api::YQ::ClientConfig& config)
    {
        client.reset();
        client = std::make_unique<api::YQ::Client>(config);
        client->SetMainWindow(main.Handle());
        client->Start();
    }
    // Every try of one fetch answered by `step` (a fetch tries again after no
    // answer or a 502, and takes any other answer at once).
    static std::vector<standin::WebStep> EveryTry(const standin::WebStep& step)
    {
        return std::vector<standin::WebStep>(api::YQ::kMaxTries, step);
    }
    void TearDown() override { client.reset(); }

    std::shared_ptr<standin::SampleMarket> market = std::make_shared<standin::SampleMarket>();
    standin::WebStandin web{{}, market};
    CurlHttpClient http;
    MessageTarget main;
    std::unique_ptr<api::YQ::Client> client;
    std::vector<api::YQ::YQHistoryResult> histories;
    std::vector<api::YQ::QuoteBatch> batches;
    std::vector<SecurityInfo> details;
    std::vector<bool> unansweredDetails;
    std::vector<bool> unreadableDetails;
    std::vector<std::vector<api::YQ::SymbolLookupResult>> lookups;
};

TEST_F(WebClientTest, OpeningIbmBringsItsDailyBarsAndThenAQuote)
{
    client->InstallHandlers();
    api::YQ::HistoryRequest request{"IBM", COleDateTime(2025, 1, 2, 0, 0, 0), COleDateTime::GetCurrentTime(), "NYQ",
                                    10000};
    ASSERT_TRUE(api::YQ::RequestHistory(request));
    ASSERT_TRUE(PumpUntil([&] { return !histories.empty() && !batches.empty(); }));
    EXPECT_EQ(histories[0].symbol, "IBM");
    EXPECT_GT(histories[0].bars.size(), 200u);
    ASSERT_EQ(batches[0].quotes.size(), 1u);
    EXPECT_EQ(batches[0].subscriptions[0].symbol, "IBM");
    EXPECT_EQ(batches[0].quotes[0].valid, 1);
    EXPECT_EQ(client->SubscriptionCount(), 1u);
    EXPECT_TRUE(api::YQ::Route(2, "IBM")) << "stop watching";
    EXPECT_EQ(client->SubscriptionCount(), 0u);
}

TEST_F(WebClientTest, HistoryRequestsAreCheckedAndCorrected)
{
    YQHistoryRequest same{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 1, 5, 0, 0, 0), 10000, "NYQ"};
    EXPECT_FALSE(client->RequestHistory(same));
    YQHistoryRequest empty{"", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000, "NYQ"};
    EXPECT_FALSE(client->RequestHistory(empty));
    YQHistoryRequest later{"IBM", COleDateTime(2026, 2, 5, 0, 0, 0), COleDateTime(2026, 1, 5, 0, 0, 0), 10000, "NYQ"};
    EXPECT_TRUE(client->RequestHistory(later));
    EXPECT_EQ(later.start.GetMonth(), 1) << "swapped";
    YQHistoryRequest split{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), -1, "NYQ"};
    EXPECT_TRUE(client->RequestHistory(split));
    EXPECT_EQ(split.genSplitFactor, 10000);
    EXPECT_EQ(split.start.GetYear(), 1970);
}

// Only the service's own chart answer, given whole and no server error, says
// the symbol has no data; a server error, an answer stalled after its
// headers, or a page that is not the service's answer (a network's log-in
// page, an empty body, JSON of another shape, another server's 404 page)
// says nothing. Neither subscribes the symbol.
TEST_F(WebClientTest, AFailedDownloadPostsNoBarsAndSubscribesNothing)
{
    api::YQ::ClientConfig config = ImpatientConfig();
    config.retryPeriod = 1h;  // no retry within the test
    Restart(config);
    const struct {
        const char* what;
        std::vector<standin::WebStep> steps;
        bool unanswered;
    } cases[] = {
        {"the service's not-found answer", {{404, 0, false, standin::kChartNotFoundAnswer}}, false},
        {"a chart answer with no days",
         {{200, 0, false, "{\"chart\":{\"result\":[{\"meta\":{},\"indicators\":{\"quote\":[{}]}}],\"error\":null}}"}},
         false},
        {"500", {{500}}, true},
        {"a log-in page", {standin::WebStep::PortalPage()}, true},
        {"an empty body", {standin::WebStep::EmptyAnswer()}, true},
        {"JSON of another shape", {standin::WebStep::ForeignJson()}, true},
        {"a chart answer whose lists differ in length", {standin::WebStep::HalfPriceLists()}, true},
        {"a chart answer whose timestamps go back", {standin::WebStep::SwappedTimestamps(5)}, true},
        {"another server's 404 page", {{404, 0, false, "<html><body>Not Found</body></html>\n"}}, true},
        {"502", EveryTry({502}), true},
        {"stalled after its headers", EveryTry(standin::WebStep::StallAfterHeaders(5000)), true},
    };
    for (const auto& c : cases) {
        histories.clear();
        web.Script("/v8/finance/chart/IBM", c.steps);
        YQHistoryRequest request{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000,
                                 "NYQ"};
        ASSERT_TRUE(client->RequestHistory(request));
        ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); }, 20s)) << c.what;
        EXPECT_TRUE(histories[0].bars.empty()) << c.what;
        EXPECT_EQ(histories[0].unanswered, c.unanswered) << c.what;
    }
    PumpFor(100ms);
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(client->SubscriptionCount(), 0u);
}

// Symbol details no server answered (refused, a server error, an answer
// stalled after its headers or a page that is not the service's answer) go
// out marked as such, and the service's own answer that cannot be read (its
// result list named twice, its JSON broken) as unreadable, never as an
// unknown symbol; both are asked again. An unknown symbol the service
// answered for is unknown; names holding control characters written raw are
// read.
TEST_F(WebClientTest, DetailsNoServerAnsweredAreToldApartFromAnUnknownSymbol)
{
    api::YQ::ClientConfig config = ImpatientConfig();
    config.retryPeriod = 1s;  // time to see the first answer before the retry
    Restart(config);
    const struct {
        const char* what;
        std::string symbol;
        std::vector<standin::WebStep> steps;
        bool unanswered;  // or unreadable: asked again
        bool valid;
        bool unreadable = false;
    } cases[] = {
        {"an answer", "IBM", {}, false, true},
        {"an unknown symbol", "ZZQQX", {}, false, false},
        {"502", "IBM", EveryTry({502}), true, false},
        {"503", "IBM", {{503}}, true, false},
        {"stalled after its headers", "IBM", EveryTry(standin::WebStep::StallAfterHeaders(5000)), true, false},
        {"an answer that cannot be read", "IBM", {{200, 0, false, "<html>busy</html>\n"}}, true, false},
        {"JSON of another shape holding a list", "IBM", {{200, 0, false, "{\"items\":[\"IBM\"]}\n"}}, true, false},
        {"the result list named twice", "IBM", {standin::WebStep::WithLookupText(standin::LookupText::TwoResultLists)},
         true, false, true},
        {"the service's answer, its JSON broken", "IBM",
         {{200, 0, false,
           "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"IBM\",\"Result\":[{\"symbol\":"
           "\"IBM\"});\n"}},
         true, false, true},
        {"names holding control characters", "IBM",
         {standin::WebStep::WithLookupText(standin::LookupText::ControlByteNames)}, false, true},
    };
    for (const auto& c : cases) {
        details.clear();
        unansweredDetails.clear();
        unreadableDetails.clear();
        web.Script("/aq/autoc", c.steps);
        ASSERT_TRUE(client->RequestSymbolSpecs(c.symbol));
        ASSERT_TRUE(PumpUntil([&] { return !details.empty(); }, 20s)) << c.what;
        EXPECT_EQ(details[0].m_symbol, c.symbol) << c.what;
        EXPECT_EQ(unansweredDetails[0] || unreadableDetails[0], c.unanswered) << c.what;
        EXPECT_EQ(unreadableDetails[0], c.unreadable) << c.what;
        EXPECT_EQ(details[0].m_specValid, c.valid) << c.what;
        // An unanswered request is asked again after the retry period, and
        // the service, answering again (the tries the deadline left over
        // are not made), now names the symbol.
        if (c.unanswered) {
            web.Script("/aq/autoc", {});
            ASSERT_TRUE(PumpUntil([&] { return details.size() >= 2; }, 10s)) << c.what;
            EXPECT_FALSE(unansweredDetails[1]) << c.what;
            EXPECT_FALSE(unreadableDetails[1]) << c.what;
            EXPECT_TRUE(details[1].m_specValid) << c.what;
        }
    }
    details.clear();
    unansweredDetails.clear();
    web.Stop();
    ASSERT_TRUE(client->RequestSymbolSpecs("IBM"));
    ASSERT_TRUE(PumpUntil([&] { return !details.empty(); }, 20s)) << "refused";
    EXPECT_TRUE(unansweredDetails[0]) << "refused";
    EXPECT_FALSE(details[0].m_specValid);
}

// An empty list says whether any server answered: one that is gone has not
// said the symbol is unknown.
TEST_F(WebClientTest, AHistoryNoServerAnsweredIsToldApartFromAnEmptyAnswer)
{
    YQHistoryRequest unknown{"ZZQQX", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000,
                             "NYQ"};
    ASSERT_TRUE(client->RequestHistory(unknown));
    ASSERT_TRUE(PumpUntil([&] { return histories.size() == 1; }));
    EXPECT_TRUE(histories[0].bars.empty());
    EXPECT_FALSE(histories[0].unanswered);

    web.Stop();
    YQHistoryRequest gone{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000, "NYQ"};
    ASSERT_TRUE(client->RequestHistory(gone));
    ASSERT_TRUE(PumpUntil([&] { return histories.size() == 2; }, 20s));
    EXPECT_EQ(histories[1].symbol, "IBM");
    EXPECT_TRUE(histories[1].bars.empty());
    EXPECT_TRUE(histories[1].unanswered);
}

// A history no server answered is asked again once the retry period has
// passed, and then fills; a retry of a symbol no longer wanted is not made.
TEST_F(WebClientTest, AnUnansweredHistoryIsAskedAgainAfterTheRetryPeriod)
{
    const std::string path = "/v8/finance/chart/IBM";
    for (const bool wanted : {true, false}) {
        api::YQ::ClientConfig config = ImpatientConfig();
        config.wanted = [wanted](const std::string&) { return wanted; };
        Restart(config);
        histories.clear();
        web.ClearRequests();
        web.Script(path, {{500}});
        YQHistoryRequest request{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000,
                                 "NYQ"};
        ASSERT_TRUE(client->RequestHistory(request));
        ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); }, 20s)) << wanted;
        EXPECT_TRUE(histories[0].unanswered) << wanted;
        if (wanted) {
            ASSERT_TRUE(PumpUntil([&] { return histories.size() >= 2; }, 10s)) << "asked again";
            EXPECT_FALSE(histories[1].unanswered);
            EXPECT_FALSE(histories[1].bars.empty());
        } else {
            PumpFor(3 * config.retryPeriod);
            EXPECT_EQ(histories.size(), 1u) << "a symbol no longer wanted is not asked again";
            EXPECT_EQ(web.CountRequests(path), 1);
        }
    }
}

// A history that does not come is asked again once a retry period has
// passed, however it failed: a connection reset, a 502, a 500 or an answer
// cut half-way is tried once, never again at once (a whole history is
// megabytes, and a service in trouble is not asked faster than its 500s).
TEST_F(WebClientTest, AHistoryThatDoesNotComeIsAskedOnceARetryPeriodHoweverItFailed)
{
    const std::string path = "/v8/finance/chart/IBM";
    constexpr auto kRetryPeriod = 400ms;
    constexpr auto kWatched = 1000ms;
    const struct {
        const char* what;
        standin::WebStep step;
    } cases[] = {
        {"a connection reset", standin::WebStep::ResetConnection()},
        {"502", standin::WebStep(502)},
        {"500", standin::WebStep(500)},
        {"an answer cut half-way", standin::WebStep::CutHalfWay()},
    };
    for (const auto& c : cases) {
        api::YQ::ClientConfig config = ImpatientConfig();
        config.retryPeriod = kRetryPeriod;
        Restart(config);
        histories.clear();
        web.SetPartialOutage({c.step, path});
        web.ClearRequests();
        YQHistoryRequest request{"IBM", COleDateTime(1970, 1, 1, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000,
                                 "NYQ"};
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_TRUE(client->RequestHistory(request));
        PumpFor(kWatched);
        client.reset();  // no request after the watch
        const auto watched = std::chrono::steady_clock::now() - asked;
        EXPECT_LE(web.CountRequests(path), 2 + static_cast<int>(watched / kRetryPeriod)) << c.what;
        EXPECT_GE(web.CountRequests(path), 2) << c.what << ": not asked again";
        ASSERT_FALSE(histories.empty()) << c.what;
        EXPECT_TRUE(histories[0].unanswered) << c.what;
    }
    web.SetOutage(std::nullopt);
}

// In the minute New York's session opens, a symbol's history is asked for
// once a day, however short the poll period: not again by the next polls,
// nor by the poll made right after a history came. A symbol the service has
// no history for is told once; one no server answered waits for the retry
// period. The next day's opening asks again. (The polls are counted by the
// quotes of a second symbol: the quote of one the service has no data for
// waits for the next opening.)
TEST_F(WebClientTest, APollInTheOpeningMinuteAsksForTheHistoryOnce)
{
    // 2026-03-02 is a Monday in winter time: 14:30 UTC is 09:30 in New York.
    std::atomic<double> now{COleDateTime(2026, 3, 2, 14, 30, 20).m_dt};
    const struct {
        const char* what;
        std::string symbol;
        bool serviceDown;
        bool filled;
        bool unanswered;
    } cases[] = {
        {"a history that fills", "IBM", false, true, false},
        {"a symbol without bars", "ZZQQX", false, false, false},
        {"no server answers", "IBM", true, false, true},
    };
    for (const auto& c : cases) {
        api::YQ::ClientConfig config = ImpatientConfig();
        config.pollPeriod = 20ms;
        config.retryPeriod = 1h;  // no retry within the test
        config.nowUtc = [&now] { return COleDateTime(now.load()); };
        now = COleDateTime(2026, 3, 2, 14, 30, 20).m_dt;
        Restart(config);
        histories.clear();
        web.SetOutage(c.serviceDown ? std::optional<standin::WebStep>(standin::WebStep(500)) : std::nullopt);
        const std::string witness = c.symbol == "MSFT" ? "IBM" : "MSFT";
        const std::string path = "/v8/finance/chart/" + witness;
        const auto historiesOf = [&] {
            return std::count_if(histories.begin(), histories.end(),
                                 [&](const api::YQ::YQHistoryResult& h) { return h.symbol == c.symbol; });
        };
        ASSERT_TRUE(client->SubscribeQuotes({c.symbol, "NYQ"}, true)) << c.what;
        ASSERT_TRUE(client->SubscribeQuotes({witness, "NYQ"}, true)) << c.what;
        ASSERT_TRUE(PumpUntil([&] { return historiesOf() > 0; }, 20s)) << c.what;
        const auto first = std::find_if(histories.begin(), histories.end(),
                                        [&](const api::YQ::YQHistoryResult& h) { return h.symbol == c.symbol; });
        EXPECT_EQ(!first->bars.empty(), c.filled) << c.what;
        EXPECT_EQ(first->unanswered, c.unanswered) << c.what;
        // Ten more polls of the minute (each a request of the witness's chart).
        const int asked = web.CountRequests(path);
        ASSERT_TRUE(PumpUntil([&] { return web.CountRequests(path) >= asked + 10; }, 20s)) << c.what;
        EXPECT_EQ(historiesOf(), 1) << c.what << ": the history is asked once in the opening minute";

        // The next day's opening asks again, once.
        now = COleDateTime(2026, 3, 3, 14, 30, 20).m_dt;
        ASSERT_TRUE(PumpUntil([&] { return historiesOf() >= 2; }, 20s)) << c.what;
        const int askedNextDay = web.CountRequests(path);
        ASSERT_TRUE(PumpUntil([&] { return web.CountRequests(path) >= askedNextDay + 10; }, 20s)) << c.what;
        EXPECT_EQ(historiesOf(), 2) << c.what << ": once on the next day";
        web.SetOutage(std::nullopt);
    }
}

TEST_F(WebClientTest, OneZeroCloseDayRepeatsTheDownloadOnceADayLater)
{
    const std::string oneZero =
        "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\"},\"timestamp\":[1700000000,1700086400,1700172800],"
        "\"indicators\":{\"quote\":[{\"open\":[1,10,10],\"high\":[1,11,11],\"low\":[1,9,9],\"close\":[1,null,10],"
        "\"volume\":[1,5,5]}],\"adjclose\":[{\"adjclose\":[1,10,10]}]}}],\"error\":null}}\n";
    web.Script("/v8/finance/chart/IBM", {{200, 0, false, oneZero}, {200, 0, false, oneZero}});
    YQHistoryRequest request{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000, "NYQ"};
    client->DownloadHistory(request);
    const auto requests = web.Requests();
    ASSERT_EQ(web.CountRequests("/v8/finance/chart/IBM"), 3) << "two downloads, then the forced quote poll";
    const long long p1 = std::atoll(requests[0].query.at("period1").c_str());
    const long long p2 = std::atoll(requests[1].query.at("period1").c_str());
    EXPECT_EQ(p2 - p1, 86400);
    EXPECT_GT(std::atoll(requests[0].query.at("period2").c_str()), 1000LL * 1700000000LL) << "milliseconds";
}

// One deadline bounds a whole request: a history whose answer trickles in
// ends at it, tried once, while another symbol's history is answered
// meanwhile.
TEST_F(WebClientTest, ATricklingAnswerEndsAtTheDeadlineAndHoldsUpNoOtherSymbol)
{
    api::YQ::ClientConfig config = ImpatientConfig();
    config.limits.stallTimeout = 5s;  // the trickle is never slow enough to count as a stall
    config.limits.totalTimeout = 1500ms;
    config.retryPeriod = 1h;
    Restart(config);
    const std::string slow = "/v8/finance/chart/IBM";
    web.Script(slow, EveryTry(standin::WebStep::Trickle(20)));
    for (const char* symbol : {"IBM", "MSFT"}) {
        YQHistoryRequest request{symbol, COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000,
                                 "NYQ"};
        ASSERT_TRUE(client->RequestHistory(request));
    }
    ASSERT_TRUE(PumpUntil([&] { return histories.size() >= 2; }, 30s));
    EXPECT_EQ(histories[0].symbol, "MSFT") << "answered while the slow one trickled";
    EXPECT_FALSE(histories[0].bars.empty());
    EXPECT_EQ(histories[1].symbol, "IBM");
    EXPECT_TRUE(histories[1].bars.empty());
    EXPECT_TRUE(histories[1].unanswered);
    EXPECT_EQ(web.CountRequests(slow), 1) << "no try after the deadline";
}

// Each kind of answer has its own cap: an answer as large as its cap is
// read, one byte more is refused at once, as an answer cut off is: tried
// once, logged, and nothing of it read (no bars, details marked unanswered,
// no hits, no quote).
TEST_F(WebClientTest, AnAnswerOverItsKindsCapIsRefusedAndOneAtItsCapIsRead)
{
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    api::YQ::ClientConfig config = Config();
    config.retryPeriod = 1h;  // no retry within the test
    const std::string host = "127.0.0.1:" + std::to_string(web.Port());
    const long long nowMs = static_cast<long long>(std::time(nullptr)) * 1000;
    // Outcomes: -1 none yet, 1 the answer was read, 0 it was refused as no answer.
    const struct Kind {
        const char* what;
        std::string path;
        std::string ownAnswerUrl;  // the stand-in's own answer, padded to the size tried
        std::size_t cap;
        std::function<void()> ask;
        std::function<int()> outcome;
    } kinds[] = {
        {"history", "/v8/finance/chart/IBM",
         "http://" + host + "/v8/finance/chart/IBM?period1=1767571200&period2=1770249600000",
         api::YQ::kMaxHistoryAnswerBytes,
         [&] {
             YQHistoryRequest request{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0),
                                      10000, "NYQ"};
             ASSERT_TRUE(client->RequestHistory(request));
         },
         [&] {
             if (histories.empty())
                 return -1;
             return !histories[0].bars.empty() && !histories[0].unanswered ? 1
                    : histories[0].bars.empty() && histories[0].unanswered ? 0
                                                                             : 2;
         }},
        {"quote", "/v8/finance/chart/IBM", api::YQ::BuildChartUrl(host, "IBM", nowMs), api::YQ::kMaxQuoteAnswerBytes,
         [&] { ASSERT_TRUE(client->SubscribeSymbol("IBM", true)); },
         [&] {
             if (!batches.empty())
                 return batches[0].quotes.size() == 1 && batches[0].quotes[0].valid == 1 ? 1 : 2;
             // A refused quote posts nothing: the refusal is in the log.
             const std::string text = qrn::test::ReadFileBytes(log);
             return text.find("larger than the 262144 bytes allowed") != std::string::npos ? 0 : -1;
         }},
        {"look-up", "/aq/autoc", api::YQ::BuildAutocompleteUrl(host, "IBM"), api::YQ::kMaxLookupAnswerBytes,
         [&] { ASSERT_TRUE(client->LookupSymbol("IBM")); },
         [&] { return lookups.empty() ? -1 : lookups[0].empty() ? 0 : 1; }},
        {"symbol details", "/aq/autoc", api::YQ::BuildAutocompleteUrl(host, "IBM"), api::YQ::kMaxLookupAnswerBytes,
         [&] { ASSERT_TRUE(client->RequestSymbolSpecs("IBM")); },
         [&] {
             if (details.empty())
                 return -1;
             return details[0].m_specValid && !unansweredDetails[0] ? 1
                    : !details[0].m_specValid && unansweredDetails[0] ? 0
                                                                       : 2;
         }},
    };
    for (const Kind& kind : kinds) {
        std::string own;
        ASSERT_TRUE(api::YQ::HttpGetText(kind.ownAnswerUrl, own, &http)) << kind.what;
        ASSERT_LT(own.size(), kind.cap) << kind.what;
        for (const std::size_t size : {kind.cap, kind.cap + 1}) {
            const bool allowed = size <= kind.cap;
            const std::string what = std::string(kind.what) + (allowed ? " at its cap" : " over its cap");
            Restart(config);  // a new client polls a new subscription at once
            histories.clear();
            batches.clear();
            details.clear();
            unansweredDetails.clear();
            lookups.clear();
            web.ClearRequests();
            web.Script(kind.path, {{200, 0, false, own + std::string(size - own.size(), ' ')}});
            kind.ask();
            ASSERT_TRUE(PumpUntil([&] { return kind.outcome() >= 0; }, 20s)) << what;
            EXPECT_EQ(kind.outcome(), allowed ? 1 : 0) << what;
            if (!allowed) {
                EXPECT_EQ(web.CountRequests(kind.path), 1) << what << ": no second try";
            }
        }
    }
    // The index quote page (the quote poll of "^DJI").
    std::string page;
    ASSERT_TRUE(api::YQ::HttpGetText("http://" + host + "/q?s=^DJI", page, &http));
    for (const std::size_t size : {api::YQ::kMaxQuotePageBytes, api::YQ::kMaxQuotePageBytes + 1}) {
        web.Script("/q", {{200, 0, false, page + std::string(size - page.size(), ' ')}});
        EXPECT_EQ(client->ScrapeDowQuote().valid, size <= api::YQ::kMaxQuotePageBytes ? 1 : 0) << size;
    }
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(log);
    for (const std::size_t cap : {api::YQ::kMaxHistoryAnswerBytes, api::YQ::kMaxQuoteAnswerBytes,
                                  api::YQ::kMaxLookupAnswerBytes, api::YQ::kMaxQuotePageBytes})
        EXPECT_NE(text.find("Request refused: the answer is larger than the " + std::to_string(cap) +
                            " bytes allowed\n"),
                  std::string::npos)
            << cap;
}

// Look-ups run one at a time in the order asked: a later keyword's hits
// never come before an earlier one's, however slow that one is.
TEST_F(WebClientTest, LookUpsAreAnsweredInTheOrderAsked)
{
    web.Script("/aq/autoc", {{200, 2000}});
    ASSERT_TRUE(client->LookupSymbol("bmo"));
    ASSERT_TRUE(client->LookupSymbol("ibm"));
    ASSERT_TRUE(PumpUntil([&] { return web.CountRequests("/aq/autoc") >= 1; }, 20s));
    PumpFor(300ms);
    EXPECT_EQ(web.CountRequests("/aq/autoc"), 1) << "the second look-up waits for the first";
    ASSERT_TRUE(PumpUntil([&] { return lookups.size() >= 2; }, 20s));
    ASSERT_FALSE(lookups[0].empty());
    EXPECT_EQ(lookups[0][0].symbol, "BMO.TO");
    ASSERT_FALSE(lookups[1].empty());
    EXPECT_EQ(lookups[1][0].symbol, "IBM");
}

TEST_F(WebClientTest, StopReturnsAtOnceDuringASlowPoll)
{
    web.Script("/v8/finance/chart/IBM", {{200, 20000}});
    ASSERT_TRUE(client->SubscribeSymbol("IBM", true));
    std::this_thread::sleep_for(200ms);  // the poll waits for the slow answer
    const auto before = std::chrono::steady_clock::now();
    client->Stop();
    // The fetch notices the stop at its next progress call (at least once a second).
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1500ms);
}

TEST_F(WebClientTest, LookupAndDetailsTravelToTheMainWindow)
{
    ASSERT_TRUE(client->LookupSymbol("bmo"));
    ASSERT_TRUE(client->RequestSymbolSpecs("IBM"));
    ASSERT_TRUE(PumpUntil([&] { return !lookups.empty() && !details.empty(); }));
    ASSERT_EQ(lookups[0].size(), 1u);
    EXPECT_EQ(lookups[0][0].name, "Bank Of Montreal");
    const auto requests = web.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const standin::WebRequestRecord& r) {
        return r.path == "/aq/autoc" && r.query.at("query") == "BMO";
    })) << "the keyword is asked upper-cased";
    EXPECT_TRUE(details[0].m_specValid);
    EXPECT_EQ(details[0].m_exchangeName, "New York Stock Exchange");
}

// The history, its quote and a symbol's details whose names hold what the
// JSON library refuses (a Latin-1 byte, control characters written raw) are
// read whole: the history's days and its quote as the service's answer
// without the name gives them, the name with each such byte one U+FFFD.
TEST_F(WebClientTest, AnswersWhoseNamesHoldBytesTheReaderRefusesAreReadWhole)
{
    // The usual deadlines: on a loaded machine an answer may take seconds.
    api::YQ::ClientConfig config = Config();
    config.retryPeriod = 1h;  // no retry within the test
    Restart(config);
    YQHistoryRequest request{"IBM", COleDateTime(2025, 1, 2, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000, "NYQ"};
    ASSERT_TRUE(client->RequestHistory(request));
    ASSERT_TRUE(PumpUntil([&] { return !histories.empty() && !batches.empty(); }, 20s)) << "as ever";
    const std::vector<PriceBar> asEver = histories[0].bars;
    ASSERT_GT(asEver.size(), 200u);

    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        standin::ChartText chart;
        std::string name;  // as the details' answer writes it
        std::string read;
    } cases[] = {
        {"a Latin-1 byte", standin::ChartText::Latin1Name, "Soci\xE9t\xE9 G\xE9n\xE9rale",
         "Soci" + r + "t" + r + " G" + r + "n" + r + "rale"},
        {"control characters", standin::ChartText::ControlByteName, "Soci\x01t\xC3\xA9\tG\xC3\xA9n\xC3\xA9rale",
         "Soci" + r + "t\xC3\xA9" + r + "G\xC3\xA9n\xC3\xA9rale"},
    };
    for (const auto& c : cases) {
        histories.clear();
        batches.clear();
        details.clear();
        unansweredDetails.clear();
        const standin::WebStep named = standin::WebStep::WithChartText(c.chart);
        web.Script("/v8/finance/chart/IBM", {named, named});  // the history, then its quote
        request.start = COleDateTime(2025, 1, 2, 0, 0, 0);
        ASSERT_TRUE(client->RequestHistory(request));
        ASSERT_TRUE(PumpUntil([&] { return !histories.empty() && !batches.empty(); }, 20s))
            << c.what << ": no history, or no quote after it";
        EXPECT_FALSE(histories[0].unanswered) << c.what;
        EXPECT_FALSE(histories[0].unreadable) << c.what;
        ASSERT_EQ(histories[0].bars.size(), asEver.size()) << c.what;
        for (std::size_t i = 0; i < asEver.size(); ++i) {
            EXPECT_EQ(histories[0].bars[i].GetDate(), asEver[i].GetDate()) << c.what << " " << i;
            EXPECT_DOUBLE_EQ(histories[0].bars[i].GetCloseValue(), asEver[i].GetCloseValue()) << c.what << " " << i;
        }
        ASSERT_EQ(batches[0].quotes.size(), 1u) << c.what;
        EXPECT_EQ(batches[0].quotes[0].valid, 1) << c.what;
        // The stand-in's price moves on by its ticks between the two answers
        // when the machine is slow (a cent or two): the quote is read whole
        // when its price is the day's close within that.
        EXPECT_NEAR(batches[0].quotes[0].last, asEver.back().GetCloseValue(), 0.01 * asEver.back().GetCloseValue())
            << c.what;

        web.Script("/aq/autoc", {{200, 0, false,
                                  "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"GLE.PA\","
                                  "\"Result\":[{\"symbol\":\"GLE.PA\",\"name\":\"" +
                                      c.name + "\",\"exch\":\"PAR\",\"type\":\"S\",\"typeDisp\":\"Equity\"}]}});\n"}});
        ASSERT_TRUE(client->RequestSymbolSpecs("GLE.PA"));
        ASSERT_TRUE(PumpUntil([&] { return !details.empty(); }, 20s)) << c.what;
        EXPECT_FALSE(unansweredDetails[0]) << c.what;
        EXPECT_TRUE(details[0].m_specValid) << c.what;
        EXPECT_EQ(details[0].m_name, c.read) << c.what;
    }
}

// A history that names its "close" list twice does not say which closes are
// the service's, and one whose JSON breaks may not hold all it says: no bar
// comes of either, and each goes out as the service's answer that could not
// be read.
TEST_F(WebClientTest, AHistoryTheReaderCannotReadWholeIsUnreadable)
{
    api::YQ::ClientConfig config = ImpatientConfig();
    config.retryPeriod = 1h;  // no retry within the test
    Restart(config);
    const struct {
        const char* what;
        standin::WebStep step;
    } cases[] = {
        {"its close list named twice", standin::WebStep::WithChartText(standin::ChartText::TwoCloseLists)},
        {"its JSON broken",
         {200, 0, false, "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\"},\"timestamp\":[1767364200,"}},
    };
    for (const auto& c : cases) {
        histories.clear();
        web.Script("/v8/finance/chart/IBM", {c.step});
        YQHistoryRequest request{"IBM", COleDateTime(2025, 1, 2, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000,
                                 "NYQ"};
        ASSERT_TRUE(client->RequestHistory(request));
        ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); }, 20s)) << c.what;
        EXPECT_TRUE(histories[0].bars.empty()) << c.what;
        EXPECT_TRUE(histories[0].unanswered) << c.what;
        EXPECT_TRUE(histories[0].unreadable) << c.what;
    }
    PumpFor(100ms);
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(client->SubscriptionCount(), 0u);
}

TEST_F(WebClientTest, AnUnchangedIndexQuoteHasTheZeroDate)
{
    const QuoteRecord first = client->ScrapeDowQuote();
    EXPECT_EQ(first.valid, 1);
    EXPECT_DOUBLE_EQ(first.last, 17123.45);
    EXPECT_EQ(first.time.GetHour(), 16);
    const QuoteRecord second = client->ScrapeDowQuote();
    EXPECT_EQ(second.time.m_dt, 0.0);
    web.SetDowQuote(17200, 17000, 16900, 17300);
    EXPECT_NE(client->ScrapeDowQuote().time.m_dt, 0.0);
}

// The same history or details asked again while the first is waiting or on
// its way is asked once, and its answer comes once; another first day, or
// the same asked after the answer came, is asked again.
TEST_F(WebClientTest, TheSameRequestOnItsWayIsAskedOnce)
{
    const std::string path = "/v8/finance/chart/IBM";
    web.Script(path, {{200, 300}});  // the first answer takes a while
    YQHistoryRequest first{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000, "NYQ"};
    for (int i = 0; i < 3; ++i) {
        YQHistoryRequest again = first;
        ASSERT_TRUE(client->RequestHistory(again));
        ASSERT_TRUE(client->RequestSymbolSpecs("IBM"));
    }
    YQHistoryRequest other{"IBM", COleDateTime(2026, 1, 20, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000, "NYQ"};
    ASSERT_TRUE(client->RequestHistory(other));
    ASSERT_TRUE(PumpUntil([&] { return histories.size() >= 2 && !details.empty(); }, 20s));
    PumpFor(500ms);
    EXPECT_EQ(histories.size(), 2u) << "the first day of 5 January once, of 20 January once";
    EXPECT_EQ(details.size(), 1u);
    const auto requests = web.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const standin::WebRequestRecord& r) { return r.path == "/aq/autoc"; }),
              1);
    histories.clear();
    YQHistoryRequest later = first;
    ASSERT_TRUE(client->RequestHistory(later));
    ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); }, 20s)) << "asked again once the answer came";
}

// Seconds since 1970 UTC of a wall-clock time in an IANA zone (Qt's zone
// data, apart from the client's calendar).
long long SecondsIn(const char* zone, int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(QByteArray(zone))).toSecsSinceEpoch();
}

// The computer's zones the dating is tried in, from UTC-10 to UTC+14.
const char* const kComputerZones[] = {"Pacific/Honolulu", "America/Los_Angeles", "America/New_York", "UTC",
                                      "Europe/Moscow",    "Asia/Kolkata",        "Asia/Tokyo",       "Australia/Sydney",
                                      "Pacific/Auckland", "Pacific/Kiritimati"};

// A history no server answered waits for its retry; the same history asked
// meanwhile, and still on its way when the retry falls due, stands for the
// retry: it is not asked a third time.
TEST_F(WebClientTest, ARetryTheSameRequestHasOvertakenIsNotMade)
{
    api::YQ::ClientConfig config = Config();
    config.retryPeriod = 300ms;
    Restart(config);
    const std::string path = "/v8/finance/chart/IBM";
    web.Script(path, {{500}, {200, 1500}});  // the second answer comes after the retry falls due
    YQHistoryRequest request{"IBM", COleDateTime(2026, 1, 5, 0, 0, 0), COleDateTime(2026, 2, 5, 0, 0, 0), 10000, "NYQ"};
    ASSERT_TRUE(client->RequestHistory(request));
    ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); }, 20s));
    EXPECT_TRUE(histories[0].unanswered);
    PumpFor(50ms);  // the first request done, its retry waiting
    YQHistoryRequest again = request;
    ASSERT_TRUE(client->RequestHistory(again));
    ASSERT_TRUE(PumpUntil([&] { return histories.size() >= 2; }, 20s));
    EXPECT_FALSE(histories[1].bars.empty());
    PumpFor(1s);
    int asked = 0;
    for (const standin::WebRequestRecord& r : web.Requests())
        asked += r.path == path && std::atoll(r.query.at("period1").c_str()) < 1767571200 + 86400 ? 1 : 0;
    EXPECT_EQ(asked, 2) << "the first, and the one asked again; no retry";
    EXPECT_EQ(histories.size(), 2u);
}

// The service's chart answer without days.
const std::string kNoDays =
    "{\"chart\":{\"result\":[{\"meta\":{},\"indicators\":{\"quote\":[{}]}}],\"error\":null}}\n";

// A history is asked from the first day's midnight on the exchange's clock
// (New York's for a chart without an exchange) up to the end of the
// exchange's today by the market's clock (the clock the client is given, not
// the computer's), whatever zone the computer keeps.
TEST_F(WebClientTest, AHistoryIsAskedFromTheExchangesMidnightUpToTheMarketsNow)
{
    api::YQ::ClientConfig config = Config();
    const COleDateTime marketNowUtc(2026, 12, 15, 20, 0, 0);  // 15:00 in New York
    config.nowUtc = [marketNowUtc] { return marketNowUtc; };
    Restart(config);
    // 15:00 in New York is 05:00 on the 16th in Tokyo, 01:30 in Kolkata.
    const struct {
        const char* exchange;
        const char* zone;  // whose midnight is asked
        int today;         // the exchange's today, in December
    } exchanges[] = {{"NYQ", "America/New_York", 15}, {"OSA", "Asia/Tokyo", 16}, {"NSI", "Asia/Kolkata", 16},
                     {"", "America/New_York", 15},    {"AllDay", "America/New_York", 15}};
    for (const char* computer : kComputerZones) {
        qrn::test::ScopedTimeZone zone(computer);
        for (const auto& exchange : exchanges) {
            web.ClearRequests();
            // An answer without days: no quote is asked after it.
            web.Script("/v8/finance/chart/IBM", {{200, 0, false, kNoDays}});
            YQHistoryRequest request{"IBM", COleDateTime(2026, 12, 1, 0, 0, 0), COleDateTime(2026, 12, 15, 0, 0, 0),
                                     10000, exchange.exchange};
            client->DownloadHistory(request);
            const auto requests = web.Requests();
            ASSERT_EQ(requests.size(), 1u) << computer << " " << exchange.exchange;
            EXPECT_EQ(std::atoll(requests[0].query.at("period1").c_str()), SecondsIn(exchange.zone, 2026, 12, 1, 0, 0))
                << computer << " " << exchange.exchange;
            EXPECT_EQ(std::atoll(requests[0].query.at("period2").c_str()),
                      SecondsIn(exchange.zone, 2026, 12, exchange.today + 1, 0, 0) * 1000LL)
                << computer << " " << exchange.exchange << ": the end of the exchange's today, in milliseconds";
        }
    }
}

// At the opening minute the last ten days are asked from the market's now
// on the exchange's clock (not the computer's) to the end of its today.
TEST_F(WebClientTest, TheOpeningsTenDaysEndAtTheMarketsNow)
{
    for (const char* computer : {"Pacific/Honolulu", "Asia/Kolkata", "Pacific/Kiritimati"}) {
        qrn::test::ScopedTimeZone zone(computer);
        api::YQ::ClientConfig config = Config();
        config.nowUtc = [] { return COleDateTime(2026, 3, 2, 14, 30, 20); };  // 09:30:20 in New York
        Restart(config);
        web.ClearRequests();
        ASSERT_TRUE(client->SubscribeQuotes({"IBM", "NYQ"}, true));
        const auto history = [&]() -> std::optional<standin::WebRequestRecord> {
            for (const standin::WebRequestRecord& r : web.Requests())
                if (r.path == "/v8/finance/chart/IBM" &&
                    std::atoll(r.query.at("period2").c_str()) / 1000 - std::atoll(r.query.at("period1").c_str()) >
                        5 * 86400)
                    return r;
            return std::nullopt;
        };
        ASSERT_TRUE(PumpUntil([&] { return history().has_value(); }, 20s)) << computer;
        EXPECT_EQ(std::atoll(history()->query.at("period1").c_str()), SecondsIn("America/New_York", 2026, 2, 20, 9, 30, 20))
            << computer << ": ten days before the market's now";
        EXPECT_EQ(std::atoll(history()->query.at("period2").c_str()), SecondsIn("America/New_York", 2026, 3, 3, 0, 0) * 1000LL)
            << computer;
    }
}

// A chart answer of New York's 15th, 16th and 17th December 2026 (its lists
// as the service writes them, with or without the adjusted closes), naming
// New York's zone.
std::string ThreeDaysToThe17th(bool adjusted = true)
{
    const std::string stamps = std::to_string(SecondsIn("America/New_York", 2026, 12, 15, 9, 30)) + "," +
                               std::to_string(SecondsIn("America/New_York", 2026, 12, 16, 12, 0)) + "," +
                               std::to_string(SecondsIn("America/New_York", 2026, 12, 17, 9, 30));
    return "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"IBM\",\"exchangeTimezoneName\":\"America/New_York\","
           "\"gmtoffset\":-18000},\"timestamp\":[" +
           stamps +
           "],\"indicators\":{\"quote\":[{\"open\":[10,10.5,11],\"high\":[10.2,10.8,11.8],\"low\":[9.9,10.4,10.9],"
           "\"close\":[10,10.69,11.75],\"volume\":[100,200,300]}]" +
           (adjusted ? ",\"adjclose\":[{\"adjclose\":[10,10.69,11.75]}]" : "") + "}}],\"error\":null}}\n";
}

// On New York's 16th the service's answer holds the 17th: that day is left
// out of the history and of the quote, each with an error-log line; the
// 16th is the newest bar and the quote.
TEST_F(WebClientTest, ADayAfterTheExchangesTodayIsLeftOutOfTheHistoryAndTheQuote)
{
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    api::YQ::ClientConfig config = Config();
    config.nowUtc = [] { return COleDateTime(2026, 12, 16, 20, 0, 0); };  // 15:00 in New York
    Restart(config);
    const std::string answer = ThreeDaysToThe17th();
    web.Script("/v8/finance/chart/IBM", {{200, 0, false, answer}, {200, 0, false, answer}});
    client->DownloadHistory(
        {"IBM", COleDateTime(2026, 12, 1, 0, 0, 0), COleDateTime(2026, 12, 16, 0, 0, 0), 10000, "NYQ"});
    ASSERT_TRUE(PumpUntil([&] { return !histories.empty() && !batches.empty(); }));
    LogStreams::Instance().Close(LogLevel::Error);
    ASSERT_EQ(histories[0].bars.size(), 2u);
    EXPECT_FALSE(histories[0].unanswered);
    EXPECT_EQ(histories[0].bars.back().GetDate(), COleDateTime(2026, 12, 16, 0, 0, 0));
    EXPECT_DOUBLE_EQ(histories[0].bars.back().GetCloseValue(), 10.69);
    ASSERT_EQ(batches[0].quotes.size(), 1u);
    EXPECT_DOUBLE_EQ(batches[0].quotes[0].last, 10.69) << "the 16th's, not the 17th's";
    EXPECT_EQ(batches[0].quotes[0].time, COleDateTime(2026, 12, 16, 16, 0, 0)) << "the 16th at the session's end";
    const std::string text = qrn::test::ReadFileBytes(log);
    EXPECT_NE(text.find("Daily history of IBM: the day 2026-12-17 is after the exchange's today 2026-12-16: left out"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Quote of IBM: the day 2026-12-17 is after the exchange's today 2026-12-16: left out"),
              std::string::npos)
        << text;
}

// A history without its adjusted closes fills at its closes as they stand,
// and is told once a symbol however often it comes.
TEST_F(WebClientTest, AHistoryWithoutAdjustedClosesFillsAndIsToldOnceASymbol)
{
    qrn::test::TempDir folder;
    const std::string log = folder.File("error.txt");
    ASSERT_TRUE(LogStreams::Instance().Open(LogLevel::Error, log));
    api::YQ::ClientConfig config = Config();
    config.nowUtc = [] { return COleDateTime(2026, 12, 17, 20, 0, 0); };
    Restart(config);
    const std::string answer = ThreeDaysToThe17th(false);
    for (const char* symbol : {"IBM", "IBM", "IBM", "MSFT"}) {
        histories.clear();
        web.Script(std::string("/v8/finance/chart/") + symbol, {{200, 0, false, answer}, {200, 0, false, answer}});
        client->DownloadHistory(
            {symbol, COleDateTime(2026, 12, 1, 0, 0, 0), COleDateTime(2026, 12, 17, 0, 0, 0), 10000, "NYQ"});
        ASSERT_TRUE(PumpUntil([&] { return !histories.empty(); })) << symbol;
        ASSERT_EQ(histories[0].bars.size(), 3u) << symbol;
        EXPECT_FALSE(histories[0].unanswered) << symbol;
        EXPECT_DOUBLE_EQ(histories[0].bars[1].GetCloseValue(), 10.69) << symbol;
        EXPECT_DOUBLE_EQ(histories[0].bars[1].GetOpenValue(), 10.5) << symbol << ": not scaled";
    }
    LogStreams::Instance().Close(LogLevel::Error);
    const std::string text = qrn::test::ReadFileBytes(log);
    const auto count = [&](const std::string& line) {
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Daily history of IBM: the web service's answer holds no adjusted closes"), 1) << text;
    EXPECT_EQ(count("Daily history of MSFT: the web service's answer holds no adjusted closes"), 1) << text;
    EXPECT_EQ(count("differ in length"), 0) << text;
}

} // namespace

namespace {

// A Tokyo stock under an exchange code the exchange table lacks ("JPX"):
// the session its history's answer tells (Asia/Tokyo, 09:00 to 15:30)
// reaches the quote poll, which quotes it in Tokyo's morning (22:30 in New
// York) with the session's close as the quote's time, and its details name
// the exchange by its code and give that session.
TEST_F(WebClientTest, AStockUnderACodeTheTableLacksIsQuotedInTheSessionItsAnswerTells)
{
    api::YQ::ClientConfig config = Config();
    config.nowUtc = [] { return COleDateTime(2026, 3, 3, 3, 30, 0); };  // 12:30 in Tokyo
    Restart(config);
    const auto tokyo = [](int d, int h, int mi) {
        return QDateTime(QDate(2026, 3, d), QTime(h, mi), QTimeZone("Asia/Tokyo")).toSecsSinceEpoch();
    };
    const std::string answer =
        "{\"chart\":{\"result\":[{\"meta\":{\"symbol\":\"7203.T\",\"exchangeName\":\"JPX\","
        "\"exchangeTimezoneName\":\"Asia/Tokyo\",\"gmtoffset\":32400,\"regularMarketTime\":" +
        std::to_string(tokyo(3, 12, 29)) + ",\"currentTradingPeriod\":{\"regular\":{\"timezone\":\"JST\",\"start\":" +
        std::to_string(tokyo(3, 9, 0)) + ",\"end\":" + std::to_string(tokyo(3, 15, 30)) +
        ",\"gmtoffset\":32400}}},\"timestamp\":[" + std::to_string(tokyo(2, 9, 0)) + "," +
        std::to_string(tokyo(3, 12, 29)) +
        "],\"indicators\":{\"quote\":[{\"open\":[2900,2950],\"high\":[2960,2980],\"low\":[2890,2940],"
        "\"close\":[2950,2970],\"volume\":[100,200]}],\"adjclose\":[{\"adjclose\":[2950,2970]}]}}],\"error\":null}}\n";
    web.Script("/v8/finance/chart/7203.T", std::vector<standin::WebStep>(4, standin::WebStep(200, 0, false, answer)));
    client->DownloadHistory({"7203.T", COleDateTime(2026, 2, 20, 0, 0, 0), COleDateTime(2026, 3, 3, 0, 0, 0), 10000,
                             "JPX"});
    // The poll right after the history is forced; the quote thread's own
    // poll that follows is not, and quotes it in its session.
    ASSERT_TRUE(PumpUntil([&] { return !histories.empty() && batches.size() >= 2; }, 10s))
        << histories.size() << " histories, " << batches.size() << " batches";
    ASSERT_EQ(histories[0].bars.size(), 2u);
    EXPECT_EQ(histories[0].bars.back().GetDate(), COleDateTime(2026, 3, 3, 0, 0, 0)) << "Tokyo's day";
    for (const api::YQ::QuoteBatch& batch : batches) {
        ASSERT_EQ(batch.quotes.size(), 1u);
        EXPECT_EQ(batch.quotes[0].time, COleDateTime(2026, 3, 3, 15, 30, 0)) << "at the session's close";
    }
    web.Script("/aq/autoc",
               {{200, 0, false,
                 "YAHOO.util.ScriptNodeDataSource.callbacks({\"ResultSet\":{\"Query\":\"7203.T\",\"Result\":["
                 "{\"symbol\":\"7203.T\",\"name\":\"Toyota Motor Corporation\",\"exch\":\"JPX\",\"type\":\"S\","
                 "\"exchDisp\":\"Tokyo\",\"typeDisp\":\"Equity\"}]}});\n"}});
    ASSERT_TRUE(client->RequestSymbolSpecs("7203.T"));
    ASSERT_TRUE(PumpUntil([&] { return !details.empty(); }, 10s));
    EXPECT_TRUE(details[0].m_specValid);
    EXPECT_EQ(details[0].m_exchangeName, "JPX");
    EXPECT_EQ(details[0].m_exchange, "JPX");
    EXPECT_EQ(details[0].m_timeZone, "Asia/Tokyo (UTC + 9)");
    EXPECT_EQ(details[0].m_marketOpen.Format("%H:%M"), "09:00");
    EXPECT_EQ(details[0].m_marketClose.Format("%H:%M"), "15:30");
}

} // namespace
