// The closing prices a chart's quotes brought: for each session day, the
// last price of the first quote whose own trade lies at or after that day's
// close, on the chart's exchange clock. A quote traded before the close
// holds the day's price of its moment, not the day's close; one after it,
// the price the day closed at. The account fills market-on-close orders at
// it.
#pragma once

#include "marketdata/QuoteRecord.h"
#include "platform/core/OleDateTime.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

class ClosingQuotes {
public:
    ClosingQuotes() = default;
    ClosingQuotes(const ClosingQuotes&) = delete;
    ClosingQuotes& operator=(const ClosingQuotes&) = delete;

    // Takes the quote of the symbol (its `time` on its session's day) when
    // its trade lies at or after the close (`closeTime`, its time of day)
    // and it is the first such quote of its day. A quote of another symbol
    // than the last one's starts afresh.
    void Take(const std::string& symbol, const QuoteRecord& quote, const COleDateTime& closeTime);
    // The closing price of the symbol's session of the day; none before a
    // quote after its close came.
    std::optional<double> Of(const std::string& symbol, const COleDateTime& day) const;

private:
    // The days kept: a week's sessions and more.
    static constexpr std::size_t kKeptDays = 16;

    mutable std::mutex m_lock;
    std::string m_symbol;
    std::map<long long, double> m_closes;  // by the day's number
};
