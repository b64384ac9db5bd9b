// What the account's windows need of the open book: its account, the
// account's host, its clocks, its charts by symbol and the document's
// updates. The active document provides it; tests put a fake in its place.
// What the windows change in the account the account itself tells the book.
#pragma once

#include "account_ui/AccountViewRows.h"
#include "foundation/BookTime.h"
#include "platform/core/OleDateTime.h"

#include <string>

class Account;
class AccountHost;

class AccountBook {
public:
    virtual ~AccountBook() = default;

    virtual Account* GetAccount() const = 0;
    virtual AccountHost* GetHost() const = 0;
    virtual BookTime GetSimulationTime() const = 0;
    virtual BookTime GetPlayToDate() const = 0;
    // The symbol of the book's active chart; empty when none is active.
    virtual std::string GetActiveChartSymbol() const = 0;
    // The symbols of the charts in the grid, each followed by ",".
    virtual std::string GetGridSymbolList() const = 0;
    virtual bool HasChart(const std::string& symbol) const = 0;
    // Repaints the symbol's chart in every chart view (nothing without one).
    virtual void RedrawChart(const std::string& symbol) = 0;
    // Invalidates the views that show the symbol's chart.
    virtual void RedrawChartViews(const std::string& symbol) = 0;
    // Repaints the active chart, or every chart when none is active.
    virtual void RedrawActiveChartOrAll() = 0;
    // Opens the symbol's chart or brings the open one forward.
    virtual bool OpenChart(const std::string& symbol) = 0;
    // The document's update of every view, with no sender; a non-negative
    // argument travels as an int holding it.
    virtual void UpdateAllViews(long hint, int argument = -1) = 0;

    // The account, the host and the two clocks as the figures take them.
    AccountViewContext Context() const;
    // The market's now as the book keeps it, in New York time: its
    // simulation time; before its clock has a time a transaction can have
    // (IsTransactionDate), the data server's clock through its host, or the
    // system clock in New York time without one.
    COleDateTime MarketNow() const;
};

// The active book; null when no book is open.
AccountBook* GetActiveAccountBook();
// A book used instead of the active document (tests); null restores it.
void SetAccountBookOverride(AccountBook* book);
