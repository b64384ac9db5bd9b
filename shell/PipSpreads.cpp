/*
 * Supplies the default pip spreads and turns a spread table into text and back. Reading works on a
 * table the caller passes in: pairs named in the text are overwritten or added and the others keep
 * their spreads, so defaults can be filled in first. Entries and the parts inside an entry are cut
 * by the same tokenizer.
 */
#include "shell/PipSpreads.h"

#include <cctype>
#include <cstdlib>

namespace {

// Cuts at the separator as the C library's tokenizer does: runs of separators
// count as one, leading ones are skipped.
std::vector<std::string> Tokens(const std::string& text, char separator)
{
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == separator)
            ++at;
        if (at >= text.size())
            break;
        const std::size_t end = text.find(separator, at);
        tokens.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end;
    }
    return tokens;
}

// Leading blanks, an optional sign and the leading digits; 0 without digits.
// Values past the 32-bit range stop at its ends.
int LeadingNumber(const std::string& text)
{
    // On overflow strtoll stops at the ends of its own range, so a very long number still reaches
    // the clamps below; "12abc" gives 12.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > 2147483647LL)
        return 2147483647;
    if (value < -2147483648LL)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

PipSpreadTable DefaultPipSpreads()
{
    return {{"EURUSD", 3}, {"USDJPY", 4}, {"USDCHF", 5}, {"USDCAD", 5}, {"GBPUSD", 5},  {"EURJPY", 4},
            {"AUDUSD", 4}, {"EURGBP", 3}, {"EURCHF", 7}, {"GBPJPY", 9}, {"NZDUSD", 4},  {"NZDJPY", 10},
            {"GBPAUD", 15}, {"EURCAD", 10}, {"EURAUD", 15}, {"GBPCHF", 15}, {"CADJPY", 10}, {"CHFJPY", 9},
            {"AUDCAD", 10}, {"AUDJPY", 8}, {"AUDNZD", 13}, {"EURNZD", 30}};
}

void ApplyStoredPipSpreads(const std::string& stored, PipSpreadTable& table)
{
    for (const std::string& entry : Tokens(stored, ';')) {
        const std::vector<std::string> parts = Tokens(entry, ':');
        // An entry like ":5" yields one token and is skipped; in "EURUSD:3:9" the 9 is ignored.
        if (parts.size() >= 2)
            table[parts[0]] = LeadingNumber(parts[1]);
    }
}

std::string FormatPipSpreads(const PipSpreadTable& table)
{
    std::string text;
    // Nothing is escaped, so a symbol holding ':' or ';' would not read back as written.
    for (const auto& [symbol, pips] : table) {
        if (!text.empty())
            text += ';';
        text += symbol + ':' + std::to_string(pips);
    }
    return text;
}

std::vector<std::pair<std::string, std::string>> PipSpreadListRows(const PipSpreadTable& table)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        rows.emplace_back(it->first, std::to_string(it->second));
    return rows;
}
