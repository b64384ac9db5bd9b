// What the account tells its owner (the book, which then has something to
// save): every change a window makes of what the book keeps, and nothing
// else.
#include "AccountFakes.h"
#include "account/StoredForms.h"
#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fakes;

namespace {

// Id of the one order a Scene starts with; cases aim at it, or at 999 for an order that does not
// exist.
constexpr int kWorking = 1002;

struct Scene {
    // Declared before the account, so the host is registered before the account is built and
    // outlives it.
    FakeHost host;
    Account account;
    int told = 0;

    Scene()
    {
        FakeChart& chart = host.AddChart("IBM");
        std::vector<Ohlc> bars;
        // Every bar stays flat at 50, so the buy limit at 40 is never reached and a time step has
        // nothing to fill.
        for (int d = 1; d <= 20; ++d)
            bars.push_back({At(2024, 3, d), 50.0, 50.0, 50.0, 50.0});
        chart.SetDaily(bars);
        host.now = At(2024, 3, 8);
        account.Reset(false);
        account.AddOrder(MakeOrder(kWorking, "IBM", ORDER_LMT, true, 40.0, 100, At(2024, 3, 4)));
        // Set last, so that the reset and the order above are not counted. The lambda holds this,
        // so a Scene must stay where it was built.
        account.SetChangedListener([this] { ++told; });
    }

    OrderChange Change(OrderChangeKind kind) const
    {
        OrderChange change;
        change.kind = kind;
        change.symbol = "IBM";
        change.id = kWorking;
        change.clock = {host.now, host.now};
        return change;
    }
};

struct Case {
    const char* what;
    std::function<void(Scene&)> act;
    // Whether the act must reach the listener at all; the number of calls is not checked.
    bool told;
};

// Writes the account as a section of the current book version, for the reading case to load.
std::vector<std::uint8_t> SectionOf(Account& account)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    account.Serialize(ar, kBookVersionCurrent);
    return bytes;
}

const Case kCases[] = {
    {"an order deleted", [](Scene& s) { s.account.DeleteOrder("IBM", kWorking); }, true},
    {"an order cancelled", [](Scene& s) { s.account.ChangeOrder(s.Change(OrderChangeKind::Cancel)); }, true},
    {"an order's text shown", [](Scene& s) { s.account.ChangeOrder(s.Change(OrderChangeKind::ToggleText)); }, true},
    {"an order restyled",
     [](Scene& s) {
         AccountOrder order;
         order.SetSymbol("IBM");
         order.SetId(kWorking);
         ASSERT_TRUE(s.account.GetOrder(order));
         // Flipping the low byte gives a colour that differs from the old one whatever it was.
         order.style.fontColor ^= 0xFF;
         s.account.UpdateOrder(order);
     },
     true},
    {"a deposit", [](Scene& s) { s.account.AddDeposit(At(2024, 3, 5), 500.0); }, true},
    {"a withdrawal", [](Scene& s) { s.account.AddWithdrawal(At(2024, 3, 5), -500.0); }, true},
    {"the ten-cent rule", [](Scene& s) { s.account.SetTenCentRule(!s.account.GetTenCentRule()); }, true},
    {"a cash account", [](Scene& s) { s.account.SetMarginTerms(false, s.account.GetMarginRequirement()); }, true},
    {"the margin requirement", [](Scene& s) { s.account.SetMarginTerms(true, 0.3); }, true},
    {"the lot size", [](Scene& s) { s.account.SetAccountSize(10000); }, true},
    {"the leverage", [](Scene& s) { s.account.SetLeverage(50); }, true},
    {"a split taken into the orders",
     [](Scene& s) { s.account.AdjustForSplit("IBM", BookTime(At(2024, 3, 6)), 2.0, 50.0); }, true},
    {"a deposit a margin call asks for",
     [](Scene& s) {
         s.account.AddOrder(FilledOrder(1, "IBM", true, 50.0, 3000, At(2024, 3, 1, 9), At(2024, 3, 1, 10)));
         // Adding the filled order may itself be told, so the count restarts and only the margin
         // call's deposit is measured.
         s.told = 0;
         // The script answers the margin call with Yes, then enters 200000 in the deposit dialog.
         s.host.answers = {IDYES};
         s.host.deposits = {200000.0};
         s.account.Update(s.host.now, 1);
         // Without this check the case could pass on some other change, with no margin call shown.
         EXPECT_EQ(s.host.shownBalances.size(), 1u) << "no margin call";
     },
     true},

    {"an order that is not there deleted", [](Scene& s) { s.account.DeleteOrder("IBM", 999); }, false},
    {"a cancel refused", [](Scene& s) {
         OrderChange change = s.Change(OrderChangeKind::Cancel);
         change.id = 999;
         s.account.ChangeOrder(change);
     },
     false},
    {"settings as they were",
     [](Scene& s) {
         // Writes each setting back with its own value, so a setter that tells without comparing
         // fails here.
         Account& a = s.account;
         a.SetTenCentRule(a.GetTenCentRule());
         a.SetMarginTerms(a.IsMarginAccount(), a.GetMarginRequirement());
         a.SetAccountSize(a.GetAccountSize());
         a.SetLeverage(a.GetLeverage());
     },
     false},
    {"an order selected", [](Scene& s) { s.account.SelectOrder("IBM", kWorking); }, false},
    {"a time step", [](Scene& s) { s.account.Update(At(2024, 3, 12), 1); }, false},
    {"a reset", [](Scene& s) { s.account.Reset(false); }, false},
    {"the book's section read",
     [](Scene& s) {
         // Differs from the scene's account in orders, leverage and margin terms, so the load
         // really changes the account and must still stay silent.
         Account other;
         other.Reset(false);
         other.AddOrder(MakeOrder(7, "IBM", ORDER_STP, false, 60.0, 10, At(2024, 3, 2)));
         other.SetLeverage(50);
         other.SetMarginTerms(false, 0.4);
         const std::vector<std::uint8_t> bytes = SectionOf(other);
         CArchive ar(bytes.data(), bytes.size());
         std::string error;
         ASSERT_TRUE(s.account.Load(ar, kBookVersionCurrent, error)) << error;
     },
     false},
};

} // namespace

TEST(AccountChanges, EveryChangeOfWhatTheBookKeepsIsToldAndNothingElse)
{
    for (const Case& c : kCases) {
        // A new scene for each case keeps changes and counts apart. It is destroyed before the
        // next one registers its own host.
        Scene scene;
        c.act(scene);
        EXPECT_EQ(scene.told > 0, c.told) << c.what << " (told " << scene.told << " times)";
    }
}
