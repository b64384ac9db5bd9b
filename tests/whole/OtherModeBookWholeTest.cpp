// A forex book is not lost by a save in stocks mode. With "Remember Last
// Book" on: in forex mode a pitchfork is drawn on the sample's EURUSD chart
// and the book of the two forex charts saved under a name. Logged on in
// stocks mode, the forex book is not reopened as the last book; opened with
// File > Open it shows "Wrong Platform." and no chart. A stock chart added,
// File > Save saves where the book is, and so does Yes to the exit's
// question after one more: the file still opens both forex charts and their
// pitchfork in forex mode, and the two stock charts in stocks mode. Logged on
// in forex mode again, the book reopens as the forex grid it was saved as,
// EURUSD active: the view the stocks save stored (AAPL alone) does not show a
// forex chart alone.
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "tests/whole/ActiveChart.h"
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ForexAccountFixture.h"
#include "tools/DrawingTool.h"
#include "tools/ToolType.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Places in the main window (1152 by 560 on the 1280 by 800 screen): the
// pitchfork button of the third toolbar, the pointer button of the first,
// the fork's four points on the first chart's price pane, and a place away
// from the charts.
constexpr QPoint kPitchforkButton(833, 35);
constexpr QPoint kPointerButton(150, 35);
constexpr QPoint kForkPoints[] = {{560, 160}, {660, 110}, {660, 190}, {820, 150}};
constexpr QPoint kRestingPlace(200, 420);

// Each chart a book opens in `mode`: its symbol and its tools' kinds.
using ChartTools = std::vector<std::pair<std::string, std::vector<int>>>;

// What the book at `path` opens in `mode`, read as the program reads books;
// nothing when the file is no whole book.
std::optional<ChartTools> ChartsOpenedIn(const std::string& path, int mode, const std::string& scratch)
{
    SetDataFolderOverride(scratch);
    std::optional<ChartTools> charts;
    {
        QRNApp app;
        app.SetAppMode(mode);
        BookReadResult read = ReadBookFile(path, mode, [] { return std::make_unique<AccountReader>(); });
        if (read.ok()) {
            charts.emplace();
            for (const StagedBook::Chart& chart : read.book->charts) {
                std::vector<int> tools;
                for (const DrawingTool* tool : chart.chart->GetTools())
                    tools.push_back(tool->GetToolType());
                charts->emplace_back(chart.symbol, tools);
            }
        }
    }
    SetDataFolderOverride("");
    return charts;
}

class OtherModeBookWholeTest : public ForexAccountFixture {
protected:
    void SetUp() override
    {
        ForexAccountFixture::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(scratch);
        ASSERT_TRUE(RememberLastBook());
    }

    // "Remember Last Book" on before the first start: the forex settings
    // file starts as a copy of the stocks one, so it is on in both modes.
    bool RememberLastBook()
    {
        const QString folder = QString::fromStdString(program.DataFolder());
        QFile ini(folder + "/QRNKV.INI");
        if (!QDir().mkpath(folder) ||
            !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
            !ini.open(QIODevice::WriteOnly))
            return false;
        const std::string text = "[LITTLE_BOOLS]\n" + EncodePrefKey("SHOW_HOWTO_VIDEO") + "=0\n" +
                                 EncodePrefKey("BOOL_REMEMBER_LAST_BOOK") + "=1\n";
        return ini.write(QByteArray::fromStdString(text)) == qint64(text.size()) && ini.flush();
    }

    bool ClickIn(const QString& frame, QPoint place)
    {
        return ClickAt(program.WindowGeometry(frame).topLeft() + place);
    }
    bool Rest(const QString& frame)
    {
        const QPoint at = program.WindowGeometry(frame).topLeft() + kRestingPlace;
        return program.Display()
            .XDoTool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())})
            .has_value();
    }

    // A chart of the symbol through the Open Chart bar.
    bool OpenChart(const QString& frame, const char* symbol)
    {
        if (!program.Focus(frame) || !program.Key("Escape") || !program.Type(symbol) || !program.Key("Return"))
            return false;
        program.SettledScreenshot();
        return true;
    }

    // File > Exit; a question about changes is answered with `answer`.
    bool Exit(const QString& frame, const char* answer)
    {
        if (!program.Focus(frame) || !Keys({"alt+f", "x"}))
            return false;
        const QString question = program.WaitForQuestion(frame);
        if (!question.isEmpty() && !(program.Focus(question) && program.Key(answer)))
            return false;
        return program.WaitForProgramEnd(60s);
    }

    // Logs on with the Stocks button (the second control after the
    // password): the dialog offers the mode of the last logon first.
    bool LogOnForStocks()
    {
        const QString dialog = program.WaitForWindow("^Ostrel Kalvenor (Stocks|Forex)$");
        return !dialog.isEmpty() && program.Focus(dialog) && program.Key("ctrl+a") &&
               program.Type("demo@qrnkv.example") && program.Key("Tab") && program.Key("ctrl+a") &&
               program.Type("qrnkv-demo") && Keys({"Tab", "Tab", "space"}) &&
               WaitGone("^Ostrel Kalvenor (Stocks|Forex)$");
    }

    std::string Failure() { return program.Failure() + " " + program.ProgramErrors().toStdString(); }

    std::string book = program.Home() + "/fx1.QRNKV";
    std::string scratch = program.Home() + "/scratch";
};

