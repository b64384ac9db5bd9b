// A data server that stops answering costs the user one box, not one per
// chart. A book of six stock charts served by the data server (Control held
// at the logon) meets a server that logs on but holds every history request
// (the answer time limit shortened through the environment,
// QRN_KDS_ANSWER_MS), and the server is restarted three times meanwhile. At
// no moment is more than one of the program's boxes open on the screen
// (every visible window but the main one is counted, whatever its title);
// the user is told once, and a box closed is not followed by another while
// the outage goes on. Once the server answers, every chart gets its history
// (none was taken out of the book), and a later outage is told again, once.
// A server that falls silent after the logon and then closes the next
// connection at its logon is connected to again by the program itself,
// without a question.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kUnreachable = "Service Unreachable";
constexpr const char* kAskedAgain = "it is asked again";
constexpr const char* kLoggedOn = "Setting online status [ LOGGED ON ]";
const std::vector<std::string> kSymbols{"IBM", "MSFT", "AAPL", "QRNX", "GOOG", "ACME"};

class DataServerOutageWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        std::filesystem::create_directories(scratch);
        // The stand-in's market: its own stocks, GOOG, and ACME with GOOG's history.
        std::filesystem::create_directories(market);
        const std::string goog = std::string(QRN_STANDIN_DATA) + "/GOOG-daily.csv";
        std::filesystem::copy_file(goog, market + "/GOOG-daily.csv");
        std::filesystem::copy_file(goog, market + "/ACME-daily.csv");
    }

    void Hold() const { std::ofstream(hold) << "hold\n"; }
    void Answer() const { std::filesystem::remove(hold); }

    QString Log() const { return ReadFileText(program->DataFolder() + "/logdebug.txt"); }
    int ErrorLogCount(const QString& part) const
    {
        return int(ReadFileText(program->DataFolder() + "/logerror.txt").count(part));
    }
    int LogCount(const QString& part) const { return int(Log().count(part)); }
    // The ends of both logs, for a failure's message.
    std::string Logs() const
    {
        return (ReadFileText(program->DataFolder() + "/logerror.txt").right(3000) + "\n----\n" + Log().right(6000))
            .toStdString();
    }

    // The titles of the program's visible windows other than the main window:
    // its boxes.
    QStringList OpenBoxes()
    {
        const auto ids = program->Display().XDoTool({"search", "--onlyvisible", "--name", "."}, 5s);
        QStringList titles;
        for (const QString& id : ids ? ids->trimmed().split('\n', Qt::SkipEmptyParts) : QStringList()) {
            if (id == frame)
                continue;
            const auto name = program->Display().XDoTool({"getwindowname", id}, 5s);
            titles << (name ? name->trimmed() : QString("?"));
        }
        return titles;
    }
    // Waits for `done`, looking at the boxes on the screen at every step.
    bool Watch(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        return WaitUntil(
            [&] {
                const QStringList boxes = OpenBoxes();
                if (boxes.size() > mostOpen.size())
                    mostOpen = boxes;
                if (!boxes.isEmpty())
                    lastSeen = boxes;
                for (const QString& box : boxes)
                    if (!everSeen.contains(box))
                        everSeen << box;
                return done();
            },
            timeout);
    }
    // The server killed and started again (the history still held or not);
    // true once the program has logged on again.
    bool RestartServer()
    {
        const int logons = LogCount(kLoggedOn);
        if (!program->KillStandin() || !program->RestartStandin())
            return false;
        return Watch([&] { return LogCount(kLoggedOn) > logons; }, 60s);
    }
    // Every chart's history asked again and unanswered once more.
    bool EveryChartUnansweredAgain(int since)
    {
        return Watch([&] { return ErrorLogCount(kAskedAgain) >= since + int(kSymbols.size()); }, 90s);
    }
    // Every open box answered with Return; true once none is open.
    bool CloseTheBoxes()
    {
        return Watch(
            [&] {
                const auto ids = program->Display().XDoTool({"search", "--onlyvisible", "--name", "."}, 5s);
                for (const QString& id : ids ? ids->trimmed().split('\n', Qt::SkipEmptyParts) : QStringList())
                    if (id != frame && program->Focus(id))
                        program->Key("Return");
                return OpenBoxes().isEmpty();
            },
            30s);
    }

    // The program opening the book, the stand-in run with its arguments, the
    // demo user logged on holding the Control key.
    void StartWithBook(const std::string& book, const QStringList& standinArguments)
    {
        WholeProgram::Options options;
        options.programArguments = {"/logdebug", "/logerror", QString::fromStdString(book)};
        options.standinArguments = standinArguments;
        options.standinData = market;
        options.environment = {{"QRN_KDS_ANSWER_MS", "2000"}};
        program = std::make_unique<WholeProgram>(options);
        ASSERT_TRUE(program->Start()) << program->Failure();
        frame = program->LogOnAsDemoUserHoldingControl();
        ASSERT_FALSE(frame.isEmpty()) << program->ProgramErrors().toStdString();
    }

    TempDir dir;
    std::string scratch = dir.File("scratch");
    std::string market = dir.File("market");
    std::string hold = dir.File("hold");
    std::unique_ptr<WholeProgram> program;
    QString frame;
    QStringList mostOpen;  // the most boxes seen open at once
    QStringList lastSeen;  // the boxes last seen open
    QStringList everSeen;  // every box seen open, once each
};

