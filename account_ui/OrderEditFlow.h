// Editing one order of the account: the ticket is shown on a copy of the
// order, its entries are checked against the account (a cash account cannot
// sell what it does not hold; the ticket opens again with the user's entries)
// and applied to the stored order, which is then processed at the book's time.
#pragma once

#include "platform/core/OleDateTime.h"

#include <functional>
#include <memory>
#include <string>

class AccountBook;
class AccountOrder;

// What the ticket hands back after OK.
struct TicketEntries {
    int orderType = 0;
    bool isBuy = true;
    int quantity = 1;
    double price = 0.0;
    COleDateTime date;
    double commission = 0.0;
    bool isGTC = true;
    bool isTrailingStop = false;
    int trailKind = 1;
    double trailAmount = 0.0;
    int accountSize = 0;
    int leverage = 0;
};

// One ticket for one edit; Run shows it (again, keeping the user's entries
// after the first time) and gives true and the entries on OK.
class TicketPrompt {
public:
    virtual ~TicketPrompt() = default;
    virtual bool Run(TicketEntries& entries) = 0;
};

// Makes the ticket for the order, its commission and its forex terms.
using TicketFactory = std::function<std::unique_ptr<TicketPrompt>(const AccountOrder& order)>;

// The order ticket dialog as the prompt.
std::unique_ptr<TicketPrompt> MakeOrderTicketPrompt(const AccountOrder& order);

// Edits the order with the id (a negative id: the symbol's selected order).
// False when there was nothing to edit or the ticket was cancelled (an
// unconfirmed order is then deleted).
bool EditOrder(AccountBook& book, const std::string& symbol, int id, const TicketFactory& makeTicket);
bool EditOrder(const std::string& symbol, int id);
