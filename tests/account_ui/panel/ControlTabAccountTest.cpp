// The Account tab's order placement panel on a book with a daily chart: the
// lists per mode, the enabling rules, the order shown, validation and placing.
#include "tests/account_ui/panel/PanelFixture.h"

#include "controls/CExtendedListCtrl.h"
#include "foundation/PreferenceStore.h"
#include "account_ui/panel/QuotePanelPainter.h"
#include "platform/gdi/DC.h"
#include "shell/PlaybackClock.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QImage>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

using namespace qrn::test;

namespace {

// Gives the entries in list order, so comparing the result with a vector checks wording, count and
// sequence at once. An empty list gives an empty vector.
std::vector<std::string> Texts(const QComboBox* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->itemText(i).toStdString());
    return texts;
}

// Reads the integer stored with each entry, in the same order as Texts, so position i of both
// vectors describes one entry. An entry without a number would come out as 0, which is also the
// value expected for Market.
std::vector<int> Values(const QComboBox* list)
{
    std::vector<int> values;
    for (int i = 0; i < list->count(); ++i)
        values.push_back(list->itemData(i).toInt());
    return values;
}

// Every test on this fixture starts with a daily IBM chart whose last close is 50.00 after a
// 51.00. The rates typed in the tests lie above, below or exactly at that 50.
class StockTab : public PanelFixture {
protected:
    void SetUp() override
    {
        StartBook(0);
        chart = AddChart("IBM", DailyBars({48.0, 49.0, 50.0, 51.0, 50.0}, 0.5), 2);
    }
    std::shared_ptr<CChart> chart;
};

// Starts the forex book without a chart, so each test that needs prices adds its own EURUSD bars
// and sets its own spread.
class ForexTab : public PanelFixture {
protected:
    void SetUp() override { StartBook(1); }
};

} // namespace

// The texts and values are read by position together: MIT goes with 3, MOO with 1, MOC with 2 and
// Market with 0. The order panel is not refreshed here, so no order type is chosen yet and the
// button still reads Confirm; after a refresh the default order turns it to Place.
TEST_F(StockTab, ListsOfTheStocksMode)
{
    EXPECT_EQ(Texts(tab->OrderTypeList()), (std::vector<std::string>{"MIT", "MOO", "MOC", "Market", "Limit", "Stop"}));
    EXPECT_EQ(Values(tab->OrderTypeList()), (std::vector<int>{3, 1, 2, 0, 4, 5}));
    EXPECT_EQ(Texts(tab->TrailKindList()),
              (std::vector<std::string>{"TDM Blue Light", "Dollars Back", "Price Bars Back", "PSAR", "Zig Zag"}));
    EXPECT_EQ(Values(tab->TrailKindList()), (std::vector<int>{5, 1, 2, 3, 4}));
    EXPECT_EQ(tab->OrderTypeList()->currentIndex(), -1);
    EXPECT_EQ(tab->ConfirmButton()->text(), "Confirm");
    // isHidden reports the box's own state, while isVisible would also be false whenever the tab
    // around it is not on the screen.
    EXPECT_TRUE(tab->LocallyHeldBox()->isHidden());
    EXPECT_FALSE(tab->LocallyHeldBox()->isEnabled());
    // The described 18 rows and the currency of the stock's prices.
    EXPECT_EQ(tab->OverviewList()->model()->rowCount(), 19);
}

