// A Tokyo stock in New York's evening, as a user meets it: at 21:00 New York
// on a weekday (11:00 the next day in Tokyo, its session running), the
// computer's clock there too, a book of 9999.T holding one share bought a
// week before. The book keeps New York's clock, the chart Tokyo's; where the
// book reads the chart at its time it reads Tokyo's bar of that moment:
//  - the Data tab lists and exports Tokyo's day in progress;
//  - the Working Orders list's "Current" of an order, and the position's
//    "Current" and "Gain", are Tokyo's price of that moment (the Gain in
//    dollars, as the order's potential at that price);
//  - an order placed with the right button on the chart is dated at the
//    book's time, and above the market it sells.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ServedDays.h"
#include "tests/whole/WebRequestLog.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kTokyo = "9999.T";
// New York times: the evening of the test, and Tokyo's close that night
// (15:30 in Tokyo), which its quotes of the day stamp the book's clock with.
const QTime kEvening(21, 0);
const QTime kTokyoClose(1, 30);

// A book of the Tokyo chart whose account holds one share of it bought at
// `price` a week before `day` (New York's time).
bool WriteBookWithAPosition(const std::string& path, const std::string& scratch, const QDate& day, double price)
{
    SetDataFolderOverride(scratch);
    bool written = false;
    {
        QRNApp app;
        QRNDoc book;
        QRNDoc::SetActiveDocument(&book);
        Account* account = book.GetAccount();
        if (account) {
            account->Reset(false);
            AccountOrder order;
            order.SetId(1);
            order.SetPart(0);
            order.SetSymbol(kTokyo);
            order.SetOrderType(ORDER_MKT);
            order.SetBuy(true);
            order.SetUnconfirmed(false);
            order.SetLocal(true);
            const QDate bought = day.addDays(-7);
            order.AddEvent(OrderEvent(OleAt(bought, QTime(20, 0)), price, 1, ORDER_EVENT_PLACEMENT));
            order.AddEvent(OrderEvent(OleAt(bought, QTime(20, 5)), price, 1, ORDER_EVENT_FILL));
            order.style.SetDefaults();
            account->AddOrder(order);
            account->RebuildPositions(kTokyo);
        }
        auto chart = std::make_shared<CChart>();
        chart->SetSymbol(kTokyo);
        book.AddChart(chart);
        book.AddChartToGrid(chart->GetChartId());
        written = account && book.SaveBook(path);
        QRNDoc::SetActiveDocument(nullptr);
    }
    SetDataFolderOverride("");
    return written;
}

// A text of a row of the account view's list: where it stands and its ink
// (the box round its dark pixels, cut out).
struct RowText {
    QRect box;
    QImage ink;
};

// The texts of a row of the list (its text line from `top`): each a run of
// dark columns that no gap of kCellGap pixels cuts (the room between two
// cells' texts).
std::vector<RowText> RowTexts(const QImage& shot, int top)
{
    constexpr int kCellGap = 9;
    constexpr int kLineHeight = 14;
    const QRect row(70, top, 1170, kLineHeight);
    const auto dark = [&](int x, int y) { return x <= row.right() && qGray(shot.pixel(x, y)) < 128; };
    std::vector<RowText> texts;
    QRect box;
    for (int x = row.left(); x <= row.right() + kCellGap; ++x) {
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (dark(x, y))
                box |= QRect(x, y, 1, 1);
        if (!box.isEmpty() && x - box.right() >= kCellGap) {
            texts.push_back({box, shot.copy(box)});
            box = QRect();
        }
    }
    return texts;
}

// The ink of the row's text that ends nearest the column edge x.
QImage TextEndingAt(const std::vector<RowText>& texts, int x)
{
    const auto nearest = std::min_element(texts.begin(), texts.end(), [x](const RowText& a, const RowText& b) {
        return std::abs(a.box.right() - x) < std::abs(b.box.right() - x);
    });
    return nearest == texts.end() ? QImage() : nearest->ink;
}

int CountOf(const std::vector<RowText>& texts, const QImage& ink)
{
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const RowText& t) { return t.ink == ink; }));
}

