// What a unit of one symbol's prices is worth in the account's dollars, day
// by day. Prices in dollars are worth 1 on every day; prices in another
// currency are worth the close of the web service's pair of that currency
// against the dollar on the trading day of the moment on the chart's
// exchange clock (its latest quote for the day in progress), a minor unit a
// hundredth of its currency. Each day's rate is asked of the book once.
//
//   const PriceDollars dollars(host, chart.get());
//   if (const std::optional<double> cost = dollars.ToDollars(price * quantity, BookTime(filled)))
//       cash -= *cost;
#pragma once

#include "account/AccountHost.h"
#include "foundation/BookTime.h"
#include "foundation/ExchangeCalendar.h"
#include "foundation/PriceCurrency.h"
#include "foundation/SessionHours.h"
#include "platform/core/OleDateTime.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PriceDollars {
public:
    // Prices in dollars.
    PriceDollars() = default;
    // The chart's prices at the host's pair closes; dollars without a chart
    // (or a host, which then knows no rate of another currency).
    PriceDollars(AccountHost* host, const AccountChart* chart)
    {
        // Prices in dollars read neither the chart's clock nor its sessions.
        if (chart && !chart->PricedInDollars())
            ReadForeign(host, *chart);
    }

    const PriceCurrency& Currency() const;
    bool InDollars() const { return !m_foreign; }

    // Dollars per unit of the prices at a moment of the book, on the
    // chart's clock, or on a trading day of the chart's exchange (00:00);
    // none while the pair's close of that day is not known.
    std::optional<double> At(const BookTime& time) const;
    std::optional<double> AtChartTime(const COleDateTime& chartTime) const;
    std::optional<double> OnDay(const COleDateTime& tradingDay) const { return Rate(tradingDay, true); }
    // An amount in the prices' unit in dollars at the moment; none without
    // the rate.
    std::optional<double> ToDollars(double amount, const BookTime& time) const;
    // What a unit is worth as the chart values a holding at the time: at
    // the rate of the day of the displayed bar whose close it reads there
    // (the last at or before the time), so that the close and its rate are
    // of one day. A rate missing here is not a fill's: it is not noted.
    std::optional<double> ValueAt(const BookTime& time) const;
    // The same of the time on the chart's clock (AccountChart::OnChartClock).
    std::optional<double> ValueAt(const ExchangeTime& onChart) const;

    // The days asked whose rate the book does not hold although the pair's
    // data are in (the pair not answered, or offline without that day), in
    // the order first asked.
    const std::vector<COleDateTime>& MissingDays() const;

private:
    // The chart's currency, and its clock and sessions unless its prices
    // are in dollars after all.
    void ReadForeign(AccountHost* host, const AccountChart& chart);
    // The trading day of a moment on the chart's clock (prices not in dollars).
    COleDateTime TradingDayAtChartTime(const COleDateTime& chartTime) const;
    // `noted`: a missing rate is one a fill waits for.
    std::optional<double> Rate(const COleDateTime& tradingDay, bool noted) const;

    struct DayRate {
        std::optional<double> rate;
        bool waiting = false;
        bool noted = false;  // among the missing days
    };
    // The last moment At was asked and its rate (a day's rate never changes
    // once asked).
    struct LastAt {
        double time = 0.0;
        std::optional<double> rate;
    };
    // What prices in another currency than dollars are read with: prices in
    // dollars hold none, so that they cost nothing to make and to read.
    struct Foreign {
        AccountHost* host = nullptr;
        const AccountChart* chart = nullptr;
        PriceCurrency currency;
        std::string pair;
        SessionHours session;
        ExchangeCalendar clock;
        std::map<double, DayRate> days;
        std::optional<LastAt> lastAt;
        std::vector<COleDateTime> missing;
    };

    std::unique_ptr<Foreign> m_foreign;
};
