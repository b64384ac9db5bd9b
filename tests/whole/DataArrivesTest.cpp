// Market data reaching the whole program: a new user logs on in forex mode
// against the stand-in data server and sees the sample book's charts fill
// with history and their last bars move with the live ticks. The stand-in's
// clock starts in a weekday's forex session, so ticks flow whatever the day.
// A forex chart without minutes of its own fills them from the pair's
// intraday data file, which the web stand-in serves.
#include "tests/whole/ActiveChart.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include <functional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kLogonTitle = "^Ostrel Kalvenor (Stocks|Forex)$";

class DataArrivesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

// The logon dialog as the demo user, leaving it by its forex button (after
// the password: the remember check box, the stocks button, the forex button).
bool LogOnForexAsDemoUser(WholeProgram& program)
{
    if (program.WaitForWindow(QString("^EULA$|") + kLogonTitle).isEmpty() || !program.AcceptLicenceAgreement())
        return false;
    const QString dialog = program.WaitForWindow(kLogonTitle);
    return !dialog.isEmpty() && program.Focus(dialog) && program.Key("ctrl+a") &&
           program.Type("demo@qrnkv.example") && program.Key("Tab") && program.Key("ctrl+a") &&
           program.Type("qrnkv-demo") && program.Key("Tab") && program.Key("Tab") && program.Key("Tab") &&
           program.Key("space");
}

TEST_F(DataArrivesTest, TheSampleChartsFillAndLiveTicksMoveTheirLastBars)
{
    WholeProgram program(WholeProgram::Options{{}, 100, {"--start-at", "2026-12-09 17:00"}});
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForexAsDemoUser(program)) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect window = program.WindowGeometry(frame);
    // The chart view: right of the control panel, between toolbars and status bar.
    const QRect charts(window.left() + window.width() * 2 / 5, window.top() + 60, window.width() * 3 / 5 - 10,
                       window.height() - 100);

    // History arrives: bars, axes, captions and legends give many colours.
    const QImage filled =
        program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 30s);
    ASSERT_FALSE(filled.isNull()) << "no chart filled with history";
    // Live ticks arrive every 100 ms: the last bar and its price label move.
    QThread::msleep(500);
    const QImage settled = program.Display().Screenshot();
    const QImage moved =
        program.ScreenshotWhen([&](const QImage& shot) { return CountChangedPixels(shot, settled, charts) > 0; }, 20s);
    EXPECT_FALSE(moved.isNull()) << "the charts did not move with the live ticks";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        settled.save("whole-TheSampleChartsFillAndLiveTicksMoveTheirLastBars.png");
}

// The active forex chart, shown alone and switched to five minutes, has no
// minutes in its cache: it downloads the pair's intraday data file from the
// address the environment names (the web stand-in, as ./run.sh sets it),
// reads its bars and draws them.
TEST_F(DataArrivesTest, AForexChartWithoutMinutesIsFilledFromTheIntradayFile)
{
    WholeProgram program(WholeProgram::Options{{"/logdebug"}, 100, {"--start-at", "2026-12-09 17:00"}});
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString host = program.StandinSetting("QRN_INTRADAY_HOST");
    ASSERT_EQ(host, program.StandinSetting("QRN_YQ_HOST"));
    ASSERT_TRUE(LogOnForexAsDemoUser(program)) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect window = program.WindowGeometry(frame);
    const QRect charts = Charts(window);
    ASSERT_FALSE(
        program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 30s).isNull())
        << "no chart filled with history";
    QThread::msleep(500);

    const QImage daily = ShowActiveChartAtFiveMinutes(program, window, charts);
    ASSERT_FALSE(daily.isNull()) << "no active chart's title bar";
    const auto read = [](const QString& log) { return log.contains(QRegularExpression("\\] read [1-9][0-9]* KDSDataRecords")); };
    const QString log = LogWhen(program, read, 60s);
    EXPECT_TRUE(log.contains(QRegularExpression("Received Intraday File: http://" + QRegularExpression::escape(host) +
                                                "/qrnkv/(EURUSD|GBPUSD)\\.bin")))
        << log.toStdString();
    EXPECT_TRUE(read(log)) << "the file's bars were not read";
    const QImage minutes =
        program.ScreenshotWhen([&](const QImage& shot) { return CountChangedPixels(shot, daily, charts) > 1000; }, 20s);
    EXPECT_FALSE(minutes.isNull()) << "the chart did not change to the five-minute frame";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-AForexChartWithoutMinutesIsFilledFromTheIntradayFile.png");
}

} // namespace
