// The Account tab end to end inside the process: a buy stop placed on EURUSD
// fills on the expected bar while the book plays forward, a sell at the
// market closes the position, and the saved book reopens and saves again to
// identical bytes with the same orders and cash.
#include "tests/account_ui/panel/PanelFixture.h"

#include "account_ui/AccountBook.h"
#include "account_ui/AccountViewModel.h"
#include "marketdata/KDSRequest.h"
#include "shell/PlaybackClock.h"

#include <QPushButton>
#include <QRadioButton>

using namespace qrn::test;

namespace {

class PanelPlayback : public PanelFixture {
protected:
    void SetUp() override
    {
        StartBook(1);
        // Requests for the book's charts leave as if the data server took them.
        app->SetKDSRequestSink([](int, KDSRequest* request) {
            delete request;
            return true;
        });
        app->SetPipSpread("EURUSD", 2);
        // Flat at 1.1000 (range 10 pips), then bar 6 runs up through 1.1030.
        bars = DailyBars({1.1000, 1.1000, 1.1000, 1.1000, 1.1000, 1.1000, 1.1060, 1.1060, 1.1070, 1.1080, 1.1090, 1.1100},
                         0.0010);
        bars[6].SetOpen(1.1000).SetHigh(1.1080);
        chart = AddChart("EURUSD", bars, 5);
        doc->GetAccount()->AddDeposit(COleDateTime(2023, 12, 1, 0, 0, 0), 50000.0);
        // Played back to bar 3, the clock stopped.
        doc->PlaybackCommand(ID_PLAYBACK_STOP);
        doc->SetPlayToDate(bars[3].GetDate());
        ASSERT_EQ(doc->GetSimulationTime().NewYork(), bars[3].GetDate());
    }

    std::vector<AcctSequencePairs> Open()
    {
        std::vector<AcctSequencePairs> open;
        doc->GetAccount()->GetOpenPositions("EURUSD", open);
        return open;
    }
    std::vector<AcctSequencePairs> Closed()
    {
        std::vector<AcctSequencePairs> closed;
        doc->GetAccount()->GetClosedPositions("EURUSD", closed);
        return closed;
    }

    std::vector<PriceBar> bars;
    std::shared_ptr<CChart> chart;
};

} // namespace

TEST_F(PanelPlayback, BuyStopFillsDuringPlaybackAndASellClosesIt)
{
    tab->RefreshOrderPanel();
    ASSERT_EQ(tab->ConfirmButton()->text(), "Place");
    ChooseOrderType("Stop");
    tab->BuyButton()->setChecked(true);
    Type(tab->QuantityField(), "1");
    Type(tab->RateField(), "1.10300");
    tab->OnConfirm();
    ASSERT_EQ(boxes.ShownCount(), 0u) << boxes.Shown().front().text;
    EXPECT_TRUE(Open().empty());

    // Step the book a bar at a time until the stop fills: on bar 6, the first to reach it.
    for (int step = 0; step < 5 && Open().empty(); ++step)
        doc->PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    ASSERT_EQ(Open().size(), 1u);
    AccountOrder position;
    ASSERT_TRUE(doc->GetAccount()->FindOrder("EURUSD", Open()[0].id, Open()[0].part, position));
    EXPECT_TRUE(position.IsBuy());
    const OrderEvent fill = position.GetFillEvent();
    EXPECT_EQ(fill.GetDate().GetDay(), bars[6].GetDate().GetDay());
    EXPECT_NEAR(fill.GetPrice(), 1.1030, 1e-9);
    EXPECT_EQ(fill.GetQuantity(), 1);

    // A sell at the market for the same quantity closes it.
    tab->RefreshOrderPanel();
    ChooseOrderType("Market");
    tab->SellButton()->setChecked(true);
    Type(tab->QuantityField(), "1");
    tab->OnConfirm();
    ASSERT_EQ(boxes.ShownCount(), 0u) << boxes.Shown().front().text;
    for (int step = 0; step < 3 && !Open().empty(); ++step)
        doc->PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    EXPECT_TRUE(Open().empty());
    EXPECT_EQ(Closed().size(), 1u);

    // The book keeps orders and cash: reopened, it saves to the same bytes.
    const std::string first = m_dir.File("played.QRNKV");
    ASSERT_TRUE(doc->SaveBook(first));
    tab.reset();
    doc->RemoveView(&hints);
    QRNDoc::SetActiveDocument(nullptr);
    doc.reset();

    doc = std::make_unique<QRNDoc>();
    QRNDoc::SetActiveDocument(doc.get());
    ASSERT_TRUE(doc->OpenBook(first));
    std::vector<int> ids;
    doc->GetAccount()->GetOrderIds("EURUSD", ids);
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(doc->GetAccount()->GetCashRecordCount(), 1);
    const std::string second = m_dir.File("again.QRNKV");
    ASSERT_TRUE(doc->SaveBook(second));
    EXPECT_EQ(ReadFileBytes(first), ReadFileBytes(second));
}

// While the position is open the account view's Open Orders tab lists it,
// with the chart's figures, whatever symbol filter the view holds.
TEST_F(PanelPlayback, OpenPositionIsListedInTheOpenOrdersTab)
{
    tab->RefreshOrderPanel();
    ChooseOrderType("Market");
    tab->BuyButton()->setChecked(true);
    Type(tab->QuantityField(), "1");
    tab->OnConfirm();
    ASSERT_EQ(boxes.ShownCount(), 0u) << boxes.Shown().front().text;
    for (int step = 0; step < 3 && Open().empty(); ++step)
        doc->PlaybackCommand(ID_PLAYBACK_STEP_FORWARD);
    ASSERT_EQ(Open().size(), 1u);

    AccountBook* book = GetActiveAccountBook();
    ASSERT_NE(book, nullptr);
    for (const std::string& filter : {std::string(), doc->GetGridSymbolList()}) {
        AccountViewModel model;
        model.SetTab(TAB_OPEN_ORDERS);
        model.SetFilterSymbols(filter);
        model.FillList(book->Context(), doc->GetSimulationTime().NewYork());
        ASSERT_EQ(model.PositionRows().size(), 1u) << "filter \"" << filter << "\"";
        EXPECT_EQ(model.PositionRows()[0].orderId, Open()[0].id);
        EXPECT_TRUE(model.PositionRows()[0].isBuy);
    }
}
