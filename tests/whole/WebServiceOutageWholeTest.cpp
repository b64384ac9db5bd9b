// A web service that gives no answer costs the user nothing. With the
// stand-in web service out of order (its port closed, answers stalled after
// their headers, every request answered 502 by a front end, only the daily
// history failing or answered with what is not the service's answer, with
// lists that do not add up or with timestamps that go back, or every other
// request failing), the sample book at
// first start and saved books of stock charts keep every chart; the user is
// told once that the service cannot be reached (or, when it answered with
// what cannot be read, that the symbol's history could not be read), and
// nothing asks whether a symbol is invalid. A saved book is the same on disk after the program
// ends. Once the service answers again, the charts fill (their price caches
// hold bars). Answers whose names hold what the JSON library refuses are
// read whole; details that cannot be read are told so, never as a service
// that cannot be reached; a stock the service no longer lists is told once
// and its quote no longer asked at every poll. The fetch time limit and the
// retry period are shortened through the environment (QRN_YQ_TIMEOUT_MS,
// QRN_YQ_RETRY_MS).
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "shell/BookFile.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ProgramWindows.h"
#include "tests/whole/ServedDays.h"
#include "tests/whole/WebRequestLog.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kUnreachable = "^Service Unreachable$";
constexpr const char* kInvalidSymbol = "^Invalid Symbol$";
// The box that IBM's daily history came but could not be read.
constexpr const char* kIbmUnreadable = "^Symbol \\[ IBM \\] daily unreadable$";
// The boxes of a chart given up for want of data.
constexpr const char* kChartGivenUp = "^(Symbol \\[ .* \\] (Try Later|Server Error)|No data for .*)$";
// The retry period the tests set (QRN_YQ_RETRY_MS).
constexpr auto kRetryPeriod = std::chrono::milliseconds(2000);

