// Print Screen as a user presses it: the save dialog offers the capture's
// name, and the typed name's extension chooses the file format of a picture
// of the whole main window with its charts.
#include "tests/whole/DemoUserFixture.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <filesystem>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class ScreenshotWholeTest : public DemoUserFixture {};

TEST_F(ScreenshotWholeTest, PrintScreenSavesTheWindowWithItsCharts)
{
    const QRect window = program.WindowGeometry(frame);
    ASSERT_TRUE(program.Key("Print"));
    const QString dialog = program.WaitForWindow("^Save Screenshot$", 60s);
    ASSERT_FALSE(dialog.isEmpty()) << program.ProgramErrors().toStdString();
    const std::string path = program.Home() + "/shot.png";
    ASSERT_TRUE(program.Focus(dialog));
    ASSERT_TRUE(program.Key("ctrl+a"));
    ASSERT_TRUE(program.Type(QString::fromStdString(path)));
    ASSERT_TRUE(program.Key("Return"));
    for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i)
        QThread::msleep(100);
    const QImage saved(QString::fromStdString(path), "PNG");
    ASSERT_FALSE(saved.isNull()) << "no PNG at " << path;
    EXPECT_EQ(saved.size(), window.size());
    EXPECT_GT(CountColours(saved, saved.rect().adjusted(10, 60, -10, -30)), 12) << "the picture shows no charts";
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