// The first row of the account view's list (its cells' text line).
constexpr int kFirstRowTop = 550;
// The right edges of the Working Orders list's Rate, Current and P/L
// Potential columns, where their texts end.
constexpr int kRateEdge = 771;
constexpr int kCurrentEdge = 889;
constexpr int kPotentialEdge = 1006;
// Inside the Tokyo chart's price pane, above every price it shows; and the
// Place Order tool, first of the toolbar right of the charts.
constexpr QPoint kAboveThePrices(900, 95);
constexpr QPoint kOrderTool(1262, 80);
constexpr QPoint kSellRadio(18, 221);

struct RequestLogFile {
    TempDir dir;
    std::string requestLog = dir.File("web-requests.tsv");
};

// The program and the stand-ins at 21:00 New York on the served day, the
// computer's clock there too; one quote after the history, then none for an
// hour, so that Tokyo's price of that moment stands while the test reads it.
WholeProgram::Options AtTheEvening(const std::string& requestLog, const std::string& book)
{
    WholeProgram::Options options;
    options.programArguments = {"/logdebug", QString::fromStdString(book)};
    options.standinArguments = {"--start-at", ServedDay().toString("yyyy-MM-dd") + " " + kEvening.toString("HH:mm"),
                                "--web-request-log", QString::fromStdString(requestLog)};
    options.environment = ComputerClockAt(NewYork(ServedDay(), kEvening));
    options.environment.push_back({"QRN_YQ_QUOTE_POLL_MS", "3600000"});
    options.environment.push_back({"TZ", "America/New_York"});
    return options;
}

class TokyoAtTheBooksTimeWholeTest : protected RequestLogFile, public ForexAccountFixture {
protected:
    TokyoAtTheBooksTimeWholeTest()
        : RequestLogFile(), ForexAccountFixture(AtTheEvening(requestLog, dir.File("tokyo.QRNKV")))
    {
    }

    void SetUp() override
    {
        ForexAccountFixture::SetUp();
        if (!IsSkipped() && ComputerClockAt(NewYork(ServedDay(), kEvening)).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    QString Log() const { return ReadFileText(program.DataFolder() + "/logdebug.txt"); }

    // The orders of the Tokyo stock in the book saved as `name` now.
    std::optional<std::vector<AccountOrder>> SavedOrders(const QString& frame, const char* name)
    {
        const std::string saved = dir.File(name);
        if (!program.Focus(frame) || !program.SaveBookAs(saved) || !WaitForFile(saved))
            return std::nullopt;
        return OrdersInBook(saved, dir.File("scratch"), kTokyo);
    }

    void SaveScreenOnFailure(const char* step)
    {
        if (::testing::Test::HasFailure())
            program.Display().Screenshot().save(QString("whole-TokyoAtTheBooksTime-%1.png").arg(step));
    }
};

// The days an exported Data list holds, newest first (the rows after the
// play-to date are left empty): each date (month/day/year) and its close.
std::vector<std::pair<QString, QString>> ExportedCloses(const QString& exported)
{
    const QStringList lines = exported.split('\n', Qt::SkipEmptyParts);
    std::vector<std::pair<QString, QString>> days;
    for (int i = 2; i < lines.size(); ++i)
        if (!lines[i].startsWith(','))
            days.emplace_back(lines[i].section(',', 0, 0), lines[i].section(',', 4, 4));
    return days;
}

TEST_F(TokyoAtTheBooksTimeWholeTest, TheBookReadsTokyosBarOfItsMomentAndDatesOrdersAtItsTime)
{
    const QDate day = ServedDay();
    const QDate tokyoDay = day.addDays(1);  // 21:00 in New York is 11:00 the next day in Tokyo
    // Bought at 100 yen: its dollars stand well apart from the price's.
    ASSERT_TRUE(WriteBookWithAPosition(dir.File("tokyo.QRNKV"), dir.File("scratch"), day, 100.0));
    ASSERT_TRUE(program.Start() && program.LogOnAsDemoUser()) << program.Failure();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    ASSERT_TRUE(WaitUntil([&] { return Log().contains(QString(kTokyo) + " has daily data\n"); }, 90s))
        << "the chart's history did not come";
    ASSERT_TRUE(WaitUntil([&] { return QuotesAfterHistory(ReadRequestLog(requestLog), kTokyo) >= 1; }, 60s))
        << "no quote of Tokyo's session";
    program.SettledScreenshot();

    // Following Tokyo's quotes, the book's clock stands at their stamp,
    // Tokyo's close in New York's time: the Data tab lists Tokyo's day in
    // progress.
    const std::vector<std::pair<QString, QString>> live =
        ExportedCloses(ExportedDataList(program, program.WindowGeometry(frame), kTokyo, dir.File("live.csv")));
    ASSERT_GE(live.size(), 2u) << "the Data tab's export holds no days";
    EXPECT_EQ(live[0].first.toStdString(), tokyoDay.toString("M/d/yyyy").toStdString())
        << "the newest day listed is not Tokyo's day in progress";
    // Tokyo's day before: its close is the price the book reads at its start.
    ASSERT_EQ(live[1].first.toStdString(), day.toString("M/d/yyyy").toStdString());
    const QString price = live[1].second;

    // A step back on the chart: the clock at the start of Tokyo's day before,
    // which in New York is 10:00 on the day before that. The Data tab lists
    // Tokyo's day there.
    ASSERT_TRUE(Step("Left"));
    program.SettledScreenshot();
    const std::vector<std::pair<QString, QString>> back =
        ExportedCloses(ExportedDataList(program, program.WindowGeometry(frame), kTokyo, dir.File("back.csv")));
    ASSERT_FALSE(back.empty()) << "the Data tab's export holds no days";
    EXPECT_EQ(back[0].first.toStdString(), day.toString("M/d/yyyy").toStdString())
        << "the day listed at the clock is not Tokyo's";
    SaveScreenOnFailure("data");

    // A market-on-open sell at that price (it works until Tokyo's next open,
    // whatever its price): its Current is the same price.
    ASSERT_TRUE(ClickAt(kAccountTab));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kSellRadio));
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Home", "Down", "Return"}));  // MIT, MOO
    ASSERT_TRUE(ClickAt(kRateField) && program.Key("ctrl+a") && program.Type(price) && ClickAt(kPlaceButton));
    ASSERT_TRUE(program.WaitForWindow("^Incorrect Order$", 1s).isEmpty()) << "the sell was refused";
    ASSERT_TRUE(ClickAt(kWorkingButton));
    const QImage working = ScreenWithRows(1);
    ASSERT_EQ(FilledActivityRows(working), 1) << "the sell is not working";
    const std::vector<RowText> order = RowTexts(working, kFirstRowTop);
    const QImage rate = TextEndingAt(order, kRateEdge);
    const QImage potential = TextEndingAt(order, kPotentialEdge);
    ASSERT_FALSE(rate.isNull());
    ASSERT_FALSE(potential.isNull());
    EXPECT_EQ(TextEndingAt(order, kCurrentEdge), rate) << "the order's Current is not Tokyo's price at the clock";
    SaveScreenOnFailure("working");

