// A web service that gives no answer costs the user nothing. With the
// stand-in web service out of order (its port closed, answers stalled after
// their headers, or every request answered 502 by a front end), the sample
// book at first start and a saved book of three stock charts keep every
// chart; the user is told once that the service cannot be reached, and
// nothing asks whether a symbol is invalid. The saved book is the same on
// disk after the program ends. Once the service answers again, the charts
// fill. The fetch time limit and the retry period are shortened through the
// environment (QRN_YQ_TIMEOUT_MS, QRN_YQ_RETRY_MS).
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "shell/BookFile.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kUnreachable = "^Service Unreachable$";
constexpr const char* kInvalidSymbol = "^Invalid Symbol$";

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

class WebServiceOutageWholeTest : public ::testing::TestWithParam<const char*> {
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
        options.environment = {{"QRN_YQ_TIMEOUT_MS", "1000"}, {"QRN_YQ_RETRY_MS", "2000"}};
        return options;
    }

    void BeginOutage() const { std::ofstream(outage) << GetParam() << "\n"; }
    void EndOutage() const { std::filesystem::remove(outage); }

    int VisibleWindows(const QString& title)
    {
        const auto ids = program->Display().XDoTool({"search", "--onlyvisible", "--name", title}, 5s);
        return ids ? static_cast<int>(ids->trimmed().split('\n', Qt::SkipEmptyParts).size()) : 0;
    }

    QString Log() const { return ReadFileText(program->DataFolder() + "/logdebug.txt"); }
    QString ErrorLog() const { return ReadFileText(program->DataFolder() + "/logerror.txt"); }
    bool LogWhen(const std::function<bool(const QString&)>& seen, std::chrono::milliseconds timeout)
    {
        return WaitUntil([&] { return seen(Log()); }, timeout);
    }
    static int Count(const QString& text, const QString& part) { return int(text.count(part)); }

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

    // File > Exit, saving when asked; true once the program has ended.
    bool ExitSavingIfAsked(const QString& frame)
    {
        if (!program->Focus(frame) || !program->Key("alt+f"))
            return false;
        program->SettledScreenshot();
        if (!program->Key("x"))
            return false;
        WaitUntil(
            [&] {
                const auto ids =
                    program->Display().XDoTool({"search", "--onlyvisible", "--name", "^QRN KV$"}, 5s);
                for (const QString& id : ids ? ids->trimmed().split('\n') : QStringList())
                    if (!id.isEmpty() && id != frame && program->Focus(id))
                        program->Key("alt+y");
                return !program->ProgramRunning();
            },
            60s);
        return program->WaitForProgramEnd(30s);
    }

    TempDir dir;
    std::string scratch = dir.File("scratch");
    std::string outage = dir.File("outage");
    std::unique_ptr<WholeProgram> program;
};

TEST_P(WebServiceOutageWholeTest, TheSampleBookKeepsItsChartsAndFillsWhenTheServiceIsBack)
{
    program = std::make_unique<WholeProgram>(Options());
    ASSERT_TRUE(program->Start()) << program->Failure();
    BeginOutage();  // the stand-in follows it within a tenth of a second, long before the logon ends
    const QString frame = LogOnAndMeetTheMessage();
    ASSERT_FALSE(frame.isEmpty());

    EndOutage();
    EXPECT_TRUE(LogWhen(
        [](const QString& log) { return log.contains("MSFT has daily data") && log.contains("AAPL has daily data"); },
        90s))
        << "the charts did not fill once the service answered\n"
        << Log().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "told once";
    EXPECT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
}

TEST_P(WebServiceOutageWholeTest, ASavedBookKeepsItsChartsAndStaysTheSameOnDisk)
{
    const std::string book = dir.File("three.QRNKV");
    ASSERT_TRUE(WriteStocksBook(book, {"IBM", "MSFT", "GOOG"}, scratch));
    const std::string before = FileBytes(book);
    ASSERT_EQ(SymbolsInBook(book, scratch), (std::vector<std::string>{"IBM", "MSFT", "GOOG"}));

    WholeProgram::Options options = Options();
    options.programArguments << QString::fromStdString(book);
    program = std::make_unique<WholeProgram>(options);
    ASSERT_TRUE(program->Start()) << program->Failure();
    BeginOutage();
    const QString frame = LogOnAndMeetTheMessage();
    ASSERT_FALSE(frame.isEmpty());

    EndOutage();
    EXPECT_TRUE(LogWhen(
        [](const QString& log) {
            return log.contains("IBM has daily data") && log.contains("MSFT has daily data") &&
                   log.contains("GOOG has daily data");
        },
        90s))
        << "the charts did not fill once the service answered\n"
        << Log().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_EQ(VisibleWindows(kUnreachable), 0) << "told once";
    ASSERT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
    EXPECT_EQ(SymbolsInBook(book, scratch), (std::vector<std::string>{"IBM", "MSFT", "GOOG"}));
    EXPECT_TRUE(FileBytes(book) == before) << "the book on disk changed";
}

INSTANTIATE_TEST_SUITE_P(Outages, WebServiceOutageWholeTest, ::testing::Values("refuse", "stall", "502"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "502" ? std::string("BadGateway")
                                                                     : std::string(info.param);
                         });

} // namespace
