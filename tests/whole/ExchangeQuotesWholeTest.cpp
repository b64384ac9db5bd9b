// Live quotes of stocks listed under an exchange code the program's exchange
// table lacks, as a user gets them: a Tokyo stock the web service lists
// under "JPX" while Tokyo's session runs (22:30 New York is 12:30 Tokyo the
// next day), and a New York fund it lists under "BTS" while New York's runs.
// The user opens the stock's chart from the Open Chart bar; the stand-in
// writes down every request it gets, and the quote poll (every two seconds
// here) asks the stock's quote again and again after its history came; in
// Tokyo's night (New York's session) it asks none but the one forced quote,
// nor on Tokyo's Sunday morning (Saturday evening in New York).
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

struct Case {
    const char* name;
    const char* symbol;
    const char* servedTime;  // New York time of a weekday, Monday to Thursday
    const char* zone;        // the computer's
    bool inSession = true;   // the exchange's session runs at the served time
    bool saturday = false;   // served on a Saturday in New York, else Monday to Thursday
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.symbol << " at " << c.servedTime << " New York, the computer in " << c.zone;
}

// The served day: a weekday a week back, Monday to Thursday, so that the
// next day (Tokyo's, at 22:30 New York) is a weekday too.
// Or the Saturday of that week or the one before.
QString ServedDay(bool saturday = false)
{
    QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    while (saturday ? day.dayOfWeek() != 6 : day.dayOfWeek() > 4)
        day = day.addDays(-1);
    return day.toString("yyyy-MM-dd");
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
    const std::string symbol = c.symbol;
    // The computer's clock shows the served moment too, as a user's would.
    const QDateTime served(QDate::fromString(ServedDay(c.saturday), "yyyy-MM-dd"),
                           QTime::fromString(c.servedTime, "HH:mm"), QTimeZone("America/New_York"));
    const std::vector<std::pair<QString, QString>> clock = ComputerClockAt(served);
    if (clock.empty())
        GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", ServedDay(c.saturday) + " " + c.servedTime, "--web-request-log",
                                QString::fromStdString(requestLog)};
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

    ASSERT_TRUE(program.Focus(frame) && program.Key("Escape") && program.Type(c.symbol) && program.Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return log().find(symbol + " has daily data") != std::string::npos; }, 60s))
        << symbol << ": the chart got no history\n"
        << log().substr(log().size() > 4000 ? log().size() - 4000 : 0);

    const bool flowing = WaitUntil(
        [&] { return QuotesAfterHistory(ReadRequestLog(requestLog), symbol) >= kQuotesOfARunningPoll; }, kQuoteWait);
    const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
    const std::string servedNow =
        requests.empty() ? std::string("no request") : "served clock now " + requests.back().when.toStdString();
    EXPECT_EQ(flowing, c.inSession) << symbol << ": " << QuotesAfterHistory(requests, symbol)
                                    << " quotes asked after its history (" << servedNow << ")";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save(QString("whole-ExchangeQuotes-%1.png").arg(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Stocks, ExchangeQuotesWholeTest,
    ::testing::Values(Case{"TokyoInNewYork", "9999.T", "22:30", "America/New_York"},
                      Case{"TokyoInTokyo", "9999.T", "22:30", "Asia/Tokyo"},
                      Case{"FundInNewYork", "QRNF", "11:00", "America/New_York"},
                      // New York's session is Tokyo's night: the stock's own
                      // session counts, not New York's, nor every hour.
                      Case{"TokyoAtNight", "9999.T", "11:00", "Asia/Tokyo", false},
                      // Saturday 20:00 New York is Sunday 10:00 in Tokyo: the
                      // hours of its session on its weekend.
                      Case{"TokyoOnItsSunday", "9999.T", "20:00", "America/New_York", false, true},
                      Case{"TokyoOnItsSundayInTokyo", "9999.T", "20:00", "Asia/Tokyo", false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