// The symbols of a book's charts, in its order; nothing when the file is no
// whole book.
std::optional<std::vector<std::string>> SymbolsInBook(const std::string& path, const std::string& scratch)
{
    return EachChartInBook<std::string>(path, scratch, [](const CChart& chart) { return chart.GetSymbolCopy(); });
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The daily bars of a symbol's price cache in a data folder; 0 when there is none.
std::size_t CachedDailyBars(const std::string& dataFolder, const std::string& symbol)
{
    SetDataFolderOverride(dataFolder);
    std::size_t bars = 0;
    {
        CChart chart;
        chart.SetSymbol(symbol);
        if (chart.ReadCache())
            bars = chart.Daily()->size();
    }
    SetDataFolderOverride("");
    return bars;
}

// The date of the last daily bar of a symbol's price cache in a data
// folder; nothing when there is no bar.
std::optional<std::string> LastCachedDay(const std::string& dataFolder, const std::string& symbol)
{
    SetDataFolderOverride(dataFolder);
    std::optional<std::string> day;
    {
        CChart chart;
        chart.SetSymbol(symbol);
        if (chart.ReadCache() && !chart.Daily()->empty())
            day = chart.Daily()->back().GetDate().Format("%Y-%m-%d");
    }
    SetDataFolderOverride("");
    return day;
}

// A symbol's whole daily history as the web service at `host` ("host:port")
// answers it, from its first day to now, read as the program reads it;
// nothing while the service's answer is not whole (a list shorter than the
// timestamps).
std::vector<PriceBar> WholeHistory(const std::string& host, const std::string& symbol)
{
    CurlHttpClient http;
    std::string answer;
    const long long nowMs = static_cast<long long>(std::time(nullptr)) * 1000LL;
    const std::string url =
        "http://" + host + "/v8/finance/chart/" + symbol + "?period1=0&period2=" + std::to_string(nowMs);
    if (!api::YQ::HttpGetText(url, answer, &http))
        return {};
    const std::size_t days = api::YQ::ValueList(answer, "timestamp").size();
    for (const char* key : {"open", "high", "low", "close", "adjclose", "volume"})
        if (api::YQ::ValueList(answer, key).size() != days)
            return {};
    return api::YQ::ParseHistoryAnswer(answer).bars;
}

class WebOutageWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        std::filesystem::create_directories(scratch);
    }

    WholeProgram::Options Options() const
    {
        WholeProgram::Options options;
        options.programArguments = {"/logdebug", "/logerror"};
        options.standinArguments = {"--web-outage-file", QString::fromStdString(outage)};
        options.environment = {{"QRN_YQ_TIMEOUT_MS", "1000"},
                               {"QRN_YQ_RETRY_MS", QString::number(kRetryPeriod.count())}};
        return options;
    }
    // The program with the saved book of these stock charts; the book's bytes.
    std::string StartWithBook(const std::vector<std::string>& symbols) { return StartWithBook(symbols, Options()); }
    std::string StartWithBook(const std::vector<std::string>& symbols, WholeProgram::Options options)
    {
        EXPECT_TRUE(WriteStocksBook(book, symbols, scratch));
        EXPECT_EQ(SymbolsInBook(book, scratch), symbols);
        options.programArguments << QString::fromStdString(book);
        program = std::make_unique<WholeProgram>(options);
        EXPECT_TRUE(program->Start()) << program->Failure();
        return FileBytes(book);
    }

    // The stand-in follows the file within a tenth of a second.
    // Written aside and renamed into place: the stand-in, which reads the
    // file every tenth of a second, never sees it empty (no outage) while
    // one kind of outage gives way to another.
    void BeginOutage(const char* what) const
    {
        const std::string next = outage + ".next";
        std::ofstream(next) << what << "\n";
        std::filesystem::rename(next, outage);
    }
    void EndOutage() const { std::filesystem::remove(outage); }

    int VisibleWindows(const QString& title) { return qrn::test::VisibleWindows(*program, title); }
    // The titles of the visible windows whose title matches.
    QStringList VisibleTitles(const QString& title)
    {
        QStringList titles;
        const auto ids = program->Display().XDoTool({"search", "--onlyvisible", "--name", title}, 5s);
        for (const QString& id : ids ? ids->trimmed().split('\n', Qt::SkipEmptyParts) : QStringList())
            if (const auto name = program->Display().XDoTool({"getwindowname", id}, 5s))
                titles << name->trimmed();
        return titles;
    }

    // The options with the served market in session (a weekday's 11:00 a
    // week back), its requests logged to `requests`, and the quotes polled
    // every second.
    WholeProgram::Options InSession() const
    {
        WholeProgram::Options options = Options();
        options.standinArguments << "--start-at" << SessionMomentAWeekBack() << "--web-request-log"
                                 << QString::fromStdString(requests);
        options.environment.emplace_back("QRN_YQ_QUOTE_POLL_MS", "1000");
        return options;
    }
    // The quotes of the symbol the stand-in was asked for.
    int QuotesAsked(const std::string& symbol) const
    {
        const std::vector<LoggedRequest> logged = ReadRequestLog(requests);
        return static_cast<int>(
            std::count_if(logged.begin(), logged.end(), [&](const LoggedRequest& r) { return r.IsQuoteOf(symbol); }));
    }
    // The symbol typed in the Open Chart bar of the main window.
    void OpenChartOf(const QString& frame, const char* symbol)
    {
        EXPECT_TRUE(program->Focus(frame) && program->Key("Escape") && program->Type(symbol) &&
                    program->Key("Return"))
            << symbol;
    }

    QString Log() const { return ReadFileText(program->DataFolder() + "/logdebug.txt"); }
    QString ErrorLog() const { return ReadFileText(program->DataFolder() + "/logerror.txt"); }
    bool LogWhen(const std::function<bool(const QString&)>& seen, std::chrono::milliseconds timeout)
    {
        return WaitUntil([&] { return seen(Log()); }, timeout);
    }
    static int Count(const QString& text, const QString& part) { return int(text.count(part)); }

    // Every symbol's chart filled: its price cache holds bars.
    bool Filled(const std::vector<std::string>& symbols) const
    {
        return std::all_of(symbols.begin(), symbols.end(), [&](const std::string& symbol) {
            return CachedDailyBars(program->DataFolder(), symbol) > 0;
        });
    }
    bool FillWithin(const std::vector<std::string>& symbols, std::chrono::milliseconds timeout)
    {
        return WaitUntil([&] { return Filled(symbols); }, timeout);
    }

    // The main window once logged on; empty (with the reason added) when it does not come.
    QString LogOn() { return LogOnToMainWindow(*program); }
    // Answers the message that the service cannot be reached (or the one
    // of that title), when it shows.
    void CloseTheMessage(const QString& title = kUnreachable) { EXPECT_TRUE(CloseTheBox(*program, title)); }
    // The service answered IBM's history with what cannot be read, and again
    // at each retry: the user is told so once, naming the symbol, and not
    // that the service cannot be reached; the chart is kept.
    void ExpectToldOnceThatIbmsHistoryCouldNotBeRead()
    {
        // The chart's line follows the client's once the main window has
        // the answer.
        EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), "YQ Daily History of IBM Could Not Be Read") >= 2; }, 20s))
            << "taken as an answer that cannot be read\n" << ErrorLog().right(3000).toStdString();
        EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(kIbmUnreadable) > 0; }, 20s)) << "not told";
        EXPECT_EQ(VisibleWindows(kChartGivenUp), 0) << "the chart was given up";
        EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
        EXPECT_EQ(VisibleWindows(kIbmUnreadable), 1) << "told once";
        EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "the service answered";
        CloseTheMessage(kIbmUnreadable);
    }

    // Logged on with the service out of order: the one message comes, and
    // is answered; the main window's X id (empty when a step fails, with the
    // reason added).
    QString LogOnAndMeetTheMessage()
    {
        if (!program->LogOnAsDemoUser()) {
            ADD_FAILURE() << "no logon\n" << program->ProgramErrors().toStdString();
            return {};
        }
        const QString frame = program->WaitForWindow("^QRN KV");
        const QString box = program->WaitForWindow(kUnreachable, 120s);
        if (frame.isEmpty() || box.isEmpty()) {
            ADD_FAILURE() << "no main window, or no message that the service cannot be reached\n"
                          << Log().right(3000).toStdString();
            return {};
        }
        // Every chart's details are asked again, unanswered, more than once.
        const QString again = "YQ Did Not Answer the Symbol Spec";
        EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), again) >= 6; }, 120s))
            << ErrorLog().right(3000).toStdString();
        EXPECT_EQ(VisibleWindows(kUnreachable), 1) << "told once";
        EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0) << "no symbol is called invalid";
        program->Focus(box);
        program->Key("Return");
        EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(kUnreachable) == 0; }, 20s));
        return frame;
    }

    // File > Exit, answering every question the program asks with `answer`;
    // true once the program has ended. `asked` tells whether anything was asked.
    bool ExitAnswering(const QString& frame, const char* answer, bool& asked)
    {
        return qrn::test::ExitAnswering(*program, frame, answer, asked);
    }

    // File > Exit, saving when asked; true once the program has ended.
    bool ExitSavingIfAsked(const QString& frame)
    {
        bool asked = false;
        return ExitAnswering(frame, "alt+y", asked);
    }

    // File > Exit; true once the program has ended without asking anything
    // (a question is answered No, so nothing is saved, and the answer is false).
    bool ExitWithoutQuestion(const QString& frame)
    {
        bool asked = false;
        return ExitAnswering(frame, "alt+n", asked) && !asked;
    }

    // The service answers again: every chart fills, no box stays open, the
    // program ends without a question, and the book on disk holds the same
    // charts and the same bytes as `before`.
    void ExpectRecoveryKeepsTheBook(const QString& frame, const std::vector<std::string>& symbols,
                                    const std::string& before)
    {
        EndOutage();
        EXPECT_TRUE(FillWithin(symbols, 60s)) << "the charts did not fill once the service answered\n"
                                              << Log().right(3000).toStdString();
        EXPECT_EQ(VisibleWindows(kChartGivenUp), 0);
        EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "told once";
        EXPECT_TRUE(ExitWithoutQuestion(frame)) << "the program asked a question on exit\n"
                                                << program->ProgramErrors().toStdString();
        EXPECT_EQ(SymbolsInBook(book, scratch), symbols);
        EXPECT_TRUE(FileBytes(book) == before) << "the book on disk changed";
    }

    TempDir dir;
    std::string scratch = dir.File("scratch");
    std::string outage = dir.File("outage");
    std::string book = dir.File("book.QRNKV");
    std::string requests = dir.File("web-requests.tsv");
    std::unique_ptr<WholeProgram> program;
};

