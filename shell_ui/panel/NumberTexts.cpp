/*
 * Converts numbers to text and back with std::to_chars and std::from_chars, so the process locale
 * has no say in the result. The readers trim first, drop one leading plus sign, which from_chars
 * does not take, and then demand that the parse ends exactly at the end of the text. Anything left
 * over therefore refuses the whole input instead of giving a partial number.
 */
#include "shell_ui/panel/NumberTexts.h"

#include "platform/framework/UserNumbers.h"

#include <charconv>
#include <cmath>

namespace panel {

std::string FixedText(double value, int digits)
{
    if (!std::isfinite(value))
        value = 0.0;
    if (digits < 0)
        digits = 0;
    if (digits > 17)
        digits = 17;
    // The longest fixed text of a double has a sign, 309 digits, a point and, after the clamp
    // above, 17 decimals: 328 characters, so 512 hold it.
    char buffer[512];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::string WholeText(std::int64_t value)
{
    return std::to_string(value);
}

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::optional<double> ReadDecimal(const std::string& text)
{
    std::string t = Trimmed(qrn::FromUserDecimal(text));
    if (!t.empty() && t.front() == '+')
        t.erase(0, 1);
    if (t.empty())
        return std::nullopt;
    double value = 0.0;
    const char* end = t.data() + t.size();
    // The fixed format takes no exponent: "1e5" stops at the "e" and is refused. It still parses
    // "inf" and "nan", hence the finiteness test.
    auto [stop, error] = std::from_chars(t.data(), end, value, std::chars_format::fixed);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ReadWhole(const std::string& text, const std::string& groupSeparator)
{
    std::string t = Trimmed(text);
    if (!groupSeparator.empty()) {
        std::string plain;
        // The first group may have any length, since its size is not tested at the first
        // separator. With "," the text "12,34,567" passes (34 has two, 567 three) and "12,5" fails
        // on its last group of one. Characters are counted whatever they are; from_chars refuses
        // non-digits later.
        std::size_t group = 0;  // digits since the last separator
        bool grouped = false;
        for (std::size_t i = 0; i < t.size();) {
            if (t.compare(i, groupSeparator.size(), groupSeparator) == 0) {
                // A separator stands between digits only, after a group of
                // two or three ("1.234", "12,34,567"), never inside a number
                // written with a decimal ("12.5").
                if (plain.empty() || i + groupSeparator.size() >= t.size() || (grouped && group != 2 && group != 3))
                    return std::nullopt;
                i += groupSeparator.size();
                grouped = true;
                group = 0;
                continue;
            }
            plain += t[i++];
            ++group;
        }
        // The last group has three digits.
        if (grouped && group != 3)
            return std::nullopt;
        t = plain;
    }
    if (!t.empty() && t.front() == '+')
        t.erase(0, 1);
    if (t.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const char* end = t.data() + t.size();
    auto [stop, error] = std::from_chars(t.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace panel
