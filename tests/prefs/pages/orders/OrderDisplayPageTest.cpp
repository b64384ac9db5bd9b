// The order display page on a book with an account: it edits the style of
// the order selected on the active chart and writes it back.
#include "account/Account.h"
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "foundation/PreferenceStore.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/pages/orders/ControlTabPrefsOrders.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QCheckBox>
#include <QPushButton>

namespace prefs {
namespace {

using namespace qrn::test;

// Edits the display style of orders through the order page, on a book with an account, an IBM
// chart that is active and an MSFT chart that is not. A test places orders, selects one on the
// account, loads the page and then works its boxes, combos and button methods. Results are read
// back from the account itself, never from the controls alone, and the book's lists tell which
// charts were redrawn. Selecting has to come before loading, since the page shows the order
// selected for the active chart's symbol.
class OrderDisplayPage : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        book.account = &account;
        active = book.AddChart(1);
        active->SetSymbol("IBM");
        other = book.AddChart(2);
        other->SetSymbol("MSFT");
        page = std::make_unique<ControlTabPrefsOrders>(book.Source());
        ASSERT_TRUE(page->Create(ControlTabPrefsOrders::kTemplateId, nullptr));
    }
    int Place(const std::string& symbol)
    {
        const int id = account.AddUnconfirmedOrder(symbol, COleDateTime(2024, 1, 2, 0, 0, 0), 10.0, 0, 1, true,
                                                   ORDER_LMT, true);
        // Placing an order leaves nothing selected, so a test that needs a selection must make it
        // itself.
        account.ClearSelection();
        return id;
    }
    // Looks the order up by symbol and id and returns a copy. A copy taken before a click stays as
    // it was, so call this again to see what the page wrote.
    AccountOrder Stored(const std::string& symbol, int id)
    {
        AccountOrder order;
        order.SetSymbol(symbol);
        order.SetId(id);
        EXPECT_TRUE(account.GetOrder(order));
        return order;
    }
    QCheckBox* Box(int id) { return page->Ctl<QCheckBox>(id); }

    Account account;
    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    std::unique_ptr<ControlTabPrefsOrders> page;
};

TEST_F(OrderDisplayPage, AWordBoxFlipsTheSelectedOrdersBitAndWritesItBack)
{
    const int id = Place("IBM");
    ASSERT_TRUE(account.SelectOrder("IBM", id));
    page->LoadSettings();
    EXPECT_TRUE(Box(1165)->isChecked());
    Click(Box(1165));
    // Box 1165 owns bit 0x08, which was on when the page loaded, so one click clears it.
    EXPECT_EQ(Stored("IBM", id).style.flags & 0x08, 0u);
    EXPECT_EQ(book.redraws, std::vector<int>{1});
    auto* outline = page->Ctl<LineThickCombo>(1393);
    AccountOrder before = Stored("IBM", id);
    Choose(outline, outline->findText("Thick"));
    EXPECT_EQ(Stored("IBM", id).style.outlinePen.lopnWidth.x, 4);
    // Only x takes the new width and y keeps its old value, unlike the arc page, which writes
    // both.
    EXPECT_EQ(Stored("IBM", id).style.outlinePen.lopnWidth.y, before.style.outlinePen.lopnWidth.y);
}

// An order exists on the active chart's symbol but is not selected, and that alone must stop the
// box and both button methods.
TEST_F(OrderDisplayPage, NoSelectedOrderChangesNothing)
{
    const int id = Place("IBM");
    const std::uint32_t flags = Stored("IBM", id).style.flags;
    Click(Box(1165));
    page->LoadFactoryDefaults();
    page->SaveAsMyDefaults();
    EXPECT_EQ(Stored("IBM", id).style.flags, flags);
    EXPECT_TRUE(book.redraws.empty());
    EXPECT_TRUE(book.viewRedraws.empty());
}

TEST_F(OrderDisplayPage, ShowTextEnablesTheWordBoxesWithoutTouchingTheirBits)
{
    const int id = Place("IBM");
    account.SelectOrder("IBM", id);
    page->LoadSettings();
    Click(Box(1160));
    // Just bit 0x01 goes. The word bits stay set while their boxes are disabled, which is why the
    // second click brings the boxes back still checked.
    EXPECT_EQ(Stored("IBM", id).style.flags, OrderDisplayStyle::kFactoryFlags & ~0x01u);
    for (int word : {1161, 1163, 1164, 1165, 1167})
        EXPECT_FALSE(Box(word)->isEnabled()) << word;
    Click(Box(1160));
    for (int word : {1161, 1163, 1164, 1165, 1167})
        EXPECT_TRUE(Box(word)->isEnabled() && Box(word)->isChecked()) << word;
}