// Forex has no MIT, MOO or MOC entry, yet the remaining types keep the values they have for
// stocks. The trail list gains a last entry for pips, with the value 6.
TEST_F(ForexTab, ListsOfTheForexMode)
{
    EXPECT_EQ(Texts(tab->OrderTypeList()), (std::vector<std::string>{"Market", "Limit", "Stop"}));
    EXPECT_EQ(Values(tab->OrderTypeList()), (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(Texts(tab->TrailKindList()).front(), "TDM Blue Light");
    EXPECT_EQ(Texts(tab->TrailKindList()).back(), "Number of Pips Back");
    EXPECT_EQ(Values(tab->TrailKindList()).back(), 6);
    // The rows run from 0 to 12. The last of them is the blank one that the figures test below
    // reads as empty in both columns.
    EXPECT_EQ(tab->OverviewList()->model()->rowCount(), 13);
}

// With the box checked but no kind chosen, the handler has to fill in a usable pair itself:
// Dollars Back and 5. The rate is then locked, because the trail sets it.
TEST_F(StockTab, TrailingStopWithoutAKindChoosesDollarsBackAndFive)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Stop");
    tab->TrailingStopBox()->setChecked(true);
    // The index goes to -1 before the handler runs, as that is the state under test. Setting
    // widgets from code does not send the signals of a user's click or choice, so the handler is
    // called directly.
    tab->TrailKindList()->setCurrentIndex(-1);
    tab->OnTrailingStop();
    EXPECT_EQ(tab->TrailKindList()->currentText(), "Dollars Back");
    EXPECT_EQ(tab->TrailAmountField()->text(), "5");
    EXPECT_TRUE(tab->TrailKindList()->isEnabled());
    EXPECT_TRUE(tab->TrailAmountField()->isEnabled());
    EXPECT_FALSE(tab->RateField()->isEnabled());
}

// A market order has no rate of its own and nothing to trail, so both controls are off for it and
// on for the other types tried. The locally-held box stays disabled throughout.
TEST_F(StockTab, EnablingRulesByOrderType)
{
    struct Case {
        const char* type;
        bool trailingBox;
        bool rate;
    };
    tab->RefreshOrderPanel();
    // Market comes first and MIT last, so Market has to be chosen again after the loop to look at
    // its flag.
    for (const Case& c : {Case{"Market", false, false}, Case{"Limit", true, true}, Case{"Stop", true, true},
                          Case{"MOO", true, true}, Case{"MIT", true, true}}) {
        ChooseOrderType(c.type);
        EXPECT_EQ(tab->TrailingStopBox()->isEnabled(), c.trailingBox) << c.type;
        EXPECT_EQ(tab->RateField()->isEnabled(), c.rate) << c.type;
        EXPECT_FALSE(tab->LocallyHeldBox()->isEnabled()) << c.type;
    }
    // Market checks the hidden locally-held flag, which the other types read.
    ChooseOrderType("Market");
    EXPECT_TRUE(tab->LocallyHeldBox()->isChecked());
}

// Limit is chosen first because Market would keep the rate field disabled. Without a trail the
// rate belongs to the user again, so the field is enabled with the close as its starting value and
// the kind list is locked.
TEST_F(StockTab, UncheckingTrailingStopPutsTheMarketCloseInTheRate)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Limit");
    tab->TrailingStopBox()->setChecked(false);
    tab->OnTrailingStop();
    // The bar of the play-to date closed at 50.
    EXPECT_EQ(tab->RateField()->text(), UserText("50.00"));
    EXPECT_TRUE(tab->RateField()->isEnabled());
    EXPECT_FALSE(tab->TrailKindList()->isEnabled());
}

// With no order selected, the refresh fills the panel with a new order: buy 1 at the market. The
// rate shows the close of 50.00 for information only, as its field is disabled.
TEST_F(StockTab, DefaultOrderIsABuyAtTheMarket)
{
    tab->RefreshOrderPanel();
    EXPECT_EQ(tab->ConfirmButton()->text(), "Place");
    EXPECT_TRUE(tab->BuyButton()->isChecked());
    EXPECT_EQ(tab->QuantityField()->text(), "1");
    EXPECT_EQ(tab->RateField()->text(), UserText("50.00"));
    EXPECT_EQ(tab->OrderTypeList()->currentText(), "Market");
    EXPECT_FALSE(tab->RateField()->isEnabled());
    EXPECT_FALSE(tab->TrailingStopBox()->isEnabled());
}