class WebServiceOutageWholeTest : public WebOutageWholeTest, public ::testing::WithParamInterface<const char*> {
protected:
    void BeginOutage() const { WebOutageWholeTest::BeginOutage(GetParam()); }
};

TEST_P(WebServiceOutageWholeTest, TheSampleBookKeepsItsChartsAndFillsWhenTheServiceIsBack)
{
    program = std::make_unique<WholeProgram>(Options());
    ASSERT_TRUE(program->Start()) << program->Failure();
    BeginOutage();  // the stand-in follows it within a tenth of a second, long before the logon ends
    const QString frame = LogOnAndMeetTheMessage();
    ASSERT_FALSE(frame.isEmpty());

    EXPECT_FALSE(Filled({"MSFT"}) || Filled({"AAPL"})) << "a chart had bars before the service answered";
    EndOutage();
    EXPECT_TRUE(FillWithin({"MSFT", "AAPL"}, 90s)) << "the charts did not fill once the service answered\n"
                                                    << Log().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "told once";
    EXPECT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
}

TEST_P(WebServiceOutageWholeTest, ASavedBookKeepsItsChartsAndStaysTheSameOnDisk)
{
    const std::vector<std::string> symbols{"IBM", "MSFT", "GOOG"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage();
    const QString frame = LogOnAndMeetTheMessage();
    ASSERT_FALSE(frame.isEmpty());

    EXPECT_FALSE(Filled({"IBM"}) || Filled({"MSFT"}) || Filled({"GOOG"}))
        << "a chart had bars before the service answered";
    EndOutage();
    EXPECT_TRUE(FillWithin(symbols, 90s)) << "the charts did not fill once the service answered\n"
                                          << Log().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "told once";
    ASSERT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
    EXPECT_EQ(SymbolsInBook(book, scratch), symbols);
    EXPECT_TRUE(FileBytes(book) == before) << "the book on disk changed";
}

// The symbol details answered, every daily history not: first answered 500,
// then cut off half-way. No chart is given up; the user is told once; once
// the service answers, every chart fills, and the book needs no saving.
TEST_F(WebOutageWholeTest, AHistoryNoServerAnswersKeepsEveryChartAndTheBookNeedsNoSaving)
{
    const std::vector<std::string> symbols{"IBM", "MSFT", "GOOG"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage("history-500");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    const QString unanswered = "YQ Did Not Answer the Daily History";
    EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), unanswered) >= 3; }, 30s))
        << "every history answered 500\n" << ErrorLog().right(3000).toStdString();
    // The box comes a moment after the log line that leads to it.
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(kUnreachable) > 0; }, 20s)) << "not told";
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0) << "a chart was given up";
    EXPECT_EQ(VisibleWindows(kUnreachable), 1) << "told once";

    BeginOutage("history-cut");
    const int seen = Count(ErrorLog(), unanswered);
    EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), unanswered) >= seen + 3; }, 30s))
        << "every history asked again and cut off\n" << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0) << "a chart was given up";
    EXPECT_EQ(VisibleWindows(kUnreachable), 1) << "told once";
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    CloseTheMessage();

    EXPECT_FALSE(Filled({"IBM"}) || Filled({"MSFT"}) || Filled({"GOOG"}))
        << "a chart had bars before the service answered";
    ExpectRecoveryKeepsTheBook(frame, symbols, before);
}

