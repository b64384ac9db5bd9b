// Stocks priced in other currencies in a dollar account, as a user meets
// them: the stand-ins' clock and the computer's at a served moment, a book
// of AAPL, the Tokyo stock 9999.T (its answers name "JPY") and the London
// stock QRNL.L (in pence, "GBp") on a $50,000 account, whose orders went in
// before the days they fill on. The program fetches the service's pairs
// ("JPY=X", yen a dollar; "GBPUSD=X", dollars a pound) for the rates, and
// the Account Activity and Closed Orders lists, as the trade log
// ("/logtrade") records them shown, read in dollars:
//  - a 100-share buy of 9999.T fills at Tokyo's open at its yen price and
//    takes the price x 100 at that day's rate from the cash, the row and the
//    total; its sale the next day gains the dollars received less the
//    dollars paid, the rate's move included; 100 shares of the London stock
//    cost a hundredth of their pence in pounds at the pound's rate;
//  - the book saved, the program quit and the saved book opened again, the
//    lists read the same;
//  - 1,000 shares bought a month back take that day's rate and raise no
//    margin call; 200,000 shares (some $390,000) do;
//  - without an answer for the yen pair the buy waits, and the user is told
//    which rate is missing.
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ServedMomentProgram.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kNewYork = "AAPL";
constexpr const char* kTokyo = "9999.T";
constexpr const char* kLondon = "QRNL.L";
constexpr const char* kYenPair = "JPY=X";
constexpr const char* kPoundPair = "GBPUSD=X";
constexpr const char* kMarginCall = "^Insufficient funds in account$";
constexpr const char* kRateMissing = "^Exchange Rate Missing$";
// An amount as a list writes it: to the cent.
constexpr double kCent = 0.0051;

// Tokyo's (and London's) first trading day of the test, a Tuesday to
// Thursday a week back, and the next.
QDate FirstDay()
{
    QDate day = QDate::fromString(SessionMomentAWeekBack().left(10), "yyyy-MM-dd");
    while (day.dayOfWeek() < 2 || day.dayOfWeek() > 4)
        day = day.addDays(-1);
    return day;
}

// The program starts once London's second day is over: 19:05 New York.
const QTime kStart(19, 5);
// Orders go in at noon New York the day before they fill: after every
// session of their exchange that day (01:00 or 02:00 the next day in Tokyo,
// 17:00 in London).
const QTime kPlaced(12, 0);

AccountOrder MarketOrder(int id, const char* symbol, bool buy, int quantity, const COleDateTime& placed)
{
    AccountOrder order;
    order.SetId(id);
    order.SetPart(0);
    order.SetSymbol(symbol);
    order.SetOrderType(ORDER_MKT);
    order.SetBuy(buy);
    order.SetUnconfirmed(false);
    order.SetLocal(true);
    order.AddEvent(OrderEvent(placed, 1.0, quantity, ORDER_EVENT_PLACEMENT));
    order.style.SetDefaults();
    return order;
}

// A book of the charts whose account holds the opening $50,000 and the orders.
bool WriteBookWithOrders(const std::string& path, const std::string& scratch, const std::vector<std::string>& symbols,
                         const std::vector<AccountOrder>& orders)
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
            for (const AccountOrder& order : orders)
                account->AddOrder(order);
        }
        for (const std::string& symbol : symbols) {
            auto chart = std::make_shared<CChart>();
            chart->SetSymbol(symbol);
            book.AddChart(chart);
            book.AddChartToGrid(chart->GetChartId());
        }
        written = account && book.SaveBook(path);
        QRNDoc::SetActiveDocument(nullptr);
    }
    SetDataFolderOverride("");
    return written;
}

