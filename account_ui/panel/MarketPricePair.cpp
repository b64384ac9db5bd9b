/*
 * Applies the spread in whole pips, as integers, and divides back to a price only at the end.
 */
#include "account_ui/panel/MarketPricePair.h"

#include "account/Money.h"

MarketPricePair ComputeMarketPricePair(double close, const MarketTerms& terms)
{
    if (!terms.forex)
        return {close, close};
    const double perUnit = money::Pow10(terms.pipDigits);
    const long long n = money::WholeUnits(close, perUnit);
    const long long s = terms.spreadPips;
    // A spread of 3 gives h = 1: with 4 pip digits and display 0, 1.2345 becomes 1.2346 and
    // 1.2344.
    const long long h = s / 2;  // truncated toward zero, as S / 2.0 cut to an integer
    switch (terms.display) {
    case 0:
        return {static_cast<double>(n + h) / perUnit, static_cast<double>(n - h) / perUnit};
    case 1:
        return {static_cast<double>(n + s) / perUnit, static_cast<double>(n) / perUnit};
    default:
        return {static_cast<double>(n) / perUnit, static_cast<double>(n - s) / perUnit};
    }
}
