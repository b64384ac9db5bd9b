// Keys typed on the running program's chart reach a Text tool in hand: a
// new user places a Text tool on the sample book's daily chart and types
// punctuation and shifted digits, which the chart then draws.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;

// Places in the main window of a new user (1152 by 560 on the 1280 by 800
// screen): the Text button of the first toolbar, a point of the daily
// chart's price pane, a place away from the charts, and the part of the
// chart the typed text takes.
constexpr QPoint kTextButton(614, 35);
constexpr QPoint kTextAt(500, 120);
constexpr QPoint kRestingPlace(200, 420);
const QRect kTextArea(490, 100, 200, 50);

TEST(TextToolKeysWholeTest, PunctuationAndShiftedDigitsTypeIntoATextTool)
{
    if (!WholeProgramToolsPresent())
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    WholeProgram program;
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    ASSERT_TRUE(program.Focus(frame));
    const QPoint origin = program.WindowGeometry(frame).topLeft();
    const QRect textArea = kTextArea.translated(origin);
    const QImage start = program.SettledScreenshot();

    ASSERT_TRUE(program.Click(origin.x() + kTextButton.x(), origin.y() + kTextButton.y()));
    ASSERT_TRUE(program.Click(origin.x() + kTextAt.x(), origin.y() + kTextAt.y()));
    ASSERT_TRUE(program.Display()
                    .XDoTool({"mousemove", "--sync", QString::number(origin.x() + kRestingPlace.x()),
                              QString::number(origin.y() + kRestingPlace.y())})
                    .has_value());
    const QImage before = program.SettledScreenshot();

    // Only keys that are neither letters nor plain digits.
    ASSERT_TRUE(program.Type(";=,-./[]\\'!@#$%^&*()_+{}:\"<>?"));
    QThread::msleep(300);
    const QImage after = program.SettledScreenshot();
    EXPECT_GT(CountChangedPixels(before, after, textArea), 60) << "nothing was typed into the Text tool";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        start.save("whole-TextToolKeys-start.png");
        before.save("whole-TextToolKeys-before.png");
        after.save("whole-TextToolKeys-after.png");
    }
}

} // namespace
