// The fixed list of currency pairs the program treats as forex symbols.
#pragma once

#include <string>
#include <string_view>

// True exactly when the symbol is one of the 32 pairs; case-sensitive and whole-string.
bool IsForexPair(std::string_view symbol);

// The 32 pairs, in table order.
const std::string_view* GetForexPairs(int& count);
