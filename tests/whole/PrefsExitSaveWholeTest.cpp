// A change on a chart's preference page in the running program is a change
// of the book. The sample book is saved under a name; its shown chart's
// "Price Bar Type" is set to Candle Stick through the page's list box, which
// brings the Save button alive, and saved with Ctrl+S; then set to OHLC:
// the Save button comes alive again, File > Exit asks whether to save the
// changes, "Yes" writes the book, and the book read back holds the OHLC bars
// on that chart alone. Started again with the book, the program opens it with
// nothing to save and its chart page showing OHLC.
#include "chart/Chart.h"
#include "tests/whole/ChartPage.h"
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Places in the main window of a new user (1152 by 560 on the 1280 by 800
// screen).
const QRect kSaveButton(74, 25, 22, 22);   // the first toolbar's third button
constexpr QPoint kRestingPlace(200, 520);  // away from the charts and the lists

// Each chart's bar type in its shown period, in the book's order; nothing
// when the file is no whole book.
std::optional<std::vector<int>> BarTypesInBook(const std::string& path, const std::string& scratch)
{
    return EachChartInBook<int>(path, scratch, [](const CChart& chart) {
        return chart.Prefs().VAL_CHART_TIC_TYPE[chart.GetTimeFrame()];
    });
}

// The lines of the program's debug log that tell of the book (its saves and
// what was refused).
QString BookLines(WholeProgram& program)
{
    QStringList lines;
    for (const QString& line : ReadFileText(program.DataFolder() + "/logdebug.txt").split('\n'))
        if (line.contains("QRNDoc::"))
            lines << line.trimmed();
    return lines.join(" | ");
}

class PrefsExitSaveWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // Logged on, the main window up and focused; its X id.
    QString LogOnToMainWindow()
    {
        if (!program.LogOnAsDemoUser())
            return {};
        const QString frame = program.WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program.Focus(frame))
            return {};
        origin = program.WindowGeometry(frame).topLeft();
        program.SettledScreenshot();
        return frame;
    }
    // The Save button's picture, the pointer away from it.
    QImage SaveButton()
    {
        const QPoint away = origin + kRestingPlace;
        program.Display().XDoTool({"mousemove", QString::number(away.x()), QString::number(away.y())});
        return program.SettledScreenshot().copy(kSaveButton.translated(origin));
    }
    bool PickBarType(int entry) { return qrn::test::PickBarType(program, origin, entry); }

    TempDir books;
    std::string book = books.File("bartype.QRNKV");
    WholeProgram program{WholeProgram::Options{{"/logdebug"}}};
    QPoint origin;
};

