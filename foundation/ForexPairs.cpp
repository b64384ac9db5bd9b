/*
 * Holds a constexpr table of six-letter pair codes, which one function searches front to back for
 * an exact match and the other hands out in place.
 */
#include "foundation/ForexPairs.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 32> kForexPairs = {
    "EURUSD", "USDJPY", "USDCHF", "USDCAD", "GBPUSD", "EURJPY", "AUDUSD", "EURGBP",
    "EURCHF", "GBPJPY", "NZDUSD", "NZDJPY", "GBPAUD", "EURCAD", "EURAUD", "GBPCHF",
    "CADJPY", "CHFJPY", "AUDCAD", "AUDJPY", "AUDNZD", "EURNZD", "USDSEK", "USDDKK",
    "EURSEK", "EURNOK", "USDNOK", "USDMXN", "USDZAR", "USDSGD", "USDHKD", "EURDKK",
};

} // namespace

bool IsForexPair(std::string_view symbol)
{
    if (symbol.size() != 6)
        return false;
    for (std::string_view pair : kForexPairs) {
        if (pair == symbol)
            return true;
    }
    return false;
}

const std::string_view* GetForexPairs(int& count)
{
    count = static_cast<int>(kForexPairs.size());
    // Points into the static table, so the caller must not free it.
    return kForexPairs.data();
}
