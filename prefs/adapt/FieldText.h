// The text forms of the pages' numbers: what an edit shows and how a typed
// text is read. An edit shows a real number with the decimal separator of
// the user's locale and reads it typed with that separator, a point or a comma
// (platform/framework/UserNumbers.h). Reading never fails: a text that does
// not start with a number reads as 0, and numbers beyond the field's range
// are held at its ends.
#pragma once

#include <string>
#include <string_view>

namespace prefs {

// The integer at the start of the text (blanks, then an optional sign and
// digits), held within the range of int; 0 when there is none.
int LeadingInt(std::string_view text);
// The decimal number at the start of the text (blanks, sign, digits, decimal
// separator, point or comma, exponent); 0 when there is none or it does not fit a
// finite double.
double LeadingReal(std::string_view text);

// Whether the text is a number as far as it goes: blanks, an optional sign,
// digits, one decimal mark (the locale's, a point or a comma) and digits,
// each part possibly still empty ("", "-", "0", "0.", ","). More keys can
// still make such a text any number.
bool IsNumberBeingTyped(std::string_view text);

// printf-style forms, with the user's decimal separator.
std::string IntText(int value);                    // "%d"
std::string RealText(double value);                // "%f"
std::string FixedText(double value, int decimals);  // "%.*f" ("%0.2f" for 2)

// A font height in tenths of a point as the size combo shows it: "8.5" for
// 85 ("8,5" where the locale writes a decimal comma), "12" for 120.
std::string FontSizeText(int tenths);
// The height in tenths of a point that a typed size stands for: the leading
// number times ten, cut toward zero, held within the range of int.
int FontHeightFromText(std::string_view text);

} // namespace prefs
