// A stock's exchange as its details describe it: the exchange's code and
// names, the zone's text with its offset ("Asia/Tokyo (UTC + 9)") and the
// session's hours, and the currency its prices are in. The web client describes each stock by the one exchange,
// zone and session its answers make it go by (AnswerSessions), and the
// chart's details, and with them the chart's clock, take it.
#pragma once

#include "foundation/SecurityInfo.h"
#include "marketdata/TradingSession.h"
#include "platform/core/OleDateTime.h"

#include <memory>
#include <string>

struct ExchangeDescription {
    std::string exchangeCode;
    std::string exchange;      // short name; the code for one the exchange table lacks
    std::string exchangeName;  // long name; the same
    std::string timeZone;
    COleDateTime open{0.0};
    COleDateTime close{0.0};
    TradingWeek week = TradingWeek::MondayToFriday();
    // The days whose session its answers told apart from these hours.
    std::shared_ptr<const ToldDays> days;
    // The currency the answers named ("JPY"); empty when none named one (the
    // details keep the currency they have).
    std::string currency;

    // Whether the details describe the stock so already: the same code,
    // zone text, hours, week, told days and (where named) currency.
    bool Describes(const SecurityInfo& info) const;
    // Writes the zone, the hours, the week and the told days into the
    // details, the currency where named, and the code and the names where
    // the code differs (the look-up's names of the same code stay).
    void WriteInto(SecurityInfo& info) const;
};

// The description of an exchange code: its exchange table row's names, zone
// and session; for a code the table lacks, the code as its names and the
// session its answers told, when there is one (else the "AllDay" row's
// placeholder zone and hours, as the look-up describes it). The zone's offset
// is the one at `nowUtc`.
ExchangeDescription DescriptionOf(const std::string& code, const TradingSession* told, const COleDateTime& nowUtc);