// Tests the bound itself: a buy stop must lie strictly above the price, so 50.00 against a price
// of 50.00 is refused.
TEST_F(StockTab, BuyStopAtTheBuyPriceFailsWithAbove)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Stop");
    Type(tab->RateField(), "50.00");
    Type(tab->QuantityField(), "10");
    // The answer is set up before OnConfirm because the box comes up inside that call.
    boxes.AnswerCaption("Incorrect Order", IDOK);
    // Earlier steps may already have sent this hint, so the test counts from here. A refused order
    // still sends it exactly once, though no order is left in the account.
    const int changes = hints.Count(HINT_ACCOUNT_CHANGED);
    tab->OnConfirm();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Stop orders to buy must be placed above\n50.00 and the current market close price.");
    EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(hints.Count(HINT_ACCOUNT_CHANGED), changes + 1);
    std::vector<int> ids;
    doc->GetAccount()->GetOrderIds("IBM", ids);
    EXPECT_TRUE(ids.empty());
}

// An empty rate must not be read as a price of 0, which would pass as a buy limit below the
// market. Only parts of the message are searched for, so the wording around them is free to
// change.
TEST_F(StockTab, EmptyRateOnLimitIsNotAValidRate)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Limit");
    Type(tab->RateField(), "");
    boxes.AnswerCaption("Incorrect Order", IDOK);
    tab->OnConfirm();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("is not a valid rate"), std::string::npos);
    EXPECT_NE(boxes.Shown()[0].text.find("You must specify a rate for this type of order"), std::string::npos);
}

TEST_F(StockTab, ZeroQuantityIsRefusedBeforeAnyOrderChanges)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Limit");
    // 45.00 is a valid buy limit below the close of 50, which leaves the quantity of 0 as the one
    // reason to refuse.
    Type(tab->RateField(), "45.00");
    Type(tab->QuantityField(), "0");
    boxes.AnswerCaption("Incorrect Order", IDOK);
    tab->OnConfirm();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    std::vector<int> ids;
    doc->GetAccount()->GetOrderIds("IBM", ids);
    EXPECT_TRUE(ids.empty());
}

// Follows a valid order all the way: 45.50 lies below 50, so no box appears, the order is stored
// as confirmed, and the panel goes back to offering a new one.
TEST_F(StockTab, PlaceCreatesAWorkingOrderAndClearsTheSelection)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Limit");
    Type(tab->RateField(), "45.50");
    Type(tab->QuantityField(), "25");
    tab->OnConfirm();
    EXPECT_EQ(boxes.ShownCount(), 0u);
    EXPECT_EQ(tab->ConfirmButton()->text(), "Place");

    std::vector<int> ids;
    doc->GetAccount()->GetOrderIds("IBM", ids);
    ASSERT_EQ(ids.size(), 1u);
    // The order object serves as the key first: symbol and id are set, then GetOrder fills in the
    // rest and returns whether it found the order.
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(ids[0]);
    ASSERT_TRUE(doc->GetAccount()->GetOrder(order));
    EXPECT_EQ(order.GetOrderType(), ORDER_LMT);
    EXPECT_TRUE(order.IsBuy());
    EXPECT_FALSE(order.IsUnconfirmed());
    EXPECT_TRUE(order.IsLocal());
    EXPECT_DOUBLE_EQ(order.GetLastPlacement().GetPrice(), 45.50);
    EXPECT_EQ(order.GetLastPlacement().GetQuantity(), 25);
    AccountOrder selected;
    selected.SetSymbol("IBM");
    EXPECT_FALSE(doc->GetAccount()->getSelectedOrd(selected));

    // The variable starts at 0, so reading 25 shows that placing the order stored its quantity as
    // a preference.
    std::int32_t quantity = 0;
    GetPref("VAL_ACCT_QTY", &quantity, sizeof quantity, PREF_INT, -1);
    EXPECT_EQ(quantity, 25);
}

