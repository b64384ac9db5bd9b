#include "account/PriceDollars.h"

#include "account/AccountHost.h"

#include <cmath>

PriceDollars::PriceDollars(AccountHost* host, const AccountChart* chart) : m_host(host), m_chart(chart)
{
    if (!chart || chart->PricedInDollars())
        return;
    m_currency = chart->GetPriceCurrency();
    // Prices in dollars read neither the chart's clock nor its sessions.
    if (InDollars())
        return;
    m_pair = m_currency.RatePair();
    m_session = chart->Session();
    m_clock = chart->ExchangeClock();
}

COleDateTime PriceDollars::TradingDayAtChartTime(const COleDateTime& chartTime) const
{
    return m_session.TradingDayOf(chartTime);
}

std::optional<double> PriceDollars::At(const BookTime& time) const
{
    if (InDollars())
        return 1.0;
    // A book's fills of one moment (its orders filled together) ask the
    // same moment in turn: its rate is kept from the last asking.
    if (m_lastAt && m_lastAt->time == time.NewYork().m_dt)
        return m_lastAt->rate;
    const std::optional<double> rate = AtChartTime(m_clock->FromNewYork(time.NewYork()));
    m_lastAt = LastAt{time.NewYork().m_dt, rate};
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
    return ValueAt(m_clock->FromNewYork(time));
}

std::optional<double> PriceDollars::ValueAt(const ExchangeTime& onChart) const
{
    if (InDollars())
        return 1.0;
    if (m_chart->GetDisplayedCount() == 0)
        return Rate(TradingDayAtChartTime(onChart.Local()), false);
    const PriceBar bar = m_chart->GetDisplayedBar(m_chart->FindDisplayedBar(onChart));
    return Rate(TradingDayAtChartTime(bar.GetDate()), false);
}

std::optional<double> PriceDollars::Rate(const COleDateTime& tradingDay, bool noted) const
{
    if (InDollars())
        return 1.0;
    const double key = std::floor(tradingDay.m_dt);
    auto found = m_days.find(key);
    if (found == m_days.end()) {
        COleDateTime day;
        day.m_dt = key;
        DayRate rate;
        if (m_host) {
            const PairClose close = m_host->GetPairClose(m_pair, day);
            rate.waiting = close.waiting;
            if (close.close)
                rate.rate = m_currency.DollarsPerUnit(*close.close);
        }
        found = m_days.emplace(key, rate).first;
    }
    const DayRate& rate = found->second;
    if (noted && !rate.rate && !rate.waiting && !rate.noted) {
        found->second.noted = true;
        COleDateTime day;
        day.m_dt = key;
        m_missing.push_back(day);
    }
    return rate.rate;
}

std::optional<double> PriceDollars::ToDollars(double amount, const BookTime& time) const
{
    const std::optional<double> rate = At(time);
    return rate ? std::optional<double>(amount * *rate) : std::nullopt;
}
