// Live quotes of stocks as a user gets them, each polled in its own
// exchange's session and week: a Tokyo stock the web service lists under
// "JPX" (a code the program's exchange table lacks) while Tokyo's session
// runs (22:30 New York is 12:30 Tokyo the next day), and a New York fund it
// lists under "BTS" while New York's runs; a stock of the CME's row (19:00
// to 17:00 Chicago), whose Monday session opens on Sunday evening, and one
// of Cairo's, which trades Sunday to Thursday, both listed by the stand-in
// for the test. The user opens each stock's chart from the Open Chart bar;
// the stand-in writes down every request it gets, and the quote poll (every
// two seconds here) asks each stock's quote again and again after its
// history came while its session runs. Out of it (Tokyo's night, which is
// New York's session; Tokyo's Sunday morning, Saturday evening in New York;
// the CME on Saturday; Cairo on Friday; a fund before Monday's open, whose
// period the service tells while its last trade is Friday's) it asks none
// but the one forced quote.
#include "tests/whole/WebRequestLog.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Quotes asked after the chart's history came, at one poll every two
// seconds: a poll that runs asks several within the wait; one that judges
// the session closed asks the one forced quote at most.
constexpr int kQuotesOfARunningPoll = 4;
constexpr auto kQuoteWait = 25s;

struct Stock {
    const char* symbol;
    bool inSession = true;  // the exchange's session runs at the served time
};

struct Case {
    const char* name;
    // Opened in this order: one out of its session before one in it, so
    // that the first has had as many polls when the second's quotes flow.
    std::vector<Stock> stocks;
    const char* servedTime;  // on the clock of `servedZone`
    const char* zone;        // the computer's
    // The served day's weekday on that clock (Qt's: 1 Monday ... 7 Sunday);
    // 0: a weekday, Monday to Thursday.
    int weekday = 0;
    const char* servedZone = "America/New_York";
    std::vector<const char*> standinArguments = {};
    // What the error log is not to tell ("" nothing).
    const char* untold = "";
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name << " at " << c.servedTime << " " << c.servedZone << ", the computer in " << c.zone;
}

// The stocks the stand-in lists besides its own: one of the CME's row and
// one of Cairo's.
const std::vector<const char*> kListed = {"--web-stock", "QRNE,CME,America/Chicago,19:00-17:00,Mon-Fri",
                                          "--web-stock", "QRNC.CA,CAI,Africa/Cairo,10:30-14:35,Sun-Thu"};

// The served day: a weekday a week back, Monday to Thursday, so that the
// next day (Tokyo's, at 22:30 New York) is a weekday too; or the day of
// that week, or the one before, with the weekday given.
QDate ServedDay(int weekday)
{
    QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    while (weekday != 0 ? day.dayOfWeek() != weekday : day.dayOfWeek() > 4)
        day = day.addDays(-1);
    return day;
}

class ExchangeQuotesWholeTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
    TempDir dir;
    std::string requestLog = dir.File("web-requests.tsv");
};