// Market-on-open and market-on-close orders go in with the rate as typed,
// none included, and fill at the next bar's open or close all the same.
TEST_F(StockTab, OpenAndCloseOrdersKeepTheRateTypedEvenNone)
{
    struct Case {
        const char* type;
        const char* rate;
        double placed;
        double filled;  // the next bar: open 50.0, close 50.0 (DailyBars)
    };
    // The typed rate is kept with the placement but has no say in the fill: 12.5 is placed as 12.5
    // and an empty field as 0.0, and all three orders fill at 50.0.
    const Case cases[] = {{"MOO", "0", 0.0, 50.0}, {"MOC", "", 0.0, 50.0}, {"MOO", "12.5", 12.5, 50.0}};
    const std::vector<PriceBar> bars = DailyBars({48.0, 49.0, 50.0, 51.0, 50.0}, 0.5);
    for (const Case& c : cases) {
        // Each case needs an account without the previous case's order, or the check for exactly
        // one id would fail.
        doc->GetAccount()->Reset(false);
        doc->PlaybackCommand(ID_PLAYBACK_STOP);
        // The clock stands at the second of five bars. The two steps forward below then reach the
        // third, where the order fills, and the fourth, which brings the clock past that fill.
        doc->SetPlayToDate(bars[1].GetDate());
        tab->RefreshOrderPanel();
        ChooseOrderType(c.type);
        tab->BuyButton()->setChecked(true);
        Type(tab->QuantityField(), "10");
        Type(tab->RateField(), c.rate);
        tab->ConfirmButton()->click();
        // The text after the check is evaluated only when the check fails, so front() is not
        // called on an empty list of boxes.
        ASSERT_EQ(boxes.ShownCount(), 0u) << c.type << " " << boxes.Shown().front().text;

        std::vector<int> ids;
        doc->GetAccount()->GetOrderIds("IBM", ids);
        ASSERT_EQ(ids.size(), 1u) << c.type;
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(ids[0]);
        ASSERT_TRUE(doc->GetAccount()->GetOrder(order));
        EXPECT_DOUBLE_EQ(order.GetLastPlacement().GetPrice(), c.placed) << c.type << " \"" << c.rate << "\"";

        // The next bar's fill is stamped at its open, which the clock reaches with the bar after it.
        doc->PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
        doc->PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
        // The order is read again because the local object still holds the state from before the
        // two steps.
        ASSERT_TRUE(doc->GetAccount()->GetOrder(order));
        ASSERT_TRUE(order.IsFilledAt(doc->GetSimulationTime().NewYork())) << c.type;
        // Only the day is compared, since the fill carries the time of the open and not the bar's
        // own date value.
        EXPECT_EQ(order.GetFillEvent().GetDate().GetDay(), bars[2].GetDate().GetDay()) << c.type;
        EXPECT_DOUBLE_EQ(order.GetFillEvent().GetPrice(), c.filled) << c.type;
    }
}

