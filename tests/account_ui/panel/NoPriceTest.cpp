// A chart whose bars have not come yet (the data server still holds its
// history) has no price. The Account tab offers no rate for it, on either
// side, and Place refuses with a message and makes no order, whatever the
// order type; once the bars come the tab offers the market's rate and Place
// trades at it. Stocks and forex alike.
#include "tests/account_ui/panel/PanelFixture.h"

#include "account_ui/panel/PanelOrderRules.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <ostream>

using namespace qrn::test;

namespace {

struct Market {
    int mode;
    const char* symbol;
    int digits;
    std::vector<double> closes;
};

void PrintTo(const Market& market, std::ostream* out)
{
    *out << market.symbol;
}

const Market kMarkets[] = {
    {0, "IBM", 2, {48.0, 49.0, 50.0}},
    {1, "EURUSD", 5, {1.1000, 1.1050, 1.0950}},
};

class NoPrice : public PanelFixture, public ::testing::WithParamInterface<Market> {
protected:
    // The book of the market with its chart open and active, no bar in it.
    void OpenChartWithoutBars(const Market& market)
    {
        StartBook(market.mode);
        if (market.mode == 1)
            app->SetPipSpread(market.symbol, 2);
        doc->GetAccount()->AddDeposit(COleDateTime(2023, 12, 1, 0, 0, 0), 50000.0);
        chart = std::make_shared<CChart>();
        chart->SetSymbol(market.symbol);
        chart->SetPriceDigits(market.digits);
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->MutablePrefs().VAL_CHART_FXDISP_AS = 0;
        const int id = doc->AddChart(chart);
        doc->AddChartToGrid(id);
        doc->SetActiveChart(id, 0);
        doc->PlaybackCommand(ID_PLAYBACK_STOP);
        tab->OnSelectionChanged();  // as the control panel does for the chart chosen
    }

    // The history comes: the chart fills, and the control panel repaints the
    // tab on the book's account hint.
    void BarsArrive(const Market& market)
    {
        bars = DailyBars(market.closes, market.mode == 1 ? 0.0020 : 0.5);
        {
            const auto daily = chart->Daily();
            *daily = bars;
        }
        chart->SetDataLoaded(true);
        chart->RebuildBars(bars.front().GetDate());
        doc->SetPlayToDate(bars.back().GetDate());
        tab->InvalidatePanels();
    }

    std::string Rate() const { return tab->RateField()->text().toStdString(); }
    std::string BuyText(int digits) const
    {
        const double buy = ControlTabAccount::MarketPrices(*chart, bars.back().GetCloseValue()).buy;
        return UserText(FormatPrice(buy, digits).c_str()).toStdString();
    }
    std::size_t Orders() const
    {
        std::vector<int> ids;
        doc->GetAccount()->GetOrderIds(chart->GetSymbolCopy(), ids);
        return ids.size();
    }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Place clicked: true when it is refused for want of a price.
    bool PlaceIsRefusedForWantOfAPrice()
    {
        const std::size_t shown = boxes.ShownCount();
        boxes.AnswerCaption("Incorrect Order", IDOK);
        Click(tab->ConfirmButton());
        if (boxes.ShownCount() != shown + 1)
            return false;
        const MessageBoxRecord box = boxes.Shown().back();
        const std::string said = "There is no market price for " + chart->GetSymbolCopy() + " yet";
        return box.text.rfind(said, 0) == 0 && box.type == (MB_OK | MB_ICONEXCLAMATION);
    }

    std::vector<PriceBar> bars;
    std::shared_ptr<CChart> chart;
};

} // namespace

