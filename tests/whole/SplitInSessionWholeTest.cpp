// A split the web service starts giving while its day trades: AAPL's 2-for-1
// split of the served day, unknown to the service until a minute and a quarter
// into the program's run (till then it serves the old scale and names no
// split). A new user's program fills AAPL at the old scale and a buy limit
// goes in from the Account tab; the next quote names the split: the chart
// takes the whole history once and stands at the new scale, no day of it
// mixing the two (the Data tab's newest row is the service's day), and the
// order, placed that day against the old scale, is rescaled once, its
// placement's date kept, as the saved book shows.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ServedDays.h"
#include "tests/whole/WebRequestLog.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kSymbol = "AAPL";
constexpr const char* kLimit = "10";  // far below the market at either scale: it works on
constexpr double kLimitPrice = 10.0;
constexpr int kRatio = 2;
// The served moment's time of day, and when the service starts giving the split.
const QTime kStart(10, 0);
const QTime kSplitGiven(10, 1, 15);

QDate ServedDate()
{
    return QDate::fromString(SessionMomentAWeekBack().section(' ', 0, 0), "yyyy-MM-dd");
}

WholeProgram::Options InTheSession(const std::string& requestLog)
{
    const QString day = ServedDate().toString("yyyy-MM-dd");
    WholeProgram::Options options;
    options.programArguments = {"/logdebug"};
    options.standinArguments = {"--start-at", day + " " + kStart.toString("HH:mm"), "--web-request-log",
                                QString::fromStdString(requestLog), "--web-split",
                                QString("%1:%2:%3:1@%4").arg(kSymbol).arg(day).arg(kRatio).arg(kSplitGiven.toString("HH:mm:ss"))};
    options.environment = {{"QRN_YQ_QUOTE_POLL_MS", "1000"}};
    return options;
}

// The open, high, low and close of the newest row of an exported Data list
// (the third line); nothing when there is none.
std::optional<std::vector<double>> NewestRow(const QString& text)
{
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 3)
        return std::nullopt;
    const QStringList fields = lines[2].split(',');
    if (fields.size() < 5)
        return std::nullopt;
    std::vector<double> prices;
    for (int i = 1; i <= 4; ++i)
        prices.push_back(fields[i].trimmed().toDouble());
    return prices;
}

class SplitInSessionWholeTest : public ForexAccountFixture {
protected:
    SplitInSessionWholeTest() : ForexAccountFixture(InTheSession(kRequestLog())) { m_sinceStart.start(); }

    static std::string kRequestLog()
    {
        static TempDir logs;
        return logs.File("web-requests.tsv");
    }
    QString Log() { return ReadFileText(program.DataFolder() + "/logdebug.txt"); }
    QDateTime ServedNow() const
    {
        return QDateTime(ServedDate(), kStart, QTimeZone("America/New_York")).addMSecs(m_sinceStart.elapsed());
    }
    QDateTime SplitGiven() const { return QDateTime(ServedDate(), kSplitGiven, QTimeZone("America/New_York")); }

    // The saved book's orders of the symbol; nothing when it cannot be read.
    std::optional<std::vector<AccountOrder>> SavedOrders(const QString& frame, const std::string& book)
    {
        if (!program.Focus(frame) || !program.SaveBookAs(book) || !WaitForFile(book))
            return std::nullopt;
        return OrdersInBook(book, scratch.Path(), kSymbol);
    }

    TempDir scratch;

private:
    QElapsedTimer m_sinceStart;
};

