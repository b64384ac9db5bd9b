// A change to one order of the account as the order ticket, the Account tab
// and the chart ask for it, and the account's answer. The account applies
// every rule of the change itself (Account::ChangeOrder); the windows only
// show the answer: nothing, the reason of a refusal, or a question whose Yes
// they send back as a change of its own.
#pragma once

#include "foundation/BookTime.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <optional>
#include <string>

enum class OrderChangeKind {
    // A new order dropped on a chart: unconfirmed and selected, to be moved
    // and confirmed there. Its side is the market's (see OrderChange::market).
    Drop,
    // A new order from the entries of the Account tab, confirmed at once.
    Place,
    // A working order dragged on the chart to a price at the play-to date.
    Move,
    // An order dropped or dragged on the chart, confirmed as it stands.
    Confirm,
    // The entries of the ticket or the Account tab over the order, which
    // confirms it; a filled order has its fill corrected instead.
    Edit,
    // The order cancelled, or a cancelled order restored.
    Cancel,
    // The stop no longer trails the market.
    StopTrailing,
    // The order's label shown or hidden on the chart.
    ToggleText,
};

// The book's clock: the play-to date (where orders are placed and processed)
// and the simulation time (the book's time, which the account is brought to).
struct OrderClock {
    COleDateTime playTo;
    COleDateTime simulationTime;

    // The book's two times, as New York's clock shows them.
    static OrderClock Of(const BookTime& playTo, const BookTime& simulationTime)
    {
        return {playTo.NewYork(), simulationTime.NewYork()};
    }
};

// What the ticket and the Account tab hand in. A value the window has no
// field for is left out and the order keeps its own.
struct OrderEntries {
    int type = 0;
    bool buy = true;
    int quantity = 1;
    double price = 0.0;
    // When a placement takes effect.
    COleDateTime date;
    std::optional<double> commission;
    std::optional<bool> gtc;
    bool trailing = false;
    std::optional<int> trailKind;
    std::optional<double> trailAmount;
    // Lot size and leverage, for an order that has forex terms.
    std::optional<int> accountSize;
    std::optional<int> leverage;
};

struct OrderChange {
    OrderChangeKind kind = OrderChangeKind::Confirm;
    // The order: its symbol and its id (no id for Drop and Place).
    std::string symbol;
    int id = -1;
    OrderClock clock;
    // Drop: the order's time, price, type, quantity and commission.
    COleDateTime time;
    int type = 0;
    int quantity = 1;
    double commission = 0.0;
    // Drop and Move: the price on the chart (a move keeps the quantity and
    // the commission of the order).
    double price = 0.0;
    // Drop: the close of the market the chart shows at the clock, when the
    // clock stands at its last bar; without one the order buys.
    std::optional<double> market;
    // Drop: false while the chart has no bar, so no price to trade at: the
    // order is refused (see order_rules::NoPriceRefusal).
    bool chartHasPrice = true;
    // Place and Edit.
    OrderEntries entries;
};

enum class OrderChangeResult {
    Applied,
    Refused,
    NeedsConfirmation,
};

struct OrderChangeAnswer {
    OrderChangeResult result = OrderChangeResult::Refused;
    // The order changed or made.
    int id = -1;
    // Refused: the reason shown to the user (empty: nothing to show).
    // NeedsConfirmation: the question asked, with its box and the settings
    // key of its remembered answer.
    std::string caption;
    std::string text;
    UINT boxType = 0;
    std::string rememberKey;
    // NeedsConfirmation: the change that the answer Yes makes.
    OrderChangeKind onYes = OrderChangeKind::Confirm;
    // Orders the change's step filled.
    int fills = 0;

    bool Applied() const { return result == OrderChangeResult::Applied; }
};