TEST_P(NoPrice, NoRateIsOfferedPlaceRefusesUntilTheBarsComeThenTrades)
{
    const Market& market = GetParam();
    OpenChartWithoutBars(market);
    ASSERT_EQ(tab->ConfirmButton()->text(), "Place");
    EXPECT_EQ(Rate(), "") << "a buy offered";
    Click(tab->SellButton());
    EXPECT_EQ(Rate(), "") << "a sell offered";
    Click(tab->BuyButton());
    EXPECT_EQ(Rate(), "");

    EXPECT_TRUE(PlaceIsRefusedForWantOfAPrice());
    EXPECT_EQ(Orders(), 0u);

    BarsArrive(market);
    EXPECT_EQ(Rate(), BuyText(market.digits)) << "the offer did not follow the bars";
    const std::size_t shown = boxes.ShownCount();
    Click(tab->ConfirmButton());
    EXPECT_EQ(boxes.ShownCount(), shown) << boxes.Shown().back().text;
    EXPECT_EQ(Orders(), 1u);
}

// A rate of the user's own, or a trailing stop's, is no way round it: a
// trailing stop shows no level trailed from a price of 0, and Place refuses.
TEST_P(NoPrice, ALimitOrATrailingStopIsRefusedToo)
{
    const Market& market = GetParam();
    OpenChartWithoutBars(market);
    ChooseOrderType("Limit");
    Type(tab->RateField(), market.mode == 1 ? "1.09000" : "45.00");
    EXPECT_TRUE(PlaceIsRefusedForWantOfAPrice());
    EXPECT_EQ(Orders(), 0u);

    ChooseOrderType("Stop");
    Click(tab->TrailingStopBox());
    ASSERT_TRUE(tab->TrailingStopBox()->isChecked());
    EXPECT_EQ(Rate(), "") << "a trailing level from no price";
    EXPECT_TRUE(PlaceIsRefusedForWantOfAPrice());
    EXPECT_EQ(Orders(), 0u);
    Click(tab->TrailingStopBox());
    EXPECT_EQ(Rate(), "");
}

namespace {

// What the order panel is asked to do on a chart without bars, and whether
// that needs the market's price.
enum class Start { New, Working, Filled };
struct Action {
    const char* what;
    bool stocksOnly;
    Start start;          // a new order, or a working or filled order selected for editing
    int startType;        // the selected order's type
    const char* type;     // the order type chosen in the list
    const char* rate;     // typed into the rate field (null: left as shown)
    const char* quantity; // typed into the quantity field (null: left as shown)
    bool needsPrice;      // refused for want of a price
    double price;         // the price the order then has (unless refused)
    int shares;           // the quantity it then has (unless refused)
};

const Action kActions[] = {
    {"a market order", false, Start::New, 0, "Market", nullptr, "5", true, 0, 0},
    {"a limit order", false, Start::New, 0, "Limit", "40.5", "5", true, 0, 0},
    {"a stop order", false, Start::New, 0, "Stop", "60.5", "5", true, 0, 0},
    {"a market-if-touched order", true, Start::New, 0, "MIT", "40.5", "5", true, 0, 0},
    {"a market-on-open order as typed", true, Start::New, 0, "MOO", "150", "5", false, 150.0, 5},
    {"a market-on-close order as typed", true, Start::New, 0, "MOC", "0", "7", false, 0.0, 7},
    {"a working limit's quantity", false, Start::Working, ORDER_LMT, "Limit", nullptr, "25", false, 40.25, 25},
    {"a working limit's price", false, Start::Working, ORDER_LMT, "Limit", "41.5", nullptr, false, 41.5, 10},
    {"a working stop's price", false, Start::Working, ORDER_STP, "Stop", "61.5", nullptr, false, 61.5, 10},
    {"a working market order's quantity", false, Start::Working, ORDER_MKT, "Market", nullptr, "3", false, 40.25,
     3},
    {"a fill corrected", false, Start::Filled, ORDER_MKT, "Market", "39.75", "12", false, 39.75, 12},
};

class NoPriceActions : public NoPrice {
protected:
    // The order the action starts from, selected on the panel; -1 for a new one.
    int StartFrom(const Action& action)
    {
        if (action.start == Start::New)
            return -1;
        Account& account = *doc->GetAccount();
        // Placed a day before the play-to date (and filled at it).
        const COleDateTime at = doc->GetPlayToDate().NewYork();
        const int id = account.AddUnconfirmedOrder(chart->GetSymbolCopy(), at - COleDateTimeSpan(1, 0, 0, 0), 40.25, 0.0, 10, true,
                                                   action.startType, true);
        AccountOrder order;
        order.SetSymbol(chart->GetSymbolCopy());
        order.SetId(id);
        EXPECT_TRUE(account.GetOrder(order));
        order.SetUnconfirmed(false);
        order.SetLocal(true);
        if (action.start == Start::Filled)
            order.AddEvent(OrderEvent(at, 40.25, 10, ORDER_EVENT_FILL));
        EXPECT_TRUE(account.UpdateOrder(order));
        EXPECT_TRUE(account.SelectOrder(chart->GetSymbolCopy(), id));
        tab->RefreshOrderPanel();
        EXPECT_EQ(tab->ConfirmButton()->text(), "Confirm");
        return id;
    }

