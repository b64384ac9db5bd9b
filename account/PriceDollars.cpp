#include "account/PriceDollars.h"

#include "account/AccountHost.h"

#include <cmath>

void PriceDollars::ReadForeign(AccountHost* host, const AccountChart& chart)
{
    PriceCurrency currency = chart.GetPriceCurrency();
    if (currency.IsDollar())
        return;
    // Taken before the currency is moved into the struct below.
    std::string pair = currency.RatePair();
    m_foreign = std::make_unique<Foreign>(Foreign{host, &chart, std::move(currency), std::move(pair),
                                                  chart.Session(), chart.ExchangeClock(), {}, {}, {}});
}

const PriceCurrency& PriceDollars::Currency() const
{
    static const PriceCurrency dollars;
    return m_foreign ? m_foreign->currency : dollars;
}

const std::vector<COleDateTime>& PriceDollars::MissingDays() const
{
    static const std::vector<COleDateTime> none;
    return m_foreign ? m_foreign->missing : none;
}

// Dereferences m_foreign untested: callers must have returned for dollar prices first.
COleDateTime PriceDollars::TradingDayAtChartTime(const COleDateTime& chartTime) const
{
    return m_foreign->session.TradingDayOf(chartTime);
}

std::optional<double> PriceDollars::At(const BookTime& time) const
{
    if (InDollars())
        return 1.0;
    // A book's fills of one moment (its orders filled together) ask the
    // same moment in turn: its rate is kept from the last asking.
    std::optional<LastAt>& last = m_foreign->lastAt;
    // An exact match of the raw day numbers; an empty rate is kept and returned too.
    if (last && last->time == time.NewYork().m_dt)
        return last->rate;
    const std::optional<double> rate = AtChartTime(m_foreign->clock.FromNewYork(time.NewYork()));
    last = LastAt{time.NewYork().m_dt, rate};
    return rate;
}

std::optional<double> PriceDollars::AtChartTime(const COleDateTime& chartTime) const
{
    if (InDollars())
        return 1.0;
    return OnDay(TradingDayAtChartTime(chartTime));
}

std::optional<double> PriceDollars::ValueAt(const BookTime& time) const
{
    if (InDollars())
        return 1.0;
    return ValueAt(m_foreign->clock.FromNewYork(time));
}

std::optional<double> PriceDollars::ValueAt(const ExchangeTime& onChart) const
{
    if (InDollars())
        return 1.0;
    const AccountChart* chart = m_foreign->chart;
    if (chart->GetDisplayedCount() == 0)
        return Rate(TradingDayAtChartTime(onChart.Local()), false);
    const PriceBar bar = chart->GetDisplayedBar(chart->FindDisplayedBar(onChart));
    return Rate(TradingDayAtChartTime(bar.GetDate()), false);
}

std::optional<double> PriceDollars::Rate(const COleDateTime& tradingDay, bool noted) const
{
    if (InDollars())
        return 1.0;
    Foreign& foreign = *m_foreign;
    // Any time of a day shares one entry: 45000.75 and 45000.25 both give 45000.
    const double key = std::floor(tradingDay.m_dt);
    auto found = foreign.days.find(key);
    if (found == foreign.days.end()) {
        COleDateTime day;
        day.m_dt = key;
        DayRate rate;
        // Without a host the entry stays empty and not waiting, so it counts as missing.
        if (foreign.host) {
            const PairClose close = foreign.host->GetPairClose(foreign.pair, day);
            rate.waiting = close.waiting;
            if (close.close)
                rate.rate = foreign.currency.DollarsPerUnit(*close.close);
        }
        // Kept even when empty or waiting: this object does not ask again for that day.
        found = foreign.days.emplace(key, rate).first;
    }
    DayRate& rate = found->second;
    // A day first asked through ValueAt can still be noted later by a fill; the flag keeps it from
    // being listed twice.
    if (noted && !rate.rate && !rate.waiting && !rate.noted) {
        rate.noted = true;
        COleDateTime day;
        day.m_dt = key;
        foreign.missing.push_back(day);
    }
    return rate.rate;
}

std::optional<double> PriceDollars::ToDollars(double amount, const BookTime& time) const
{
    const std::optional<double> rate = At(time);
    return rate ? std::optional<double>(amount * *rate) : std::nullopt;
}
