// Stock charts as a new user sees them after the logon in stocks mode, with
// the stand-ins' market clock in a weekday's New York session:
// - through the web service, each quote poll brings the day's forming bar, so
//   the charts' last prices move (the poll shortened as the README says, by
//   the environment variable QRN_YQ_QUOTE_POLL_MS);
// - with Control held at the logon, the stock data comes from the data server
//   and a stock chart offers the intraday frames, built from its minutes; the
//   symbol boxes then take the data server's 14 characters.
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QThread>

#include <functional>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kLogonTitle = "^Ostrel Kalvenor (Stocks|Forex)$";
// The quote poll's period the tests set: far below the two minutes of the
// program's default.
constexpr auto kPollPeriod = 2000ms;

// 11:00 New York time on a weekday a week back: inside the session and
// inside the stand-in's generated history.
QString SessionMoment()
{
    QDate day = QDate::currentDate().addDays(-7);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day.toString("yyyy-MM-dd") + " 11:00";
}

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
        options.standinArguments = {"--start-at", SessionMoment()};
        options.environment = {{"QRN_YQ_QUOTE_POLL_MS", QString::number(kPollPeriod.count())}};
        return options;
    }

    // Logs on as the demo user with Control held when the logon ends (after
    // the password: the remember check box, then the stocks button, pressed
    // with Control held; Control stays down until the main window is up).
    // The main window's id, or empty.
    static QString LogOnWithControlHeld(WholeProgram& program)
    {
        if (!program.AcceptLicenceAgreement())
            return {};
        const QString dialog = program.WaitForWindow(kLogonTitle);
        if (dialog.isEmpty() ||
            !(program.Focus(dialog) && program.Key("ctrl+a") && program.Type("demo@qrnkv.example") &&
              program.Key("Tab") && program.Key("ctrl+a") && program.Type("qrnkv-demo") && program.Key("Tab") &&
              program.Key("Tab")) ||
            !program.Display().XDoTool({"keydown", "ctrl"}).has_value() || !program.Key("Return"))
            return {};
        const QString frame = program.WaitForWindow("^QRN KV");
        program.Display().XDoTool({"keyup", "ctrl"});
        return frame;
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
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString frame = LogOnWithControlHeld(program);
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

// The Open Chart bar's symbol box is made with the main window, before the
// logon; with stocks over the data server it still takes only the 14
// characters of the data server's symbol field.
TEST_F(StockChartsWholeTest, WithControlHeldAtTheLogonTheSymbolBoxTakesFourteenCharacters)
{
    WholeProgram program(SessionOptions());
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString frame = LogOnWithControlHeld(program);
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
