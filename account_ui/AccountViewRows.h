// The rows of the account window's four tabs: working orders, open
// positions, closed positions and account activity. Each row is a plain value
// copied out of the account when its tab is filled; its cells are formatted on
// demand. No widgets here: the account window and the account tab both read
// these figures.
#pragma once

#include "foundation/BookTime.h"
#include "foundation/PriceCurrency.h"
#include "platform/core/OleDateTime.h"

#include <optional>
#include <string>

class Account;
class AccountChart;
class AccountHost;
class AccountOrder;
class AccountTransaction;

// What the figures are computed against: the book's account, its host (mode,
// pip spreads, charts) and its two clocks. A missing account or host means no
// book is open.
struct AccountViewContext {
    Account* account = nullptr;
    AccountHost* host = nullptr;
    BookTime simulationTime;
    BookTime playToDate;

    bool HasBook() const { return account != nullptr && host != nullptr; }
    bool IsForexMode() const;
};

// Prices stay in the stock's currency (written with its sign); amounts of
// money are the account's dollars, a stock's in another currency converted
// at the rate of their moment (see PriceDollars): a fill's at its day's, a
// holding's at the time's.

// Symbols are kept to 14 characters.
constexpr std::size_t kRowSymbolChars = 14;
// The date of an account's opening deposit; its activity row shows no date.
inline COleDateTime OpeningDepositDate() { return COleDateTime(1900, 1, 1, 0, 0, 0); }

// Codes of ActivityRow::kind.
enum ActivityKind : int {
    ACTIVITY_STOCK_BUY = 0,
    ACTIVITY_STOCK_SELL = 1,
    ACTIVITY_CREDIT = 2,
    ACTIVITY_DEBIT = 3,
    ACTIVITY_LOAN_CREDIT = 4,
    ACTIVITY_LOAN_DEBIT = 5,
    ACTIVITY_FOREX_BUY = 6,
    ACTIVITY_FOREX_SELL = 7,
};
// The "Type" cell of an activity kind (" " for an unknown code).
const char* ActivityKindText(int kind);
bool IsOrderActivity(int kind);

// Pricing helpers the rows share.
namespace figures {
// The pip spread of the symbol as a price difference: /100 for yen pairs, else /10000.
double SpreadOf(const AccountHost& host, const std::string& symbol);
// A close moved to the side of the spread a position would close at, by the chart's price basis.
double AdjustForBasis(double close, int basis, bool buy, double spread);
// The chart's forex conversion factor at the time where it is known: the
// split field of its last daily bar before the time, else 1 for a pair quoted
// in dollars (its profit is in dollars already); nothing otherwise.
std::optional<double> KnownDailyFactor(const AccountChart* chart, const std::string& symbol, const BookTime& time);
// The same, 0 where it is not known (never the -1 of a missing bar).
double DailyFactor(const AccountChart* chart, const std::string& symbol, const BookTime& time);
// True when the chart's data are in: intraday frames need their intraday bars.
bool HasData(const AccountChart& chart);
// The book's clock (the simulation time of the active book, in New York
// time); 1 January 1970 while no book is open.
COleDateTime BookNow();
} // namespace figures

// Tab 0.
struct OrderRow {
    std::string symbol;
    int orderId = 0;
    COleDateTime date{1970, 1, 1, 0, 0, 0};
    bool isBuy = true;
    int quantity = 0;
    double price = 0.0;
    double current = 0.0;
    bool hasCurrent = true;    // false while the order's chart has no bar (the Current cell stays blank)
    bool hasPotential = true;  // false while a figure the potential needs is not known (the cell stays blank)
    int digits = 2;
    PriceCurrency currency;  // of Rate and Current
    int source = 0;
    double plPotential = 0.0;

    void Fill(const AccountViewContext& context, const AccountOrder& order, int priceDigits, double currentPrice);
};

// Tab 1.
struct PositionRow {
    int orderId = 0;
    std::string symbol;
    COleDateTime date{1970, 1, 1, 0, 0, 0};
    int digits = 2;
    int quantity = 0;
    bool isBuy = false;
    PriceCurrency currency;  // of Paid, Current and the change of each
    double commission = 0.0;
    double entry = 0.0;
    double current = 0.0;
    double change = 0.0;
    double changePercent = 0.0;
    double changeTotal = 0.0;
    double gain = 0.0;
    double gainPercent = 0.0;
    double cost = 0.0;
    double marketValue = 0.0;

    void Fill(const AccountViewContext& context, const AccountChart* chart, const AccountOrder& position,
              int priceDigits, int basis, double previous, double currentClose, bool hasQuote);

private:
    void FillInDollars(const AccountViewContext& context, const AccountChart* chart, const COleDateTime& filled,
                       double currentClose, double previous, bool hasQuote);
};

// Tab 2.
struct ClosedTradeRow {
    int openId = 0;
    int closeId = 0;
    std::string symbol;
    int quantity = 0;
    COleDateTime openDate{1970, 1, 1, 0, 0, 0};
    double openPrice = 0.0;
    double openAmount = 0.0;
    bool isBuy = false;
    COleDateTime closeDate{1970, 1, 1, 0, 0, 0};
    double closePrice = 0.0;
    double closeAmount = 0.0;
    double gain = 0.0;
    double fees = 0.0;
    double gainPercent = 0.0;
    double invested = 0.0;
    int digits = 2;
    PriceCurrency currency;  // of the two prices (the amounts are dollars)
    // The symbol's chart shows a forex pair (its "Net Amount" cell stays empty in stocks mode).
    bool onForexChart = false;
    // An order cancelled before it filled (the user's cancel, or its day
    // ended): its working terms opening the row, its cancellation closing it.
    bool cancelled = false;

    void Fill(const AccountViewContext& context, const AccountChart* chart, const AccountOrder& opening,
              const AccountOrder& closing, int priceDigits);
    void FillCancelled(const AccountChart* chart, const AccountOrder& order, int priceDigits);
};

// Tab 3.
struct ActivityRow {
    std::string symbol;
    COleDateTime date = figures::BookNow();
    int orderId = 0;
    int quantity = 0;
    double price = 0.0;
    double fees = 0.0;
    double debit = 0.0;
    double credit = 0.0;
    double net = 0.0;
    double holding = 0.0;
    int digits = 2;
    PriceCurrency currency;  // of the price (the amounts are dollars)
    int kind = 0;
    double margin = 0.0;

    void FillFromTransaction(const AccountTransaction& record, bool isLoan);
};

// The symbol cut to what a row keeps.
std::string RowSymbol(const std::string& symbol);
