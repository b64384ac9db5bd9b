/*
 * Prepares a typed symbol in three steps: clean the text, find what forbids it, and word the
 * refusal. The later steps expect the cleaned text, because blanks at the ends would otherwise
 * count as faults or towards the length.
 */
#include "shell/TypedSymbol.h"

#include "shell/BookFile.h"

#include <algorithm>

namespace {

bool IsControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string TypedSymbolText(const std::string& typed)
{
    std::string symbol = typed;
    // Removed before trimming, so blanks behind a '`' are trimmed too: "` AB" becomes " AB" and
    // then "AB".
    symbol.erase(std::remove(symbol.begin(), symbol.end(), '`'), symbol.end());
    const auto first = std::find_if_not(symbol.begin(), symbol.end(), [](unsigned char c) { return IsBlank(c); });
    const auto last = std::find_if_not(symbol.rbegin(), symbol.rend(), [](unsigned char c) { return IsBlank(c); });
    // Must precede the construction below: for blank text first is the end and last.base() the
    // beginning, a reversed range.
    if (first == symbol.end())
        return {};
    return std::string(first, last.base());
}

TypedSymbolFault FaultOfTypedSymbol(const std::string& symbol)
{
    if (symbol.empty())
        return TypedSymbolFault::Empty;
    // Tested before the length, so a long symbol with a tab inside gets the refusal that does not
    // repeat the symbol.
    if (std::any_of(symbol.begin(), symbol.end(), [](unsigned char c) { return IsControlByte(c); }))
        return TypedSymbolFault::ControlCharacter;
    if (symbol.size() > book::kMaxSymbolLength)
        return TypedSymbolFault::TooLong;
    return TypedSymbolFault::None;
}

std::string TypedSymbolRefusal(const std::string& symbol, TypedSymbolFault fault)
{
    switch (fault) {
    case TypedSymbolFault::None:
    case TypedSymbolFault::Empty:
        break;
    case TypedSymbolFault::TooLong:
        return symbol + " is longer than a symbol a book can keep.\n\nPlease type a symbol of at most " +
               std::to_string(book::kMaxSymbolLength) +
               " characters (fewer when it holds\nletters from outside the Western European alphabets).";
    case TypedSymbolFault::ControlCharacter:
        return "The symbol holds a tab, a line break or another control\ncharacter, which no symbol has.\n\n"
               "Please type the symbol again.";
    }
    return {};
}
