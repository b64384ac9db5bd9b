// The Account tab and the account's selected order: the button's caption
// and the fields show the order the button acts on (a selected order:
// "Confirm"; none: "Place"), an edit in the order ticket ends the selection
// as a Confirm does, and the button never acts on an order the panel does
// not show.
#include "tests/account_ui/panel/PanelFixture.h"

#include "account_ui/AccountBook.h"
#include "account_ui/OrderEditFlow.h"
#include "tests/support/UserDecimals.h"

#include <QPushButton>
#include <QRadioButton>

#include <optional>

using namespace qrn::test;

namespace {

// The order ticket answering with the entries given.
class AnsweringTicket : public TicketPrompt {
public:
    explicit AnsweringTicket(const OrderEntries& entries) : m_entries(entries) {}
    bool Run(OrderEntries& entries) override
    {
        entries = m_entries;
        return true;
    }

private:
    OrderEntries m_entries;
};

class PanelSelection : public PanelFixture {
protected:
    void SetUp() override
    {
        StartBook(0);
        chart = AddChart("IBM", DailyBars({248.0, 249.0, 252.0, 251.0, 260.0}, 0.5), 2);
        doc->GetAccount()->AddDeposit(COleDateTime(2023, 12, 1, 0, 0, 0), 50000.0);
    }

    // An order typed into the panel and its button pressed.
    void PlaceFromTheTab(const char* type, const char* rate, const char* quantity)
    {
        ChooseOrderType(type);
        Type(tab->RateField(), rate);
        Type(tab->QuantityField(), quantity);
        tab->OnConfirm();
    }

    std::vector<AccountOrder> Orders() const { return OrdersOf("IBM"); }

    // What the account view's click on the order's row does for the tab:
    // the order picked, the panel told (HINT_ORDER_ENTRY).
    void PickInTheList(int id)
    {
        ASSERT_TRUE(doc->GetAccount()->SelectOrder("IBM", id));
        tab->RefreshOrderPanel();
    }

    std::shared_ptr<CChart> chart;
};

} // namespace

// A limit placed from the tab, picked in the list and changed in its
// ticket: the next order typed into the tab is a new one, the limit stays.
TEST_F(PanelSelection, AnOrderEditedInTheTicketLeavesTheTabsNextOrderANewOne)
{
    tab->RefreshOrderPanel();
    PlaceFromTheTab("Limit", "250", "10");
    ASSERT_EQ(boxes.ShownCount(), 0u) << boxes.Shown().back().text;
    std::vector<AccountOrder> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    const int limit = orders[0].GetId();

    PickInTheList(limit);
    ASSERT_EQ(tab->ConfirmButton()->text(), "Confirm");
    OrderEntries entries;
    entries.type = ORDER_LMT;
    entries.buy = true;
    entries.quantity = 10;
    entries.price = 245.0;
    entries.date = doc->GetPlayToDate().NewYork();
    entries.gtc = false;
    AccountBook* book = GetActiveAccountBook();
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(EditOrder(*book, "IBM", limit,
                          [&](const AccountOrder&) { return std::make_unique<AnsweringTicket>(entries); }));
    // The panel as the control panel refreshes it on the ticket's hint.
    tab->OnSelectionChanged();
    EXPECT_EQ(tab->ConfirmButton()->text(), "Place");

    PlaceFromTheTab("Stop", "300", "5");
    ASSERT_EQ(boxes.ShownCount(), 0u) << boxes.Shown().back().text;
    orders = Orders();
    ASSERT_EQ(orders.size(), 2u) << "the stop took the limit's place";
    EXPECT_EQ(orders[0].GetOrderType(), ORDER_LMT);
    EXPECT_DOUBLE_EQ(orders[0].GetLastPlacement().GetPrice(), 245.0);
    EXPECT_EQ(orders[1].GetOrderType(), ORDER_STP);
    EXPECT_DOUBLE_EQ(orders[1].GetLastPlacement().GetPrice(), 300.0);
}

// The button acts on what the panel shows and nothing else: a panel
// showing a selected order the account let go since (it filled, or another
// window let it go without telling the panel) places nothing and shows the
// account as it is; a panel showing a new order ("Place") places a new one
// whatever the account has picked since.
TEST_F(PanelSelection, TheButtonActsOnlyOnTheOrderThePanelShows)
{
    tab->RefreshOrderPanel();
    PlaceFromTheTab("Limit", "250", "10");
    ASSERT_EQ(Orders().size(), 1u);
    const int limit = Orders()[0].GetId();

    struct Case {
        const char* name;
        bool shownPicked;   // the panel shows the limit picked ("Confirm")
        bool pickedAtPress; // the account holds it picked at the press
        std::size_t orders; // orders after the press
        const char* caption;
    };
    const Case cases[] = {
        {"shown picked, let go since", true, false, 1, "Place"},
        {"shown new, picked since", false, true, 2, "Place"},
        {"shown picked, still picked", true, true, 1, "Place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Orders().size();
        if (c.shownPicked)
            PickInTheList(limit);
        else
            tab->RefreshOrderPanel();
        if (c.pickedAtPress)
            ASSERT_TRUE(doc->GetAccount()->SelectOrder("IBM", limit));
        else
            doc->GetAccount()->ClearSelection();
        PlaceFromTheTab("Stop", "300", "5");
        ASSERT_EQ(boxes.ShownCount(), 0u) << boxes.Shown().back().text;
        const std::vector<AccountOrder> orders = Orders();
        EXPECT_EQ(orders.size(), before + c.orders - 1);
        AccountOrder kept;
        kept.SetSymbol("IBM");
        kept.SetId(limit);
        ASSERT_TRUE(doc->GetAccount()->GetOrder(kept));
        const bool edited = c.shownPicked && c.pickedAtPress;
        EXPECT_EQ(kept.GetOrderType(), edited ? ORDER_STP : ORDER_LMT);
        EXPECT_EQ(tab->ConfirmButton()->text(), c.caption);
        // Back to the limit for the next case.
        if (edited) {
            ASSERT_TRUE(doc->GetAccount()->SelectOrder("IBM", limit));
            tab->RefreshOrderPanel();
            PlaceFromTheTab("Limit", "250", "10");
        }
        doc->GetAccount()->ClearSelection();
    }
}

// The panel follows the account's selection whenever it is repainted (the
// book's account hints): a picked order that is let go (it filled, was
// deleted, or a chart let it go) leaves the panel showing a new order, and
// one picked elsewhere is shown for confirmation.
TEST_F(PanelSelection, ThePanelFollowsTheSelectionOnItsRepaint)
{
    tab->RefreshOrderPanel();
    PlaceFromTheTab("Limit", "250", "10");
    ASSERT_EQ(Orders().size(), 1u);
    const int limit = Orders()[0].GetId();

    PickInTheList(limit);
    ASSERT_EQ(tab->ConfirmButton()->text(), "Confirm");
    ASSERT_EQ(tab->RateField()->text(), UserText("250.00"));
    doc->GetAccount()->ClearSelection();
    tab->InvalidatePanels();
    EXPECT_EQ(tab->ConfirmButton()->text(), "Place");

    ASSERT_TRUE(doc->GetAccount()->SelectOrder("IBM", limit));
    tab->InvalidatePanels();
    EXPECT_EQ(tab->ConfirmButton()->text(), "Confirm");
    EXPECT_EQ(tab->RateField()->text(), UserText("250.00"));
}
