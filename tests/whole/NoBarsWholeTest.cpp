// Charts whose bars have not come show no figures in the running program.
// While the data server holds the stock charts' histories (Control held at
// the logon, so the stocks come from it), the Charts list's Change and Trend
// cells stay blank; once the server answers they show the bars' figures, and
// the charts' captions their change. A forex chart whose history request had
// no answer in time (the answer time limit shortened through the
// environment, QRN_KDS_ANSWER_MS) says in its pane that no data came, on one
// line where the waiting screen had two, and its caption shows no change;
// once the server answers, the bars and the change come.
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ScreenPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The main window fills the 1280 by 800 screen; the Charts tab is open.
// The Symbol, Change and Trend cells of the list's two rows (AAPL selected,
// then MSFT), inside their borders.
constexpr QRect kSymbolCells[] = {QRect(28, 174, 34, 15), QRect(28, 192, 34, 15)};
constexpr QRect kChangeCells[] = {QRect(190, 174, 58, 15), QRect(190, 192, 58, 15)};
constexpr QRect kTrendCells[] = {QRect(252, 174, 60, 15), QRect(252, 192, 60, 15)};
// The right end of the charts' captions, left of their buttons, where the
// change stands: the upper chart's and the lower one's (a forex book's one
// chart fills the view, its caption the upper one's).
constexpr QRect kChangeFigures[] = {QRect(1100, 57, 92, 12), QRect(1100, 417, 92, 12)};
// The middle of the forex chart's pane, where the waiting screen writes its
// headline over its second line.
constexpr QRect kPaneMiddle(460, 300, 720, 200);

constexpr const char* kNotInTime = "^Service Unreachable$";

bool IsWhite(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

int WhitePixels(const QImage& shot, const QRect& rect)
{
    int white = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            white += IsWhite(shot.pixel(x, y)) ? 1 : 0;
    return white;
}

// The rows of `rect` that hold white text: how many lie from the first to
// the last (0 when none does).
int WhiteTextHeight(const QImage& shot, const QRect& rect)
{
    int first = -1, last = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (IsWhite(shot.pixel(x, y))) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// A cell shows something: more colours than its plain ground (a text's
// smoothed edges, a glyph).
bool Filled(const QImage& shot, const QRect& cell)
{
    return CountColours(shot, cell) > 2;
}

bool Blank(const QImage& shot, const QRect& cell)
{
    return CountColours(shot, cell) == 1;
}

// The file whose presence makes the stand-in hold every history request;
// made before the program, whose options name it.
struct HoldFile {
    TempDir dir;
    std::string hold = dir.File("hold");
};

WholeProgram::Options HeldHistory(const std::string& file, const char* answerMs)
{
    WholeProgram::Options options;
    options.standinArguments = {"--history-hold-file", QString::fromStdString(file)};
    options.environment = {{"QRN_KDS_ANSWER_MS", answerMs}};
    options.programArguments = {"/logdebug", "/logerror"};
    return options;
}

// No word that the histories are late while the test looks at the list.
class HeldStocksWholeTest : protected HoldFile, public ForexAccountFixture {
protected:
    HeldStocksWholeTest() : HoldFile(), ForexAccountFixture(HeldHistory(hold, "600000")) {}
};

// The history given up within four seconds.
class GivenUpForexWholeTest : protected HoldFile, public ForexAccountFixture {
protected:
    GivenUpForexWholeTest() : HoldFile(), ForexAccountFixture(HeldHistory(hold, "4000")) {}
};

TEST_F(HeldStocksWholeTest, TheListShowsNoChangeOrTrendUntilTheBarsCome)
{
    std::ofstream(hold) << "hold\n";
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString frame = program.LogOnAsDemoUserHoldingControl();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());

    const QImage held = program.SettledScreenshot();
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(Filled(held, kSymbolCells[row])) << "row " << row << " is not listed";
        EXPECT_TRUE(Blank(held, kChangeCells[row])) << "row " << row << ": a change without a bar";
        EXPECT_TRUE(Blank(held, kTrendCells[row])) << "row " << row << ": a trend without a bar";
        EXPECT_EQ(WhitePixels(held, kChangeFigures[row]), 0) << "chart " << row << ": a change without a bar";
    }

    // The server answers: every cell and caption shows the bars' figures.
    std::filesystem::remove(hold);
    const QImage came = program.ScreenshotWhen(
        [](const QImage& shot) {
            for (int row = 0; row < 2; ++row)
                if (!Filled(shot, kChangeCells[row]) || !Filled(shot, kTrendCells[row]) ||
                    WhitePixels(shot, kChangeFigures[row]) < 10)
                    return false;
            return true;
        },
        60s);
    EXPECT_FALSE(came.isNull()) << "the figures did not come with the bars";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure() || !qEnvironmentVariableIsEmpty("QRN_KEEP_SCREENSHOTS")) {
        held.save("whole-NoBars-held.png");
        (came.isNull() ? program.Display().Screenshot() : came).save("whole-NoBars-came.png");
    }
}

TEST_F(GivenUpForexWholeTest, AChartWhoseHistoryHadNoAnswerSaysNoDataCame)
{
    std::ofstream(hold) << "hold\n";
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    // A new book with EURUSD from the Open Chart bar.
    ASSERT_TRUE(program.Focus(frame) && program.Key("ctrl+n"));
    program.SettledScreenshot();
    ASSERT_TRUE(program.Focus(frame) && program.Key("Escape") && program.Type("EURUSD") && program.Key("Return"));

    // The user is told that the service cannot be reached, and closes the box.
    const QString box = program.WaitForWindow(kNotInTime, 60s);
    ASSERT_FALSE(box.isEmpty()) << "no word that the history has not come";
    ASSERT_TRUE(program.Focus(box) && program.Key("Return"));
    ASSERT_TRUE(WaitGone(kNotInTime));

    // One line of text in the middle of the pane (the waiting screen has two),
    // and no change in the caption.
    const QImage givenUp = program.ScreenshotWhen(
        [](const QImage& shot) {
            const int height = WhiteTextHeight(shot, kPaneMiddle);
            return height > 5 && height < 20;
        },
        30s);
    EXPECT_FALSE(givenUp.isNull()) << "the pane does not say that no data came";
    if (!givenUp.isNull()) {
        EXPECT_GT(WhitePixels(givenUp, kPaneMiddle), 100) << "too little text for the message";
        EXPECT_EQ(ColouredPixels(givenUp, kPaneMiddle), 0) << "bars without data";
        EXPECT_EQ(WhitePixels(givenUp, kChangeFigures[0]), 0) << "a change without a bar";
    }

    // The server answers: the bars come, and with them the caption's change.
    std::filesystem::remove(hold);
    const QImage came = program.ScreenshotWhen(
        [](const QImage& shot) {
            return ColouredPixels(shot, kPaneMiddle) > 200 && WhitePixels(shot, kChangeFigures[0]) > 10;
        },
        60s);
    EXPECT_FALSE(came.isNull()) << "no bars or no change once the server answered\n"
                                << ReadFileText(program.DataFolder() + "/logerror.txt").right(3000).toStdString()
                                << ReadFileText(program.DataFolder() + "/logdebug.txt").right(3000).toStdString();
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure() || !qEnvironmentVariableIsEmpty("QRN_KEEP_SCREENSHOTS")) {
        (givenUp.isNull() ? program.Display().Screenshot() : givenUp).save("whole-NoBars-given-up.png");
        (came.isNull() ? program.Display().Screenshot() : came).save("whole-NoBars-forex-came.png");
    }
}

} // namespace
