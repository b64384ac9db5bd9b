// The rate the Account tab offers for a new order on a forex book played
// back: the buy price of the close at the play-to date, the same price the
// check of Confirm/Place compares a stop or limit with; it follows the book's
// clock while the user leaves it as offered, and a rate of the user's own or
// of a selected order stays.
#include "tests/account_ui/panel/PanelFixture.h"

#include "account_ui/panel/PanelOrderRules.h"
#include "shell/PlaybackClock.h"
#include "tests/support/UserDecimals.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace qrn::test;

namespace {

class OfferedRate : public PanelFixture {
protected:
    void SetUp() override
    {
        StartBook(1);
        app->SetPipSpread("EURUSD", 2);  // the buy price one pip above the close
        chart = AddChart("EURUSD", DailyBars({1.1000, 1.1050, 1.0950, 1.1100, 1.1020, 1.1080, 1.1000}, 0.0020), 5);
        chart->MutablePrefs().VAL_CHART_FXDISP_AS = 0;
        // The chart's bars, each standing at the forex day it closes, its own
        // time not that of the daily bar before it.
        {
            const auto shown = chart->Bars();
            bars.assign(shown->begin(), shown->end());
        }
        ASSERT_GE(bars.size(), 5u);
        doc->GetAccount()->AddDeposit(COleDateTime(2023, 12, 1, 0, 0, 0), 50000.0);
        doc->PlaybackCommand(ID_PLAYBACK_STOP);
        PlayTo(3);
    }

    void PlayTo(std::size_t bar)
    {
        doc->SetPlayToDate(bars[bar].GetDate());
        ASSERT_EQ(doc->GetPlayToDate().NewYork(), bars[bar].GetDate());
    }

    // The buy price of bar i's close as the rate field shows it.
    std::string BuyText(std::size_t bar) const
    {
        const double buy = ControlTabAccount::MarketPrices(*chart, bars[bar].GetCloseValue()).buy;
        return UserText(FormatPrice(buy, 5).c_str()).toStdString();
    }
    std::string Rate() const { return tab->RateField()->text().toStdString();
    }

    // A buy stop placed a fraction of a pip above the offered rate, as a
    // user types a 9 after its fourth decimal: true when it is taken.
    bool StopJustAboveTheOfferIsTaken()
    {
        ChooseOrderType("Stop");
        QString rate = tab->RateField()->text();
        rate.insert(6, '9');
        tab->RateField()->setText(rate);
        const std::size_t shown = boxes.ShownCount();
        boxes.AnswerCaption("Incorrect Order", IDOK);
        tab->OnConfirm();
        return boxes.ShownCount() == shown;
    }

    std::vector<PriceBar> bars;
    std::shared_ptr<CChart> chart;
};

} // namespace

// The close at the play-to date is the bar's own, not the day's before it.
TEST_F(OfferedRate, NewOrderOffersTheBuyPriceTheCheckComparesWith)
{
    for (std::size_t bar : {0u, 1u, 2u, 3u}) {
        PlayTo(bar);
        tab->RefreshOrderPanel();
        EXPECT_EQ(Rate(), BuyText(bar)) << "bar " << bar;
        EXPECT_TRUE(StopJustAboveTheOfferIsTaken()) << "bar " << bar << ": " << boxes.Shown().back().text;
    }
}

// The book steps while the panel shows its offer: the offer moves with it
// (the control panel repaints the tab on the clock's account hint).
TEST_F(OfferedRate, OfferFollowsTheBookAsItSteps)
{
    tab->RefreshOrderPanel();
    ASSERT_EQ(Rate(), BuyText(3));
    struct Step {
        int command;
        std::size_t bar;
    };
    for (const Step& step : {Step{ID_PLAYBACK_STEP_BACK, 2}, Step{ID_PLAYBACK_STEP_BACK, 1},
                             Step{ID_PLAYBACK_STEP_FORWARD, 2}}) {
        const int told = hints.Count(HINT_ACCOUNT_CHANGED);
        doc->PlaybackCommand(step.command);
        ASSERT_EQ(doc->GetPlayToDate().NewYork().GetDay(), bars[step.bar].GetDate().GetDay());
        ASSERT_GT(hints.Count(HINT_ACCOUNT_CHANGED), told);
        tab->InvalidatePanels();
        EXPECT_EQ(Rate(), BuyText(step.bar)) << "bar " << step.bar;
    }
    EXPECT_TRUE(StopJustAboveTheOfferIsTaken()) << boxes.Shown().back().text;
}

// What the user typed, and the price of an order chosen for confirmation,
// stay where they were when the book steps.
TEST_F(OfferedRate, RateOfTheUsersOwnOrOfASelectedOrderStays)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Limit");
    tab->RateField()->setText(UserText("1.09000"));
    doc->PlaybackCommand(ID_PLAYBACK_STEP_BACK);
    tab->InvalidatePanels();
    EXPECT_EQ(Rate(), UserText("1.09000").toStdString());

    Account& account = *doc->GetAccount();
    const int id = account.AddUnconfirmedOrder("EURUSD", doc->GetPlayToDate().NewYork(), 1.11111, 0.0, 1, false, ORDER_STP, false);
    ASSERT_TRUE(account.SelectOrder("EURUSD", id));
    tab->RefreshOrderPanel();
    ASSERT_EQ(Rate(), UserText("1.11111").toStdString());
    doc->PlaybackCommand(ID_PLAYBACK_STEP_BACK);
    tab->InvalidatePanels();
    EXPECT_EQ(Rate(), UserText("1.11111").toStdString());
}

// Unchecking Trailing Stop puts back the same market rate a new order offers.
TEST_F(OfferedRate, UncheckingTrailingStopOffersTheSameRate)
{
    PlayTo(3);
    tab->RefreshOrderPanel();
    const std::string offered = Rate();
    ChooseOrderType("Stop");
    boxes.AnswerCaption("Invalid Trail Price", IDYES);
    tab->TrailingStopBox()->setChecked(true);
    tab->OnTrailingStop();
    tab->TrailingStopBox()->setChecked(false);
    tab->OnTrailingStop();
    EXPECT_EQ(Rate(), offered);
    EXPECT_EQ(Rate(), BuyText(3));
}

// A user who has put the cursor in the rate field, its text selected to be
// typed over, keeps the field as it is while the book steps: the offer does
// not move under the keys.
TEST_F(OfferedRate, OfferStaysWhileTheRateFieldHasTheFocus)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Limit");
    tab->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    QLineEdit* rate = tab->RateField();
    rate->setFocus();
    rate->selectAll();
    ASSERT_TRUE(rate->hasFocus());
    const std::string offered = Rate();

    doc->PlaybackCommand(ID_PLAYBACK_STEP_BACK);
    tab->InvalidatePanels();
    EXPECT_EQ(Rate(), offered);
    EXPECT_EQ(rate->selectedText().toStdString(), offered) << "the text selected to be typed over was let go";

    // Once the user has left the field as offered, the offer follows again.
    rate->clearFocus();
    tab->InvalidatePanels();
    EXPECT_EQ(Rate(), BuyText(2));
}
