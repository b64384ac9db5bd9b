// The order popup of the chart view: opened on an order's marker, its
// commands cancel and un-cancel, show the order's text and delete it.
#include "account/Account.h"
#include "account/AccountOrder.h"
#include "platform/framework/KeyboardState.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "tests/shell_ui/ViewFixture.h"

#include <QAction>
#include <QMenu>

namespace qrn::test {
namespace {

using namespace chartview;

// Searches the popup's own level without entering submenus; the order commands are expected there.
QAction* FindCommand(QMenu* menu, UINT id)
{
    for (QAction* action : menu->actions())
        if (ChartView::MenuCommandId(action) == id)
            return action;
    return nullptr;
}

// Writes checked just when the item exists; otherwise the caller's value stays as it was.
bool HasCommand(QMenu* menu, UINT id, bool* checked = nullptr)
{
    QAction* action = FindCommand(menu, id);
    if (action && checked)
        *checked = action->isChecked();
    return action != nullptr;
}

// Chooses the command in the open popup, as the user's click does.
void Choose(QMenu* menu, UINT id)
{
    QAction* action = FindCommand(menu, id);
    // A failed assertion leaves this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
}

class ChartViewOrderMenuTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        chart = AddChart();
        const std::vector<PriceBar> bars = History(120);
        const PriceBar& placed = bars[100];
        // A buy limit three percent under the placing bar's close, so a close of 50 gives 48.50.
        // FindMarker uses the same price to find the row.
        price = placed.GetCloseValue() * 0.97;
        AccountOrder order;
        order.SetId(kOrderId);
        order.SetPart(0);
        order.SetSymbol(chart->GetSymbolCopy());
        order.SetOrderType(ORDER_LMT);
        order.SetBuy(true);
        order.SetUnconfirmed(false);
        order.AddEvent(OrderEvent(placed.GetDate(), price, 100, ORDER_EVENT_PLACEMENT));
        order.style.SetDefaults();
        Account* account = doc->GetAccount();
        // A fatal failure in SetUp makes the test framework skip the test body.
        ASSERT_NE(account, nullptr);
        account->AddOrder(order);
        account->RebuildPositions(chart->GetSymbolCopy());
        view->DrawChart(-1);
        // Comes last because the search needs the price scale and pane of the drawn chart, with
        // the order already in the account.
        marker = FindMarker();
    }

    // A point of the order's marker: the order popup opens there. The marker
    // stands on the order's price line, near the bar it was placed on.
    CPoint FindMarker()
    {
        const int row = chart->PriceToPoint(price);
        const CRect& pane = chart->GetArea(5);
        // Walks from the right edge to the left and tries nine rows in each column: for row 200
        // these are 196 to 204. The first point that hits the order is taken.
        for (int x = pane.right - 1; x >= pane.left; --x)
            for (int dy = -4; dy <= 4; ++dy) {
                const CPoint point(x, row + dy);
                if (doc->GetAccount()->HitTestOrder(chart->GetSymbolCopy(), point, doc->GetSimulationTime().NewYork()) ==
                    kOrderId)
                    return point;
            }
        // Stands for no marker; tests that need one check marker.x first.
        return CPoint(-1, -1);
    }

    // A menu without the delete command counts as no order popup, so null covers both a missing
    // menu and the chart's ordinary one.
    std::unique_ptr<QMenu> OrderPopup()
    {
        auto menu = view->BuildContextMenu(MK_RBUTTON, marker);
        return menu && HasCommand(menu.get(), ID_ORDER_DELETE) ? std::move(menu) : nullptr;
    }

    // Symbol and id form the lookup key. When found is false the result holds little more than
    // that key, so its other fields say nothing about the account.
    AccountOrder Stored()
    {
        AccountOrder order;
        order.SetSymbol(chart->GetSymbolCopy());
        order.SetId(kOrderId);
        found = doc->GetAccount()->GetOrder(order);
        return order;
    }

    static constexpr int kOrderId = 1000;
    std::shared_ptr<CChart> chart;
    double price = 0;
    CPoint marker;
    bool found = false;
};

TEST_F(ChartViewOrderMenuTest, CancelTogglesTheWorkingOrderAndIsCheckedWhileCancelled)
{
    ASSERT_GE(marker.x, 0) << "no marker of the order on the chart";
    auto menu = OrderPopup();
    ASSERT_NE(menu, nullptr);
    // Starts as true so that the false expected below can come only from the menu item.
    bool checked = true;
    ASSERT_TRUE(HasCommand(menu.get(), ID_ORDER_CANCEL, &checked));
    EXPECT_FALSE(checked);
    EXPECT_FALSE(HasCommand(menu.get(), ID_ORDER_CLOSE_POSITION));
    Choose(menu.get(), ID_ORDER_CANCEL);
    EXPECT_TRUE(Stored().IsCancelled());
    EXPECT_TRUE(doc->IsModified());

    // Built again because the first popup was made while the order was still working.
    menu = OrderPopup();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(HasCommand(menu.get(), ID_ORDER_CANCEL, &checked));
    EXPECT_TRUE(checked);
    Choose(menu.get(), ID_ORDER_CANCEL);
    EXPECT_FALSE(Stored().IsCancelled());
}

TEST_F(ChartViewOrderMenuTest, ShowTextFlipsTheOrdersTextFlag)
{
    ASSERT_GE(marker.x, 0);
    // Comparing against the earlier bit lets the test hold whichever way the default style sets
    // it.
    const int before = Stored().style.flags & kOrderShowTextFlag;
    auto menu = OrderPopup();
    ASSERT_NE(menu, nullptr);
    Choose(menu.get(), ID_ORDER_SHOW_TEXT);
    EXPECT_NE(Stored().style.flags & kOrderShowTextFlag, before);
}

TEST_F(ChartViewOrderMenuTest, DeleteRemovesTheOrder)
{
    ASSERT_GE(marker.x, 0);
    auto menu = OrderPopup();
    ASSERT_NE(menu, nullptr);
    Choose(menu.get(), ID_ORDER_DELETE);
    // Called for its effect on found; the returned order is not needed.
    Stored();
    EXPECT_FALSE(found);
}

TEST_F(ChartViewOrderMenuTest, NoOrderUnderThePointOpensNoOrderPopup)
{
    const CRect& pane = chart->GetArea(5);
    // OrderPopup clicks at marker, so moving it to the pane's corner aims the click away from the
    // order.
    marker = CPoint(pane.left + 2, pane.top + 2);
    EXPECT_EQ(OrderPopup(), nullptr);
}

} // namespace
} // namespace qrn::test
