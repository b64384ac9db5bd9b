// The minute the New York session opens, as the web service sees it. A book
// of three stock charts (IBM, MSFT and GOOG, whose history the service has
// only up to 2008) runs on the web road with a quote poll of two seconds,
// against a stand-in whose clock starts shortly before 09:30 on a weekday.
// The stand-in writes down every request it gets (its request log). Across
// the 09:30 minute each symbol's history is asked for at most once (the
// quotes, asking the last five days, are told apart from the histories,
// asking more), and no box is shown twice: GOOG's missing recent history is
// told once, and never more than one box is open.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/WebRequestLog.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

const std::vector<std::string> kSymbols{"IBM", "MSFT", "GOOG"};

class SessionOpenWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        // The stand-in's market: its own stocks and GOOG's history.
        std::filesystem::create_directories(scratch);
        std::filesystem::create_directories(market);
        std::filesystem::copy_file(std::string(QRN_STANDIN_DATA) + "/GOOG-daily.csv", market + "/GOOG-daily.csv");
    }

    // The program's visible windows other than the main window: its boxes,
    // by X id.
    QStringList OpenBoxIds()
    {
        const auto ids = program->Display().XDoTool({"search", "--onlyvisible", "--name", "."}, 5s);
        QStringList boxes;
        for (const QString& id : ids ? ids->trimmed().split('\n', Qt::SkipEmptyParts) : QStringList())
            if (id != frame)
                boxes << id;
        return boxes;
    }
    // Notes every box open now (its title, once per window) and answers it
    // with Return, as a user who reads each box and closes it.
    void ReadAndCloseBoxes()
    {
        const QStringList open = OpenBoxIds();
        mostOpen = std::max(mostOpen, int(open.size()));
        for (const QString& id : open) {
            if (!seenIds.contains(id)) {
                seenIds << id;
                const auto name = program->Display().XDoTool({"getwindowname", id}, 5s);
                boxTitles << (name ? name->trimmed() : QString("?"));
            }
            if (program->Focus(id))
                program->Key("Return");
        }
    }
    // Whether the stand-in has logged a request at or after the moment.
    bool LoggedAtOrAfter(const QString& moment) const
    {
        const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
        return !requests.empty() && requests.back().when >= moment;
    }

    TempDir dir;
    std::string scratch = dir.File("scratch");
    std::string market = dir.File("market");
    std::string requestLog = dir.File("web-requests.tsv");
    std::unique_ptr<WholeProgram> program;
    QString frame;
    QStringList seenIds;
    QStringList boxTitles;  // one entry per box shown
    int mostOpen = 0;       // the most boxes open at once
};

TEST_F(SessionOpenWholeTest, EachChartsHistoryIsAskedOnceInTheOpeningMinute)
{
    const std::string book = dir.File("three.QRNKV");
    ASSERT_TRUE(WriteStocksBook(book, kSymbols, scratch));
    const QString day = SessionMomentAWeekBack().left(10);
    const QString openingMinute = day + " 09:30:";
    WholeProgram::Options options;
    options.programArguments = {"/logdebug", "/logerror", QString::fromStdString(book)};
    options.standinArguments = {"--start-at", day + " 09:29:20", "--web-request-log",
                                QString::fromStdString(requestLog)};
    options.standinData = market;
    options.environment = {{"QRN_YQ_QUOTE_POLL_MS", "2000"}};
    program = std::make_unique<WholeProgram>(options);
    ASSERT_TRUE(program->Start()) << program->Failure();
    ASSERT_TRUE(program->LogOnAsDemoUser()) << program->ProgramErrors().toStdString();
    frame = program->WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program->ProgramErrors().toStdString();

    // Past the opening minute, and a few seconds more for its answers.
    const bool past = WaitUntil(
        [&] {
            ReadAndCloseBoxes();
            return LoggedAtOrAfter(day + " 09:31:05");
        },
        240s);
    ASSERT_TRUE(past) << "the stand-in's clock did not pass 09:31:05";
    ReadAndCloseBoxes();

    const std::vector<LoggedRequest> requests = ReadRequestLog(requestLog);
    std::map<std::string, int> filledBeforeTheOpen;
    for (const std::string& symbol : kSymbols) {
        int histories = 0, historiesBefore = 0, quotes = 0;
        for (const LoggedRequest& r : requests) {
            const bool inMinute = r.when.startsWith(openingMinute);
            histories += inMinute && r.IsHistoryOf(symbol) ? 1 : 0;
            historiesBefore += r.when < openingMinute && r.IsHistoryOf(symbol) ? 1 : 0;
            quotes += inMinute && r.IsQuoteOf(symbol) ? 1 : 0;
        }
        EXPECT_GE(quotes, 5) << symbol << ": the quotes are polled through the opening minute";
        EXPECT_LE(histories, 1) << symbol << ": history requests in the opening minute";
        // A chart filled before the open asks for its history at the open.
        if (historiesBefore > 0) {
            EXPECT_EQ(histories, 1) << symbol << ": history requests in the opening minute";
        }
        filledBeforeTheOpen[symbol] = historiesBefore;
    }

    EXPECT_LE(mostOpen, 1) << "boxes open at once; shown: " << boxTitles.join(", ").toStdString();
    for (const QString& title : boxTitles)
        EXPECT_EQ(boxTitles.count(title), 1) << "shown more than once: " << title.toStdString();
    // GOOG's chart, filled before the open, is told once that the service
    // has no recent history for it.
    const int googNotFound = int(boxTitles.count("Symbol [ GOOG ] daily not found"));
    if (filledBeforeTheOpen["GOOG"] > 0) {
        EXPECT_EQ(googNotFound, 1) << boxTitles.join(", ").toStdString();
    } else {
        EXPECT_LE(googNotFound, 1) << boxTitles.join(", ").toStdString();
    }
    EXPECT_TRUE(program->ProgramRunning());
}

} // namespace