// The symbol details answered, every daily history answered 200 with what is
// not the service's answer: a network's log-in page, then an empty body, then
// JSON of another shape. Each counts as no answer: no chart is given up or
// said to have no data, the user is told once, and once the service answers,
// every chart fills and the book needs no saving.
TEST_F(WebOutageWholeTest, AHistoryAnsweredWithWhatIsNotTheServicesAnswerKeepsEveryChart)
{
    const std::vector<std::string> symbols{"IBM", "MSFT", "GOOG"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    const char* answers[] = {"history-portal", "history-empty", "history-json"};
    BeginOutage(answers[0]);
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    const QString unanswered = "YQ Did Not Answer the Daily History";
    for (const char* answer : answers) {
        BeginOutage(answer);
        const int seen = Count(ErrorLog(), unanswered);
        // Every chart's history asked (again) and answered so.
        EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), unanswered) >= seen + 3; }, 30s))
            << answer << "\n" << ErrorLog().right(3000).toStdString();
        EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(kUnreachable) > 0; }, 20s)) << answer << ": not told";
        EXPECT_EQ(VisibleWindows(kChartGivenUp), 0) << answer << ": a chart was given up";
        EXPECT_EQ(VisibleWindows(kUnreachable), 1) << answer << ": told once";
        EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0) << answer;
    }
    CloseTheMessage();

    EXPECT_FALSE(Filled({"IBM"}) || Filled({"MSFT"}) || Filled({"GOOG"}))
        << "a chart had bars before the service answered";
    ExpectRecoveryKeepsTheBook(frame, symbols, before);
}

