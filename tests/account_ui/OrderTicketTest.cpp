/*
 * Runs the order ticket and the edit flow against a fake book whose IBM chart closes at 25.00. The
 * book installs itself as the current one when built, so it has to exist before a ticket is
 * initialised and the ticket finds it without being passed it. Ticket tests set the order, call
 * OnInitDialog to fill the controls, work those controls and then press OK. Flow tests replace the
 * window with scripted answers and look at the order, the redraws and the view hints left behind.
 * A scripted message box takes the place of real ones where a refusal is expected.
 */
#include "account_ui/OrderEditFlow.h"
#include "account_ui/OrderTicket.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/widgets/WindowsInsideScreen.h"
#include "tests/account_ui/FakeAccountBook.h"
#include "tests/foundation/SettingsFolder.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using fakes::At;

namespace {

// The book's clock, a day after the last bar, so that bar's close is the current price.
const COleDateTime kNow = At(2024, 3, 20, 16);

// Both IBM bars close at 25.00, so 24 and 26 in the tests below mean a dollar under and a dollar
// over the market.
struct TicketBook : fakes::FakeAccountBook {
    TicketBook()
    {
        host.now = kNow;
        Chart("IBM", 25.0);
        host.activeSymbol = "IBM";
    }
};

// A new order dropped on the chart at the price.
AccountOrder Dropped(int type, double price, int quantity = 100)
{
    AccountOrder order;
    order.SetId(1000);
    order.SetSymbol("IBM");
    order.SetOrderType(type);
    // The placement event is what carries the price and quantity. The order stays unconfirmed, so
    // a test that wants a working order must clear that flag itself.
    order.AddEvent(OrderEvent(kNow, price, quantity, ORDER_EVENT_PLACEMENT));
    return order;
}

// A dialog's result is Rejected until it is accepted, so a ticket that refused OK and stayed open
// reads as false here.
bool Accepted(const OrderTicket& ticket)
{
    return ticket.result() == QDialog::Accepted;
}

} // namespace

