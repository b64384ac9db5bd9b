// The book a new user meets at start-up is a new book like any other: its
// account starts with the opening deposit, which the account view's activity
// list shows as its first row. In forex mode a position taken on the sample is
// listed as open.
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
constexpr QPoint kOpenOrdersButton(28, 558);
constexpr QPoint kPlaceButton(177, 339);
constexpr QPoint kChartPricePane(1100, 230);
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

    bool Keys(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) {
            if (!program.Key(key))
                return false;
            QThread::msleep(150);
        }
        return true;
    }

    // Logs on with the Forex button (the third control after the password).
    bool LogOnForForex()
    {
        if (program.WaitForWindow("^EULA$|^Ostrel Kalvenor (Stocks|Forex)$").isEmpty())
            return false;
        const auto licence = program.Display().XDoTool({"search", "--onlyvisible", "--name", "^EULA$"}, 5s);
        if (licence && !licence->trimmed().isEmpty() && !program.AcceptLicenceAgreement())
            return false;
        const QString dialog = program.WaitForWindow("^Ostrel Kalvenor (Stocks|Forex)$");
        return !dialog.isEmpty() && program.Focus(dialog) && program.Key("ctrl+a") &&
               program.Type("demo@qrnkv.example") && program.Key("Tab") && program.Key("ctrl+a") &&
               program.Type("qrnkv-demo") && Keys({"Tab", "Tab", "Tab", "space"}) &&
               program.WaitForWindow("^QRN KV").size() > 0;
    }

    // The main window made to fill the 1280 by 800 screen.
    bool FillScreen()
    {
        const QString frame = program.WaitForWindow("^QRN KV");
        return !frame.isEmpty() &&
               program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value() &&
               program.WindowGeometry(frame) == QRect(0, 0, 1280, 800);
    }

    // One bar back or forward with the chart window holding the keyboard.
    bool Step(const char* key) { return ClickAt(kChartPricePane) && Keys({key}); }

    WholeProgram program;
};

TEST_F(StartupSampleBookWholeTest, TheSampleBooksAccountHoldsTheOpeningDeposit)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(FillScreen()) << program.ProgramErrors().toStdString();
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


// In forex mode the sample's second chart is opened last; a position taken on
// it is listed in the Open Orders tab while it is open.
TEST_F(StartupSampleBookWholeTest, APositionOnTheForexSampleIsListedAsOpen)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(FillScreen()) << program.ProgramErrors().toStdString();
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();

    // A few bars back, a buy of one at the market (the panel's first order),
    // then forward until it has filled.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Step("Left"));
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kActivityButton));
    QImage activity = program.SettledScreenshot();
    const int records = FilledActivityRows(activity);
    for (int steps = 0; steps < 3 && FilledActivityRows(activity) == records; ++steps) {
        ASSERT_TRUE(Step("Right"));
        activity = program.SettledScreenshot();
    }
    ASSERT_EQ(FilledActivityRows(activity), records + 1) << "the buy did not fill";

    ASSERT_TRUE(ClickAt(kOpenOrdersButton));
    const QImage open = program.SettledScreenshot();
    EXPECT_EQ(FilledActivityRows(open), 1) << "the open position is not listed";
    if (::testing::Test::HasFailure()) {
        activity.save("whole-StartupSampleBook-forex-activity.png");
        open.save("whole-StartupSampleBook-forex-open.png");
    }
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

} // namespace