// The daily history answered first with its price and volume lists half as
// long as its timestamps, then as ever. The answer that does not add up gives
// no bar: the error log names the symbol and the lists' lengths, the chart is
// kept, no bar is stored, the user is told once that IBM's history could not
// be read, and the history is asked again at the retry period.
// The chart ends with the whole history: its price cache holds every bar of
// the service's answer, up to its last day, and the book needs no saving.
TEST_F(WebOutageWholeTest, AHistoryWhoseListsDoNotAddUpIsAskedAgainAndEndsWhole)
{
    const std::vector<std::string> symbols{"IBM"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage("history-half-lists");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    // "Daily history of IBM: the web service's answer cannot be read: its
    // lists differ in length (timestamp 2520, open 1260, ...) (status 200)"
    const QRegularExpression mismatch(
        "^ERROR \\d+ YQClient\\.cpp \\d+: Daily history of IBM: the web service's answer cannot be read: "
        "its lists differ in length "
        "\\(timestamp (\\d+), open (\\d+), high \\2, low \\2, close \\2, adjclose \\2, volume \\2\\) "
        "\\(status 200\\)$",
        QRegularExpression::MultilineOption);
    const auto mismatches = [&] {
        std::vector<std::pair<int, int>> lengths;
        for (auto it = mismatch.globalMatch(ErrorLog()); it.hasNext();) {
            const QRegularExpressionMatch line = it.next();
            lengths.emplace_back(line.captured(1).toInt(), line.captured(2).toInt());
        }
        return lengths;
    };
    // Asked again at the retry period, and answered so again.
    EXPECT_TRUE(WaitUntil([&] { return mismatches().size() >= 2; }, 30s))
        << "not logged, or not asked again\n" << ErrorLog().right(3000).toStdString();
    if (!mismatches().empty()) {
        const auto [timestamps, prices] = mismatches().front();
        EXPECT_GT(timestamps, 100) << "the whole history's days";
        EXPECT_EQ(prices, timestamps / 2) << "the price lists cut to half";
    }
    EXPECT_EQ(CachedDailyBars(program->DataFolder(), "IBM"), 0u) << "a bar of the answer was stored";
    ExpectToldOnceThatIbmsHistoryCouldNotBeRead();

    EndOutage();
    // The stand-in follows the file within a tenth of a second.
    const std::string host = program->StandinSetting("QRN_YQ_HOST").toStdString();
    std::vector<PriceBar> whole;
    EXPECT_TRUE(WaitUntil([&] { return !(whole = WholeHistory(host, "IBM")).empty(); }, 10s)) << host;
    ASSERT_GT(whole.size(), 100u);
    const std::string lastDay = whole.back().GetDate().Format("%Y-%m-%d");
    EXPECT_TRUE(WaitUntil([&] { return LastCachedDay(program->DataFolder(), "IBM") == lastDay; }, 60s))
        << "the chart did not end on the whole history's last day, " << lastDay << ", but on "
        << LastCachedDay(program->DataFolder(), "IBM").value_or("none") << "\n"
        << Log().right(3000).toStdString();
    EXPECT_EQ(CachedDailyBars(program->DataFolder(), "IBM"), whole.size()) << "the whole history's bars";
    ExpectRecoveryKeepsTheBook(frame, symbols, before);
}

// The daily history answered with the company's name in its meta written in
// Latin-1 ("Soci\xE9t\xE9 G\xE9n\xE9rale", a byte that is no UTF-8), and
// its quote so too. The answer is read whole: the fresh chart fills with the
// service's every day, and the user is told nothing (neither that the
// service cannot be reached nor that the history could not be read).
TEST_F(WebOutageWholeTest, AHistoryWithACompanyNameInLatin1FillsTheChart)
{
    const std::vector<std::string> symbols{"IBM"};
    StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage("history-latin1-name");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(FillWithin(symbols, 60s)) << "the chart did not fill\n" << ErrorLog().right(3000).toStdString();
    // The quote poll's answer, the same text, comes right after the history.
    EXPECT_TRUE(LogWhen([](const QString& log) { return log.contains("Quotes request received 1 quotes"); }, 20s))
        << Log().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "the service answered";
    EXPECT_EQ(VisibleWindows("daily unreadable$"), 0) << "the answer was read";
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0);
    EXPECT_FALSE(ErrorLog().contains("cannot be read")) << ErrorLog().right(3000).toStdString();

    EndOutage();
    // The service's days, as it writes them without the name.
    const std::string host = program->StandinSetting("QRN_YQ_HOST").toStdString();
    std::vector<PriceBar> whole;
    EXPECT_TRUE(WaitUntil([&] { return !(whole = WholeHistory(host, "IBM")).empty(); }, 10s)) << host;
    ASSERT_GT(whole.size(), 100u);
    EXPECT_EQ(CachedDailyBars(program->DataFolder(), "IBM"), whole.size()) << "the whole history's bars";
    EXPECT_EQ(LastCachedDay(program->DataFolder(), "IBM"), whole.back().GetDate().Format("%Y-%m-%d"));
    EXPECT_EQ(VisibleWindows(kUnreachable), 0);
}

