// A new user's first start on a small screen at twice the scale (1024 by 700
// pixels at QT_SCALE_FACTOR=2, a desktop of 512 by 350): the licence
// agreement, the logon dialog, the main window and the "Videos, Manuals, and
// Support" window each lie inside the screen, the main window fills the
// screen when asked to, and its charts keep room beside the control panel.
#include "tests/whole/ScreenPixels.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <string>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr QSize kScreen(1024, 700);
constexpr int kRatio = 2;

class SmallScreenWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // The window with this title, once it shows, lies inside the screen.
    QString ExpectInside(WholeProgram& program, const QString& title, const char* what)
    {
        const QString window = program.WaitForWindow(title);
        EXPECT_FALSE(window.isEmpty()) << what << " did not show";
        if (window.isEmpty())
            return {};
        // (The program may still be fitting it as it maps.)
        QThread::msleep(500);
        const QRect at = program.WindowGeometry(window);
        EXPECT_TRUE(QRect(QPoint(0, 0), kScreen).contains(at))
            << what << " at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
            << " is not inside the " << kScreen.width() << "x" << kScreen.height() << " screen";
        return window;
    }
};

// The black of the chart panes inside the window, right of its middle: the
// charts have room beside the panel.
int ChartPixels(const QImage& shot, const QRect& window)
{
    int black = 0;
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.center().x(); x <= window.right(); ++x)
            black += (shot.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
    return black;
}

TEST_F(SmallScreenWholeTest, EveryWindowOfAFirstStartLiesInsideTheScreen)
{
    WholeProgram::Options options;
    options.screen = kScreen;
    options.showHowToVideo = true;
    options.environment.emplace_back("QT_SCALE_FACTOR", QString::number(kRatio));
    WholeProgram program(options);
    ASSERT_TRUE(program.Start()) << program.Failure();

    ExpectInside(program, "^EULA$", "the licence agreement");
    const QImage licence = program.SettledScreenshot();
    ASSERT_FALSE(program.AcceptLicenceForLogonDialog().isEmpty()) << program.ProgramErrors().toStdString();
    ExpectInside(program, "^Ostrel Kalvenor Stocks$", "the logon dialog");
    const QImage logon = program.SettledScreenshot();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = ExpectInside(program, "^QRN KV$", "the main window");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QString howTo = ExpectInside(program, "Videos, Manuals, and Support$", "the How-To window");
    if (!howTo.isEmpty()) {
        ASSERT_TRUE(program.Focus(howTo));
        ASSERT_TRUE(program.Key("Escape"));
    }

    // Filling the screen as a maximised window does: no wider than it.
    ASSERT_TRUE(program.Display()
                    .XDoTool({"windowsize", "--sync", frame, QString::number(kScreen.width()),
                              QString::number(kScreen.height())})
                    .has_value());
    ASSERT_TRUE(program.Display().XDoTool({"windowmove", "--sync", frame, "0", "0"}).has_value());
    const QImage filled = program.SettledScreenshot();
    const QRect whole = program.WindowGeometry(frame);
    EXPECT_EQ(whole.size(), kScreen) << "the window cannot be as small as the screen";
    EXPECT_GT(ChartPixels(filled, QRect(QPoint(0, 0), kScreen)), kScreen.width() * kScreen.height() / 20)
        << "the charts have no room beside the panel";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        licence.save("whole-SmallScreen-licence.png");
        logon.save("whole-SmallScreen-logon.png");
        filled.save("whole-SmallScreen-filled.png");
    }
}

} // namespace