TEST_F(PrefsExitSaveWholeTest, PriceBarTypeSetOnTheChartPageIsSavedAtTheExitQuestionAndReopened)
{
    const std::string scratch = books.File("scratch");
    std::filesystem::create_directories(scratch);

    // The sample book saved under a name (File > Save As): nothing left to save.
    ASSERT_TRUE(program.Start()) << program.Failure();
    QString frame = LogOnToMainWindow();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.SaveBookAs(book));
    const std::optional<std::vector<int>> first = BarTypesInBook(book, scratch);
    ASSERT_TRUE(first.has_value()) << "the saved sample book cannot be read";
    ASSERT_FALSE(first->empty());
    ASSERT_TRUE(program.Focus(frame));
    const QImage unchanged = SaveButton();

    // Candle sticks chosen on the shown chart's page: the book has a change
    // to save, and Ctrl+S saves it.
    ASSERT_TRUE(ShowChartPage(program, origin)) << "the chart page did not show";
    const QImage page = program.SettledScreenshot();
    ASSERT_TRUE(PickBarType(kCandleStick)) << "Candle Stick was not picked from the opened list";
    const QImage candles = SaveButton();
    const QImage candlePage = program.SettledScreenshot();
    EXPECT_GT(CountChangedLetterPixels(page, candlePage, kBarTypeText.translated(origin)), 40)
        << "the page's box does not show the entry picked";
    EXPECT_GT(CountChangedPixels(unchanged, candles, unchanged.rect()), 20)
        << "the Save button did not come alive after the first change";
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.Key("ctrl+s"));
    std::optional<std::vector<int>> types;
    const bool saved = WaitUntil(
        [&] {
            types = BarTypesInBook(book, scratch);
            return types && *types != *first;
        },
        30s);
    if (!saved) {
        page.save("whole-PrefsExitSave-page.png");
        candlePage.save("whole-PrefsExitSave-candles.png");
        program.SettledScreenshot().save("whole-PrefsExitSave-ctrl-s.png");
    }
    ASSERT_TRUE(saved) << "Ctrl+S saved no change: the book holds " << ::testing::PrintToString(types) << " of "
                       << ::testing::PrintToString(*first) << "; " << program.WindowsShown().toStdString()
                       << "; what the program logged of the book: " << BookLines(program).toStdString();
    // One chart, the one shown, changed; the others are as they were.
    std::vector<std::size_t> changedCharts;
    for (std::size_t i = 0; i < first->size(); ++i)
        if ((*types)[i] != (*first)[i])
            changedCharts.push_back(i);
    ASSERT_EQ(changedCharts.size(), 1u) << ::testing::PrintToString(*first) << " " << ::testing::PrintToString(*types);
    const std::size_t shown = changedCharts.front();
    ASSERT_EQ((*types)[shown], kCandleStick);
    const std::vector<int> before = *types;
    EXPECT_TRUE(WaitUntil([&] { return CountChangedPixels(unchanged, SaveButton(), unchanged.rect()) == 0; }, 20s))
        << "the Save button stayed alive after the save";

    // OHLC chosen: a change again.
    ASSERT_TRUE(PickBarType(kOhlc)) << "OHLC was not picked from the opened list";
    const QImage ohlc = program.SettledScreenshot();
    const QImage changed = SaveButton();
    EXPECT_GT(CountChangedPixels(unchanged, changed, unchanged.rect()), 20)
        << "the Save button did not come alive after the change to OHLC";

    // File > Exit asks whether to save the changes; "Yes" saves them and
    // the program ends.
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.Key("alt+f"));
    program.SettledScreenshot();
    ASSERT_TRUE(program.Key("x"));
    const QString question = program.WaitForQuestion(frame);
    ASSERT_FALSE(question.isEmpty()) << "File > Exit asked nothing";
    const QImage asked = program.SettledScreenshot();
    ASSERT_TRUE(program.Focus(question));
    ASSERT_TRUE(program.Key("alt+y"));
    ASSERT_TRUE(program.WaitForProgramEnd(60s)) << "the program did not end after Yes";
    EXPECT_EQ(program.Stop(), 0) << program.ProgramErrors().toStdString();
    const std::optional<std::vector<int>> after = BarTypesInBook(book, scratch);
    ASSERT_TRUE(after.has_value()) << "the book saved at the exit cannot be read";
    ASSERT_EQ(after->size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ((*after)[i], i == shown ? kOhlc : before[i]) << "chart " << i;

    // Started again with the book: it opens unchanged, its chart page
    // showing OHLC.
    ASSERT_TRUE(program.StartAgain({QString::fromStdString(book)})) << program.Failure();
    frame = LogOnToMainWindow();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(ShowChartPage(program, origin)) << "the reopened book's chart page did not show";
    const QImage reopened = program.SettledScreenshot();
    const QRect text = kBarTypeText.translated(origin);
    EXPECT_LE(CountChangedLetterPixels(ohlc, reopened, text), 8) << "the reopened chart page does not show OHLC";
    EXPECT_GT(CountChangedLetterPixels(candlePage, reopened, text), 40)
        << "the reopened chart page shows the candle sticks";
    EXPECT_EQ(CountChangedPixels(unchanged, SaveButton(), unchanged.rect()), 0)
        << "the reopened book has something to save";
    if (::testing::Test::HasFailure()) {
        page.save("whole-PrefsExitSave-page.png");
        candlePage.save("whole-PrefsExitSave-candles.png");
        ohlc.save("whole-PrefsExitSave-ohlc.png");
        asked.save("whole-PrefsExitSave-asked.png");
        reopened.save("whole-PrefsExitSave-reopened.png");
    }
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

} // namespace