TEST_P(ExchangeQuotesWholeTest, TheStocksQuotesFlowInItsExchangesSession)
{
    const Case& c = GetParam();
    // The computer's clock shows the served moment too, as a user's would.
    const QDateTime served(ServedDay(c.weekday), QTime::fromString(c.servedTime, "HH:mm"),
                           QTimeZone(QByteArray(c.servedZone)));
    const std::vector<std::pair<QString, QString>> clock = ComputerClockAt(served);
    if (clock.empty())
        GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at",
                                served.toTimeZone(QTimeZone("America/New_York")).toString("yyyy-MM-dd HH:mm"),
                                "--web-request-log", QString::fromStdString(requestLog)};
    for (const char* argument : c.standinArguments)
        options.standinArguments.push_back(argument);
    options.environment = clock;
    options.environment.push_back({"QRN_YQ_QUOTE_POLL_MS", "2000"});
    options.environment.push_back({"TZ", c.zone});
    WholeProgram program(options);
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    const std::string logFile = program.DataFolder() + "/logdebug.txt";
    auto log = [&] { return ReadFileText(logFile).toStdString(); };
    ASSERT_TRUE(WaitUntil([&] { return log().find("Setting online status [ LOGGED ON ]") != std::string::npos; }, 60s))
        << log();

    for (const Stock& stock : c.stocks) {
        const std::string symbol = stock.symbol;
        ASSERT_TRUE(program.Focus(frame) && program.Key("Escape") && program.Type(stock.symbol) &&
                    program.Key("Return"));
        ASSERT_TRUE(WaitUntil([&] { return log().find(symbol + " has daily data\n") != std::string::npos; }, 60s))
            << symbol << ": the chart got no history\n"
            << log().substr(log().size() > 4000 ? log().size() - 4000 : 0);
    }

    auto flowing = [&](const Stock& stock) {
        return QuotesAfterHistory(ReadRequestLog(requestLog), stock.symbol) >= kQuotesOfARunningPoll;
    };
    const bool anyInSession = std::any_of(c.stocks.begin(), c.stocks.end(), [](const Stock& s) { return s.inSession; });
    // Until the stocks in session flow (or, with none, any does).
    WaitUntil(
        [&] {
            return anyInSession ? std::all_of(c.stocks.begin(), c.stocks.end(),
                                              [&](const Stock& s) { return !s.inSession || flowing(s); })
                                : std::any_of(c.stocks.begin(), c.stocks.end(), flowing);
        },
        kQuoteWait);
    const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
    const std::string servedNow =
        requests.empty() ? std::string("no request") : "served clock now " + requests.back().when.toStdString();
    for (const Stock& stock : c.stocks) {
        EXPECT_EQ(flowing(stock), stock.inSession) << stock.symbol << ": "
                                                   << QuotesAfterHistory(requests, stock.symbol)
                                                   << " quotes asked after its history (" << servedNow << ")";
    }
    if (*c.untold) {
        EXPECT_EQ(log().find(c.untold), std::string::npos) << c.untold;
    }
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save(QString("whole-ExchangeQuotes-%1.png").arg(c.name));
}

constexpr int kMonday = 1, kFriday = 5, kSaturday = 6, kSunday = 7;

INSTANTIATE_TEST_SUITE_P(
    Stocks, ExchangeQuotesWholeTest,
    ::testing::Values(Case{"TokyoInNewYork", {{"9999.T"}}, "22:30", "America/New_York"},
                      Case{"TokyoInTokyo", {{"9999.T"}}, "22:30", "Asia/Tokyo"},
                      Case{"FundInNewYork", {{"QRNF"}}, "11:00", "America/New_York"},
                      // New York's session is Tokyo's night: the stock's own
                      // session counts, not New York's, nor every hour.
                      Case{"TokyoAtNight", {{"9999.T", false}}, "11:00", "Asia/Tokyo"},
                      // Saturday 20:00 New York is Sunday 10:00 in Tokyo: the
                      // hours of its session on its weekend.
                      Case{"TokyoOnItsSunday", {{"9999.T", false}}, "20:00", "America/New_York", kSaturday},
                      Case{"TokyoOnItsSundayInTokyo", {{"9999.T", false}}, "20:00", "Asia/Tokyo", kSaturday},
                      // Monday 07:00 in Chicago: the CME's Monday session,
                      // opened on Sunday evening, runs; the fund's Monday
                      // period, told before its open, is taken.
                      Case{"CmeOnMondayAndAFundBeforeItsOpen", {{"QRNF", false}, {"QRNE"}}, "07:00",
                           "America/New_York", kMonday, "America/Chicago", kListed, "Session of QRNF"},
                      // Saturday 03:00 in Chicago: Friday evening's run is
                      // Saturday's, which is no trading day.
                      Case{"CmeOnSaturday", {{"QRNE", false}}, "03:00", "America/Chicago", kSaturday, "America/Chicago",
                           kListed},
                      Case{"CairoOnSunday", {{"QRNC.CA"}}, "11:30", "Africa/Cairo", kSunday, "Africa/Cairo", kListed},
                      // Cairo's Friday, and the CME's Friday morning.
                      Case{"CairoOnFriday", {{"QRNC.CA", false}, {"QRNE"}}, "11:30", "Africa/Cairo", kFriday,
                           "Africa/Cairo", kListed}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
