// The days of a stock's history as a user far from New York reads them: the
// computer keeps its own zone, the market New York's. The Data tab's rows,
// exported through its "Export Data" button, are the days the web service
// serves, each on its own New York date: Friday's prices on Friday, Monday's
// on Monday, today on today.
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "tests/whole/ActiveChart.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Parts of the main window of a new user (1152 by 560 on the 1280 by 800
// screen): the row of the control panel's tabs, and the Data tab's "Export
// Data" button at the top left of its page.
const QRect kTabRow(0, 50, 440, 35);
const QPoint kExportButton(55, 110);
// The colour only the Data tab's picture uses.
constexpr QRgb kDataTabColour = qRgb(0x2d, 0x6c, 0xc0);
// The rows compared: three weeks of trading days, today's among them.
constexpr int kRowsCompared = 15;

// The New York days of the web service's history of a symbol at `host`
// ("host:port"), oldest first, read from its answer's timestamps (each a
// moment; its day is New York's, by Qt's own zone data).
QStringList ServedNewYorkDays(const std::string& host, const std::string& symbol)
{
    // The whole history up to the service's own clock (period2 in milliseconds).
    const long long farAheadMs = (QDateTime::currentSecsSinceEpoch() + 400LL * 86400) * 1000LL;
    CurlHttpClient http;
    std::string text;
    if (!api::YQ::HttpGetText("http://" + host + "/v8/finance/chart/" + symbol +
                                  "?period1=0&period2=" + std::to_string(farAheadMs),
                              text, &http))
        return {};
    const QString answer = QString::fromStdString(text);
    const QRegularExpressionMatch stamps = QRegularExpression("\"timestamp\":\\[([0-9,]*)\\]").match(answer);
    QStringList days;
    const QTimeZone newYork("America/New_York");
    for (const QString& stamp : stamps.captured(1).split(',', Qt::SkipEmptyParts))
        days << QDateTime::fromSecsSinceEpoch(stamp.toLongLong(), newYork).date().toString("M/d/yyyy");
    return days;
}

// The dates of an exported Data list's rows ("#SYMBOL", the column line,
// then the rows newest first, each beginning with its date).
QStringList ExportedDates(const QString& text)
{
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QStringList dates;
    for (qsizetype i = 2; i < lines.size(); ++i)
        dates << lines[i].section(',', 0, 0).trimmed();
    return dates;
}

class ExchangeDaysWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

// The Data tab's newest rows against the web service's New York days, with
// the computer in Sydney (UTC+11 in December: New York's 09:30 is 01:30
// there the next day, its afternoon the next morning), in Kolkata (UTC+5:30:
// New York's 13:30 is the next day's midnight) and in Honolulu (UTC-10).
// The market's clock stands at 14:00 New York a week back, in the session.
TEST_F(ExchangeDaysWholeTest, TheDataTabShowsEachDayOnItsNewYorkDate)
{
    for (const char* zone : {"Australia/Sydney", "Asia/Kolkata", "Pacific/Honolulu"}) {
        WholeProgram::Options options;
        options.standinArguments = {"--start-at", SessionMomentAWeekBack().left(10) + " 14:00"};
        options.environment = {{"TZ", zone}};
        WholeProgram program(options);
        const QString frame = program.StartAsDemoUser();
        ASSERT_FALSE(frame.isEmpty()) << zone << ": " << program.Failure();
        const QRect window = program.WindowGeometry(frame);
        ASSERT_FALSE(program
                         .ScreenshotWhen(
                             [&](const QImage& shot) { return CountColours(shot, Charts(window)) > 12; }, 60s)
                         .isNull())
            << zone << ": no chart filled with history";
        const QImage panel = program.SettledScreenshot();
        const std::optional<QPoint> tab =
            MiddleOfColour(panel, kTabRow.translated(window.topLeft()), kDataTabColour, 4);
        ASSERT_TRUE(tab && program.Click(tab->x(), tab->y())) << zone << ": no picture on the Data tab";
        program.SettledScreenshot();

        const std::string path = program.Home() + "/aapl-days.csv";
        ASSERT_TRUE(program.Click(window.left() + kExportButton.x(), window.top() + kExportButton.y()));
        ASSERT_TRUE(program.AnswerFileDialog("^Save \"AAPL\" to file", path)) << zone << ": no export";
        const QStringList shown = ExportedDates(ReadFileText(path));
        const QStringList served = ServedNewYorkDays(program.StandinSetting("QRN_YQ_HOST").toStdString(), "AAPL");
        ASSERT_GE(served.size(), kRowsCompared) << zone << ": the web service served too few days";
        ASSERT_GE(shown.size(), kRowsCompared) << zone << ": the Data list holds too few rows";
        QStringList newestServed;
        for (qsizetype i = served.size() - 1; i >= served.size() - kRowsCompared; --i)
            newestServed << served[i];
        EXPECT_EQ(shown.mid(0, kRowsCompared).join(" ").toStdString(), newestServed.join(" ").toStdString())
            << zone << ": the Data tab's newest rows (first) against the web service's New York days";
        EXPECT_TRUE(program.ProgramRunning()) << zone;
        if (::testing::Test::HasFailure()) {
            program.Display().Screenshot().save(QString("whole-TheDataTabShowsEachDayOnItsNewYorkDate-%1.png")
                                                    .arg(QString(zone).replace('/', '-')));
            return;
        }
    }
}

} // namespace