// A selected unconfirmed order takes the place of the default one: the panel shows its side,
// quantity, rate, type and trail, and the button reads Confirm.
TEST_F(StockTab, SelectedOrderIsShownForConfirmation)
{
    Account& account = *doc->GetAccount();
    const int id = account.AddUnconfirmedOrder("IBM", doc->GetPlayToDate().NewYork(), 47.25, 0.0, 30, true, ORDER_STP, false);
    ASSERT_TRUE(account.SelectOrder("IBM", id));
    AccountOrder order;
    order.SetSymbol("IBM");
    // The trail is set on a copy of the selected order, so UpdateOrder is needed before the
    // account and the panel see it.
    ASSERT_TRUE(account.getSelectedOrd(order));
    order.SetTrailingStop(true);
    order.SetTrailKind(TRAIL_BARS_BACK);
    order.SetTrailAmount(5.0);
    ASSERT_TRUE(account.UpdateOrder(order));

    tab->RefreshOrderPanel();
    EXPECT_EQ(tab->ConfirmButton()->text(), "Confirm");
    EXPECT_TRUE(tab->SellButton()->isChecked());
    EXPECT_EQ(tab->QuantityField()->text(), "30");
    EXPECT_EQ(tab->RateField()->text(), UserText("47.25"));
    EXPECT_EQ(tab->OrderTypeList()->currentText(), "Stop");
    EXPECT_TRUE(tab->TrailingStopBox()->isChecked());
    EXPECT_EQ(tab->TrailKindList()->currentText(), "Price Bars Back");
    EXPECT_EQ(tab->TrailAmountField()->text(), UserText("5.000000"));

    // The amount stays 5.0 and only the kind changes. A dollar amount is shown with the chart's
    // two price digits, as 5.00, while a count of bars is shown as 5.000000.
    order.SetTrailKind(TRAIL_DOLLARS);
    ASSERT_TRUE(account.UpdateOrder(order));
    tab->RefreshOrderPanel();
    EXPECT_EQ(tab->TrailAmountField()->text(), UserText("5.00"));
}

TEST_F(StockTab, NarrowTabKeepsTheGroupAndListEdges)
{
    // Below 225 pixels, or below what the order group's texts need, the
    // group and the list keep that width; the quote panel follows the tab.
    const QSize least = tab->minimumSizeHint();
    // If the texts need no more than 225, the group ends at 221 and the list runs from 2 to 223,
    // while the tab itself is only 180 wide and the quote panel ends at 178.
    const int laidOut = std::max(225, least.width());
    tab->resize(180, least.height() + 40);
    const QRect group = tab->OrderGroup()->geometry();
    // The edge is taken as x plus width because QRect::right() gives one pixel less.
    EXPECT_EQ(group.x() + group.width(), laidOut - 4);
    const QRect list = tab->OverviewList()->geometry();
    EXPECT_EQ(list.x(), 2);
    EXPECT_EQ(list.x() + list.width(), laidOut - 2);
    EXPECT_EQ(list.y() + list.height(), least.height() + 40 - 2);
    const QRect quote = tab->QuotePanel()->geometry();
    EXPECT_EQ(quote.x() + quote.width(), 178);
}

// The close is 1.1020 and the spread 3 pips, yet each side moves by one whole pip of 0.0001, not
// by one and a half: buy 1.1021, sell 1.1019.
TEST_F(ForexTab, BuyAndSellPricesFromTheSpread)
{
    auto chart = AddChart("EURUSD", DailyBars({1.1000, 1.1010, 1.1020}, 0.0020), 5);
    chart->MutablePrefs().VAL_CHART_FXDISP_AS = 0;
    app->SetPipSpread("EURUSD", 3);
    const MarketPricePair pair = ControlTabAccount::MarketPrices(*chart, 1.1020);
    EXPECT_NEAR(pair.buy, 1.1021, 1e-9);
    EXPECT_NEAR(pair.sell, 1.1019, 1e-9);

    // A buy stop at exactly the buy price is refused with the buy price in the text.
    tab->RefreshOrderPanel();
    ChooseOrderType("Stop");
    Type(tab->RateField(), "1.10210");
    boxes.AnswerCaption("Incorrect Order", IDOK);
    tab->OnConfirm();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "Stop orders to buy must be placed above\n1.10210 and the current market close price.");
}