TEST_F(DataServerOutageWholeTest, OneBoxTellsOfTheOutageWhateverTheChartsAndRestarts)
{
    const std::string book = dir.File("six.QRNKV");
    ASSERT_TRUE(WriteStocksBook(book, kSymbols, scratch));
    Hold();
    ASSERT_NO_FATAL_FAILURE(StartWithBook(book, {"--history-hold-file", QString::fromStdString(hold)}));

    // Every chart's history goes unanswered; the user is told.
    ASSERT_TRUE(EveryChartUnansweredAgain(0)) << Logs();
    ASSERT_TRUE(Watch([&] { return !lastSeen.isEmpty(); }, 30s)) << "no word that the server does not answer";
    EXPECT_TRUE(lastSeen.contains(kUnreachable)) << lastSeen.join(", ").toStdString();
    EXPECT_LE(mostOpen.size(), 1) << "boxes open at once: " << mostOpen.join(", ").toStdString();

    // Restarted three times, still holding: the charts are asked again each
    // time and go unanswered again. The box is closed after the first restart.
    for (int restart = 1; restart <= 3; ++restart) {
        const int asked = ErrorLogCount(kAskedAgain);
        ASSERT_TRUE(RestartServer()) << "restart " << restart << "\n" << Logs();
        ASSERT_TRUE(EveryChartUnansweredAgain(asked)) << "restart " << restart << "\n" << Logs();
        if (restart == 1) {
            ASSERT_TRUE(CloseTheBoxes()) << OpenBoxes().join(", ").toStdString();
            lastSeen.clear();
        }
    }
    EXPECT_LE(mostOpen.size(), 1) << "boxes open at once: " << mostOpen.join(", ").toStdString();
    EXPECT_TRUE(lastSeen.isEmpty()) << "told again within the same outage: " << lastSeen.join(", ").toStdString();

    // The server answers: every chart of the book gets its history.
    Answer();
    auto filled = [&](const std::string& symbol) {
        return Log().contains(QString::fromStdString("DAILYHISTORY response for " + symbol + ", done? No"));
    };
    EXPECT_TRUE(Watch(
        [&] {
            return std::all_of(kSymbols.begin(), kSymbols.end(), [&](const std::string& s) { return filled(s); });
        },
        120s))
        << "a chart did not get its history once the server answered\n"
        << Logs();
    for (const std::string& symbol : kSymbols)
        EXPECT_TRUE(filled(symbol)) << symbol;

    // A new outage is told again, in one box.
    Hold();
    const int asked = ErrorLogCount(kAskedAgain);
    ASSERT_TRUE(RestartServer()) << Logs();
    ASSERT_TRUE(EveryChartUnansweredAgain(asked)) << Logs();
    EXPECT_TRUE(Watch([&] { return lastSeen.contains(kUnreachable); }, 30s)) << "a new outage is not told";
    EXPECT_LE(mostOpen.size(), 1) << "boxes open at once: " << mostOpen.join(", ").toStdString();
    EXPECT_TRUE(program->ProgramRunning());
}

// The server answers the logon and then nothing more (the charts' requests
// go unanswered, asked again, unanswered again), and it closes the next
// connection as soon as its logon request is in. The program connects again
// by itself, past the closed attempt, and logs on; it never asks whether to
// reconnect, shows at most one box at a time, and every chart of the book
// fills: its price cache holds the server's history.
TEST_F(DataServerOutageWholeTest, ASilentServerThatClosesTheNextLogonIsLoggedOnAgainAndTheChartsFill)
{
    const std::vector<std::string> symbols{"IBM", "MSFT", "GOOG"};
    const std::string book = dir.File("three.QRNKV");
    ASSERT_TRUE(WriteStocksBook(book, symbols, scratch));
    ASSERT_NO_FATAL_FAILURE(StartWithBook(book, {"--logon-faults", "quiet,close"}));

    // The stand-in's histories reach back years: a cache of a hundred bars
    // at least is a history the server sent.
    auto filled = [&] {
        return std::all_of(symbols.begin(), symbols.end(), [&](const std::string& symbol) {
            return CachedDailyBars(program->DataFolder(), symbol) >= 100;
        });
    };
    EXPECT_TRUE(Watch([&] { return LogCount(kLoggedOn) >= 2 && filled(); }, 120s))
        << "not logged on again with every chart filled\n"
        << Logs();
    (void)Watch([] { return false; }, 3s);  // a question that comes late
    EXPECT_FALSE(everSeen.contains("Lost Connection")) << everSeen.join(", ").toStdString();
    EXPECT_LE(mostOpen.size(), 1) << "boxes open at once: " << mostOpen.join(", ").toStdString();
    for (const QString& box : everSeen)
        EXPECT_EQ(box.toStdString(), kUnreachable) << "the only box is the one that tells of the outage";
    EXPECT_EQ(LogCount(kLoggedOn), 2) << "the user's logon and the program's own";
    EXPECT_EQ(LogCount("Server connection lost."), 1) << "the second connection closed at its logon\n" << Logs();
    for (const std::string& symbol : symbols)
        EXPECT_GE(CachedDailyBars(program->DataFolder(), symbol), 100u) << symbol;
    EXPECT_TRUE(program->ProgramRunning());
}

} // namespace