    // The share held: its Current is that price, its Gain the sell's
    // potential against it (both the dollars of the price less the dollars
    // of the 100 yen paid: the stock's prices are yen, its market value the
    // price's dollars).
    ASSERT_TRUE(ClickAt(kOpenOrdersButton));
    const std::vector<RowText> position = RowTexts(ScreenWithRows(1), kFirstRowTop);
    EXPECT_EQ(CountOf(position, rate), 1) << "the position's Current is not Tokyo's price";
    EXPECT_EQ(CountOf(position, potential), 1) << "the position's Gain is not at Tokyo's price";
    SaveScreenOnFailure("position");

    // Back to Tokyo's quotes (Play to End), and a limit placed with the right
    // button above the market: dated at the book's time (that evening in New
    // York, no later than the stamp of Tokyo's quotes), and a sell.
    ASSERT_TRUE(Step("End"));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kOrderTool));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kAboveThePrices, 3));
    program.SettledScreenshot();
    const std::optional<std::vector<AccountOrder>> orders = SavedOrders(frame, "placed.QRNKV");
    ASSERT_TRUE(orders.has_value()) << "the saved book cannot be read";
    ASSERT_EQ(orders->size(), 3u) << "the position, the sell and the right button's order";
    const AccountOrder& clicked = orders->back();
    const COleDateTime placed = clicked.GetEvent(0).GetDate();
    EXPECT_TRUE(placed >= OleAt(day, kEvening) && placed <= OleAt(tokyoDay, kTokyoClose))
        << "dated " << placed.Format("%m/%d/%Y %H:%M:%S") << ", not at the book's time";
    EXPECT_EQ(clicked.GetOrderType(), ORDER_LMT);
    EXPECT_FALSE(clicked.IsBuy()) << "a limit above the market buys";
    EXPECT_TRUE(program.ProgramRunning());
    SaveScreenOnFailure("right-button");
}

} // namespace
