// Symbols of every shape, as a user meets them in the running program. The
// web stand-in lists "BRK B", "A/B" and ".." besides its sample stocks. Typed
// into the Open Chart bar, each chart fills; the book saved with them, the
// program ended and started again with the book: every chart is back, "BRK
// B" keeps its price cache under its own name (a blank names a file well),
// and each history is asked for under the symbol's own name, one segment of
// the path. A book opened while the service's look-up finds nothing for one
// of its stocks keeps that stock's chart: the user is told once, the chart
// fills from its history, and the book keeps it at the exit.
#include "chart/Chart.h"
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ProgramWindows.h"
#include "tests/whole/WebRequestLog.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kInvalidSymbol = "^Invalid Symbol$";
// The symbols of every shape the stand-in lists, on New York's exchange.
const std::vector<std::string> kShapes = {"BRK B", "A/B", ".."};

std::optional<std::vector<std::string>> SymbolsInBook(const std::string& path, const std::string& scratch)
{
    return EachChartInBook<std::string>(path, scratch, [](const CChart& chart) { return chart.GetSymbolCopy(); });
}

bool Holds(const std::optional<std::vector<std::string>>& symbols, const std::string& symbol)
{
    return symbols && std::find(symbols->begin(), symbols->end(), symbol) != symbols->end();
}

class SymbolsOfEveryShapeWholeTest : public ::testing::Test {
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
        options.standinArguments = {"--web-request-log", QString::fromStdString(requests), "--web-outage-file",
                                    QString::fromStdString(outage)};
        for (const std::string& symbol : kShapes)
            options.standinArguments << "--web-stock"
                                     << QString::fromStdString(symbol) + ",NYQ,America/New_York,09:30-16:00,Mon-Fri";
        return options;
    }

    // Logged on, the main window up; its X id (empty, with the reason added,
    // when it does not come).
    QString LogOn() { return LogOnToMainWindow(*program); }
    // The symbol typed into the Open Chart bar.
    bool OpenChartOf(const QString& frame, const std::string& symbol)
    {
        const bool typed = program->Focus(frame) && program->Key("Escape") &&
                           program->Type(QString::fromStdString(symbol)) && program->Key("Return");
        QThread::msleep(300);
        return typed;
    }

    QString Log() const { return ReadFileText(program->DataFolder() + "/logdebug.txt"); }
    QString ErrorLog() const { return ReadFileText(program->DataFolder() + "/logerror.txt"); }
    // The times the symbol's chart took its daily history, in every run so far.
    int DailyDataTaken(const std::string& symbol) const
    {
        return static_cast<int>(Log().count(QString::fromStdString(symbol) + " has daily data\n"));
    }
    // The history requests of the symbol, its name one segment of the path.
    int HistoriesAsked(const std::string& symbol) const
    {
        const std::vector<LoggedRequest> logged = ReadRequestLog(requests);
        return static_cast<int>(
            std::count_if(logged.begin(), logged.end(), [&](const LoggedRequest& r) { return r.IsHistoryOf(symbol); }));
    }
    int VisibleWindows(const QString& title) { return qrn::test::VisibleWindows(*program, title); }
    // File > Exit, saving when asked; true once the program has ended.
    bool ExitSavingIfAsked(const QString& frame)
    {
        bool asked = false;
        return ExitAnswering(*program, frame, "alt+y", asked);
    }

    TempDir dir;
    std::string scratch = dir.File("scratch");
    std::string book = dir.File("shapes.QRNKV");
    std::string requests = dir.File("web-requests.tsv");
    std::string outage = dir.File("web-outage");
    std::unique_ptr<WholeProgram> program;
};

