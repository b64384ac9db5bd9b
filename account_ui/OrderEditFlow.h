// Editing one order of the account: the ticket is shown on a copy of the
// order and its entries go to the account as an edit of the order; when the
// account refuses them (a cash account cannot sell what it does not hold)
// the reason is shown and the ticket opens again with the user's entries.
#pragma once

#include "account/OrderChange.h"

#include <functional>
#include <memory>
#include <string>

class AccountBook;
class AccountOrder;

// The order page of the preferences, shown for the edited order.
constexpr int kOrderPreferencePage = 30;

// One ticket for one edit; Run shows it (again, keeping the user's entries
// after the first time) and gives true and the entries on OK: every value
// the ticket shows.
class TicketPrompt {
public:
    virtual ~TicketPrompt() = default;
    virtual bool Run(OrderEntries& entries) = 0;
};

// Makes the ticket for the order, its commission and its forex terms.
using TicketFactory = std::function<std::unique_ptr<TicketPrompt>(const AccountOrder& order)>;

// The order ticket dialog as the prompt.
std::unique_ptr<TicketPrompt> MakeOrderTicketPrompt(const AccountOrder& order);

// Edits the order with the id (a negative id: the symbol's selected order).
// An edit that goes in ends the account's selection, as the Account tab's
// Confirm does. False when there was nothing to edit or the ticket was
// cancelled (an unconfirmed order is then deleted).
bool EditOrder(AccountBook& book, const std::string& symbol, int id, const TicketFactory& makeTicket);
bool EditOrder(const std::string& symbol, int id);
