/*
 * Rewrites a symbol in place through a chain of steps, where the first helper that returns true
 * ends the work. Charts of the book are matched first, while the "^" marks the match relies on are
 * still there; only then are those marks stripped. Exchange suffixes come next, then index names,
 * and what is left only has its apostrophes turned into dashes.
 */
#include "account/LegacySymbols.h"

#include "account/AccountHost.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool EndsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The symbol of a chart of the book: one that shows the read symbol itself,
// or one whose first occurrence ends the read symbol right after a "^".
bool MatchChart(std::string& symbol, AccountHost& host)
{
    if (host.FindChart(symbol))
        return true;
    for (const std::string& chart : host.GetChartSymbolsById()) {
        if (chart.empty())
            continue;
        // With a chart "ABC", "X^ABC" gives position 2 and becomes "ABC". The test for position 0
        // also keeps the look at the character before it in range.
        const std::size_t at = symbol.find(chart);
        if (at == std::string::npos || at == 0 || at + chart.size() != symbol.size() || symbol[at - 1] != '^')
            continue;
        symbol = chart;
        return true;
    }
    return false;
}

bool ConvertExchangeSuffix(std::string& symbol)
{
    static constexpr std::array<std::string_view, 9> kSuffixes = {"-T", "-V", "-L", "-F", "-U",
                                                                  "-W", "-Z", "-R", "-3"};
    const bool match = std::any_of(kSuffixes.begin(), kSuffixes.end(),
                                   [&](std::string_view suffix) { return EndsWith(symbol, suffix); });
    if (!match)
        return false;
    // Dots and dashes trade places, with ";" holding the old dots meanwhile: "AB.C-T" goes through
    // "AB;C-T" and "AB;C.T" to "AB-C.T".
    for (char& c : symbol) {
        if (c == '.')
            c = ';';
    }
    for (char& c : symbol) {
        if (c == '-')
            c = '.';
    }
    for (char& c : symbol) {
        if (c == ';')
            c = '-';
    }
    // "'U" has to go before the lone apostrophe, or "AB'U.T" would end as "AB-U.T" instead of
    // "AB-UN.T".
    ReplaceAll(symbol, "'U", "-UN");
    ReplaceAll(symbol, "'", "-");
    ReplaceAll(symbol, "-.", ".");
    // These three letters are kept as the suffix; the others are exchanged below, so "AB-C.T" ends
    // as "AB-C.TO".
    const char last = symbol.back();
    if (last == 'V' || last == 'L' || last == 'Z')
        return true;
    const char* suffix = nullptr;
    switch (last) {
    case 'T':
        suffix = "TO";
        break;
    case 'F':
        suffix = "PA";
        break;
    case 'U':
        suffix = "AS";
        break;
    case 'W':
        suffix = "ST";
        break;
    case 'R':
    case '3':
        suffix = "F";
        break;
    default:
        return true;
    }
    symbol.pop_back();
    symbol += suffix;
    return true;
}

bool ConvertIndex(std::string& symbol)
{
    static constexpr std::array<std::string_view, 12> kIndexes = {"DJI", "XAU", "SOX",  "IXF", "NBI", "NDX",
                                                                  "NDXT", "NDXX", "RUI", "RUT", "RUA", "HUI"};
    if (std::find(kIndexes.begin(), kIndexes.end(), symbol) != kIndexes.end()) {
        symbol = "^" + symbol;
        return true;
    }
    if (symbol == "NIN.X" || symbol == "NTM.X" || symbol == "PSE.X") {
        // Cuts off the ".X", so "NIN.X" becomes "^NIN".
        symbol.resize(3);
        symbol.insert(0, 1, '^');
        return true;
    }
    struct Renamed {
        std::string_view from;
        std::string_view to;
    };
    static constexpr Renamed kRenamed[] = {
        {"COMPX", "^IXIC"}, {"INDSX", "^IXID"}, {"IXTC", "^IXUT"}, {"HGD", "^HGX"}, {"SPX", "^GSPC"},
    };
    for (const Renamed& r : kRenamed) {
        if (symbol == r.from) {
            symbol = std::string(r.to);
            return true;
        }
    }
    return false;
}

} // namespace

std::string ConvertLegacySymbol(const std::string& read, AccountHost* host)
{
    std::string symbol = read;
    if (host && MatchChart(symbol, *host))
        return symbol;
    symbol.erase(std::remove(symbol.begin(), symbol.end(), '^'), symbol.end());
    // Leaves at least one character ahead of a two-character exchange suffix; shorter symbols keep
    // even their apostrophes.
    if (symbol.size() <= 2)
        return symbol;
    if (ConvertExchangeSuffix(symbol) || ConvertIndex(symbol))
        return symbol;
    // Without an exchange suffix "'U" gets no N: "ABC'U" becomes "ABC-U".
    ReplaceAll(symbol, "'", "-");
    ReplaceAll(symbol, "-.", ".");
    return symbol;
}
