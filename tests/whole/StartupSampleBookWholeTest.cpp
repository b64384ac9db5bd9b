// The book a new user meets at start-up is a new book like any other: its
// account starts with the opening deposit, which the account view's activity
// list shows as its first row.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Places in the main window once it fills the 1280 by 800 screen, with the
// accounting pane open under the charts.
constexpr QPoint kAccountTab(100, 67);
constexpr QPoint kActivityButton(28, 626);
constexpr int kFirstActivityRow = 557;
constexpr int kActivityRowStep = 30;

// Rows of the account view's list that hold text (dark pixels).
int FilledActivityRows(const QImage& shot)
{
    int rows = 0;
    for (int row = 0; row < 6; ++row) {
        const int y0 = kFirstActivityRow - 8 + row * kActivityRowStep;
        int dark = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = 70; x < 1230; ++x)
                if (qGray(shot.pixel(x, y)) < 100)
                    ++dark;
        rows += dark > 20 ? 1 : 0;
    }
    return rows;
}

class StartupSampleBookWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    bool ClickAt(QPoint at)
    {
        const bool done =
            program.Display()
                .XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
                .has_value();
        QThread::msleep(200);
        return done;
    }

    WholeProgram program;
};

TEST_F(StartupSampleBookWholeTest, TheSampleBooksAccountHoldsTheOpeningDeposit)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    ASSERT_EQ(program.WindowGeometry(frame), QRect(0, 0, 1280, 800));
    program.SettledScreenshot();

    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kActivityButton));
    const QImage activity = program.SettledScreenshot();
    EXPECT_EQ(FilledActivityRows(activity), 1) << "the opening deposit is not listed";
    if (::testing::Test::HasFailure())
        activity.save("whole-StartupSampleBook-activity.png");
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

} // namespace
