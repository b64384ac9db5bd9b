/*
 * Works out from a currency code how a stock's prices convert to dollars and how they are written.
 * Of settles the code, its major currency and the units per major once, and the other methods work
 * from these. RatePair and DollarsPerUnit share the same test for the direction of a quote, so the
 * pair asked for and the way its quote is used stay in step.
 */
#include "foundation/PriceCurrency.h"

#include "platform/core/ClassicNumbers.h"
#include "platform/core/Cp1252.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The minor units the service names: their code, their major currency and
// the sign written after a price in them.
struct MinorUnit {
    const char* code;
    const char* major;
    const char* sign;
};
// Codes are compared with their case, since "GBp" and "GBP" differ in nothing else.
constexpr MinorUnit kMinorUnits[] = {
    {"GBp", "GBP", "p"}, {"GBX", "GBP", "p"}, {"ZAc", "ZAR", "c"}, {"ZAC", "ZAR", "c"}, {"ILA", "ILS", "ag"},
};

// Currencies with a sign written before a price (UTF-8).
struct MajorSign {
    const char* code;
    const char* sign;
};
constexpr MajorSign kMajorSigns[] = {
    {"USD", "$"}, {"JPY", "\xC2\xA5"}, {"GBP", "\xC2\xA3"}, {"EUR", "\xE2\x82\xAC"}, {"ZAR", "R"}, {"ILS", "\xE2\x82\xAA"},
};

// Majors whose pair quotes dollars per unit ("EURUSD=X"); the others' pair
// quotes units per dollar ("JPY=X").
constexpr const char* kQuotedInDollars[] = {"EUR", "GBP", "AUD", "NZD"};

std::string UpperCode(const std::string& code)
{
    std::string upper = code;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool QuotedInDollars(const std::string& major)
{
    return std::any_of(std::begin(kQuotedInDollars), std::end(kQuotedInDollars),
                       [&](const char* quoted) { return major == quoted; });
}

const MinorUnit* MinorUnitOf(const std::string& code)
{
    for (const MinorUnit& unit : kMinorUnits)
        if (code == unit.code)
            return &unit;
    return nullptr;
}

} // namespace

bool PriceCurrency::IsCode(const std::string& text)
{
    if (MinorUnitOf(text))
        return true;
    // Only the shape is checked, not a list of currencies, so any three letters from A to Z pass.
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

PriceCurrency PriceCurrency::Of(const std::string& code)
{
    PriceCurrency currency;
    // A text that is no code leaves the default: dollars with an empty Code(). Of("USD") keeps
    // "USD" as its code, so the two are unequal under == although IsDollar() is true for both.
    if (!IsCode(code))
        return currency;
    currency.m_code = code;
    // Minor units are looked up first because "GBX", "ZAC" and "ILA" are three capitals too and
    // would otherwise pass as majors.
    if (const MinorUnit* unit = MinorUnitOf(code)) {
        currency.m_major = unit->major;
        currency.m_unitsPerMajor = 100;
    } else {
        currency.m_major = UpperCode(code);
    }
    return currency;
}

std::string PriceCurrency::RatePair() const
{
    if (IsDollar())
        return {};
    return QuotedInDollars(m_major) ? m_major + kDollar + "=X" : m_major + "=X";
}

std::optional<double> PriceCurrency::DollarsPerUnit(double pairQuote) const
{
    if (IsDollar())
        return 1.0;
    // Written as a negated comparison so that a quote that is not a number fails it as well.
    if (!(pairQuote > 0.0) || !std::isfinite(pairQuote))
        return std::nullopt;
    // For "ILA" at a quote of 4.0 shekels a dollar, a shekel is 1 / 4.0 = 0.25 dollars and one
    // unit of the price 0.0025.
    const double perMajor = QuotedInDollars(m_major) ? pairQuote : 1.0 / pairQuote;
    return perMajor / m_unitsPerMajor;
}

std::string PriceCurrency::PriceText(double price, int digits) const
{
    char number[64];
    const double shown = std::isfinite(price) ? price : 0.0;
    // The number is printed without its sign because the minus has to stand before the currency
    // sign.
    qrn::ClassicSnprintf(number, sizeof number, "%.*f", std::clamp(digits, 0, 10), std::fabs(shown));
    // A price that rounds to zero takes no sign.
    const bool negative = shown < 0.0 && std::string(number).find_first_not_of("0.") != std::string::npos;
    std::string text = negative ? "-" : "";
    // This comes before the table of majors, where pence would match "GBP" and get the pound sign.
    if (const MinorUnit* unit = MinorUnitOf(m_code))
        return text + number + unit->sign;
    for (const MajorSign& sign : kMajorSigns)
        if (m_major == sign.code)
            return qrn::ToSingleByteText(text + sign.sign + number);
    return text + number + " " + m_major;
}