TEST_F(OrderDisplayPage, MyDefaultKeepsStatusAndSaveWritesTheTenKeys)
{
    const int id = Place("IBM");
    account.SelectOrder("IBM", id);
    page->LoadSettings();
    Click(Box(1167));  // status off
    Click(Box(1161));  // side word off
    page->SaveAsMyDefaults();
    // Starts as true so that the false below can only come from the store.
    bool side = true;
    ASSERT_TRUE(GetPrefBool(side, "BOOL_SHOW_ORDER_TEXT_BUY"));
    EXPECT_FALSE(side);
    LOGPEN pen{};
    EXPECT_TRUE(GetPrefLogPen(pen, "LOGPEN_ORDER_OUTLINE"));
    page->LoadMyDefaults();
    EXPECT_TRUE(Box(1167)->isChecked());
    EXPECT_FALSE(Box(1161)->isChecked());
    // 0x42 covers status (0x40) and side (0x02). Both were switched off, but only side is saved,
    // so loading the defaults gives 0x40: status on, side off.
    EXPECT_EQ(Stored("IBM", id).style.flags & 0x42u, 0x40u);
}

TEST_F(OrderDisplayPage, ApplyToAllGivesEveryOrderOfEveryChartTheStyle)
{
    const int mine = Place("IBM");
    const int theirs = Place("MSFT");
    // No chart shows AAPL, so this order has to keep its own style.
    const int elsewhere = Place("AAPL");
    book.charts[3] = nullptr;  // an empty handle is skipped
    account.SelectOrder("IBM", mine);
    page->LoadSettings();
    auto* filled = page->Ctl<ColorPickerCB>(1390);
    Choose(filled, filled->findText("Yellow"));
    // Switched off on the IBM order only, to show below that the status word is not carried over
    // to MSFT.
    Click(Box(1167));
    page->ApplyToAll();
    EXPECT_EQ(Stored("MSFT", theirs).style.filledColor, filled->GetSelectedColor());
    EXPECT_EQ(Stored("MSFT", theirs).style.flags & 0x40u, 0x40u);  // the status word has no key
    EXPECT_NE(Stored("AAPL", elsewhere).style.filledColor, filled->GetSelectedColor());
    EXPECT_EQ(book.viewRedraws, (std::vector<int>{1, 2}));

    book.viewRedraws.clear();
    // In solo mode only the solo chart's view is repainted, even though it is not the active one.
    book.soloId = 2;
    page->ApplyToAll();
    EXPECT_EQ(book.viewRedraws, std::vector<int>{2});
}

// Through the Preferences tab's own buttons: a style saved as the user's
// earlier reaches every order of every chart's symbol when Apply To All is
// pressed with no order selected.
TEST_F(OrderDisplayPage, ApplyToAllWithoutASelectionGivesEveryOrderTheStyleSavedEarlier)
{
    // The tab builds its own pages, so this test works on the host's order page and leaves the
    // fixture's page alone.
    ControlTabPrefs host(book.Source());
    ASSERT_NE(host.Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    auto* shown = dynamic_cast<ControlTabPrefsOrders*>(host.Page(PREFS_ORDERS));
    ASSERT_NE(shown, nullptr);

    const int mine = Place("IBM");
    const int theirs = Place("MSFT");
    const COLORREF before = Stored("MSFT", theirs).style.filledColor;

    // Saved earlier, from the IBM order's style.
    ASSERT_TRUE(account.SelectOrder("IBM", mine));
    // Opened after the selection, so that the page has the IBM order to show and edit.
    host.ShowPageForObject(30);
    auto* filled = shown->Ctl<ColorPickerCB>(1390);
    Choose(filled, filled->findText("Yellow"));
    const COLORREF yellow = filled->GetSelectedColor();
    // If MSFT orders were yellow from the start, the final checks would pass without anything
    // being applied.
    ASSERT_NE(yellow, before);
    Click(host.Button(1012));
    account.ClearSelection();
    AccountOrder none;
    none.SetSymbol("IBM");
    // Proves the selection is really gone, so the style applied next can only be the saved one.
    ASSERT_FALSE(account.getSelectedOrd(none));

    Click(host.Button(1013));
    EXPECT_EQ(Stored("MSFT", theirs).style.filledColor, yellow);
    // The IBM order had already turned yellow when the colour was chosen, so the MSFT order above
    // is the one that shows the saved style arriving.
    EXPECT_EQ(Stored("IBM", mine).style.filledColor, yellow);
    EXPECT_EQ(book.viewRedraws, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace prefs
