// Numbers in the edits and spins a user types into: shown with the decimal
// separator of the user's locale ("2,5" in German, "2.5" in English), and
// read whether the user types that separator or a point. What is stored is
// always the number itself; files and the chart's texts keep the point
// (platform/core/ClassicNumbers.h).
#pragma once

#include <string>
#include <string_view>

namespace qrn {

// The decimal separator of the user's locale (Qt's default locale), as UTF-8.
std::string UserDecimalPoint();

// A number written with a point ("2.500000", as the classic forms write it)
// as the user's locale writes it ("2,500000").
std::string ToUserDecimal(std::string_view classic);

// A typed text with the user's decimal separator turned into a point, so that
// the classic readers read "0,75" and "0.75" alike. Other characters are kept.
std::string FromUserDecimal(std::string_view typed);

} // namespace qrn
