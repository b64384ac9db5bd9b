/*
 * Builds the drop list afresh on each call, from a fixed table in mode 1 and from the settings in
 * any other mode, and picks the box's length limit.
 */
#include "shell_ui/panel/SymbolDropItems.h"

#include "foundation/PreferenceStore.h"

namespace panel {

namespace {

constexpr const char* kForexList[] = {
    "AUDCAD", "AUDJPY", "AUDNZD", "AUDUSD", "CADJPY", "CHFJPY", "EURAUD", "EURCAD", "EURCHF", "EURGBP", "EURJPY",
    "EURNZD", "EURUSD", "GBPAUD", "GBPCHF", "GBPJPY", "GBPUSD", "NZDJPY", "NZDUSD", "USDCAD", "USDCHF", "USDJPY",
};

} // namespace

std::vector<SymbolDropItem> SymbolDropItems(int mode)
{
    std::vector<SymbolDropItem> items;
    if (mode == 1) {
        for (const char* pair : kForexList)
            items.push_back({pair, SYMBOL_ITEM_SYMBOL});
        return items;
    }
    items.push_back({kLookupKeywordText, SYMBOL_ITEM_LOOKUP});
    items.push_back({kSeparatorText, SYMBOL_ITEM_SEPARATOR});
    for (int n = 0; n < kRecentSymbolKeys; ++n) {
        std::string symbol;
        GetPrefString("SYBOLDROP_" + std::to_string(n), symbol);
        // Gaps in the stored keys close up: with only keys 0 and 3 filled, the list has four
        // items, the lookup, the separator and two symbols.
        if (!symbol.empty())
            items.push_back({symbol, SYMBOL_ITEM_SYMBOL});
    }
    return items;
}

int SymbolBoxTextLimit(bool haveApp, bool specialState)
{
    return !haveApp || specialState ? 14 : 20;
}

} // namespace panel
