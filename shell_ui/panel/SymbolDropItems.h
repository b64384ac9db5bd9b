// The items of the symbol drop box's list, by data mode: in stocks mode the
// keyword lookup, a separator and the stored recent symbols; in forex mode
// the 22 pairs.
#pragma once

#include <string>
#include <vector>

namespace panel {

// The item kinds the list carries.
enum SymbolItemKind : int {
    SYMBOL_ITEM_SEPARATOR = 0,
    SYMBOL_ITEM_SYMBOL = 1,
    SYMBOL_ITEM_LOOKUP = 4,
};

struct SymbolDropItem {
    std::string text;
    int kind = SYMBOL_ITEM_SEPARATOR;
};

inline constexpr const char* kLookupKeywordText = "Lookup Keyword";
inline constexpr const char* kSeparatorText = "--------------------";
constexpr int kRecentSymbolKeys = 10;

// The list for the mode; the recent symbols are read from "SYBOLDROP_0" to
// "SYBOLDROP_9" of the settings (empty ones skipped).
std::vector<SymbolDropItem> SymbolDropItems(int mode);

// The text limit of the symbol box: 14 characters without an application
// object or with the special state, else 20.
int SymbolBoxTextLimit(bool haveApp, bool specialState);

} // namespace panel