// The company names of the service's answers hold control characters written
// raw (a 0x01 and a tab, which JSON wants escaped): in the history, in its
// quotes and in the symbol details alike. Each answer is read whole: the
// book's chart fills and its quotes follow, and a symbol typed in the Open
// Chart bar opens and fills. Then the details name their result list twice,
// which cannot be read: a symbol typed opens all the same and fills, its
// details asked again at the retry period, the user told once that they
// could not be read. Never that the service cannot be reached.
TEST_F(WebOutageWholeTest, AnswersWithControlCharactersInTheirNamesFillTheCharts)
{
    const std::vector<std::string> symbols{"IBM"};
    StartWithBook(symbols, InSession());
    ASSERT_FALSE(HasFailure());
    BeginOutage("names-control-byte");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(FillWithin(symbols, 60s)) << "the chart did not fill\n" << ErrorLog().right(3000).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return QuotesAsked("IBM") >= 2; }, 20s));
    EXPECT_TRUE(LogWhen([](const QString& log) { return log.contains("Quotes request received 1 quotes"); }, 20s))
        << "no quote read\n" << Log().right(3000).toStdString();
    OpenChartOf(frame, "MSFT");
    EXPECT_TRUE(FillWithin({"MSFT"}, 60s)) << "the symbol typed did not fill\n" << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "the service answered";
    EXPECT_EQ(VisibleWindows("unreadable$"), 0) << "the answers were read";
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0);
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_FALSE(ErrorLog().contains("cannot be read")) << ErrorLog().right(3000).toStdString();
    EXPECT_FALSE(ErrorLog().contains("gives no quote")) << ErrorLog().right(3000).toStdString();

    BeginOutage("lookup-two-results");
    OpenChartOf(frame, "GOOG");
    const QString told = "^Symbol \\[ GOOG \\] details unreadable$";
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(told) > 0; }, 30s)) << "not told\n"
                                                                          << ErrorLog().right(3000).toStdString();
    EXPECT_TRUE(FillWithin({"GOOG"}, 60s)) << "the symbol typed did not fill\n" << ErrorLog().right(3000).toStdString();
    const QString again = "YQ Symbol Spec of GOOG Could Not Be Read";
    EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), again) >= 3; }, 30s)) << "not asked again";
    EXPECT_EQ(VisibleWindows(told), 1) << "told once";
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "the service answered";
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0);
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    CloseTheMessage(told);
    EndOutage();
    if (HasFailure())
        program->Display().Screenshot().save("whole-ControlCharactersInNames-end.png");
}

// AAPL delisted in the middle of a session: the service answers its history
// and its quotes with its 404 "No data found, symbol may be delisted". The
// user is told once that the service may no longer list it; its quote is no
// longer asked at every poll (it waits for the session's next opening) while
// IBM's quotes go on; the chart stays, its cache whole, and the book keeps it.
TEST_F(WebOutageWholeTest, AStockDelistedMidSessionIsToldOnceAndNotAskedAtEveryPoll)
{
    const std::vector<std::string> symbols{"IBM", "AAPL"};
    StartWithBook(symbols, InSession());
    ASSERT_FALSE(HasFailure());
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(FillWithin(symbols, 60s)) << ErrorLog().right(3000).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return QuotesAsked("AAPL") >= 3; }, 30s)) << "AAPL is not polled";
    const std::size_t cached = CachedDailyBars(program->DataFolder(), "AAPL");

    BeginOutage("unlisted:AAPL");
    const QString told = "^Symbol \\[ AAPL \\] no data$";
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(told) > 0; }, 30s)) << "not told\n"
                                                                          << ErrorLog().right(3000).toStdString();
    const int aapl = QuotesAsked("AAPL");
    const int ibm = QuotesAsked("IBM");
    EXPECT_TRUE(WaitUntil([&] { return QuotesAsked("IBM") >= ibm + 5; }, 30s)) << "IBM's quotes stopped";
    EXPECT_EQ(QuotesAsked("AAPL"), aapl) << "AAPL's quote asked at every poll";
    EXPECT_EQ(VisibleWindows(told), 1) << "told once";
    EXPECT_EQ(Count(ErrorLog(), "No data for AAPL: the service may no longer list it"), 1)
        << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kUnreachable), 0);
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0) << "the chart was given up";
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_EQ(CachedDailyBars(program->DataFolder(), "AAPL"), cached) << "the cache lost days";
    CloseTheMessage(told);
    EndOutage();
    EXPECT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
    EXPECT_EQ(SymbolsInBook(book, scratch), symbols) << "the book lost the chart";
}

// The daily history answered first naming its "close" list twice (the second
// holding the opens), then as ever. Which closes are the service's is not
// known: no bar is stored, the user is told once that IBM's history could
// not be read (never that the service cannot be reached), the history is
// asked again at the retry period, and the chart ends with the whole
// history.
TEST_F(WebOutageWholeTest, AHistoryNamingItsCloseListTwiceIsToldUnreadableAndAskedAgain)
{
    const std::vector<std::string> symbols{"IBM"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage("history-two-closes");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    const QString twice = "Daily history of IBM: the web service's answer cannot be read: it names \"close\" twice";
    EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), twice) >= 2; }, 30s))
        << "not logged, or not asked again\n" << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(CachedDailyBars(program->DataFolder(), "IBM"), 0u) << "a bar of the answer was stored";
    ExpectToldOnceThatIbmsHistoryCouldNotBeRead();
    ExpectRecoveryKeepsTheBook(frame, symbols, before);
}

