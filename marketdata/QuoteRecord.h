// One quote of a symbol, handed by the data clients to the chart.
#pragma once

#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <optional>

struct QuoteRecord {
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double last = 0.0;
    int32_t volume = 0;       // cumulative day volume
    int32_t volumeDelta = 0;  // overwritten by the chart: volume since the previous quote
    COleDateTime time;        // quote time
    int32_t valid = 0;        // non-zero in every delivered quote
    // The moment of the last trade the quote holds, on the exchange's clock,
    // as its source stamps it (`time` may stand at the open or the close of
    // the trade's session instead); none where the source tells none.
    std::optional<COleDateTime> tradeTime;
    // The newest split the quote's answer names among its days (the web
    // service's quotes tell their splits): the exchange's day it takes
    // effect on and its ratio (2 for 2-for-1); ratio 0 when it names none.
    COleDateTime splitDay;
    double splitRatio = 0.0;
};