// The symbol's days as the web stand-in at `host` serves them, each by its
// date on the zone's calendar.
std::map<QDate, PriceBar> ServedDaysIn(const std::string& host, const std::string& symbol, const char* zone)
{
    CurlHttpClient http;
    std::string answer;
    const long long monthAheadMs = (static_cast<long long>(std::time(nullptr)) + 31 * 86400LL) * 1000LL;
    const std::string url =
        "http://" + host + "/v8/finance/chart/" + symbol + "?period1=0&period2=" + std::to_string(monthAheadMs);
    std::map<QDate, PriceBar> days;
    if (!api::YQ::HttpGetText(url, answer, &http))
        return days;
    const std::vector<PriceBar> bars = api::YQ::ParseHistoryAnswer(answer).bars;
    const std::vector<long long> stamps = Timestamps(answer);
    if (bars.size() != stamps.size())
        return days;
    const ExchangeCalendar calendar(zone);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const COleDateTime day = calendar.DayOf(stamps[i]);
        days[QDate(day.GetYear(), day.GetMonth(), day.GetDay())] = bars[i];
    }
    return days;
}

// An amount of money as a list shows it ("$ -1,234.56", "$ 50000.00"),
// whatever the locale's separators: the cents.
double MoneyOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    const double value = digits.toDouble() / 100.0;
    return text.contains('-') ? -value : value;
}

// One list as the trade log last recorded it: its rows' cells and its totals.
struct ShownList {
    std::vector<QStringList> rows;
    QStringList totals;

    // The first row of the symbol and type ("Buy", "Sell"); empty when none.
    QStringList Row(const char* symbol, const char* type, int typeColumn) const
    {
        for (const QStringList& row : rows)
            if (row.size() > typeColumn && row[0] == symbol && row[typeColumn] == type)
                return row;
        return {};
    }
};

std::optional<ShownList> LastShown(const QString& log, const QString& title)
{
    const QStringList lines = log.split('\n');
    const QString rowMark = title + ": ";
    const QString totalsMark = title + " totals: ";
    for (int end = static_cast<int>(lines.size()) - 1; end >= 0; --end) {
        const qsizetype at = lines[end].indexOf(totalsMark);
        if (at < 0)
            continue;
        ShownList list;
        list.totals = lines[end].mid(at + totalsMark.size()).split(" | ");
        for (int i = end - 1; i >= 0; --i) {
            const qsizetype row = lines[i].indexOf(rowMark);
            if (row < 0)
                break;
            list.rows.insert(list.rows.begin(), lines[i].mid(row + rowMark.size()).split(" | "));
        }
        return list;
    }
    return std::nullopt;
}

class StockCurrencyWholeTest : public ::testing::Test, protected ServedMomentProgram {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        if (ComputerClockAt(NewYork(FirstDay(), kStart)).empty())
            GTEST_SKIP() << "libfaketime missing (scripts/setup.sh installs faketime)";
    }

    // The program opening `book` at the New York moment, in the computer's
    // own zone, with the debug and trade logs; its main window filling the
    // screen, or empty when it does not come.
    QString StartBookAt(const QDate& day, const QTime& time, const std::string& book, QStringList standinExtra = {})
    {
        WholeProgram::Options options;
        options.programArguments = {"/logdebug", "/logtrade", QString::fromStdString(book)};
        options.standinArguments = QStringList{"--start-at", day.toString("yyyy-MM-dd") + " " + time.toString("HH:mm")} +
                                   standinExtra;
        options.environment = ComputerClockAt(NewYork(day, time));
        options.environment.push_back({"QRN_YQ_QUOTE_POLL_MS", "2000"});
        program = std::make_unique<WholeProgram>(options);
        if (!program->Start() || !program->LogOnAsDemoUser())
            return {};
        return FullScreenFrame();
    }
    QString FullScreenFrame()
    {
        const QString frame = program->WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program->Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}))
            return {};
        return frame;
    }

    QString TradeLog() const { return ReadFileText(program->DataFolder() + "/logtrade.txt"); }

    // Whether the histories came, the pairs' among them (kept for the rates).
    ::testing::AssertionResult HistoriesCame(std::initializer_list<const char*> symbols)
    {
        for (const char* symbol : symbols)
            if (!WaitUntil([&] { return HasDailyData(symbol); }, 90s))
                return ::testing::AssertionFailure() << symbol << "'s history did not come\n"
                                                     << Log().right(3000).toStdString();
        return ::testing::AssertionSuccess();
    }

    // The list of the account view's tab as the trade log records it once
    // it holds `rows` rows (the view shows the tab after its button's click).
    std::optional<ShownList> ShownWithRows(QPoint button, const char* title, int rows)
    {
        // The Account tab opens the account's pane under the charts.
        ClickAt(kAccountTab);
        program->SettledScreenshot();
        ClickAt(button);
        std::optional<ShownList> shown;
        WaitUntil(
            [&] {
                shown = LastShown(TradeLog(), title);
                return shown && static_cast<int>(shown->rows.size()) == rows;
            },
            60s);
        return shown;
    }

    int VisibleWindows(const QString& title)
    {
        const auto ids = program->Display().XDoTool({"search", "--onlyvisible", "--name", title}, 5s);
        return ids ? static_cast<int>(ids->trimmed().split('\n', Qt::SkipEmptyParts).size()) : 0;
    }
};

