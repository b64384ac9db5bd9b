// The logon dialog of the running program shows its banner at the top, and
// its progress strip only while an attempt runs: moving while the server is
// slow to answer, gone again once the answer came.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <map>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kLogonTitle = "^Ostrel Kalvenor (Stocks|Forex)$";
// The banner's candles and the strip's brightest cells.
const QRgb kBannerCandle = qRgb(0x7f, 0xb2, 0xf0);
const QRgb kStripHead = qRgb(0x7f, 0xb2, 0xf0);
// The strip's outline, drawn 7 pixels below the top of its picture.
const QRgb kStripOutline = qRgb(90, 90, 90);
constexpr int kAboveOutline = 7;

// The colour most pixels of `rect` have: a dialog's own background.
QRgb MostCommonColour(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// From a point in the strip's brightest cell up to its outline, then the
// rows of the picture above the outline and the gap below it: each pixel
// whose colour is not `background` is counted (-1: no outline found).
int StripPixelsOffTheBackground(const QImage& shot, QPoint head, QRgb background)
{
    int outline = head.y();
    while (outline > head.y() - 20 && (shot.pixel(head.x(), outline) & 0xFFFFFF) != (kStripOutline & 0xFFFFFF))
        --outline;
    if (outline == head.y() - 20)
        return -1;
    int off = 0;
    for (int y = outline - kAboveOutline; y < outline; ++y)
        off += (shot.pixel(head.x(), y) & 0xFFFFFF) != background ? 1 : 0;
    off += (shot.pixel(head.x(), outline + 1) & 0xFFFFFF) != background ? 1 : 0;
    return off;
}

TEST(LogonPicturesWholeTest, TheBannerShowsAndTheStripMovesOnlyWhileTheAttemptRuns)
{
    if (!WholeProgramToolsPresent())
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    WholeProgram program;
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString dialog = program.AcceptLicenceForLogonDialog();
    ASSERT_FALSE(dialog.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect window = program.WindowGeometry(dialog);
    const QImage opened = program.SettledScreenshot();
    const QRect top(window.left(), window.top(), window.width(), window.height() / 3);
    EXPECT_TRUE(MiddleOfColour(opened, top, kBannerCandle, 100).has_value()) << "no banner at the top";
    const QRect lower(window.left(), window.top() + window.height() / 3, window.width(), window.height() * 2 / 3);
    EXPECT_FALSE(MiddleOfColour(opened, lower, kStripHead, 20).has_value()) << "the strip shows before an attempt";

    // The server holds its answer: the attempt runs, and the strip plays.
    ASSERT_TRUE(program.PauseStandin());
    ASSERT_TRUE(program.Focus(dialog) && program.Key("ctrl+a") && program.Type("demo@qrnkv.example") &&
                program.Key("Tab") && program.Key("ctrl+a") && program.Type("not-the-password") &&
                program.Key("Return"));
    const QImage running = program.ScreenshotWhen(
        [&](const QImage& shot) { return MiddleOfColour(shot, lower, kStripHead, 20).has_value(); }, 10s);
    const bool stripShown = !running.isNull() && MiddleOfColour(running, lower, kStripHead, 20).has_value();
    EXPECT_TRUE(stripShown) << "no strip while the attempt runs";
    if (stripShown) {
        // The strip lies on the dialog's own background: no box of another colour round it.
        const QPoint head = *MiddleOfColour(running, lower, kStripHead, 20);
        EXPECT_EQ(StripPixelsOffTheBackground(running, head, MostCommonColour(opened, lower)), 0);
        QThread::msleep(300);
        EXPECT_GT(CountChangedPixels(running, program.Display().Screenshot(), lower), 20) << "the strip stands still";
    }
    ASSERT_TRUE(program.ResumeStandin());
    const QString box = program.WaitForWindow("^Unable to log in$", 20s);
    ASSERT_FALSE(box.isEmpty()) << "no message box with the server's answer";
    ASSERT_TRUE(program.Focus(box) && program.Key("Return"));
    ASSERT_FALSE(program.WaitForWindow(kLogonTitle, 10s).isEmpty());
    const QImage answered = program.SettledScreenshot();
    const QRect now = program.WindowGeometry(dialog);
    const QRect below(now.left(), now.top() + now.height() / 3, now.width(), now.height() * 2 / 3);
    EXPECT_FALSE(MiddleOfColour(answered, below, kStripHead, 20).has_value()) << "the strip stays after the answer";
    EXPECT_TRUE(MiddleOfColour(answered, QRect(now.left(), now.top(), now.width(), now.height() / 3), kBannerCandle,
                               100)
                    .has_value());
}

} // namespace
