// The buy and sell prices the Account tab derives from a close of the active
// chart: the same price in stocks mode; in forex mode the close widened by the
// pair's spread according to which side of the spread the chart's bars show.
#pragma once

struct MarketPricePair {
    double buy = 0.0;
    double sell = 0.0;
};

// The market terms of one symbol: forex or not, its spread in whole pips, the
// number of decimals of one pip (the chart's price digits less one) and the
// chart's forex price display (0 average, 1 sell side, 2 buy side).
struct MarketTerms {
    bool forex = false;
    int spreadPips = 0;
    int pipDigits = 4;
    int display = 0;
};

// Stocks: buy = sell = close. Forex: with F pips per price unit, N the close in
// whole pips, S the spread and H half of it (truncated): display 0 gives
// (N + H) / F and (N - H) / F, display 1 (N + S) / F and N / F, any other
// N / F and (N - S) / F.
MarketPricePair ComputeMarketPricePair(double close, const MarketTerms& terms);

// The price an order of the side gets at the market: the pair's buy or sell price.
inline double MarketPriceForSide(const MarketPricePair& pair, bool buy)
{
    return buy ? pair.buy : pair.sell;
}
