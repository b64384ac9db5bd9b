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

INSTANTIATE_TEST_SUITE_P(StocksAndForex, NoPrice, ::testing::ValuesIn(kMarkets),
                         [](const ::testing::TestParamInfo<Market>& info) { return std::string(info.param.symbol); });
