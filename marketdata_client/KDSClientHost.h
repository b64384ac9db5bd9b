// What the data-server client needs from the book document and the main
// window: the charts responses are for, where messages go, the play-to date
// and the recent-symbol list. The document implements it and registers
// itself through a KDSChartFeed; until then responses wait in the
// client's queue.
#pragma once

#include "foundation/BookTime.h"
#include "marketdata/MarketClock.h"
#include "platform/core/OleDateTime.h"
#include "platform/framework/MessageTarget.h"

#include <map>
#include <memory>
#include <string>

class CChart;

class KDSClientHost {
public:
    virtual ~KDSClientHost() = default;

    // The open chart with the lowest chart id whose symbol equals `symbol`
    // exactly (case included); null when there is none. Called on the
    // response worker's thread.
    virtual std::shared_ptr<CChart> FindChartForSymbol(const std::string& symbol) = 0;
    // The main window: target of the status, symbol-detail, error and
    // keep-alive messages. An empty handle drops them.
    virtual TargetHandle MainWindow() = 0;
    // The open symbol look-up dialog, if any.
    virtual TargetHandle LookupWindow() { return {}; }
    // The book's play-to date (the split factor of live ticks is taken
    // there); without a book, the market's clock.
    virtual BookTime PlayToDate() { return BookTime(MarketClockNow(nullptr)); }
    // Puts a stock symbol at the front of the recent-symbol list and saves it.
    virtual void AddRecentSymbol(const std::string& /*symbol*/) {}
};

// The chart a response is for, from a document's charts by id: the first in
// ascending id whose symbol equals `symbol` exactly.
std::shared_ptr<CChart> FirstChartForSymbol(const std::map<int, std::shared_ptr<CChart>>& charts,
                                            const std::string& symbol);