// The Activity list's columns: the type, the price and the net amount.
constexpr int kTypeColumn = 2;
constexpr int kPriceColumn = 4;
constexpr int kNetColumn = 6;
// The totals: the net amount; of the Closed Orders, the gain.
constexpr int kNetTotal = 1;
constexpr int kGainTotal = 1;

TEST_F(StockCurrencyWholeTest, FillsInYenAndPenceTakeTheirDaysRatesAndTheReopenedBookReadsTheSame)
{
    const QDate first = FirstDay();
    const QDate second = first.addDays(1);
    const std::string book = dir.File("currencies.QRNKV");
    ASSERT_TRUE(WriteBookWithOrders(
        book, dir.File("scratch"), {kNewYork, kTokyo, kLondon},
        {MarketOrder(1, kTokyo, true, 100, OleAt(first.addDays(-1), kPlaced)),
         MarketOrder(2, kTokyo, false, 100, OleAt(first, kPlaced)),
         MarketOrder(3, kLondon, true, 100, OleAt(first.addDays(-1), kPlaced))}));

    QString frame = StartBookAt(second, kStart, book);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(HistoriesCame({kNewYork, kTokyo, kLondon, kYenPair, kPoundPair}));
    program->SettledScreenshot();

    const std::string host = program->StandinSetting("QRN_YQ_HOST").toStdString();
    const std::map<QDate, PriceBar> tokyo = ServedDaysIn(host, kTokyo, "Asia/Tokyo");
    const std::map<QDate, PriceBar> london = ServedDaysIn(host, kLondon, "Europe/London");
    const std::map<QDate, PriceBar> yen = ServedDaysIn(host, kYenPair, "Europe/London");
    const std::map<QDate, PriceBar> pound = ServedDaysIn(host, kPoundPair, "Europe/London");
    for (const auto* days : {&tokyo, &london, &yen, &pound})
        ASSERT_TRUE(days->count(first) && days->count(second)) << "the stand-in serves no bar of the days";
    const double paid = 100 * tokyo.at(first).GetOpenValue() / yen.at(first).GetCloseValue();
    const double received = 100 * tokyo.at(second).GetOpenValue() / yen.at(second).GetCloseValue();
    const double pence = 100 * london.at(first).GetOpenValue() / 100.0 * pound.at(first).GetCloseValue();

    std::optional<ShownList> activity = ShownWithRows(kActivityButton, "Account Activity", 4);
    ASSERT_TRUE(activity.has_value()) << "the trade log holds no Account Activity\n" << TradeLog().toStdString();
    ASSERT_EQ(activity->rows.size(), 4u) << TradeLog().right(3000).toStdString();
    const QStringList buy = activity->Row(kTokyo, "Buy", kTypeColumn);
    const QStringList sell = activity->Row(kTokyo, "Sell", kTypeColumn);
    const QStringList pennies = activity->Row(kLondon, "Buy", kTypeColumn);
    ASSERT_FALSE(buy.isEmpty() || sell.isEmpty() || pennies.isEmpty()) << TradeLog().right(3000).toStdString();
    // The prices are the stocks' own, with the yen's sign and the pence's.
    EXPECT_EQ(buy[kPriceColumn].toStdString(),
              QString("¥%1").arg(tokyo.at(first).GetOpenValue(), 0, 'f', 2).toStdString());
    EXPECT_EQ(pennies[kPriceColumn].toStdString(),
              QString("%1p").arg(london.at(first).GetOpenValue(), 0, 'f', 2).toStdString());
    EXPECT_NEAR(MoneyOf(buy[kNetColumn]), -paid, kCent) << buy.join(" | ").toStdString();
    EXPECT_NEAR(MoneyOf(sell[kNetColumn]), received, kCent) << sell.join(" | ").toStdString();
    EXPECT_NEAR(MoneyOf(pennies[kNetColumn]), -pence, kCent) << pennies.join(" | ").toStdString();
    EXPECT_NEAR(MoneyOf(activity->totals.value(kNetTotal)), 50000.0 - paid + received - pence, kCent);

    std::optional<ShownList> closed = ShownWithRows(kClosedOrdersButton, "Closed Orders", 1);
    ASSERT_TRUE(closed.has_value() && closed->rows.size() == 1u) << TradeLog().right(3000).toStdString();
    EXPECT_NEAR(MoneyOf(closed->totals.value(kGainTotal)), received - paid, kCent)
        << "not the dollars received less the dollars paid";
    SaveScreenOnFailure("StockCurrency-lists");

    // Saved, quit, opened again: the same figures.
    const std::string saved = dir.File("saved.QRNKV");
    ASSERT_TRUE(program->Focus(frame) && program->SaveBookAs(saved));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(saved); }, 10s));
    ASSERT_TRUE(program->Stop(20s).has_value()) << "the program did not end";
    std::filesystem::remove(program->DataFolder() + "/logtrade.txt");
    ASSERT_TRUE(program->StartAgain({"/logdebug", "/logtrade", QString::fromStdString(saved)})) << program->Failure();
    ASSERT_TRUE(program->LogOnAsDemoUser()) << program->ProgramErrors().toStdString();
    frame = FullScreenFrame();
    ASSERT_FALSE(frame.isEmpty()) << program->ProgramErrors().toStdString();
    const std::optional<ShownList> again = ShownWithRows(kActivityButton, "Account Activity", 4);
    ASSERT_TRUE(again.has_value()) << TradeLog().toStdString();
    EXPECT_EQ(again->totals.join(" | ").toStdString(), activity->totals.join(" | ").toStdString());
    const std::optional<ShownList> closedAgain = ShownWithRows(kClosedOrdersButton, "Closed Orders", 1);
    ASSERT_TRUE(closedAgain.has_value());
    EXPECT_EQ(closedAgain->totals.join(" | ").toStdString(), closed->totals.join(" | ").toStdString());
    EXPECT_EQ(VisibleWindows(kRateMissing), 0);
    SaveScreenOnFailure("StockCurrency-reopened");
}

