/*
 * Answers questions about one day from two sources, the chart's current quote and its daily bars.
 * Times are floored to whole days before they are compared, so the time of day plays no part.
 * CloseOfDay tries the quote first and then searches the bars, while IsAfterNewestDay needs both
 * sources to lie before the day.
 */
#include "chart/DayClose.h"

#include "chart/Chart.h"

#include <algorithm>
#include <cmath>

namespace {

double WholeDayOf(double time)
{
    return std::floor(time);
}

// A price a close can be: above zero and a number.
std::optional<double> PricedClose(double close)
{
    return close > 0.0 && std::isfinite(close) ? std::optional<double>(close) : std::nullopt;
}

} // namespace

std::optional<double> CloseOfDay(const CChart& chart, const COleDateTime& day)
{
    const double wanted = WholeDayOf(day.m_dt);
    const QuoteRecord quote = chart.GetQuote();
    // A quote of the day without a usable price falls through to the daily bars.
    if (quote.valid != 0 && WholeDayOf(quote.time.m_dt) == wanted)
        if (const std::optional<double> close = PricedClose(quote.last))
            return close;
    const auto daily = chart.Daily();
    // The search needs the bars in ascending time. The wanted value is the day's midnight, so a
    // bar stamped at any hour of that day is found.
    const auto first = std::lower_bound(daily->begin(), daily->end(), wanted,
                                        [](const PriceBar& bar, double d) { return bar.GetTimeValue() < d; });
    for (auto it = first; it != daily->end() && WholeDayOf(it->GetTimeValue()) == wanted; ++it) {
        // The day's last bar, should the series hold two of it.
        const auto next = std::next(it);
        if (next == daily->end() || WholeDayOf(next->GetTimeValue()) != wanted)
            return PricedClose(it->GetCloseValue());
    }
    return std::nullopt;
}

bool IsAfterNewestDay(const CChart& chart, const COleDateTime& day)
{
    const double wanted = WholeDayOf(day.m_dt);
    const QuoteRecord quote = chart.GetQuote();
    if (quote.valid != 0 && WholeDayOf(quote.time.m_dt) >= wanted)
        return false;
    const auto daily = chart.Daily();
    // With no bars and no quote reaching the day, the answer is true.
    return daily->empty() || WholeDayOf(daily->back().GetTimeValue()) < wanted;
}
