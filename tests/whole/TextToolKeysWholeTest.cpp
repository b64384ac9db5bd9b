// Keys typed on the running program's chart reach a Text tool in hand: a
// new user places a Text tool on the sample book's daily chart and types
// punctuation and shifted digits, which the chart then draws; Ctrl+V with
// nothing on the clipboard pastes nothing, also when read late.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/DemoUserFixture.h"
#include "tests/whole/WholeProgram.h"
#include "tools/DrawingTool_Text.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// The texts of the Text tools of the book at `path`, chart after chart;
// nothing when the file is no whole book.
std::optional<std::vector<std::string>> TextsInBook(const std::string& path, const std::string& scratch)
{
    const auto perChart = EachChartInBook<std::vector<std::string>>(path, scratch, [](const CChart& chart) {
        std::vector<std::string> texts;
        for (const DrawingTool* tool : chart.GetTools())
            if (const auto* text = dynamic_cast<const DrawingTool_Text*>(tool))
                texts.push_back(text->GetText());
        return texts;
    });
    if (!perChart)
        return std::nullopt;
    std::vector<std::string> texts;
    for (const std::vector<std::string>& chartTexts : *perChart)
        texts.insert(texts.end(), chartTexts.begin(), chartTexts.end());
    return texts;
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

// Ctrl+V on a Text tool being typed, with nothing on the clipboard (the
// test's own display starts with an empty one), pastes nothing: the program
// runs on, the chart shows the typed text as before, and the book saved then
// holds the tool with just that text.
TEST_F(TextToolKeysWholeTest, CtrlVWithNothingOnTheClipboardLeavesTheTypedText)
{
    TempDir books;
    const std::string book = books.File("text.QRNKV");
    const std::string scratch = books.File("scratch");
    std::filesystem::create_directories(scratch);
    const QRect textArea = kTextArea.translated(origin);

    // The charts settled (their history in) before the Text tool is placed.
    program.SettledScreenshot();
    ASSERT_TRUE(PlaceTextTool(program, origin));
    const QImage empty = program.SettledScreenshot();
    ASSERT_TRUE(program.Type("ab"));
    QThread::msleep(300);
    const QImage typed = program.SettledScreenshot();
    ASSERT_GT(CountChangedPixels(empty, typed, textArea), 20) << "nothing was typed into the Text tool";

    ASSERT_TRUE(program.Key("ctrl+v"));
    QThread::msleep(500);
    const QImage pasted = program.SettledScreenshot();
    ASSERT_FALSE(program.WaitForProgramEnd(std::chrono::seconds(2)))
        << "Ctrl+V ended the program\n" << program.ProgramErrors().toStdString();
    EXPECT_EQ(CountChangedPixels(typed, pasted, textArea), 0) << "Ctrl+V changed the text on the chart";

    // Ctrl+V again while the program is busy: it reads the keys after Ctrl
    // is already let go, and still takes V as pressed with Ctrl, not as a
    // letter to type.
    ASSERT_TRUE(program.PauseProgram());
    const bool sent = program.Key("ctrl+v");
    ASSERT_TRUE(program.ResumeProgram());
    ASSERT_TRUE(sent);
    QThread::msleep(500);
    const QImage pastedLate = program.SettledScreenshot();
    EXPECT_EQ(CountChangedPixels(typed, pastedLate, textArea), 0) << "Ctrl+V read late typed a letter";

    // File > Save As: the book holds the Text tool with the typed text.
    ASSERT_TRUE(program.SaveBookAs(book));
    const std::optional<std::vector<std::string>> texts = TextsInBook(book, scratch);
    ASSERT_TRUE(texts.has_value()) << "the saved book cannot be read";
    EXPECT_EQ(*texts, std::vector<std::string>{"ab"});
    if (::testing::Test::HasFailure()) {
        typed.save("whole-TextToolPaste-typed.png");
        pasted.save("whole-TextToolPaste-pasted.png");
        pastedLate.save("whole-TextToolPaste-pasted-late.png");
    }
}

} // namespace
