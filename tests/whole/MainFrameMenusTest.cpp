// The main window's keys, menus and toolbars in the running program: F6
// changes the layout, Help > Reset Questions clears the remembered answers,
// View > Toolbars shows a bar, File > Exit ends the program and keeps the
// toolbars' buttons.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class MainFrameMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // Lines of the settings file's STRINGS section whose value is "0".
    static int ZeroStrings(const QString& ini)
    {
        int count = 0;
        bool inStrings = false;
        for (const QString& line : ini.split('\n')) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith('['))
                inStrings = trimmed == "[STRINGS]";
            else if (inStrings && trimmed.endsWith("=0"))
                ++count;
        }
        return count;
    }
};

TEST_F(MainFrameMenusTest, KeysMenusAndToolbarsDoWhatTheySay)
{
    WholeProgram program;
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect window = program.WindowGeometry(frame);
    ASSERT_TRUE(program.Focus(frame));
    const std::string dataFolder = program.Home() + "/.local/share/QRN-KV";

    // F6: the control panel closes and the charts take its place.
    const QImage before = program.SettledScreenshot();
    ASSERT_TRUE(program.Key("F6"));
    const QImage afterF6 = program.SettledScreenshot();
    const QRect leftPart(window.left() + 5, window.top() + window.height() / 3, 250, window.height() / 3);
    EXPECT_GT(CountChangedPixels(before, afterF6, leftPart), 2000) << "F6 did not change the layout";

    // Help > Reset Questions: eleven answers become "0".
    const int zerosBefore = ZeroStrings(ReadFileText(dataFolder + "/QRNKV.INI"));
    ASSERT_TRUE(program.Key("alt+h"));
    QThread::msleep(400);
    ASSERT_TRUE(program.Key("r"));
    bool reset = false;
    for (int i = 0; i < 20 && !reset; ++i) {
        QThread::msleep(250);
        const int zeros = ZeroStrings(ReadFileText(dataFolder + "/QRNKV.INI"));
        reset = zeros >= 11 && zeros > zerosBefore;
    }
    EXPECT_TRUE(reset) << "Reset Questions wrote no answers";

    // View > Toolbars > Custom Toolbar 4 shows the hidden fourth bar.
    const QImage beforeBar = program.SettledScreenshot();
    ASSERT_TRUE(program.Key("alt+v"));
    QThread::msleep(400);
    for (const char* key : {"Up", "Right", "Down", "Down", "Down", "Return"}) {
        ASSERT_TRUE(program.Key(key));
        QThread::msleep(150);
    }
    const QImage afterBar = program.SettledScreenshot();
    EXPECT_GT(CountChangedPixels(beforeBar, afterBar, window), 500) << "the fourth toolbar did not appear";

    // File > Exit ends the program, which keeps the bars' buttons.
    ASSERT_TRUE(program.Key("alt+f"));
    QThread::msleep(400);
    ASSERT_TRUE(program.Key("x"));
    // The process's end is noticed by the event loop.
    // A sanitizer build on a loaded machine may take its time to save and stop.
    QElapsedTimer exiting;
    exiting.start();
    while (program.ProgramRunning() && exiting.elapsed() < 90'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(150);
    }
    EXPECT_FALSE(program.ProgramRunning()) << program.ProgramErrors().toStdString();
    const QImage atExit = program.Display().Screenshot();
    const QString registry = ReadFileText(dataFolder + "/registry.ini");
    EXPECT_TRUE(registry.contains("TOOLBARSTATE_2=sz:32856,32881,32875,0,")) << registry.toStdString();
    EXPECT_TRUE(registry.contains("TOOLBARSTATE_4=sz:1306,1307,1308,1309,1310,1511")) << registry.toStdString();

    if (::testing::Test::HasFailure()) {
        before.save("whole-MainFrame-before.png");
        afterF6.save("whole-MainFrame-afterF6.png");
        afterBar.save("whole-MainFrame-afterBar.png");
        atExit.save("whole-MainFrame-atExit.png");
    }
}

} // namespace
