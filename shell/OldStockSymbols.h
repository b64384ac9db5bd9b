// Stock symbols of books written before version 37: their old spellings and
// the new ones, and the move of a converted symbol's price cache file.
#pragma once

#include <string>

struct OldSymbolConversion {
    std::string symbol;        // the symbol to open
    bool renameCache = false;  // whether the old symbol's cache file follows the new name
};

// The conversion of one old stock symbol (of more than two characters; shorter
// symbols come back unchanged).
OldSymbolConversion ConvertOldStockSymbol(const std::string& oldSymbol);

// Gives the price cache file of the old symbol in the stocks cache folder the
// new symbol's name. Nothing happens without a data folder or its stocks cache
// folder, when either symbol cannot name a file, when there is no old file, or
// when a file of the new name is already there; false then.
bool RenameStockCacheFile(const std::string& oldSymbol, const std::string& newSymbol);