// The daily history answered first with every 200th timestamp swapped with
// the next, its prices in place, then as ever. The answer whose timestamps
// go back gives no bar: the error log names the symbol and where the order
// breaks (the timestamp and the two days), no bar is stored, the user is
// told once that IBM's history could not be read (not that the service
// cannot be reached), and the history is asked again at the retry period.
// The chart ends with the whole history, every close on its own day.
TEST_F(WebOutageWholeTest, AHistoryWhoseTimestampsGoBackIsAskedAgainAndEndsWithEveryCloseOnItsOwnDay)
{
    const std::vector<std::string> symbols{"IBM"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage("history-swapped-days");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    // "Daily history of IBM: the web service's answer cannot be read: its
    // timestamps go back at timestamp 201 (2007-05-30 after 2007-05-31) (status 200)"
    const QRegularExpression goesBack(
        "^ERROR \\d+ YQClient\\.cpp \\d+: Daily history of IBM: the web service's answer cannot be read: "
        "its timestamps go back at timestamp (\\d+) \\((\\d{4}-\\d\\d-\\d\\d) after "
        "(\\d{4}-\\d\\d-\\d\\d)\\) \\(status 200\\)$",
        QRegularExpression::MultilineOption);
    struct OrderBreak {
        int timestamp;
        std::string day, dayBefore;
    };
    const auto breaks = [&] {
        std::vector<OrderBreak> found;
        for (auto it = goesBack.globalMatch(ErrorLog()); it.hasNext();) {
            const QRegularExpressionMatch line = it.next();
            found.push_back({line.captured(1).toInt(), line.captured(2).toStdString(), line.captured(3).toStdString()});
        }
        return found;
    };
    // Asked again at the retry period, and answered so again.
    EXPECT_TRUE(WaitUntil([&] { return breaks().size() >= 2; }, 30s))
        << "not logged, or not asked again\n" << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(CachedDailyBars(program->DataFolder(), "IBM"), 0u) << "a bar of the answer was stored";
    ExpectToldOnceThatIbmsHistoryCouldNotBeRead();

    EndOutage();
    const std::string host = program->StandinSetting("QRN_YQ_HOST").toStdString();
    const auto day = [](const PriceBar& bar) { return bar.GetDate().Format("%Y-%m-%d"); };
    // The service's answer once its days rise again (the stand-in follows
    // the file within a tenth of a second).
    const auto rising = [&](const std::vector<PriceBar>& bars) {
        return !bars.empty() && std::adjacent_find(bars.begin(), bars.end(), [&](const PriceBar& a, const PriceBar& b) {
                                    return day(b) <= day(a);
                                }) == bars.end();
    };
    std::vector<PriceBar> whole;
    EXPECT_TRUE(WaitUntil([&] { return rising(whole = WholeHistory(host, "IBM")); }, 10s)) << host;
    ASSERT_GT(whole.size(), 400u);
    // The 200th and 201st timestamps swapped: the 201st holds the 200th's day.
    if (!breaks().empty()) {
        const OrderBreak first = breaks().front();
        EXPECT_EQ(first.timestamp, 201);
        EXPECT_EQ(first.day, day(whole[199]));
        EXPECT_EQ(first.dayBefore, day(whole[200]));
    }
    const std::string lastDay = day(whole.back());
    EXPECT_TRUE(WaitUntil([&] { return LastCachedDay(program->DataFolder(), "IBM") == lastDay; }, 60s))
        << "the chart did not end on the whole history's last day, " << lastDay << ", but on "
        << LastCachedDay(program->DataFolder(), "IBM").value_or("none") << "\n"
        << Log().right(3000).toStdString();
    // Every close on its own day; today's bar, which the quotes move on, aside.
    const std::vector<PriceBar> cached = CachedStockDays(program->DataFolder(), "IBM");
    ASSERT_EQ(cached.size(), whole.size()) << "the whole history's bars";
    int wrong = 0;
    for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
        if (day(cached[i]) == day(whole[i]) && cached[i].GetCloseValue() == whole[i].GetCloseValue())
            continue;
        if (++wrong <= 3)
            ADD_FAILURE() << "bar " << i << ": " << day(cached[i]) << " closes at " << cached[i].GetCloseValue()
                          << ", where the service says " << day(whole[i]) << ": " << whole[i].GetCloseValue();
    }
    EXPECT_EQ(wrong, 0) << "closes not on their own day";
    ExpectRecoveryKeepsTheBook(frame, symbols, before);
}