// The limit message names the price the rate was compared with: a buy limit
// is refused at the buy price the message names and taken just below it,
// though that lies above the sell price.
TEST_F(ForexTab, LimitMessageNamesTheBoundItEnforces)
{
    auto chart = AddChart("EURUSD", DailyBars({1.1000, 1.1010, 1.1020}, 0.0020), 5);
    chart->MutablePrefs().VAL_CHART_FXDISP_AS = 0;
    app->SetPipSpread("EURUSD", 3);
    tab->RefreshOrderPanel();
    ChooseOrderType("Limit");
    tab->BuyButton()->setChecked(true);
    Type(tab->QuantityField(), "1");
    Type(tab->RateField(), "1.10210");
    boxes.AnswerCaption("Incorrect Order", IDOK);
    tab->ConfirmButton()->click();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "Limit orders to buy must be placed below\n1.10210 and the current market close price.");

    // One pip below the buy price of 1.10210 but above the sell price of 1.10190. A check against
    // the sell price would refuse it, so the unchanged box count shows which bound applies.
    Type(tab->RateField(), "1.10200");
    tab->ConfirmButton()->click();
    EXPECT_EQ(boxes.ShownCount(), 1u);
    std::vector<int> ids;
    doc->GetAccount()->GetOrderIds("EURUSD", ids);
    EXPECT_EQ(ids.size(), 1u);
}

TEST_F(ForexTab, DefaultOrderTakesTheBuyPriceOfTheCloseAndSellOffersTheSellPrice)
{
    auto chart = AddChart("EURUSD", DailyBars({1.1000, 1.1010, 1.1020}, 0.0020), 5);
    app->SetPipSpread("EURUSD", 3);
    // The default order is a buy whatever side showed before the refresh:
    // the bar of the play-to date closed at 1.1020, and a buy pays one pip more.
    for (QRadioButton* before : {tab->BuyButton(), tab->SellButton()}) {
        // The side is set without a click, so it is the refresh that has to bring back Buy and its
        // price.
        before->setChecked(true);
        tab->RefreshOrderPanel();
        EXPECT_EQ(tab->RateField()->text(), UserText("1.10210"));
        EXPECT_TRUE(tab->BuyButton()->isChecked());
    }
    // Sell chosen, the offer is the sell price; Buy again, the buy price.
    tab->SellButton()->click();
    EXPECT_EQ(tab->RateField()->text(), UserText("1.10190"));
    tab->BuyButton()->click();
    EXPECT_EQ(tab->RateField()->text(), UserText("1.10210"));
}

TEST_F(ForexTab, OverviewShowsTheAccountsFigures)
{
    AddChart("EURUSD", DailyBars({1.1000, 1.1010}, 0.0020), 5);
    doc->SetAccount(std::make_unique<Account>());
    // The reference is taken after SetAccount, since one taken earlier would refer to the account
    // that was replaced.
    Account& account = *doc->GetAccount();
    // The deposit is dated before the chart's play-to date, so the update to that date counts it
    // and the balance reads 1000.00.
    account.AddDeposit(COleDateTime(2023, 12, 1, 0, 0, 0), 1000.0);
    account.UpdateToTime(doc->GetPlayToDate().NewYork(), 1);
    EXPECT_EQ(tab->OverviewText(0, 1), "Simulation");
    EXPECT_EQ(tab->OverviewText(1, 1), "Untitled");
    EXPECT_EQ(tab->OverviewText(11, 0), "Balance");
    EXPECT_EQ(tab->OverviewText(11, 1), "~$+~1000.00");
    EXPECT_EQ(tab->OverviewText(3, 1), "~$+~1000.00");
    EXPECT_EQ(tab->OverviewText(5, 1), "");
    EXPECT_EQ(tab->OverviewText(12, 0), "");
    EXPECT_EQ(tab->OverviewText(12, 1), "");
    // The list asks the tab for its cells.
    EXPECT_EQ(tab->OverviewList()->GetItemText(11, 1), "~$+~1000.00");
    EXPECT_EQ(tab->OverviewList()->GetItemText(5, 0), "Under Margin Call");
}

