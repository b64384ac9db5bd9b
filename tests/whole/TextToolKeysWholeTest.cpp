// Keys typed on the running program's chart reach a Text tool in hand: a
// new user places a Text tool on the sample book's daily chart and types
// punctuation and shifted digits, which the chart then draws.
#include "tests/whole/DemoUserFixture.h"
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

// Places a Text tool on the daily chart with the Text button and a click,
// and rests the pointer away from the charts; false when that failed.
bool PlaceTextTool(WholeProgram& program, const QPoint& origin)
{
    return program.Click(origin.x() + kTextButton.x(), origin.y() + kTextButton.y()) &&
           program.Click(origin.x() + kTextAt.x(), origin.y() + kTextAt.y()) &&
           program.Display()
               .XDoTool({"mousemove", "--sync", QString::number(origin.x() + kRestingPlace.x()),
                         QString::number(origin.y() + kRestingPlace.y())})
               .has_value();
}

class TextToolKeysWholeTest : public DemoUserFixture {};

TEST_F(TextToolKeysWholeTest, PunctuationAndShiftedDigitsTypeIntoATextTool)
{
    const QRect textArea = kTextArea.translated(origin);
    const QImage start = program.SettledScreenshot();

    ASSERT_TRUE(PlaceTextTool(program, origin));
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

// Caps Lock switched on while the keyboard was with another window (the
// program never sees that key): back in the program, the A key types a
// capital into a Text tool, the same as Shift+A does.
TEST_F(TextToolKeysWholeTest, CapsLockSwitchedOnElsewhereTypesCapitals)
{
    const QRect textArea = kTextArea.translated(origin);
    // The keyboard goes to the screen's root window, where no program takes
    // keys, for the Caps Lock key (with the pointer off the program's window,
    // which would otherwise get the key); then back to the program.
    const QRect window = program.WindowGeometry(frame);
    ASSERT_TRUE(program.Display()
                    .XDoTool({"mousemove", "--sync", QString::number(window.right() + 20),
                              QString::number(window.bottom() + 20)})
                    .has_value());
    const auto root = program.Display().XDoTool({"search", "--maxdepth", "0", "--name", ""});
    ASSERT_TRUE(root.has_value() && !root->trimmed().isEmpty());
    ASSERT_TRUE(program.Display().XDoTool({"windowfocus", root->trimmed()}).has_value());
    ASSERT_TRUE(program.Key("Caps_Lock"));
    ASSERT_TRUE(program.Focus(frame));
    // Back in the program only once it has drawn itself active again: a slow
    // machine would otherwise still be handling the focus when the clicks come.
    program.SettledScreenshot();
    ASSERT_TRUE(PlaceTextTool(program, origin));
    const QImage empty = program.SettledScreenshot();

    ASSERT_TRUE(program.Key("a"));
    QThread::msleep(300);
    const QImage plain = program.SettledScreenshot();
    ASSERT_TRUE(program.Key("BackSpace"));
    ASSERT_TRUE(program.Key("shift+a"));
    QThread::msleep(300);
    const QImage shifted = program.SettledScreenshot();
    EXPECT_GT(CountChangedPixels(empty, plain, textArea), 20) << "nothing was typed into the Text tool";
    EXPECT_EQ(CountChangedPixels(plain, shifted, textArea), 0) << "the A key typed a small letter";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        empty.save("whole-TextToolCapsLock-empty.png");
        plain.save("whole-TextToolCapsLock-plain.png");
        shifted.save("whole-TextToolCapsLock-shifted.png");
    }
}

} // namespace
