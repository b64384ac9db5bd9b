// The counting labels of the multi-point tools in their ten styles: numbers,
// lower- and upper-case Roman numerals and lower- and upper-case letters,
// each plain (even styles) or in parentheses (odd styles).
#pragma once

#include <string>

// "(" and ")" for the odd styles 1 to 9, empty otherwise.
std::string LabelPrefix(int style);
std::string LabelSuffix(int style);

// The label of the number (1 for the first labelled point) in the style;
// empty for a style outside 0 to 9.
std::string CountingLabel(int style, int number);
