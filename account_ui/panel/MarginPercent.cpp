/*
 * Strips letters and symbols from both ends of the typed text and reads the rest as a percentage;
 * the range check is separate, so "250%" parses to 2.5 and only IsValidMarginRequirement turns it
 * down.
 */
#include "account_ui/panel/MarginPercent.h"

#include "account_ui/panel/PanelOrderRules.h"

#include <cmath>
#include <cstring>

namespace {

bool IsTrimmed(char c)
{
    static constexpr char kSymbols[] = "!@#$%^&*()_+=-`~;:'\"/?>,<";
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    // strchr also finds the terminating zero of the table, so a NUL character has to be ruled out
    // first.
    return c != '\0' && std::strchr(kSymbols, c) != nullptr;
}

} // namespace

double ParseMarginPercent(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    const std::string core = text.substr(first, last - first);
    if (core.find_first_of("0123456789") == std::string::npos)
        return 0.0;
    return ReadPanelDecimal(core) / 100.0;
}

bool IsValidMarginRequirement(double fraction)
{
    return std::isfinite(fraction) && fraction >= 0.0 && fraction <= 1.0;
}
