// A forex chart's daily bars as the user reads them in the Data tab, in any
// zone the computer keeps: each bar is the session that opens on its date at
// 16:00 New York time, so the rows are dated Sunday to Thursday (Thursday's
// holding Friday's trading), never Friday or Saturday, and on a Tuesday at
// 15:00 New York time the newest row is Monday's, whose session still runs.
// The rows are read from the list the Data tab's "Export Data" button writes.
#include "tests/whole/ActiveChart.h"
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include <chrono>
#include <set>
#include <string>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The served clock: Tuesday 15 December 2026, 15:00 New York time.
constexpr const char* kServedMoment = "2026-12-15 15:00";
const QDate kNewestDay(2026, 12, 14);
// The days the test reads: three whole weeks before the newest day.
const QDate kFirstDay(2026, 11, 22);

// The row of the control panel's tabs and the Data tab's "Export Data"
// button, in the main window of a new user.
const QRect kTabRow(0, 50, 440, 35);
const QPoint kExportButton(55, 110);
// The colour only the Data tab's picture uses.
constexpr QRgb kDataTabColour = qRgb(0x2d, 0x6c, 0xc0);

WholeProgram::Options ZoneOptions(const char* zone)
{
    WholeProgram::Options options;
    options.standinArguments = {"--start-at", kServedMoment};
    options.environment = {{"TZ", zone}};
    return options;
}

// The dates of an exported Data list ("#SYMBOL", the column line, then one
// row a bar, newest first, its date first as month/day/year).
std::vector<QDate> ExportedDates(const QString& text)
{
    std::vector<QDate> dates;
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i)
        dates.push_back(QDate::fromString(lines[i].section(',', 0, 0), "M/d/yyyy"));
    return dates;
}

class ForexDaysWholeTest : public ForexAccountFixture, public ::testing::WithParamInterface<const char*> {
protected:
    ForexDaysWholeTest() : ForexAccountFixture(ZoneOptions(GetParam())) {}

    // A new book holding EURUSD alone, its daily bars drawn: the main window.
    QRect EurUsdChartShown()
    {
        const QString frame = program.WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program.Focus(frame) || !program.Key("ctrl+n"))
            return {};
        program.SettledScreenshot();
        if (!program.Focus(frame) || !program.Key("Escape") || !program.Type("EURUSD") || !program.Key("Return"))
            return {};
        const QRect window = program.WindowGeometry(frame);
        const QRect charts = Charts(window);
        if (program.ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 60s)
                .isNull())
            return {};
        return window;
    }

    // The Data tab's list of the active chart, exported to a file: its text.
    QString ExportedDataList(const QRect& window)
    {
        const QImage panel = program.SettledScreenshot();
        const std::optional<QPoint> tab =
            MiddleOfColour(panel, kTabRow.translated(window.topLeft()), kDataTabColour, 4);
        if (!tab || !program.Click(tab->x(), tab->y()))
            return {};
        program.SettledScreenshot();
        const std::string path = program.Home() + "/eurusd-days.csv";
        if (!program.Click(window.left() + kExportButton.x(), window.top() + kExportButton.y()) ||
            !program.AnswerFileDialog("^Save \"EURUSD\" to file", path))
            return {};
        return WaitForFile(path) ? ReadFileText(path) : QString();
    }
};

TEST_P(ForexDaysWholeTest, TheDataTabDatesEachForexDayByTheSessionItOpens)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    const QRect window = EurUsdChartShown();
    ASSERT_FALSE(window.isEmpty()) << "no EURUSD chart filled with history";
    const QString text = ExportedDataList(window);
    ASSERT_TRUE(text.startsWith("#EURUSD")) << "no export of the Data list: " << text.left(200).toStdString();
    const std::vector<QDate> dates = ExportedDates(text);
    ASSERT_GT(dates.size(), 100u);

    EXPECT_EQ(dates.front(), kNewestDay) << dates.front().toString("ddd M/d/yyyy").toStdString();
    std::set<QDate> shown;
    for (const QDate& date : dates) {
        ASSERT_TRUE(date.isValid());
        shown.insert(date);
        EXPECT_TRUE(date.dayOfWeek() != Qt::Friday && date.dayOfWeek() != Qt::Saturday)
            << date.toString("ddd M/d/yyyy").toStdString();
    }
    for (QDate day = kFirstDay; day <= kNewestDay; day = day.addDays(1)) {
        const bool trades = day.dayOfWeek() <= Qt::Thursday || day.dayOfWeek() == Qt::Sunday;
        EXPECT_EQ(shown.count(day), trades ? 1u : 0u) << day.toString("ddd M/d/yyyy").toStdString();
    }
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save(
            QString("whole-ForexDays-%1.png").arg(QString(GetParam()).replace('/', '-')));
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zones, ForexDaysWholeTest,
                         ::testing::Values("UTC", "Pacific/Auckland", "Pacific/Honolulu"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '/')
                                     c = '_';
                             return name;
                         });

} // namespace
