// The close of one day of a chart (its date on the chart's own clock): the
// latest quote while the quote is of that day (the day in progress), else
// the close of the daily bar dated that day. A currency pair's chart gives
// the account its rate of a day so (see PriceCurrency).
#pragma once

#include "platform/core/OleDateTime.h"

#include <optional>

class CChart;

// None when the chart holds neither a quote of the day nor a bar dated on it.
std::optional<double> CloseOfDay(const CChart& chart, const COleDateTime& day);
// Whether the day comes after every day the chart holds (its daily bars and
// its quote): a day its quotes have yet to bring.
bool IsAfterNewestDay(const CChart& chart, const COleDateTime& day);
