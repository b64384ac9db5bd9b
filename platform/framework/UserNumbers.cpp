/*
 * Swaps the decimal separator as plain text; nothing here is parsed or checked as a number. The
 * separator is a string, since in UTF-8 it may take several bytes, and it is asked for anew on
 * each call.
 */
#include "platform/framework/UserNumbers.h"

#include <QLocale>

namespace qrn {

std::string UserDecimalPoint()
{
    const std::string point = QLocale().decimalPoint().toStdString();
    return point.empty() ? std::string(".") : point;
}

std::string ToUserDecimal(std::string_view classic)
{
    const std::string point = UserDecimalPoint();
    std::string text;
    text.reserve(classic.size() + point.size());
    for (char c : classic) {
        if (c == '.')
            text += point;
        else
            text += c;
    }
    return text;
}

std::string FromUserDecimal(std::string_view typed)
{
    const std::string point = UserDecimalPoint();
    if (point == ".")
        return std::string(typed);
    std::string text;
    text.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size();) {
        // With a comma as separator, "0,75" becomes "0.75", while "0.75" passes through unchanged.
        if (typed.compare(i, point.size(), point) == 0) {
            text += '.';
            i += point.size();
        } else {
            text += typed[i++];
        }
    }
    return text;
}

} // namespace qrn
