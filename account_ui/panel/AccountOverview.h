// The texts of the Account tab's overview list: in forex mode the figures of
// the book's simulated account, in stocks mode the security description of the
// active chart (two field sets, by where stock data comes from).
#pragma once

#include "foundation/SecurityInfo.h"
#include "platform/core/OleDateTime.h"

#include <string>

// The stock rows end with the currency of the stock's prices.
constexpr int kStockOverviewRows = 19;
constexpr int kForexOverviewRows = 13;

// Rows of the list in the mode (0 stocks, 1 forex).
int OverviewRowCount(int mode);

// Column 0: the field name of the row; empty past the mode's rows.
std::string OverviewFieldText(int mode, bool stocksViaKDS, int row);

// The account figures the forex rows show (the account's last time step).
struct ForexOverviewFigures {
    double balance = 0.0;
    double usedMargin = 0.0;
    double openProfit = 0.0;
};

// Column 1 in forex mode; documentTitle and figures are null without a book
// or an account. Money is written "~$+~%.2f".
std::string ForexOverviewValue(int row, const std::string* documentTitle, const ForexOverviewFigures* figures);

// What the stock rows read of the active chart.
struct StockOverviewSource {
    SecurityInfo security;
    std::string symbol;        // the chart's symbol
    std::string securityName;  // the chart's security name
    std::string exchange;      // the chart's exchange name
    COleDateTime marketOpen;
    COleDateTime marketClose;
};

// Column 1 in stocks mode.
std::string StockOverviewValue(int row, bool stocksViaKDS, const StockOverviewSource& source);

// "~$+~%.2f" of the amount: the list draws a dollar sign, right-aligns and colours it.
std::string MoneyCell(double amount);
// 3 decimals from 0.001 up, none below (negative values too).
std::string ThreeOrNone(double value);
// The hour, a colon and the minute as two digits.
std::string ClockTime(const COleDateTime& time);
// The start date of the stored year (two-digit years resolved), month and day
// in the locale's date form.
std::string StartDateText(int storedYear, int month, int day);