TEST_F(SymbolsOfEveryShapeWholeTest, ABookOfSymbolsOfEveryShapeIsSavedAndReopensWhole)
{
    program = std::make_unique<WholeProgram>(Options());
    ASSERT_TRUE(program->Start()) << program->Failure();
    QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    for (const std::string& symbol : kShapes)
        EXPECT_TRUE(OpenChartOf(frame, symbol)) << symbol;
    const auto filled = [&](int run) {
        return std::all_of(kShapes.begin(), kShapes.end(),
                           [&](const std::string& symbol) { return DailyDataTaken(symbol) >= run; });
    };
    EXPECT_TRUE(WaitUntil([&] { return filled(1); }, 90s))
        << "a chart did not fill\n" << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_GT(CachedDailyBars(program->DataFolder(), "BRK B"), 200u) << "BRK B keeps no price cache";
    std::vector<int> asked;
    for (const std::string& symbol : kShapes) {
        asked.push_back(HistoriesAsked(symbol));
        EXPECT_GE(asked.back(), 1) << symbol << ": not asked under its own name";
    }

    ASSERT_TRUE(program->Focus(frame) && program->SaveBookAs(book));
    const std::optional<std::vector<std::string>> saved = SymbolsInBook(book, scratch);
    ASSERT_TRUE(saved.has_value()) << "the saved book cannot be read";
    for (const std::string& symbol : kShapes)
        EXPECT_TRUE(Holds(saved, symbol)) << symbol << " is not in the saved book";
    ASSERT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
    EXPECT_EQ(program->Stop(), 0) << program->ProgramErrors().toStdString();

    // Started again with the book: every chart is back, and fills again.
    ASSERT_TRUE(program->StartAgain({"/logdebug", "/logerror", QString::fromStdString(book)})) << program->Failure();
    frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return filled(2); }, 90s))
        << "a chart of the book did not come back\n" << ErrorLog().right(3000).toStdString();
    EXPECT_FALSE(ErrorLog().contains("skipped")) << ErrorLog().right(3000).toStdString();
    for (std::size_t i = 0; i < kShapes.size(); ++i)
        EXPECT_GT(HistoriesAsked(kShapes[i]), asked[i]) << kShapes[i] << ": not asked again under its own name";
    EXPECT_GT(CachedDailyBars(program->DataFolder(), "BRK B"), 200u);
    ASSERT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
    EXPECT_EQ(SymbolsInBook(book, scratch), saved) << "the book changed";
    if (HasFailure())
        program->Display().Screenshot().save("whole-SymbolsOfEveryShape-book.png");
}

// The service's look-up of IBM finds nothing (a stock it no longer lists,
// or a look-up that fails for a moment); its chart answers come as ever.
TEST_F(SymbolsOfEveryShapeWholeTest, ABooksStockNotFoundKeepsItsChartAndTheBookKeepsIt)
{
    const std::vector<std::string> symbols{"IBM", "MSFT"};
    ASSERT_TRUE(WriteStocksBook(book, symbols, scratch));
    std::ofstream(outage) << "lookup-none:IBM\n";
    WholeProgram::Options options = Options();
    options.programArguments << QString::fromStdString(book);
    program = std::make_unique<WholeProgram>(options);
    ASSERT_TRUE(program->Start()) << program->Failure();
    const QString frame = LogOn();
    ASSERT_FALSE(frame.isEmpty());

    const QString told = "^Symbol \\[ IBM \\] not found$";
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindows(told) > 0 || VisibleWindows(kInvalidSymbol) > 0; }, 60s))
        << "not told\n" << ErrorLog().right(3000).toStdString();
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0) << "IBM called an invalid symbol";
    EXPECT_TRUE(WaitUntil([&] { return CachedDailyBars(program->DataFolder(), "IBM") > 200; }, 60s))
        << "IBM's chart did not fill\n" << ErrorLog().right(3000).toStdString();
    EXPECT_GT(CachedDailyBars(program->DataFolder(), "MSFT"), 200u);
    EXPECT_EQ(VisibleWindows(told), 1) << "told once";
    EXPECT_EQ(VisibleWindows(kInvalidSymbol), 0);
    EXPECT_TRUE(CloseTheBox(*program, told));
    EXPECT_TRUE(CloseTheBox(*program, kInvalidSymbol));
    ASSERT_TRUE(ExitSavingIfAsked(frame)) << program->ProgramErrors().toStdString();
    EXPECT_EQ(SymbolsInBook(book, scratch), symbols) << "the book lost IBM's chart";
    if (HasFailure())
        program->Display().Screenshot().save("whole-SymbolsOfEveryShape-notfound.png");
}

} // namespace
