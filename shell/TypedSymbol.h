// Which symbols a user may open: the one rule, applied where a symbol is
// typed or picked (the Open Chart bar, the Charts tab, the symbol box's list
// and the look-up's choices) before any chart or order exists, and nowhere
// else. A book opens every chart it holds; a symbol that cannot name a file
// keeps its chart and loses only its price cache, and each symbol is asked
// of the web service under its own name.
//
// A symbol passes when it holds at most book::kMaxSymbolLength bytes (the
// longest a book keeps) and no control character (a tab or a line break
// pasted in with it: nothing a market names).
#pragma once

#include <string>

enum class TypedSymbolFault {
    None,
    Empty,             // nothing left once trimmed: nothing happens
    TooLong,           // more than a book keeps
    ControlCharacter,  // a tab, a line break or another control character
};

// The symbol as it is opened: every '`' removed, white space trimmed at
// both ends.
std::string TypedSymbolText(const std::string& typed);

// What keeps the symbol (as TypedSymbolText gives it) from being opened.
TypedSymbolFault FaultOfTypedSymbol(const std::string& symbol);

// The words of the box that refuses it (caption "Invalid Symbol").
std::string TypedSymbolRefusal(const std::string& symbol, TypedSymbolFault fault);
