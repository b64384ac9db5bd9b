// Number texts of the control panel's tables that do not depend on the
// user's locale: prices always with a point, whole numbers without digit
// groups; and strict reading of typed numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace panel {

// The value with `digits` digits after a point ("%0.*f" in the C locale);
// "0" with the digits for a value that is not finite.
std::string FixedText(double value, int digits);
// The whole number without digit groups.
std::string WholeText(std::int64_t value);

// The whole text as a decimal number (blanks around it allowed), typed with a
// point or with the user's decimal separator; nullopt when anything else is
// in it or the value is not finite.
std::optional<double> ReadDecimal(const std::string& text);
// The whole text as a whole number; the separator, when not empty, may group
// the digits (groups of two or three after the first, the last of three).
// nullopt for anything else.
std::optional<std::int64_t> ReadWhole(const std::string& text, const std::string& groupSeparator);

// The text without blanks (spaces, tabs, line ends) at either end.
std::string Trimmed(const std::string& text);

} // namespace panel
