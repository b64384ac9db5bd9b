// The day's volume as a user reads it while the New York session runs: the
// web service's history already holds the day's bar so far and every quote
// poll brings the day's whole volume. The Data tab's newest row, exported
// through its "Export Data" button, shows the day's volume the stand-in web
// service gives for the symbol, once.
#include "marketdata/YQText.h"
#include "platform/framework/HttpClient.h"
#include "tests/whole/ActiveChart.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QThread>
#include <QTime>
#include <QTimeZone>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The quote poll's period the test sets (QRN_YQ_QUOTE_POLL_MS).
constexpr auto kPollPeriod = 2000ms;

// Parts of the main window of a new user (1152 by 560 on the 1280 by 800
// screen): the row of the control panel's tabs, and the Data tab's "Export
// Data" button at the top left of its page.
const QRect kTabRow(0, 50, 440, 35);
const QPoint kExportButton(55, 110);
// The colour only the Data tab's picture uses.
constexpr QRgb kDataTabColour = qRgb(0x2d, 0x6c, 0xc0);

struct DayVolume {
    std::string day;  // yyyy-mm-dd
    long long volume = 0;
};

// The newest day of a symbol's history as the web service at `host`
// ("host:port") answers it: the day the session runs, with its volume so far.
std::optional<DayVolume> ServedDay(const std::string& host, const std::string& symbol)
{
    CurlHttpClient http;
    std::string answer;
    // The whole history up to the service's own clock (period2 in milliseconds).
    const long long tomorrowMs = (static_cast<long long>(std::time(nullptr)) + 86400) * 1000LL;
    const std::string url =
        "http://" + host + "/v8/finance/chart/" + symbol + "?period1=0&period2=" + std::to_string(tomorrowMs);
    if (!api::YQ::HttpGetText(url, answer, &http))
        return std::nullopt;
    const std::vector<PriceBar> bars = api::YQ::ParseHistoryAnswer(answer).bars;
    if (bars.empty())
        return std::nullopt;
    return DayVolume{bars.back().GetDate().Format("%Y-%m-%d"), bars.back().GetVolumeValue()};
}

// The symbol and the newest row of an exported Data list ("#SYMBOL", the
// column line, then the rows newest first: date, open, high, low, close,
// volume).
struct ExportedRow {
    std::string symbol;
    QString date;
    long long volume = -1;
};

std::optional<ExportedRow> NewestExportedRow(const QString& text)
{
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 3 || !lines[0].startsWith('#'))
        return std::nullopt;
    const QStringList cells = lines[2].split(',');
    bool number = false;
    ExportedRow row{lines[0].mid(1).trimmed().toStdString(), cells.value(0), cells.value(5).toLongLong(&number)};
    if (cells.size() < 6 || !number)
        return std::nullopt;
    return row;
}

class DayVolumeWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // Waits for the logged-on main window's charts to fill and the quote
    // polls to come, then shows the Data tab; the main window's place, empty
    // when a step fails (the reason is an added failure).
    static QRect DataTabShown(WholeProgram& program, const QString& frame)
    {
        const QRect window = program.WindowGeometry(frame);
        const QRect charts = Charts(window);
        if (program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 60s)
                .isNull()) {
            ADD_FAILURE() << "no chart filled with history";
            return {};
        }
        // Two more polls than the log holds now.
        const int polls = int(ReadFileText(program.DataFolder() + "/logdebug.txt").count(kPolled)) + 2;
        const auto polled = [polls](const QString& log) { return log.count(kPolled) >= polls; };
        if (!polled(LogWhen(program, polled, 30s))) {
            ADD_FAILURE() << "the quote thread does not poll in the session";
            return {};
        }
        const QImage panel = program.SettledScreenshot();
        const std::optional<QPoint> tab = MiddleOfColour(panel, kTabRow.translated(window.topLeft()), kDataTabColour, 4);
        if (!tab || !program.Click(tab->x(), tab->y())) {
            ADD_FAILURE() << "no picture on the Data tab";
            return {};
        }
        program.SettledScreenshot();
        return window;
    }

    // Exports the Data list of the active chart, AAPL, and compares its
    // newest row with the web service's day. The stand-in's day volume grows
    // as each minute ends: a reading counts when the volume stood still from
    // before the last polls to after the export.
    static void ExpectTheServedDayVolume(WholeProgram& program, const QRect& window, const std::string& name)
    {
        const std::string host = program.StandinSetting("QRN_YQ_HOST").toStdString();
        bool compared = false;
        for (int attempt = 0; attempt < 4 && !compared; ++attempt) {
            const std::optional<DayVolume> before = ServedDay(host, "AAPL");
            ASSERT_TRUE(before.has_value()) << "the web service gave no history for AAPL";
            QThread::msleep(static_cast<unsigned long>(3 * kPollPeriod.count()));
            const std::string path = program.Home() + "/" + name + "-" + std::to_string(attempt) + ".csv";
            ASSERT_TRUE(program.Click(window.left() + kExportButton.x(), window.top() + kExportButton.y()));
            ASSERT_TRUE(program.AnswerFileDialog("^Save \"AAPL\" to file", path)) << "no export of the Data list";
            const std::optional<DayVolume> after = ServedDay(host, "AAPL");
            ASSERT_TRUE(after.has_value());
            if (before->volume != after->volume)
                continue;
            const QString text = ReadFileText(path);
            const std::optional<ExportedRow> row = NewestExportedRow(text);
            ASSERT_TRUE(row.has_value()) << "no row in the exported Data list:\n" << text.toStdString();
            EXPECT_EQ(row->symbol, "AAPL");
            // The export writes dates as month/day/year.
            EXPECT_EQ(row->date.toStdString(),
                      QDate::fromString(QString::fromStdString(after->day), "yyyy-MM-dd").toString("M/d/yyyy").toStdString())
                << "the newest row is not the session's day";
            EXPECT_GT(after->volume, 0) << "the session's day has no volume yet";
            EXPECT_EQ(row->volume, after->volume) << "the day's row (" << row->date.toStdString()
                                                   << ") against the web service's " << after->day;
            compared = true;
        }
        EXPECT_TRUE(compared) << "the stand-in's day volume never stood still through an export";
    }

    static constexpr const char* kPolled = "Quotes request received";
};

// Started in the session, and started again during it (its price cache then
// holds the day's bar so far).
TEST_F(DayVolumeWholeTest, TheDataListShowsTheDaysVolumeOnceWhileTheSessionRuns)
{
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", SessionMomentAWeekBack()};
    options.environment = {{"QRN_YQ_QUOTE_POLL_MS", QString::number(kPollPeriod.count())}};
    WholeProgram program(options);
    QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    QRect window = DataTabShown(program, frame);
    ASSERT_FALSE(window.isEmpty());
    ExpectTheServedDayVolume(program, window, "first");
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-TheDataListShowsTheDaysVolumeOnce-first.png");

    ASSERT_TRUE(program.Stop(20s).has_value()) << "the program did not end";
    ASSERT_TRUE(program.StartAgain({"/logdebug"})) << program.Failure();
    ASSERT_TRUE(program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
    frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    window = DataTabShown(program, frame);
    ASSERT_FALSE(window.isEmpty());
    ExpectTheServedDayVolume(program, window, "again");
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-TheDataListShowsTheDaysVolumeOnce-again.png");
}

// The computer in Kolkata (UTC+5:30), its clock at the served moment, as a
// user's there: New York's 13:30 is Kolkata's midnight, and the web service
// stamps the day the session runs with its last trade. The program starts
// before the computer's date turns and polls on after it: the day stays one
// row with its volume once, and no row stands on the computer's new date.
TEST_F(DayVolumeWholeTest, TheDayStaysOneRowAcrossTheComputersMidnightInKolkata)
{
    const QString day = SessionMomentAWeekBack().left(10);
    const QTime start(13, 29, 15);
    const QDateTime served(QDate::fromString(day, "yyyy-MM-dd"), start, QTimeZone("America/New_York"));
    const std::vector<std::pair<QString, QString>> clock = ComputerClockAt(served);
    if (clock.empty())
        GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", day + " " + start.toString("HH:mm:ss")};
    options.environment = clock;
    options.environment.push_back({"TZ", "Asia/Kolkata"});
    options.environment.push_back({"QRN_YQ_QUOTE_POLL_MS", QString::number(kPollPeriod.count())});
    const auto begun = std::chrono::steady_clock::now();
    WholeProgram program(options);
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    // Past 13:30:15 New York on the served clock, the computer's midnight a
    // quarter of a minute behind.
    const auto turned = begun + std::chrono::seconds(start.secsTo(QTime(13, 30, 15)));
    std::this_thread::sleep_until(turned);
    const QRect window = DataTabShown(program, frame);
    ASSERT_FALSE(window.isEmpty());
    ExpectTheServedDayVolume(program, window, "kolkata");
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-TheDayStaysOneRowAcrossTheComputersMidnightInKolkata.png");
}

} // namespace