TEST_F(SplitInSessionWholeTest, TheChartTakesTheNewScaleAtOnceAndTheOrderIsRescaledOnce)
{
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    ASSERT_TRUE(WaitUntil([&] { return Log().contains(QString(kSymbol) + " has daily data"); }, 60s))
        << "the active chart's history did not come";
    program.SettledScreenshot();

    // A buy limit on the active chart (AAPL) at the old scale.
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    ASSERT_TRUE(PlaceBuyLimitAt(kLimit));
    program.SettledScreenshot();
    ASSERT_TRUE(program.WaitForWindow("^Incorrect Order$", 1s).isEmpty()) << "the buy limit was refused";
    ASSERT_LT(ServedNow(), SplitGiven()) << "the order went in only at " << ServedNow().toString().toStdString()
                                         << ", after the service gave the split";
    const std::optional<std::vector<AccountOrder>> placed = SavedOrders(frame, program.Home() + "/placed.QRNKV");
    ASSERT_TRUE(placed.has_value() && placed->size() == 1u) << "the order is not in the saved book";
    const OrderEvent placement = placed->front().GetEvent(0);
    ASSERT_DOUBLE_EQ(placement.GetPrice(), kLimitPrice);

    // The service gives the split: the chart's history holds it once.
    ASSERT_TRUE(WaitUntil([&] { return ServedNow() > SplitGiven(); }, 3min));
    std::vector<PriceBar> cached;
    const std::string splitDay = ServedDate().toString("yyyy-MM-dd").toStdString();
    WaitUntil(
        [&] {
            cached = CachedStockDays(program.DataFolder(), kSymbol);
            return !cached.empty() && cached.size() > 1 &&
                   cached[cached.size() - 2].GetSplitFactorValue() == kRatio * PriceBar::kNoSplit;
        },
        60s);
    ASSERT_GT(cached.size(), 1000u);
    EXPECT_EQ(DayTexts(cached).back(), splitDay);
    EXPECT_EQ(cached[cached.size() - 2].GetSplitFactorValue(), kRatio * PriceBar::kNoSplit)
        << "the chart's days do not hold the split";
    const QString given = ServedDate().toString("yyyy-MM-dd") + " " + kSplitGiven.toString("HH:mm:ss");
    int wholeAfterTheSplit = 0;
    for (const LoggedRequest& r : ReadRequestLog(kRequestLog()))
        wholeAfterTheSplit += r.when >= given && r.IsHistoryOf(kSymbol) && r.period1 < EpochSeconds(cached.front()) + 86400;
    EXPECT_EQ(wholeAfterTheSplit, 1) << "the whole history not asked once after the service gave the split";

    // The Data tab's newest row: the service's day at the new scale.
    const QRect window = program.WindowGeometry(frame);
    const QString text = ExportedDataList(program, window, kSymbol, program.Home() + "/aapl.csv");
    const std::optional<std::vector<double>> newest = NewestRow(text);
    ASSERT_TRUE(newest.has_value()) << "no Data list exported:\n" << text.left(400).toStdString();
    const std::vector<PriceBar> served = ServedNewYorkDays(program.StandinSetting("QRN_YQ_HOST").toStdString(), kSymbol);
    ASSERT_FALSE(served.empty());
    const double servedClose = served.back().GetCloseValue();
    for (double price : *newest)
        EXPECT_LT(std::fabs(price / servedClose - 1.0), 0.2)
            << "the newest day mixes the scales:\n" << text.section('\n', 0, 2).toStdString();

    // The order, placed on the split's day against the old scale: rescaled
    // once where it stands, its placement's date kept, however often the
    // chart tells the split again meanwhile.
    std::this_thread::sleep_for(3s);
    const std::optional<std::vector<AccountOrder>> after = SavedOrders(frame, program.Home() + "/after.QRNKV");
    ASSERT_TRUE(after.has_value() && after->size() == 1u) << "the order is not in the saved book";
    const AccountOrder& order = after->front();
    ASSERT_EQ(order.GetEventCount(), 1);
    EXPECT_EQ(order.GetEvent(0).GetDate(), placement.GetDate()) << "the placement's date changed";
    EXPECT_DOUBLE_EQ(order.GetEvent(0).GetPrice(), kLimitPrice / kRatio) << "not rescaled once";
    EXPECT_EQ(order.GetEvent(0).GetQuantity(), placement.GetQuantity() * kRatio) << "not rescaled once";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure())
        program.Display().Screenshot().save("whole-SplitInSession-end.png");
}

} // namespace