TEST_F(StockTab, AnsweringNoToTheTrailWarningPutsTheTrailingChoiceBack)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Stop");
    Type(tab->TrailAmountField(), "5");
    tab->TrailingStopBox()->setChecked(true);
    tab->OnTrailingStop();
    EXPECT_EQ(boxes.ShownCount(), 0u);
    // Five dollars above the close of 50 for a buy.
    EXPECT_EQ(tab->RateField()->text(), UserText("55.00"));
    EXPECT_FALSE(tab->RateField()->isEnabled());

    // The PSAR has no value on this chart: a buy's level lies below the market.
    boxes.AnswerCaption("Invalid Trail Price", IDNO);
    // Moving the list from code does not count as a user's choice, so the handler is called next.
    // It finds no usable level and asks, and the No set up above takes the trail away.
    tab->TrailKindList()->setCurrentIndex(tab->TrailKindList()->findText("PSAR"));
    tab->OnTrailKindChange();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].type, MB_YESNO | MB_ICONEXCLAMATION);
    EXPECT_FALSE(tab->TrailingStopBox()->isChecked());
    EXPECT_FALSE(tab->TrailingStopBox()->isEnabled());
    // Answering No restores the previous kind and the close as the rate, but the stored preference
    // keeps PSAR: the choice is saved and not taken back.
    EXPECT_EQ(tab->TrailKindList()->currentText(), "Dollars Back");
    EXPECT_EQ(tab->RateField()->text(), UserText("50.00"));
    std::int32_t stored = -1;
    GetPref("VAL_ACCT_TRAIL_WHAT", &stored, sizeof stored, PREF_INT, -1);
    EXPECT_EQ(stored, TRAIL_PSAR);
}