// The daily histories of a book's three charts answered with what cannot be
// read (their timestamps going back): one box names the three, not one box
// each, and the error log tells each chart's story; each symbol is said once
// until its history is read, however often it is asked again and answered
// so. Once the service answers, every chart fills and the book needs no
// saving.
TEST_F(WebOutageWholeTest, ThreeHistoriesThatCannotBeReadAreToldInOneBoxNamingThemAll)
{
    const std::vector<std::string> symbols{"IBM", "MSFT", "GOOG"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage("history-swapped-days");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    const auto unreadable = [&](const std::string& symbol) {
        return Count(ErrorLog(), QString::fromStdString("YQ Daily History of " + symbol + " Could Not Be Read"));
    };
    const auto everyOne = [&](int times) {
        return std::all_of(symbols.begin(), symbols.end(),
                           [&](const std::string& symbol) { return unreadable(symbol) >= times; });
    };
    EXPECT_TRUE(WaitUntil([&] { return everyOne(1); }, 60s)) << ErrorLog().right(3000).toStdString();
    const QString anyUnreadable = "daily unreadable$";
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(anyUnreadable) > 0; }, 20s)) << "not told";
    // Asked again at the retry period and answered so, twice more each.
    EXPECT_TRUE(WaitUntil([&] { return everyOne(3); }, 30s)) << ErrorLog().right(3000).toStdString();
    const QStringList told = VisibleTitles(anyUnreadable);
    ASSERT_EQ(told.size(), 1) << "one box for the three charts: " << told.join(" | ").toStdString();
    const QRegularExpression three("^Symbols \\[ (IBM|MSFT|GOOG), (IBM|MSFT|GOOG), (IBM|MSFT|GOOG) \\] "
                                   "daily unreadable$");
    const QRegularExpressionMatch named = three.match(told.front());
    EXPECT_TRUE(named.hasMatch() && named.captured(1) != named.captured(2) && named.captured(2) != named.captured(3) &&
                named.captured(1) != named.captured(3))
        << told.front().toStdString();
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "the service answered";
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0) << "a chart was given up";
    CloseTheMessage(anyUnreadable);

    // Said once until read: the answers that come on bring no box.
    const int seen = unreadable("GOOG");
    EXPECT_TRUE(WaitUntil([&] { return everyOne(seen + 2); }, 30s)) << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(anyUnreadable), 0) << "told again before the history was read";
    ExpectRecoveryKeepsTheBook(frame, symbols, before);
}

// Every other request answered 500: at most one message for the whole
// outage, and no chart given up.
TEST_F(WebOutageWholeTest, AFlappingServiceTellsAtMostOnceAndLosesNoChart)
{
    const std::vector<std::string> symbols{"IBM", "MSFT", "AAPL", "GOOG"};
    const std::string before = StartWithBook(symbols);
    ASSERT_FALSE(HasFailure());
    BeginOutage("flap");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    // The first answers, then two rounds of retries.
    const QString unanswered = "YQ Did Not Answer";
    EXPECT_TRUE(WaitUntil([&] { return Count(ErrorLog(), unanswered) >= 2; }, 30s))
        << ErrorLog().right(3000).toStdString();
    QThread::msleep(static_cast<unsigned long>(2 * kRetryPeriod.count() + 1000));
    EXPECT_LE(VisibleWindows(kUnreachable), 1) << "told more than once";
    EXPECT_EQ(VisibleWindows(kChartGivenUp), 0) << "a chart was given up";
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    CloseTheMessage();

    ExpectRecoveryKeepsTheBook(frame, symbols, before);
}

// Every request answered 500: each chart's details are asked once a retry
// period, never sooner.
TEST_F(WebOutageWholeTest, UnansweredDetailsAreAskedOncePerRetryPeriod)
{
    StartWithBook({"IBM"});
    ASSERT_FALSE(HasFailure());
    BeginOutage("500");
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    const QString asked = "Symbol specs for IBM: the web service did not answer";
    ASSERT_TRUE(WaitUntil([&] { return Count(ErrorLog(), asked) >= 1; }, 30s)) << ErrorLog().toStdString();
    // Four periods from the first request: the first and at most four retries.
    QThread::msleep(static_cast<unsigned long>(4 * kRetryPeriod.count()));
    const int count = Count(ErrorLog(), asked);
    EXPECT_GE(count, 2) << "asked again";
    EXPECT_LE(count, 5) << "asked more often than once a retry period";
    CloseTheMessage();
    EndOutage();
    EXPECT_TRUE(FillWithin({"IBM"}, 60s));
}

INSTANTIATE_TEST_SUITE_P(Outages, WebServiceOutageWholeTest, ::testing::Values("refuse", "stall", "502"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "502" ? std::string("BadGateway")
                                                                     : std::string(info.param);
                         });

} // namespace