TEST(OrderTicket, NewOrdersAreCheckedAgainstTheClose)
{
    struct Case {
        int type;
        const char* price;
        bool buy;
        bool tenCents;
        const char* message; // null: OK closes the ticket
    };
    // The price is typed over the 24.00 the order was dropped at, so the typed price is the one
    // judged. The 25.05 stop appears twice to show that the account's ten cent rule alone decides
    // it.
    const Case cases[] = {
        {ORDER_STP, "25.00", true, true, "Stop orders to buy must be placed\nabove the current market close price."},
        {ORDER_STP, "25.05", true, true, "Stop orders to buy must be placed $0.10\nabove the current market close price."},
        {ORDER_STP, "25.05", true, false, nullptr},
        {ORDER_LMT, "25.00", true, true, "Limit orders to buy must be placed\nbelow the current market close price."},
        {ORDER_MKT, "99.00", true, true, nullptr},
        {ORDER_MIT, "26", false, true, nullptr},
    };
    for (const Case& c : cases) {
        TicketBook book;
        book.account.SetTenCentRule(c.tenCents);
        ScriptedMessageBox boxes;
        // Declared after the box it refers to, so it is destroyed first, while that box still
        // exists.
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        if (c.message)
            boxes.AnswerCaption("Incorrect Order", IDOK);
        OrderTicket ticket;
        ticket.order = Dropped(c.type, 24.0);
        ASSERT_TRUE(ticket.OnInitDialog());
        ticket.PriceEdit()->setText(c.price);
        (c.buy ? ticket.BuyButton() : ticket.SellButton())->click();
        ticket.OnOK();
        EXPECT_EQ(Accepted(ticket), c.message == nullptr) << c.type << " " << c.price;
        if (c.message) {
            ASSERT_EQ(boxes.ShownCount(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
            EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONEXCLAMATION);
        }
    }
}

// A new order of a chart whose bars have not come is refused whatever its
// type: there is no price to check it against or to trade at.
TEST(OrderTicket, ANewOrderOfAChartWithoutBarsIsRefused)
{
    for (int type : {ORDER_MKT, ORDER_LMT, ORDER_STP, ORDER_MIT}) {
        fakes::FakeAccountBook book;
        book.host.now = kNow;
        // The chart exists but is given no bars, which is a different case from having no chart.
        book.host.AddChart("IBM");
        book.host.activeSymbol = "IBM";
        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        boxes.AnswerCaption("Incorrect Order", IDOK);
        OrderTicket ticket;
        ticket.order = Dropped(type, 24.0);
        ASSERT_TRUE(ticket.OnInitDialog());
        ticket.PriceEdit()->setText("26.00");
        ticket.BuyButton()->click();
        ticket.OkButton()->click();
        EXPECT_FALSE(Accepted(ticket)) << type;
        ASSERT_EQ(boxes.ShownCount(), 1u) << type;
        EXPECT_EQ(boxes.Shown()[0].text, "There is no market price for IBM yet: its chart has no price bars.\n\n"
                                         "Nothing was placed or changed. Try again once the chart shows its prices.");
    }
}

// On a chart without bars the ticket says there is no price to reckon with,
// and OK refuses, with Place's message, only what needs the market's price:
// a new order checked against it. A new MOO or MOC order goes as typed, and
// a working order changes its quantity and price.
TEST(OrderTicket, WithoutBarsOnlyWhatNeedsAPriceIsRefused)
{
    // The refused column is true just for unconfirmed orders of the four types that need the
    // market's price now. MOO and MOC pass although they are unconfirmed, and the last two rows
    // pass because they are confirmed.
    const struct {
        const char* what;
        int type;
        bool unconfirmed;
        bool refused;
    } cases[] = {
        {"a new market order", ORDER_MKT, true, true},
        {"a new limit", ORDER_LMT, true, true},
        {"a new stop", ORDER_STP, true, true},
        {"a new MIT", ORDER_MIT, true, true},
        {"a new MOO", ORDER_MOO, true, false},
        {"a new MOC", ORDER_MOC, true, false},
        {"a working limit changed", ORDER_LMT, false, false},
        {"a working market order changed", ORDER_MKT, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeAccountBook book;
        book.host.now = kNow;
        book.host.AddChart("IBM");
        book.host.activeSymbol = "IBM";
        book.account.Reset(true);
        // Dated long before the book's clock, so the money is already in the balance the label
        // quotes.
        book.account.AddDeposit(At(1900, 1, 1), 50000.0);
        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        boxes.AnswerCaption("Incorrect Order", IDOK);
        OrderTicket ticket;
        ticket.order = Dropped(c.type, 24.0);
        // Set before OnInitDialog, so the ticket opens already knowing whether the order is new.
        ticket.order.SetUnconfirmed(c.unconfirmed);
        ASSERT_TRUE(ticket.OnInitDialog());
        EXPECT_EQ(ticket.AffordLabel()->text(),
                  "There is no market price for IBM yet, so no quantity to afford with $50000.00 balance");
        ticket.QuantityEdit()->setText("40");
        // The price is written with the user's own decimal sign, since that is how the ticket
        // reads it back.
        ticket.PriceEdit()->setText(qrn::test::UserText("26.00"));
        ticket.OkButton()->click();
        EXPECT_EQ(Accepted(ticket), !c.refused);
        if (c.refused) {
            ASSERT_EQ(boxes.ShownCount(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "There is no market price for IBM yet: its chart has no price bars.\n\n"
                                             "Nothing was placed or changed. Try again once the chart shows its "
                                             "prices.");
            EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONEXCLAMATION);
        } else {
            // The text is evaluated only if the check fails, which means a box was shown, so the
            // index is valid.
            EXPECT_EQ(boxes.ShownCount(), 0u) << boxes.Shown()[0].text;
            EXPECT_EQ(ticket.quantity, 40);
            EXPECT_DOUBLE_EQ(ticket.price, 26.0);
        }
    }
}

TEST(OrderTicket, ConfirmedOrdersPassWithoutPlacementChecks)
{
    TicketBook book;
    OrderTicket ticket;
    // A new buy stop at 10.00 would be refused against the close of 25.00. A confirmed order is
    // not measured against it.
    ticket.order = Dropped(ORDER_STP, 10.0);
    ticket.order.SetUnconfirmed(false);
    ASSERT_TRUE(ticket.OnInitDialog());
    ticket.OnOK();
    EXPECT_TRUE(Accepted(ticket));
}

TEST(OrderTicket, QuantityBelowOneIsRefusedForEveryOrder)
{
    // Unlike the placement rules, the quantity rule holds for confirmed orders as well.
    for (bool unconfirmed : {true, false}) {
        TicketBook book;
        ScriptedMessageBox boxes;
        ScopedService installed(static_cast<IMessageBox&>(boxes));
        boxes.AnswerCaption("Incorrect Order", IDOK);
        OrderTicket ticket;
        ticket.order = Dropped(ORDER_MKT, 25.0);
        ticket.order.SetUnconfirmed(unconfirmed);
        ASSERT_TRUE(ticket.OnInitDialog());
        ticket.QuantityEdit()->setText("-5");
        // The member follows the edit as it is typed and keeps the bad value; the refusal comes
        // only with OK.
        EXPECT_EQ(ticket.quantity, -5);
        ticket.OnOK();
        EXPECT_FALSE(Accepted(ticket));
        ASSERT_EQ(boxes.ShownCount(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "The quantity must be a whole number of at least 1.");
    }
}

TEST(OrderTicket, SideIsGuessedFromWhereTheOrderWasDropped)
{
    TicketBook book;
    OrderTicket above;
    // Against the close of 25.00, a drop at 26.00 starts as a buy and one at 24.00 as a sell. This
    // is only the opening choice, and the side buttons can still change it.
    above.order = Dropped(ORDER_LMT, 26.0);
    ASSERT_TRUE(above.OnInitDialog());
    EXPECT_TRUE(above.BuyButton()->isChecked());
    EXPECT_TRUE(above.isBuy);
    OrderTicket below;
    below.order = Dropped(ORDER_LMT, 24.0);
    ASSERT_TRUE(below.OnInitDialog());
    EXPECT_TRUE(below.SellButton()->isChecked());
    EXPECT_FALSE(below.isBuy);
    // The ticket is not shown in this test, so isVisible would be false whatever the state.
    // isVisibleTo asks whether the list would appear if the ticket did.
    EXPECT_FALSE(below.HistoryList()->isVisibleTo(&below));
}

TEST(OrderTicket, AConfirmedOrderAfterTheClockKeepsItsSide)
{
    // A buy limit below the market, placed at a time after the book's clock
    // (from the Account tab while the book plays back).
    for (const bool buy : {true, false}) {
        TicketBook book;
        OrderTicket ticket;
        AccountOrder order;
        order.SetId(1000);
        order.SetSymbol("IBM");
        order.SetOrderType(ORDER_LMT);
        order.SetBuy(buy);
        order.SetUnconfirmed(false);
        // The prices are chosen so that guessing would give the wrong side: a drop at 24.00 is
        // guessed a sell, yet this one is a buy, and the reverse holds at 26.00. The event lies
        // one day past the clock, so the side must come from the order itself.
        order.AddEvent(OrderEvent(kNow + COleDateTimeSpan(1, 0, 0, 0), buy ? 24.0 : 26.0, 100, ORDER_EVENT_PLACEMENT));
        ticket.order = order;
        ASSERT_TRUE(ticket.OnInitDialog());
        EXPECT_EQ(ticket.isBuy, buy);
        EXPECT_EQ(ticket.BuyButton()->isChecked(), buy);
        EXPECT_EQ(ticket.SellButton()->isChecked(), !buy);
    }
}

TEST(OrderTicket, FilledOrderShowsItsHistoryAndLocksTypeAndSide)
{
    TicketBook book;
    OrderTicket ticket;
    AccountOrder order = fakes::FilledOrder(1000, "IBM", true, 20.0, 100, At(2024, 3, 1), At(2024, 3, 2, 10));
    // A two for one split: 100 at 20.00 becomes 200 at 10.00, and the cost stays 2000.
    order.AddEvent(OrderEvent(At(2024, 3, 10), 10.0, 200, ORDER_EVENT_SPLIT));
    ticket.order = order;
    ASSERT_TRUE(ticket.OnInitDialog());
    EXPECT_TRUE(ticket.historyShown);
    EXPECT_TRUE(ticket.HistoryList()->isVisibleTo(&ticket));
    EXPECT_FALSE(ticket.TypeList()->isEnabled());
    EXPECT_FALSE(ticket.BuyButton()->isEnabled());
    EXPECT_FALSE(ticket.SellButton()->isEnabled());
    // The date is the fill's own, the price and quantity are split-adjusted.
    EXPECT_EQ(ticket.date, At(2024, 3, 2, 10));
    EXPECT_EQ(ticket.PriceEdit()->text(), qrn::test::UserText("10.00"));
    EXPECT_EQ(ticket.QuantityEdit()->text(), "200");
    // One row for each event: the placement, the fill and the split.
    ASSERT_EQ(ticket.HistoryList()->rowCount(), 3);
    EXPECT_EQ(ticket.HistoryList()->item(0, 0)->text(), "Placed on");
    EXPECT_EQ(ticket.HistoryList()->item(1, 0)->text(), "Filled on");
    EXPECT_EQ(ticket.HistoryList()->item(1, 1)->text(), "03/02/24");
    EXPECT_EQ(ticket.HistoryList()->item(2, 0)->text(), "Split Adj.");
    EXPECT_EQ(ticket.HistoryList()->item(2, 4)->text(), "MKT");
}

TEST(OrderTicket, HistoryStopsAtTheSimulationTime)
{
    TicketBook book;
    // The clock stands between the second and third events. The move on the 7th and the fill on
    // the 8th have not happened yet for the book, so the list must not reveal them.
    book.host.now = At(2024, 3, 6);
    AccountOrder order = fakes::MakeOrder(1000, "IBM", ORDER_LMT, true, 20.0, 100, At(2024, 3, 1));
    order.AddEvent(OrderEvent(At(2024, 3, 5), 21.0, 100, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(At(2024, 3, 7), 22.0, 100, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(At(2024, 3, 8, 10), 22.0, 100, ORDER_EVENT_FILL));
    OrderTicket ticket;
    ticket.order = order;
    ASSERT_TRUE(ticket.OnInitDialog());
    ASSERT_EQ(ticket.HistoryList()->rowCount(), 2);
    EXPECT_EQ(ticket.HistoryList()->item(0, 0)->text(), "Placed on");
    // A second placement event is shown as a move; only the first reads as placed.
    EXPECT_EQ(ticket.HistoryList()->item(1, 0)->text(), "Moved on");
}

TEST(OrderTicket, ListsByMode)
{
    for (int mode : {0, 1}) {
        TicketBook book;
        // The mode has to be set before OnInitDialog, which fills the lists by it.
        book.host.mode = mode;
        OrderTicket ticket;
        ticket.order = Dropped(ORDER_STP, 26.0);
        ASSERT_TRUE(ticket.OnInitDialog());
        EXPECT_EQ(ticket.TypeList()->count(), mode == 0 ? 6 : 3);
        EXPECT_EQ(ticket.TrailKindList()->count(), mode == 0 ? 5 : 7);
        EXPECT_EQ(ticket.TypeList()->currentText(), "Stop");
        EXPECT_EQ(ticket.RulesList()->count(), mode == 0 ? 7 : 4);
        // The opening text is about limit orders although the ticket holds a stop, so it does not
        // follow the order's type.
        EXPECT_TRUE(ticket.RuleTextBox()->toPlainText().startsWith("Limit Orders to buy"));
    }
}

TEST(OrderTicket, TrailingControlsFollowTypeAndKind)
{
    TicketBook book;
    OrderTicket ticket;
    AccountOrder order = Dropped(ORDER_LMT, 26.0);
    order.SetTrailingStop(true);
    order.SetTrailKind(TRAIL_BARS_BACK);
    order.SetTrailAmount(0.0);
    ticket.order = order;
    ASSERT_TRUE(ticket.OnInitDialog());
    // Zero bars back shows as blank, as TrailAmountText gives it.
    EXPECT_EQ(ticket.TrailAmountEdit()->text(), "");
    // The order has its trailing flag set, but a limit order cannot trail, so both controls are
    // locked.
    EXPECT_FALSE(ticket.TrailingBox()->isEnabled());
    EXPECT_FALSE(ticket.TrailKindList()->isEnabled());

    // Disabling a list stops the user, not the code, so the kind can be chosen before the type
    // unlocks it. Rows are found by their data because their positions differ between modes.
    ticket.TrailKindList()->setCurrentIndex(ticket.TrailKindList()->findData(TRAIL_PSAR));
    ticket.TypeList()->setCurrentIndex(ticket.TypeList()->findData(ORDER_STP));
    EXPECT_EQ(ticket.orderType, ORDER_STP);
    EXPECT_TRUE(ticket.TrailingBox()->isEnabled());
    EXPECT_TRUE(ticket.TrailKindList()->isEnabled());
    // PSAR takes no amount, so this edit stays locked even while trailing is on.
    EXPECT_FALSE(ticket.TrailAmountEdit()->isEnabled());

    // The box was checked from the order's flag, so one click turns trailing off and locks the
    // kind again.
    ticket.TrailingBox()->click();
    EXPECT_FALSE(ticket.isTrailingStop);
    EXPECT_FALSE(ticket.TrailKindList()->isEnabled());
}

TEST(OrderTicket, HelpPanelWidensTheTicket)
{
    TicketBook book;
    OrderTicket ticket;
    ticket.order = Dropped(ORDER_STP, 26.0);
    ASSERT_TRUE(ticket.OnInitDialog());
    WindowsInsideScreen::FitToItsSize(ticket);  // as the ticket shows
    const int narrow = ticket.width();
    ticket.HelpButton()->click();
    EXPECT_TRUE(ticket.helpShown);
    EXPECT_EQ(ticket.HelpButton()->text(), "Help <<<<");
    EXPECT_GT(ticket.width(), narrow);
    ticket.HelpButton()->click();
    EXPECT_EQ(ticket.HelpButton()->text(), "Help >>>>");
    // Closing the panel must give back the exact width, or the ticket would grow with each use of
    // the button.
    EXPECT_EQ(ticket.width(), narrow);
}

TEST(OrderTicket, AffordabilityLine)
{
    TicketBook book;
    book.account.Reset(true);
    book.account.AddDeposit(At(1900, 1, 1), 10000.0);
    OrderTicket ticket;
    ticket.order = Dropped(ORDER_STP, 26.0);
    ASSERT_TRUE(ticket.OnInitDialog());
    // The close is the divisor, not the order's price: 10000 / 25 = 400, whereas 26 would give
    // 384.
    EXPECT_EQ(ticket.AffordLabel()->text(), "You can afford 400 qty with $10000.00 balance");
}

// A stock priced in yen: its shares cost their dollars at the rate of the
// close's day, and the price's caption names the currency.
TEST(OrderTicket, AYenStocksAffordabilityCountsItsDollars)
{
    fakes::FakeAccountBook book;
    book.host.now = kNow;
    fakes::FakeChart& chart = book.Chart("9999.T", 300.0);
    chart.currency = PriceCurrency::Of("JPY");
    book.host.activeSymbol = "9999.T";
    // The rate is dated the 19th, the day of the chart's last bar, because the conversion uses the
    // close's day and not the clock's.
    book.host.SetPairClose("JPY=X", At(2024, 3, 19), 150.0);
    book.account.Reset(true);
    book.account.AddDeposit(At(1900, 1, 1), 10000.0);
    OrderTicket ticket;
    ticket.order = Dropped(ORDER_STP, 310.0);
    // Dropped makes an IBM order, so the symbol is replaced before the ticket looks up its chart.
    ticket.order.SetSymbol("9999.T");
    ASSERT_TRUE(ticket.OnInitDialog());
    // $2.00 a share: 300 yen at 150 a dollar.
    EXPECT_EQ(ticket.AffordLabel()->text(), "You can afford 5000 qty with $10000.00 balance");
    EXPECT_EQ(ticket.PriceLabel()->text(), "Price (JPY)");
}

TEST(OrderTicket, NothingWithoutABook)
{
    OrderTicket ticket;
    // No book is alive here: the earlier ones cleared the override in their destructors.
    // OnInitDialog must report failure instead of opening an empty ticket.
    EXPECT_FALSE(ticket.OnInitDialog());
}

// ---- The edit flow ----------------------------------------------------------------------------

namespace {

// Plays the ticket for the edit flow, giving one scripted answer for each run. An empty optional,
// or running out of answers, counts as a cancel. The run count lives with the test because the
// flow owns the ticket and may destroy it before the test looks.
class ScriptedTicket : public TicketPrompt {
public:
    explicit ScriptedTicket(std::vector<std::optional<OrderEntries>> answers, int* runs)
        : m_answers(std::move(answers)), m_runs(runs) {}
    bool Run(OrderEntries& entries) override
    {
        ++*m_runs;
        if (m_answers.empty() || !m_answers.front())
            return false;
        entries = *m_answers.front();
        // Taken off only after an accepted answer. A cancel stays in front, so further runs would
        // cancel as well.
        m_answers.erase(m_answers.begin());
        return true;
    }

private:
    std::vector<std::optional<OrderEntries>> m_answers;
    int* m_runs;
};

OrderEntries Entries(bool buy, int quantity, double price)
{
    OrderEntries e;
    e.type = ORDER_LMT;
    e.buy = buy;
    e.quantity = quantity;
    e.price = price;
    e.date = kNow;
    e.commission = 4.95;
    return e;
}

} // namespace

TEST(OrderEditFlow, CancelledTicketDropsAnUnconfirmedOrder)
{
    TicketBook book;
    const int id = book.account.AddUnconfirmedOrder("IBM", kNow, 24.0, 0, 100, true, ORDER_LMT, true);
    int runs = 0;
    // The id is -1, not the one just returned, so the flow has to find the symbol's unconfirmed
    // order by itself. The lookup below, by the real id, shows that it did.
    EXPECT_FALSE(EditOrder(book, "IBM", -1, [&](const AccountOrder&) {
        return std::make_unique<ScriptedTicket>(std::vector<std::optional<OrderEntries>>{std::nullopt}, &runs);
    }));
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(id);
    // GetOrder searches by the symbol and id set on its argument and returns false when there is
    // no such order.
    EXPECT_FALSE(book.account.GetOrder(order));
    // Its marker and its row go at once.
    EXPECT_EQ(book.redrawn, std::vector<std::string>{"IBM"});
    EXPECT_EQ(book.hints, (std::vector<std::pair<long, int>>{{HINT_ACCOUNT_VIEW, -1}}));
}

// A confirmed order's ticket cancelled leaves the order, and the views, as
// they were.
TEST(OrderEditFlow, CancelledTicketKeepsAConfirmedOrder)
{
    TicketBook book;
    const int id = book.account.AddUnconfirmedOrder("IBM", kNow, 24.0, 0, 100, true, ORDER_LMT, true);
    int runs = 0;
    // The first pass accepts the ticket, which is what turns the order into a confirmed one.
    ASSERT_TRUE(EditOrder(book, "IBM", id, [&](const AccountOrder&) {
        return std::make_unique<ScriptedTicket>(std::vector<std::optional<OrderEntries>>{Entries(true, 100, 24.0)},
                                                &runs);
    }));
    // Forget what the confirming pass recorded, so that the empty lists below speak for the cancel
    // alone.
    book.hints.clear();
    book.redrawn.clear();
    EXPECT_FALSE(EditOrder(book, "IBM", id, [&](const AccountOrder&) {
        return std::make_unique<ScriptedTicket>(std::vector<std::optional<OrderEntries>>{std::nullopt}, &runs);
    }));
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(id);
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_FALSE(order.IsUnconfirmed());
    EXPECT_TRUE(book.redrawn.empty());
    EXPECT_TRUE(book.hints.empty());
}

TEST(OrderEditFlow, CashAccountCannotSellWhatItDoesNotHold)
{
    qrn::test::SettingsFolder settings;
    TicketBook book;
    // The false here makes this a cash account, the kind that may not sell more than it holds.
    book.account.SetMarginTerms(false, 0.5);
    const int id = book.account.AddUnconfirmedOrder("IBM", kNow, 26.0, 0, 100, true, ORDER_LMT, false);
    ScriptedMessageBox boxes;
    ScopedService installed(static_cast<IMessageBox&>(boxes));
    boxes.AnswerCaption("Cash Account Restriction", IDOK);
    int runs = 0;
    EXPECT_TRUE(EditOrder(book, "IBM", id, [&](const AccountOrder&) {
        // The first answer sells 10 with none held and is refused; the second buys 10 at 24.00 and
        // is accepted. Both sit in one ticket because the flow runs the same ticket again after a
        // refusal. A ticket made afresh would start with the sale again and never reach the
        // purchase.
        return std::make_unique<ScriptedTicket>(
            std::vector<std::optional<OrderEntries>>{Entries(false, 10, 26.0), Entries(true, 10, 24.0)}, &runs);
    }));
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "You are attempting to sell 10 quantity.\nYou currently have 0 quantity.\nWhen using a cash account, "
              "you are not\nallowed to sell what you have not bought.");
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(id);
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_FALSE(order.IsUnconfirmed());
    EXPECT_TRUE(order.IsBuy());
    // The accepted entries replace the 100 at 26.00 the order was added with.
    EXPECT_EQ(order.GetEventAt(kNow).GetQuantity(), 10);
    EXPECT_DOUBLE_EQ(order.GetEventAt(kNow).GetPrice(), 24.0);
    EXPECT_DOUBLE_EQ(order.GetCommission(), 4.95);
    // One hint and one redraw for the whole edit: the refused attempt must not touch the views.
    ASSERT_EQ(book.hints.size(), 1u);
    EXPECT_EQ(book.hints[0], std::make_pair(long(HINT_SELECTION), 30));
    EXPECT_EQ(book.redrawAll, 1);
    int quantity = 0;
    // The accepted quantity is also stored as a preference, read back here.
    GetPref("VAL_ACCT_QTY", &quantity, sizeof quantity, PREF_INT, -1);
    EXPECT_EQ(quantity, 10);
}

TEST(OrderEditFlow, EditedFillPriceReplacesTheFill)
{
    qrn::test::SettingsFolder settings;
    TicketBook book;
    // Add also rebuilds the positions, so the book already holds the shares when the edit starts.
    book.Add(fakes::FilledOrder(1000, "IBM", true, 20.004, 100, At(2024, 3, 1), At(2024, 3, 2, 10)));
    int runs = 0;
    auto edit = [&](double price) {
        OrderEntries e = Entries(true, 100, price);
        // Entries makes a limit order; the type is set to market to match the filled order being
        // edited.
        e.type = ORDER_MKT;
        return EditOrder(book, "IBM", 1000, [&](const AccountOrder&) {
            return std::make_unique<ScriptedTicket>(std::vector<std::optional<OrderEntries>>{e}, &runs);
        });
    };
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(1000);
    // The price as the ticket showed it changes nothing.
    ASSERT_TRUE(edit(20.0));
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_DOUBLE_EQ(order.GetFillEvent().GetPrice(), 20.004);
    ASSERT_TRUE(edit(19.5));
    ASSERT_TRUE(book.account.GetOrder(order));
    EXPECT_DOUBLE_EQ(order.GetFillEvent().GetPrice(), 19.5);
    // The entries are dated at the clock, the 20th, yet the replaced fill keeps its own time on
    // the 2nd. Only the price was edited.
    EXPECT_EQ(order.GetFillEvent().GetDate(), At(2024, 3, 2, 10));
}