TEST_F(OtherModeBookWholeTest, AForexBookSavedInStocksModeKeepsItsChartsAndTheirTool)
{
    // Forex: the sample's two charts, a pitchfork on the first, saved as fx1.
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << Failure();
    QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << Failure();
    program.SettledScreenshot();
    ASSERT_TRUE(ClickIn(frame, kPitchforkButton));
    for (const QPoint& point : kForkPoints)
        ASSERT_TRUE(ClickIn(frame, point));
    ASSERT_TRUE(Rest(frame));
    ASSERT_TRUE(ClickIn(frame, kPointerButton));
    ASSERT_TRUE(Rest(frame));
    program.SettledScreenshot();
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.SaveBookAs(book));
    const ChartTools forexCharts{{"EURUSD", {TOOL_PITCHFORK}}, {"GBPUSD", {}}};
    ASSERT_EQ(ChartsOpenedIn(book, 1, scratch), forexCharts) << "the forex book was not saved as drawn";
    ASSERT_TRUE(Exit(frame, "alt+n")) << Failure();

    // Stocks: the forex book is not the last book of this mode. The start
    // reopens the last book before it reads any key, so File > Open brings
    // its dialog, not the "Wrong Platform." message of the forex book.
    ASSERT_TRUE(program.StartAgain()) << program.Failure();
    ASSERT_TRUE(LogOnForStocks()) << Failure();
    frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << Failure();
    program.SettledScreenshot();
    ASSERT_TRUE(program.Focus(frame) && program.Key("ctrl+o"));
    const QString first = program.WaitForWindow("^Open$|^Wrong Platform\\.$", 30s);
    ASSERT_FALSE(first.isEmpty()) << "File > Open opened nothing";
    const auto firstName = program.Display().XDoTool({"getwindowname", first});
    ASSERT_TRUE(firstName.has_value());
    if (firstName->trimmed() != "Open") {
        program.Display().Screenshot().save("whole-OtherModeBook-reopened.png");
        FAIL() << "the stocks start reopened the forex book";
    }
    ASSERT_TRUE(AnswerFileDialog("^Open$", book));
    const QString wrong = program.WaitForWindow("^Wrong Platform\\.$", 30s);
    if (wrong.isEmpty())
        program.Display().Screenshot().save("whole-OtherModeBook-opened.png");
    ASSERT_FALSE(wrong.isEmpty()) << "the forex book opened without the message";
    ASSERT_TRUE(program.Focus(wrong) && program.Key("Return") && WaitGone("^Wrong Platform\\.$"));

    // A stock chart added, then File > Save: no name is asked, the file is written.
    ASSERT_TRUE(OpenChart(frame, "MSFT"));
    ASSERT_TRUE(program.Focus(frame) && program.Key("ctrl+s"));
    const bool savedInPlace = WaitUntil(
        [&] { return ChartsOpenedIn(book, 0, scratch) == ChartTools{{"MSFT", {}}}; }, 30s);
    if (!savedInPlace)
        program.Display().Screenshot().save("whole-OtherModeBook-save.png");
    ASSERT_TRUE(savedInPlace) << "File > Save did not write the book where it is";
    EXPECT_TRUE(program.WaitForWindow("^Save As$", 1s).isEmpty()) << "File > Save asked for a name";
    EXPECT_EQ(ChartsOpenedIn(book, 1, scratch), forexCharts) << "File > Save lost the forex charts";

    // One more, and Yes to the exit's question.
    ASSERT_TRUE(OpenChart(frame, "AAPL"));
    ASSERT_TRUE(Exit(frame, "alt+y")) << Failure();
    EXPECT_EQ(program.Stop(), 0) << program.ProgramErrors().toStdString();
    EXPECT_EQ(ChartsOpenedIn(book, 0, scratch), (ChartTools{{"MSFT", {}}, {"AAPL", {}}}))
        << "the exit's save did not write the stock charts";
    EXPECT_EQ(ChartsOpenedIn(book, 1, scratch), forexCharts) << "the exit's save lost the forex charts";

    // Forex again: the book, which holds forex charts, is the last one of
    // this mode too and reopens, its stock charts skipped with the message.
    ASSERT_TRUE(program.StartAgain()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << Failure();
    const QString skipped = program.WaitForWindow("^Wrong Platform\\.$", 60s);
    ASSERT_FALSE(skipped.isEmpty()) << "the forex start did not reopen the book: " << Failure();
    ASSERT_TRUE(program.Focus(skipped) && program.Key("Return") && WaitGone("^Wrong Platform\\.$"));
    frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << Failure();

    // Both charts in view, one above the other, and the active title bar the
    // first one's (EURUSD's), at the top of the view: the second one's lies
    // at its middle.
    const QRect charts = Charts(program.WindowGeometry(frame));
    const auto firstOfTwoActive = [&](const QImage& shot) {
        const auto [top, bottom] = ActiveTitleRows(shot, charts);
        return ChartsInView(shot, charts) == 2 && bottom >= top && top < charts.top() + charts.height() / 4;
    };
    const QImage grid = program.ScreenshotWhen(firstOfTwoActive, 30s);
    if (grid.isNull()) {
        const QImage shot = program.Display().Screenshot();
        shot.save("whole-OtherModeBook-forex-view.png");
        const auto [top, bottom] = ActiveTitleRows(shot, charts);
        FAIL() << "not the forex grid with EURUSD active: " << ChartsInView(shot, charts)
               << " chart(s) in view, the active title bar at rows " << top << " to " << bottom << " of "
               << charts.top() << " to " << charts.bottom();
    }
    ASSERT_TRUE(Exit(frame, "alt+n")) << Failure();
    EXPECT_EQ(program.Stop(), 0) << program.ProgramErrors().toStdString();
}

} // namespace