// For a filled order the panel edits the fill and not the placement. Quantity and rate can be
// changed, while the order type is fixed.
TEST_F(StockTab, EditingAFilledOrderChangesItsFill)
{
    Account& account = *doc->GetAccount();
    account.AddDeposit(COleDateTime(2023, 12, 1, 0, 0, 0), 50000.0);
    AccountOrder order;
    order.SetId(1000);
    order.SetPart(0);
    order.SetSymbol("IBM");
    order.SetOrderType(ORDER_LMT);
    order.SetBuy(true);
    order.SetUnconfirmed(false);
    // The placement lies three days before the play-to date and the fill two days before it, so
    // the order is already filled at the book's clock.
    const COleDateTime placed = doc->GetPlayToDate().NewYork() - COleDateTimeSpan(3, 0, 0, 0);
    order.AddEvent(OrderEvent(placed, 49.0, 10, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(placed + COleDateTimeSpan(1, 0, 0, 0), 49.0, 10, ORDER_EVENT_FILL));
    ASSERT_TRUE(account.AddOrder(order));
    ASSERT_TRUE(account.SelectOrder("IBM", 1000));

    tab->RefreshOrderPanel();
    EXPECT_EQ(tab->ConfirmButton()->text(), "Confirm");
    EXPECT_EQ(tab->QuantityField()->text(), "10");
    EXPECT_EQ(tab->RateField()->text(), UserText("49.00"));
    EXPECT_TRUE(tab->RateField()->isEnabled());
    EXPECT_FALSE(tab->OrderTypeList()->isEnabled());
    EXPECT_EQ(tab->OrderTypeList()->currentText(), "Limit");

    Type(tab->QuantityField(), "12");
    Type(tab->RateField(), "48.50");
    tab->OnConfirm();
    EXPECT_EQ(boxes.ShownCount(), 0u);
    AccountOrder edited;
    edited.SetSymbol("IBM");
    edited.SetId(1000);
    // Looks the order up afresh under the same id, which shows that the edit changed this order's
    // fill to 12 at 48.50.
    ASSERT_TRUE(account.GetOrder(edited));
    const OrderEvent fill = edited.GetFillEvent(true);
    EXPECT_DOUBLE_EQ(fill.GetPrice(), 48.50);
    EXPECT_EQ(fill.GetQuantity(), 12);
    EXPECT_EQ(tab->ConfirmButton()->text(), "Place");
}

// In playback the quote panel stands at the book's clock as the chart does:
// the closes up to the clock, not the live quotes that came after it.
TEST_F(StockTab, InPlaybackTheQuotePanelShowsThePricesOfTheClock)
{
    const std::vector<PriceBar> bars = DailyBars({10.10, 10.20, 10.34, 10.50, 10.74}, 0.2);
    std::shared_ptr<CChart> chart = AddChart("IBM", bars, 2);
    {
        // The inner block ends the life of this handle on the chart's ticks before anything is
        // painted.
        const auto ticks = chart->Ticks();
        ticks->push_back(TickRecord{bars.back().GetDate() + COleDateTimeSpan(0, 10, 0, 0), 10.74, 100});
    }
    // Size, format and black background are the same for every image, so pixels a drawing leaves
    // alone match too and two images are equal only if the drawings are.
    auto paint = [&](const std::function<void(CDC&, const CRect&)>& draw) {
        QImage image(225, 133, QImage::Format_RGB32);
        image.fill(Qt::black);
        CDC dc(&image);
        draw(dc, CRect(0, 0, 225, 133));
        return image;
    };
    auto panel = [&] { return paint([&](CDC& dc, const CRect& r) { tab->DrawQuotePanel(dc, r); }); };
    // Painted before playback is stopped, while the tab still follows the live data. The later
    // comparisons need this image.
    const QImage live = panel();

    doc->SetPlaybackCommand(ID_PLAYBACK_STOP);
    doc->SetPlayToDate(bars[2].GetDate(), -1);
    QuotePanelData expected;
    expected.symbol = "IBM";
    expected.priceDigits = 2;
    // These are the closes up to the clock at the third bar. The change is 10.34 - 10.20 = 0.14,
    // about 1.37 percent of 10.20.
    expected.prices = {10.10, 10.20, 10.34};
    expected.change = 10.34 - 10.20;
    expected.percentChange = expected.change / 10.20 * 100.0;
    const QImage atClock = panel();
    EXPECT_EQ(atClock, paint([&](CDC& dc, const CRect& r) { PaintQuotePanel(dc, r, expected); }));
    // Without this check the test would also pass if the panel ignored the clock and painted the
    // same picture both times.
    EXPECT_NE(atClock, live);

    // Following the live data again, the panel shows the quotes.
    doc->SetPlayToDate(bars.back().GetDate(), -1);
    doc->SetPlaybackCommand(ID_PLAYBACK_AUTOFOLLOW_CMD);
    EXPECT_EQ(panel(), live);
}

// A chart without quotes (history only) shows its closes up to the clock in
// playback, with the change of the bar at the clock.
TEST_F(StockTab, InPlaybackWithoutQuotesTheClosesUpToTheClockStandIn)
{
    const std::vector<PriceBar> bars = DailyBars({10.10, 10.20, 10.34, 10.50, 10.74}, 0.2);
    AddChart("IBM", bars, 2);
    auto paint = [&](const std::function<void(CDC&, const CRect&)>& draw) {
        QImage image(225, 133, QImage::Format_RGB32);
        image.fill(Qt::black);
        CDC dc(&image);
        draw(dc, CRect(0, 0, 225, 133));
        return image;
    };
    doc->SetPlaybackCommand(ID_PLAYBACK_STOP);
    doc->SetPlayToDate(bars[2].GetDate(), -1);
    // The reference picture is painted from values entered by hand, so no stored image is needed.
    // The closes 10.50 and 10.74 lie after the clock and must not show.
    QuotePanelData expected;
    expected.symbol = "IBM";
    expected.priceDigits = 2;
    expected.prices = {10.10, 10.20, 10.34};
    expected.change = 10.34 - 10.20;
    expected.percentChange = expected.change / 10.20 * 100.0;
    EXPECT_EQ(paint([&](CDC& dc, const CRect& r) { tab->DrawQuotePanel(dc, r); }),
              paint([&](CDC& dc, const CRect& r) { PaintQuotePanel(dc, r, expected); }));
}