TEST_F(StockCurrencyWholeTest, AThousandSharesAMonthBackTakeThatDaysRateAndTwoHundredThousandCallForMargin)
{
    const QDate first = FirstDay();
    const QDate monthBack = first.addDays(-28);
    const std::string book = dir.File("thousand.QRNKV");
    ASSERT_TRUE(WriteBookWithOrders(book, dir.File("scratch"), {kNewYork, kTokyo},
                                    {MarketOrder(1, kTokyo, true, 1000, OleAt(monthBack.addDays(-1), kPlaced))}));
    QString frame = StartBookAt(first.addDays(1), kStart, book);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(HistoriesCame({kNewYork, kTokyo, kYenPair}));
    const std::string host = program->StandinSetting("QRN_YQ_HOST").toStdString();
    const std::map<QDate, PriceBar> tokyo = ServedDaysIn(host, kTokyo, "Asia/Tokyo");
    const std::map<QDate, PriceBar> yen = ServedDaysIn(host, kYenPair, "Europe/London");
    ASSERT_TRUE(tokyo.count(monthBack) && yen.count(monthBack));
    const double paid = 1000 * tokyo.at(monthBack).GetOpenValue() / yen.at(monthBack).GetCloseValue();
    std::optional<ShownList> activity = ShownWithRows(kActivityButton, "Account Activity", 2);
    ASSERT_TRUE(activity.has_value() && activity->rows.size() == 2u) << TradeLog().right(3000).toStdString();
    const QStringList buy = activity->Row(kTokyo, "Buy", kTypeColumn);
    ASSERT_FALSE(buy.isEmpty());
    EXPECT_NEAR(MoneyOf(buy[kNetColumn]), -paid, kCent) << "not at the rate of the day a month back";
    EXPECT_EQ(VisibleWindows(kMarginCall), 0) << "about $" << paid << " called for margin";
    SaveScreenOnFailure("StockCurrency-thousand");
    ASSERT_TRUE(program->Stop(20s).has_value());

    const std::string large = dir.File("large.QRNKV");
    ASSERT_TRUE(WriteBookWithOrders(large, dir.File("scratch2"), {kNewYork, kTokyo},
                                    {MarketOrder(1, kTokyo, true, 200000, OleAt(first.addDays(-1), kPlaced))}));
    frame = StartBookAt(first.addDays(1), kStart, large);
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    EXPECT_FALSE(program->WaitForWindow(kMarginCall, 120s).isEmpty())
        << "200,000 shares raised no margin call\n" << Log().right(3000).toStdString();
    SaveScreenOnFailure("StockCurrency-margin-call");
}

