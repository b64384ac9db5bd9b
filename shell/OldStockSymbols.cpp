/*
 * Turns old stock symbols into their new spelling and moves their cache files along.
 * ConvertOldStockSymbol tries its rules in a fixed order and the first match decides: exchange
 * suffix, index name, the few .X symbols, the replacement table, and last a plain change of
 * punctuation. Its flag only says whether the cache file should follow; RenameStockCacheFile does
 * the move without looking at the flag.
 */
#include "shell/OldStockSymbols.h"

#include "chart/SymbolFiles.h"
#include "foundation/DataFolder.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr std::array<std::string_view, 9> kExchangeSuffixes = {"-T", "-V", "-L", "-F", "-U", "-W", "-Z", "-R", "-3"};
constexpr std::array<std::string_view, 12> kIndexes = {"DJI", "XAU",  "SOX", "IXF", "NBI", "NDX",
                                                       "NDXT", "NDXX", "RUI", "RUT", "RUA", "HUI"};

struct Replacement {
    std::string_view oldSymbol;
    std::string_view newSymbol;
    bool renameCache;
};
constexpr std::array<Replacement, 5> kReplacements = {{
    {"COMPX", "^IXIC", false},
    {"INDSX", "^IXID", false},
    {"IXTC", "^IXUT", true},
    {"HGD", "^HGX", false},
    {"SPX", "^GSPC", true},
}};

// Builds the result in one pass, so text just put in is not searched again. The searched text must
// not be empty, or the search would never move on.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    std::string replaced;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        replaced.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    replaced.append(text, start);
    text = std::move(replaced);
}

bool EndsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool HasExchangeSuffix(const std::string& symbol)
{
    for (std::string_view suffix : kExchangeSuffixes) {
        if (EndsWith(symbol, suffix))
            return true;
    }
    return false;
}

// "ABC-T" -> "ABC.TO": dots and dashes trade places, apostrophes become
// dashes, and the exchange letter becomes the new exchange suffix.
std::string ConvertExchangeSuffix(std::string symbol)
{
    // The semicolon holds the place of the old dots, so they do not mix with the dots made from
    // dashes: "BRK.A-T" goes through "BRK;A.T" to "BRK-A.T".
    ReplaceAll(symbol, ".", ";");
    ReplaceAll(symbol, "-", ".");
    ReplaceAll(symbol, ";", "-");
    // Must run before the general apostrophe rule, which would turn "ABC'U" into "ABC-U" and not
    // "ABC-UN".
    ReplaceAll(symbol, "'U", "-UN");
    ReplaceAll(symbol, "'", "-");
    ReplaceAll(symbol, "-.", ".");
    const char last = symbol.back();
    const char* appended = nullptr;
    switch (last) {
    case 'T': appended = "TO"; break;
    case 'F': appended = "PA"; break;
    case 'U': appended = "AS"; break;
    case 'W': appended = "ST"; break;
    case 'R':
    case '3': appended = "F"; break;
    default: break;
    }
    // V, L and Z keep their letter, so "ABC-V" ends as "ABC.V"; the other exchange letters give
    // way to their new suffix.
    if (last != 'V' && last != 'L' && last != 'Z') {
        symbol.pop_back();
        if (appended)
            symbol += appended;
    }
    return symbol;
}

} // namespace

OldSymbolConversion ConvertOldStockSymbol(const std::string& oldSymbol)
{
    if (oldSymbol.size() <= 2)
        return {oldSymbol, false};
    if (HasExchangeSuffix(oldSymbol))
        return {ConvertExchangeSuffix(oldSymbol), true};
    for (std::string_view index : kIndexes) {
        if (oldSymbol == index)
            return {"^" + oldSymbol, true};
    }
    // The first is a prefix test, the other two are exact matches; "NTM.X" gives "^NTM".
    if (oldSymbol.rfind("NIN.X", 0) == 0 || oldSymbol == "NTM.X" || oldSymbol == "PSE.X")
        return {'^' + oldSymbol.substr(0, 3), false};
    for (const Replacement& r : kReplacements) {
        if (oldSymbol == r.oldSymbol)
            return {std::string(r.newSymbol), r.renameCache};
    }
    std::string symbol = oldSymbol;
    ReplaceAll(symbol, "'", "-");
    ReplaceAll(symbol, "-.", ".");
    // Must be compared before the return moves the symbol away.
    const bool changed = symbol != oldSymbol;
    return {std::move(symbol), changed};
}

bool RenameStockCacheFile(const std::string& oldSymbol, const std::string& newSymbol)
{
    const std::string dataFolder = GetDataFolder();
    if (dataFolder.empty())
        return false;
    const std::string folder = dataFolder + "/Cache_Stocks";
    // With an error code these file system calls report trouble without throwing, so it ends in a
    // return of false.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return false;
    const std::string from = qrn::SymbolFilePath(folder, oldSymbol, ".tch");
    const std::string to = qrn::SymbolFilePath(folder, newSymbol, ".tch");
    if (from.empty() || to.empty() || from == to)
        return false;
    // A move, never a replacement: an existing file of the new name stays.
    if (!std::filesystem::is_regular_file(from, ec) || std::filesystem::exists(to, ec))
        return false;
    std::filesystem::rename(from, to, ec);
    return !ec;
}
