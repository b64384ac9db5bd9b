// What a chart, the book and the main window ask of the market data: a
// chart's daily and one-minute history, the end of its live quotes, a
// symbol's details and a keyword look-up. The market data knows which service
// serves a symbol (the data server serves the forex pairs, and the stocks
// while the user chose so at the logon by holding Control; the web service
// serves the stocks otherwise) and writes each request as that service reads
// it. The answers come back as chart data and main-window messages, not here.
//
//   MarketDataRequests* market = host.GetMarketData();
//   if (market && !market->RequestIntradayHistory({symbol, market->MarketTime(), days, minutes})) ...
#pragma once

#include "foundation/PriceBar.h"
#include "platform/core/OleDateTime.h"

#include <string>

class MarketDataRequests {
public:
    enum class Service { DataServer, WebService };

    // A chart's daily history.
    struct DailyHistory {
        // A renewed history starts this many days before the last bar held,
        // so that a late correction of those days comes in too.
        static constexpr int kOverlapDays = 10;
        std::string symbol;
        std::string exchangeCode;  // the security's three-letter exchange code
        COleDateTime now;          // the market's clock (MarketTime)
        // Without bars, the first day of the symbol's history; else the time
        // of the last daily bar held.
        COleDateTime from;
        bool haveBars = false;
        // With bars: the days from the last bar to now, both counted.
        int days = 0;
        // No split factor is asked with: a renewal's split factors are the
        // service's own, counted from its newest day back as a whole
        // history's are, so the days it brings stand at the held days'
        // scale whatever split they hold (the chart judges them).
    };

    // A chart's one-minute history up to now.
    struct IntradayHistory {
        std::string symbol;
        COleDateTime now;  // the market's clock (MarketTime)
        int days = 0;      // the calendar days of sessions wanted, 1 to 6
        int minutes = 0;   // the session minutes those days hold
    };

    virtual ~MarketDataRequests() = default;

    // The market's clock in New York time: the data server's once its logon
    // has set it, else the computer's passed to New York time (MarketClock.h).
    virtual COleDateTime MarketTime() const = 0;
    // The service that serves the stocks.
    virtual Service StockService() const = 0;

    // Each is true when the request was handed to the service that serves
    // the symbol, false when none could take it (not connected, not logged
    // on, a request it refuses).
    virtual bool RequestDailyHistory(const DailyHistory& ask) = 0;
    virtual bool RequestIntradayHistory(const IntradayHistory& ask) = 0;
    // Stops the live quotes of a symbol (its record type from its details).
    virtual bool StopQuotes(const std::string& symbol, int recordType) = 0;
    virtual bool RequestSymbolDetails(const std::string& symbol) = 0;
    virtual bool RequestLookup(const std::string& keyword) = 0;
};
