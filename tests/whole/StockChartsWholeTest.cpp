// Stock charts as a new user sees them after the logon in stocks mode, with
// the stand-ins' market clock in a weekday's New York session:
// - through the web service, each quote poll brings the day's forming bar, so
//   the charts' last prices move (the poll is shortened by its setting);
// - with Control held at the logon, the stock data comes from the data server
//   and a stock chart offers the intraday frames, built from its minutes.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <functional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

class StockChartsWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    static WholeProgram::Options SessionOptions()
    {
        WholeProgram::Options options;
        options.programArguments = {"/logdebug"};
        options.standinArguments = {"--start-at", SessionMomentAWeekBack()};
        options.stringSettings = {{"YQ_QUOTE_POLL_MS", "2000"}};
        return options;
    }

    // The chart view: right of the control panel, between toolbars and status bar.
    static QRect Charts(const QRect& window)
    {
        return QRect(window.left() + window.width() * 2 / 5, window.top() + 60, window.width() * 3 / 5 - 10,
                     window.height() - 100);
    }


    // The maximise box of the active chart: the caption button second from the
    // right end of the chart's title bar, the one bar drawn in the active blue.
    static QPoint ActiveMaximiseBox(const QImage& shot, const QRect& charts)
    {
        const auto activeBlue = [&](int x, int y) {
            const QColor c = shot.pixelColor(x, y);
            return c.blue() > 150 && c.red() < 60 && c.green() < 60;
        };
        const int x = charts.center().x();
        for (int y = charts.top(); y < charts.bottom(); ++y) {
            if (!activeBlue(x, y))
                continue;
            int bottom = y;
            while (bottom + 1 < charts.bottom() && activeBlue(x, bottom + 1))
                ++bottom;
            int right = x;
            while (right + 1 < shot.width() && (activeBlue(right + 1, y) || activeBlue(right + 2, y) ||
                                                activeBlue(right + 8, y)))
                ++right;
            const int height = bottom - y + 1;
            return QPoint(right - height - height / 2, y + height / 2);
        }
        return {};
    }

    static int Count(const QString& text, const QString& part) { return int(text.count(part)); }

    // Waits up to `timeout` for the debug log to hold what `seen` looks for;
    // the log's text at the end.
    static QString LogWhen(WholeProgram& program, const std::function<bool(const QString&)>& seen,
                           std::chrono::milliseconds timeout)
    {
        const std::string path = program.DataFolder() + "/logdebug.txt";
        QString text;
        for (auto waited = 0ms; waited <= timeout; waited += 250ms) {
            text = ReadFileText(path);
            if (seen(text))
                break;
            QThread::msleep(250);
        }
        return text;
    }
};

TEST_F(StockChartsWholeTest, EachQuotePollInTheSessionMovesTheChartsLastPrice)
{
    WholeProgram program(SessionOptions());
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect charts = Charts(program.WindowGeometry(frame));

    const QImage filled =
        program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 60s);
    ASSERT_FALSE(filled.isNull()) << "no chart filled with history";
    // Two polls have come in: the next ones bring new last prices.
    const QString polled =
        LogWhen(program, [](const QString& text) { return Count(text, "Quotes request received") >= 2; }, 30s);
    ASSERT_GE(Count(polled, "Quotes request received"), 2) << "the quote thread does not poll in the session";
    const QImage before = program.Display().Screenshot();
    const QImage moved =
        program.ScreenshotWhen([&](const QImage& shot) { return CountChangedPixels(shot, before, charts) > 0; }, 60s);
    EXPECT_FALSE(moved.isNull()) << "the charts' last prices did not move with the polls";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        before.save("whole-EachQuotePollInTheSessionMovesTheChartsLastPrice.png");
}

TEST_F(StockChartsWholeTest, WithControlHeldAtTheLogonStocksComeFromTheDataServer)
{
    WholeProgram program(SessionOptions());
    ASSERT_TRUE(program.Start()) << program.Failure();
    // The stocks button pressed with Control held; Control stays down until the main window is up.
    const QString frame = program.LogOnAsDemoUserHoldingControl();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const QRect window = program.WindowGeometry(frame);
    const QRect charts = Charts(window);
    const QImage filled =
        program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 60s);
    ASSERT_FALSE(filled.isNull()) << "no chart filled with history";

    const QString text = LogWhen(
        program, [](const QString& log) { return log.contains("KDSRequest::DAILYHISTORY response for MSFT"); }, 30s);
    EXPECT_TRUE(text.contains("***** In Special State!!! *****"));
    EXPECT_TRUE(text.contains("Processing SymbolSpec response")) << "details from the data server";
    EXPECT_TRUE(text.contains("KDSRequest::DAILYHISTORY response for MSFT")) << "daily bars from the data server";
    EXPECT_EQ(Count(text, "Quotes request received"), 0) << "no web quote polls";

    // The active chart (AAPL), shown alone through its maximise box, offers
    // the intraday frames on its period tabs below the time axis: the first,
    // "5", asks the data server for minutes.
    const QPoint maximise = ActiveMaximiseBox(program.Display().Screenshot(), charts);
    ASSERT_FALSE(maximise.isNull()) << "no active chart's title bar";
    ASSERT_TRUE(program.Click(maximise.x(), maximise.y()));
    QThread::msleep(500);
    const QImage daily = program.Display().Screenshot();
    ASSERT_TRUE(program.Click(charts.left() + 20, window.bottom() - 33));
    const QString intraday = LogWhen(
        program, [](const QString& log) { return log.contains("KDSRequest::INTRAHISTORY response for AAPL"); }, 30s);
    EXPECT_TRUE(intraday.contains("KDSRequest::INTRAHISTORY response for AAPL")) << "one-minute bars from the data server";
    const QImage minutes =
        program.ScreenshotWhen([&](const QImage& shot) { return CountChangedPixels(shot, daily, charts) > 1000; }, 20s);
    EXPECT_FALSE(minutes.isNull()) << "the chart did not change to the five-minute frame";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        daily.save("whole-WithControlHeldAtTheLogonStocksComeFromTheDataServer.png");
}

} // namespace
