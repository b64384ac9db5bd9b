// Stock charts as a new user sees them after the logon in stocks mode, with
// the stand-ins' market clock in a weekday's New York session:
// - through the web service, each quote poll brings the day's forming bar, so
//   the charts' last prices move (the poll shortened as the README says, by
//   the environment variable QRN_YQ_QUOTE_POLL_MS);
// - with Control held at the logon, the stock data comes from the data server
//   and a stock chart offers the intraday frames, built from its minutes; the
//   symbol boxes then take the data server's 14 characters.
#include "tests/whole/ActiveChart.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <functional>
#include <utility>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The quote poll's period the tests set: far below the two minutes of the
// program's default.
constexpr auto kPollPeriod = 2000ms;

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
        options.environment = {{"QRN_YQ_QUOTE_POLL_MS", QString::number(kPollPeriod.count())}};
        return options;
    }

    static int Count(const QString& text, const QString& part) { return int(text.count(part)); }

    // The pixels of the legend line's colour (the bar text's, white) in its
    // row: the first row of the active chart's price pane, below its title
    // bar, left of the price scale's buttons.
    static int LegendLinePixels(const QImage& shot, const QRect& charts)
    {
        constexpr int kRowHeight = 14;
        constexpr int kRowWidth = 400;
        const auto [top, bottom] = ActiveTitleRows(shot, charts);
        if (bottom < top)
            return 0;
        const QRect row(charts.left(), bottom + 1, kRowWidth, kRowHeight);
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                count += shot.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        return count;
    }

    // Starts the program in the session, logs on with Control held and waits
    // for the charts to fill with history; the main window's place, empty
    // when any step fails (the reason is an added failure).
    static QRect StartWithStocksFromTheDataServer(WholeProgram& program)
    {
        if (!program.Start()) {
            ADD_FAILURE() << program.Failure();
            return {};
        }
        const QString frame = program.LogOnAsDemoUserHoldingControl();
        if (frame.isEmpty()) {
            ADD_FAILURE() << "no main window\n" << program.ProgramErrors().toStdString();
            return {};
        }
        const QRect window = program.WindowGeometry(frame);
        const QRect charts = Charts(window);
        if (program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 60s)
                .isNull()) {
            ADD_FAILURE() << "no chart filled with history";
            return {};
        }
        return window;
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
    // Within a few periods (far less than the default two minutes) the next
    // poll moves a last price.
    const QImage before = program.Display().Screenshot();
    const QImage moved = program.ScreenshotWhen(
        [&](const QImage& shot) { return CountChangedPixels(shot, before, charts) > 0; }, 6 * kPollPeriod);
    EXPECT_FALSE(moved.isNull()) << "the charts' last prices did not move within " << 6 * kPollPeriod.count()
                                 << " ms with QRN_YQ_QUOTE_POLL_MS=" << kPollPeriod.count();
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        before.save("whole-EachQuotePollInTheSessionMovesTheChartsLastPrice.png");
}

TEST_F(StockChartsWholeTest, WithControlHeldAtTheLogonStocksComeFromTheDataServer)
{
    WholeProgram program(SessionOptions());
    const QRect window = StartWithStocksFromTheDataServer(program);
    ASSERT_FALSE(window.isEmpty());
    const QRect charts = Charts(window);

    const QString text = LogWhen(
        program, [](const QString& log) { return log.contains("KDSRequest::DAILYHISTORY response for MSFT"); }, 30s);
    EXPECT_TRUE(text.contains("***** In Special State!!! *****"));
    EXPECT_TRUE(text.contains("Processing SymbolSpec response")) << "details from the data server";
    EXPECT_TRUE(text.contains("KDSRequest::DAILYHISTORY response for MSFT")) << "daily bars from the data server";
    EXPECT_EQ(Count(text, "Quotes request received"), 0) << "no web quote polls";

    // The active chart (AAPL), shown alone through its maximise box, offers
    // the intraday frames on its period tabs below the time axis: the first,
    // "5", asks the data server for minutes.
    const QImage daily = ShowActiveChartAtFiveMinutes(program, window, charts);
    ASSERT_FALSE(daily.isNull()) << "no active chart's title bar";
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

// The legend line of a five-minute chart fed by the data server ("Last Open:
// ... Change: ...", in the bar-text colour, white, at the top of the price
// pane) is there again once the data server has gone away and come back and
// the chart's minutes have come in again.
TEST_F(StockChartsWholeTest, AnIntradayChartKeepsItsLegendLineThroughAReconnect)
{
    WholeProgram program(SessionOptions());
    const QRect window = StartWithStocksFromTheDataServer(program);
    ASSERT_FALSE(window.isEmpty());
    const QRect charts = Charts(window);
    const auto minutesIn = [](int answers) {
        return [answers](const QString& log) {
            return Count(log, "INTRAHISTORY response for AAPL, done? Yes") >= answers;
        };
    };
    ASSERT_FALSE(ShowActiveChartAtFiveMinutes(program, window, charts).isNull()) << "no active chart's title bar";
    ASSERT_TRUE(minutesIn(1)(LogWhen(program, minutesIn(1), 30s))) << "no minutes from the data server";
    constexpr int kLegendLine = 100;  // pixels of text: "Last Open: ..." holds far more
    const auto legendShown = [&](const QImage& shot) { return LegendLinePixels(shot, charts) > kLegendLine; };
    const QImage before = program.ScreenshotWhen(legendShown, 20s);
    ASSERT_FALSE(before.isNull()) << "no legend line on the five-minute chart";

    ASSERT_TRUE(program.KillStandin());
    const QString lost = "connecting again in";
    ASSERT_TRUE(LogWhen(program, [&](const QString& log) { return log.contains(lost); }, 20s).contains(lost));
    ASSERT_TRUE(program.RestartStandin());
    const QString again = LogWhen(program, minutesIn(2), 60s);
    ASSERT_TRUE(minutesIn(2)(again)) << "the chart's minutes did not come in again";
    const QImage after = program.ScreenshotWhen(legendShown, 20s);
    EXPECT_FALSE(after.isNull()) << "the legend line is gone after the reconnect";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-AnIntradayChartKeepsItsLegendLineThroughAReconnect.png");
}

// The Open Chart bar's symbol box is made with the main window, before the
// logon; with stocks over the data server it still takes only the 14
// characters of the data server's symbol field.
TEST_F(StockChartsWholeTest, WithControlHeldAtTheLogonTheSymbolBoxTakesFourteenCharacters)
{
    WholeProgram program(SessionOptions());
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString frame = program.LogOnAsDemoUserHoldingControl();
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    const auto special = [](const QString& log) { return log.contains("In Special State"); };
    ASSERT_TRUE(special(LogWhen(program, special, 30s))) << "not logged on with stocks over the data server";
    ASSERT_TRUE(program.Focus(frame));
    // Escape puts the caret in the Open Chart bar's symbol box.
    ASSERT_TRUE(program.Key("Escape"));
    ASSERT_TRUE(program.Type("ABCDEFGHIJKLMNOPQRST"));
    ASSERT_TRUE(program.Key("Return"));
    const QString opened = "Set ABCDEFGHIJKLMN";
    const QString log = LogWhen(program, [&](const QString& text) { return text.contains(opened); }, 30s);
    EXPECT_TRUE(log.contains(opened + " has daily data to false")) << "the chart of the first 14 characters was not opened";
    EXPECT_FALSE(log.contains("ABCDEFGHIJKLMNO")) << "the symbol box took more than 14 characters";
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