    // The order of the id, or the newest of the symbol for -1.
    AccountOrder OrderAfter(int id) const
    {
        AccountOrder order;
        order.SetSymbol(chart->GetSymbolCopy());
        if (id < 0) {
            std::vector<int> ids;
            doc->GetAccount()->GetOrderIds(chart->GetSymbolCopy(), ids);
            if (ids.empty())
                return order;
            id = ids.back();
        }
        order.SetId(id);
        doc->GetAccount()->GetOrder(order);
        return order;
    }
};

} // namespace

// Only what needs the market's price is refused on a chart without bars: a
// new order checked against the market or placed at it. An order already
// working changes its quantity or price, a fill is corrected, and MOO and
// MOC orders go in as typed.
TEST_P(NoPriceActions, OnlyWhatNeedsAPriceIsRefused)
{
    const Market& market = GetParam();
    for (const Action& action : kActions) {
        if (action.stocksOnly && market.mode == 1)
            continue;
        SCOPED_TRACE(action.what);
        TearDown();
        OpenChartWithoutBars(market);
        const int id = StartFrom(action);
        ChooseOrderType(action.type);
        if (action.rate)
            Type(tab->RateField(), action.rate);
        if (action.quantity)
            Type(tab->QuantityField(), action.quantity);
        const std::size_t before = Orders();
        if (action.needsPrice) {
            EXPECT_TRUE(PlaceIsRefusedForWantOfAPrice());
            EXPECT_EQ(Orders(), before);
            continue;
        }
        const std::size_t shown = boxes.ShownCount();
        Click(tab->ConfirmButton());
        ASSERT_EQ(boxes.ShownCount(), shown) << boxes.Shown().back().text;
        EXPECT_EQ(Orders(), id < 0 ? before + 1 : before);
        const AccountOrder order = OrderAfter(id);
        const OrderEvent now = action.start == Start::Filled ? order.GetFillEvent(true)
                                                             : order.GetEventAt(doc->GetSimulationTime().NewYork());
        EXPECT_DOUBLE_EQ(now.GetPrice(), action.price);
        EXPECT_EQ(now.GetQuantity(), action.shares);
        EXPECT_FALSE(order.IsUnconfirmed());
        EXPECT_EQ(tab->ConfirmButton()->text(), "Place");
    }
}

INSTANTIATE_TEST_SUITE_P(StocksAndForex, NoPriceActions, ::testing::ValuesIn(kMarkets),
                         [](const ::testing::TestParamInfo<Market>& info) { return std::string(info.param.symbol); });

INSTANTIATE_TEST_SUITE_P(StocksAndForex, NoPrice, ::testing::ValuesIn(kMarkets),
                         [](const ::testing::TestParamInfo<Market>& info) { return std::string(info.param.symbol); });