TEST_F(StockCurrencyWholeTest, WithoutAnAnswerForTheYenPairTheBuyWaitsAndTheUserIsToldWhy)
{
    const QDate first = FirstDay();
    const std::string book = dir.File("unanswered.QRNKV");
    ASSERT_TRUE(WriteBookWithOrders(book, dir.File("scratch"), {kNewYork, kTokyo},
                                    {MarketOrder(1, kTokyo, true, 100, OleAt(first.addDays(-1), kPlaced))}));
    const std::string outage = dir.File("outage");
    std::ofstream(outage) << "unlisted:" << kYenPair << "\n";
    QString frame = StartBookAt(first.addDays(1), kStart, book, {"--web-outage-file", QString::fromStdString(outage)});
    ASSERT_FALSE(frame.isEmpty()) << program->Failure() << program->ProgramErrors().toStdString();
    ASSERT_TRUE(HistoriesCame({kNewYork, kTokyo}));
    const QString told = program->WaitForWindow(kRateMissing, 90s);
    ASSERT_FALSE(told.isEmpty()) << "no word of the missing rate\n" << Log().right(3000).toStdString();
    program->SettledScreenshot();
    SaveScreenOnFailure("StockCurrency-told");
    ASSERT_TRUE(program->Focus(told) && program->Key("Return"));
    // Told once: the steps that follow find the rate missing as well.
    QThread::msleep(8000);
    EXPECT_EQ(VisibleWindows(kRateMissing), 0) << "told again";
    const std::optional<ShownList> activity = ShownWithRows(kActivityButton, "Account Activity", 1);
    ASSERT_TRUE(activity.has_value());
    EXPECT_EQ(activity->rows.size(), 1u) << "yen booked without a rate";
    const std::optional<std::vector<AccountOrder>> orders = SavedOrders(frame, "waiting.QRNKV", kTokyo);
    ASSERT_TRUE(orders.has_value() && orders->size() == 1u);
    EXPECT_TRUE(orders->front().GetFillEventAsOf(COleDateTime(2100, 1, 1, 0, 0, 0), true).IsEmpty())
        << "the buy filled without its rate";
    SaveScreenOnFailure("StockCurrency-unanswered");
}

} // namespace
