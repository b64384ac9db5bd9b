// The currency a stock's prices are in, as the web service names it in its
// answers ("USD", "JPY", "EUR", "GBP", and the minor units "GBp" or "GBX",
// "ZAc" and "ILA", a hundredth of "GBP", "ZAR" and "ILS"). A stock whose
// answers name none is priced in dollars. The account keeps dollars: an
// amount in another currency enters it at the rate of the service's pair of
// that currency against the dollar ("JPY=X", yen a dollar; "GBPUSD=X",
// dollars a pound). A price is shown with the currency's sign ("¥274.27",
// "£4.81", "48.08p"), or its code where it has no sign ("274.27 KRW").
//
//   const PriceCurrency pence = PriceCurrency::Of("GBp");
//   pence.RatePair();                 // "GBPUSD=X"
//   *pence.DollarsPerUnit(1.27);      // 0.0127: a penny in dollars
//   pence.PriceText(48.08, 2);        // "48.08p"
#pragma once

#include <optional>
#include <string>

class PriceCurrency {
public:
    // Dollars.
    PriceCurrency() = default;

    // The currency a code names (three capital letters, or a minor unit's
    // code, as the service writes them); dollars for an empty code and for
    // one that names no currency.
    static PriceCurrency Of(const std::string& code);
    // Whether the text is a code a currency is read from: three capital
    // letters, or "GBp", "GBX", "ZAc", "ZAC" or "ILA".
    static bool IsCode(const std::string& text);

    // The code as named ("GBp"); empty for dollars named by no code.
    const std::string& Code() const { return m_code; }
    // The currency whose hundredth a minor unit is ("GBP" for "GBp"); the
    // code itself, in capitals, for any other ("USD" for dollars).
    const std::string& Major() const { return m_major; }
    bool IsDollar() const { return m_major == kDollar; }
    bool IsMinorUnit() const { return m_unitsPerMajor != 1; }
    // Units of the prices in one of the major currency: 100 for a minor unit.
    int UnitsPerMajor() const { return m_unitsPerMajor; }

    // The service's pair of the major currency against the dollar: for the
    // euro, the pound, the Australian and the New Zealand dollar the pair
    // quotes dollars per unit ("GBPUSD=X"), for any other units per dollar
    // ("JPY=X"). Empty for dollars.
    std::string RatePair() const;
    // Dollars one unit of the prices is worth at the pair's quote (a minor
    // unit a hundredth of its major's); none for a quote that is no rate
    // (0, negative or not a number). 1 for dollars, whatever the quote.
    std::optional<double> DollarsPerUnit(double pairQuote) const;

    // A price with the currency's sign: a sign before the number ("¥",
    // "£", "€", "R", "₪", "$"), a minor unit's after it ("p", "c", "ag"), a
    // currency without a sign its code after a blank. The number has the
    // digits given and a "-" when negative ("-¥3.50"). Text held as the core
    // holds it (Windows-1252 where every character has a byte there).
    std::string PriceText(double price, int digits) const;

    bool operator==(const PriceCurrency& other) const { return m_code == other.m_code && m_major == other.m_major; }
    bool operator!=(const PriceCurrency& other) const { return !(*this == other); }

    static constexpr const char* kDollar = "USD";

private:
    std::string m_code;
    std::string m_major = kDollar;
    int m_unitsPerMajor = 1;
};
