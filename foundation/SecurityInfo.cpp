/*
 * Turns the codes and texts kept for a security into names and numbers to show. The SIC code is
 * read at four levels, from its division down to the single industry, by dropping digits: 2834
 * lies in the division "Manufacturing", major group 28, industry group 283 and industry 2834. A
 * code without a name yields a text with a number in it instead of an error, so callers get
 * something to display. The time zone text is split into a name and an offset by two methods that
 * work independently of each other.
 */
#include "foundation/SecurityInfo.h"

#include "foundation/SicTables.h"

#include <cstdio>
#include <iterator>

namespace {

// Both ends belong to the range. The table has gaps, 1800 to 1999 and 6800 to 6999 among them, and
// codes there get the "Unknown Division" text.
struct DivisionRange {
    int first;
    int last;
    const char* name;
};

// SIC divisions by ranges of the four-digit code.
constexpr DivisionRange kDivisions[] = {
    {100, 999, "Agriculture, Forestry, and Fishing"},
    {1000, 1499, "Mining"},
    {1500, 1799, "Construction"},
    {2000, 3999, "Manufacturing"},
    {4000, 4999, "Transportation, Communications, Utilies"},
    {5000, 5199, "Wholesale Trade"},
    {5200, 5999, "Retail Trade"},
    {6000, 6799, "Finance, Insurance and Real Estate"},
    {7000, 8999, "Services"},
    {9000, 9899, "Public Administration"},
};

// Market names by the data server's market code; nullptr where a code has none.
constexpr const char* kMarketNames[] = {
    "CBOE",                          // 0
    "AMEX",                          // 1
    "PACIFIC",                       // 2
    "PHILADELPHIA",                  // 3
    "NEW YORK",                      // 4
    "BOSTON",                        // 5
    "TRACK DATA",                    // 6
    "MIDWEST",                       // 7
    "NASD",                          // 8
    "TORONTO",                       // 9
    "LONDON AUTOQUOTE OPTIONS",      // 10
    "AMEX",                          // 11
    "INSTINET",                      // 12
    "OPRA",                          // 13
    "MONTREAL",                      // 14
    "VANCOUVER",                     // 15
    "ALBERTA",                       // 16
    "LONDON",                        // 17
    "SWISS STK EX",                  // 18
    "SWEDISH",                       // 19
    "OPTION MARKET LONDON (SWEDEN)", // 20
    "SEAQ LEVEL 1",                  // 21
    "EOE",                           // 22
    "FRANKFURT",                     // 23
    "DTB (GERMAN OPTION)",           // 24
    "PARIS",                         // 25
    "IN PARIS",                      // 26
    "TOKYO",                         // 27
    "OSAKA",                         // 28
    "IBIS (GERMANY)",                // 29
    "AMSTERDAM",                     // 30
    nullptr,                         // 31
    nullptr,                         // 32
    "CHICAGO BOARD OF TRADE",        // 33
    "CME",                           // 34
    "MATIF",                         // 35
    "COMMODITY NY",                  // 36
    "SIMEX",                         // 37
    "TIFFE",                         // 38
    "KANSAS CITY",                   // 39
    "MINNESOTA GRAIN",               // 40
    "MCE",                           // 41
    "FIFFE (LONDON)",                // 42
    "KNIGHT RIDDER",                 // 43
    "MONEP",                         // 44
    "SOFFEX",                        // 45
    "WINNIPEG COMMODITIES",          // 46
    "LONDON FOX",                    // 47
    "LTOM",                          // 48
    "LONDON METAL",                  // 49
    "INTERNATIONAL PETROLIUM",       // 50
    "NYMEX",                         // 51
    "MEFF RV (SPANISH)",             // 52
    "MILAN",                         // 53
    "MEXICO",                        // 54
    "BROKER TO BROKER (JAPAN)",      // 55
    "JASDAQ (JAPAN)",                // 56
    "CSCE-NYFE",                     // 57
    "OTC NON-NASDAQ",                // 58
    "OTC BULLETIN BOARD",            // 59
    "HONG KONG",                     // 60
    "MEFF (SPANISH)",                // 61
    "WINNIPEG",                      // 62
};
// The position in the table is the market code, so codes without a name need their nullptr rows to
// keep later names in place. The assertion notices a row added or dropped, but not two rows
// exchanged.
static_assert(std::size(kMarketNames) == 63);

// Nothing is put between text and number, so the text must bring its own blank at the end.
std::string WithNumber(const char* text, int number)
{
    return text + std::to_string(number);
}

} // namespace

SecurityInfo::SecurityInfo()
{
    // Reserving only sets room aside: the strings stay empty and can still grow beyond these
    // sizes.
    m_symbol.reserve(14);
    m_name.reserve(51);
    m_exchange.reserve(6);
    m_exchangeName.reserve(51);
    m_exchangeCode.reserve(3);
    m_timeZone.reserve(51);
    m_marketOpen.m_dt = 0.0;
    m_marketClose.m_dt = 0.0;
}

std::string SecurityInfo::GetSicDivisionName() const
{
    for (const DivisionRange& division : kDivisions)
        if (m_sicCode >= division.first && m_sicCode <= division.last)
            return division.name;
    return WithNumber("Unknown Division ", m_sicCode);
}

std::string SecurityInfo::GetSicMajorGroupName() const
{
    // Whole-number division drops the last two digits. A code below 100 gives group 0, which is
    // not looked up and comes out as "Unknown Sector: 0".
    const int group = m_sicCode / 100;
    if (group >= 1 && group <= 99)
        if (const char* title = FindSicMajorGroupTitle(group))
            return title;
    return WithNumber("Unknown Sector: ", group);
}

std::string SecurityInfo::GetSicIndustryGroupName() const
{
    const int group = m_sicCode / 10;
    // The bounds correspond to codes 110 to 9999.
    if (group >= 11 && group <= 999)
        if (const char* title = FindSicIndustryGroupTitle(group))
            return title;
    // The fallback shows the full code here, not the shortened group as the major group's does.
    return WithNumber("Unknown Group: ", m_sicCode);
}

std::string SecurityInfo::GetSicIndustryName() const
{
    // The code goes to the lookup without a range check; a null answer leads to the fallback.
    if (const char* title = FindSicIndustryTitle(m_sicCode))
        return title;
    return WithNumber("Unknown Industry: ", m_sicCode);
}

std::string SecurityInfo::GetExchangeName() const
{
    const int code = m_primaryMarketCode;
    // The bounds are tested before the table is read, and the nullptr test covers gaps within it:
    // 31 gives "UNKNOWN: 31" just as 63, past the end, gives "UNKNOWN: 63".
    if (code >= 0 && code < static_cast<int>(std::size(kMarketNames)) && kMarketNames[code] != nullptr)
        return kMarketNames[code];
    return WithNumber("UNKNOWN: ", code);
}

std::string SecurityInfo::GetTimeZoneName() const
{
    // Without a " (" find returns npos, and substr then takes the whole text as the name.
    std::string name = m_timeZone.substr(0, m_timeZone.find(" ("));
    const std::size_t first = name.find_first_not_of(' ');
    // An empty or all-blank name has to leave here, since the length below is counted from the
    // first character that is not a blank.
    if (first == std::string::npos)
        return {};
    // For "  Eastern " the first letter is at 2 and the last at 8, so 8 + 1 - 2 = 7 characters are
    // kept.
    return name.substr(first, name.find_last_not_of(' ') + 1 - first);
}

std::optional<int> SecurityInfo::GetTimeZoneOffset() const
{
    constexpr int kSecondsPerHour = 3600;
    constexpr int kLongestOffsetHours = 14;
    const std::size_t open = m_timeZone.find("(UTC ");
    if (open == std::string::npos)
        return std::nullopt;
    char sign = 0;
    int hours = -1;
    char close = 0;
    // All three items must be read and the bracket must close right after the hours, so "(UTC
    // +5:30)" is refused at its colon. The sign is read apart from the number, and a second one,
    // as in "(UTC +-5)", makes the hours negative and is refused too.
    if (std::sscanf(m_timeZone.c_str() + open, "(UTC %c %d%c", &sign, &hours, &close) != 3 || close != ')' ||
        (sign != '+' && sign != '-') || hours < 0 || hours > kLongestOffsetHours)
        return std::nullopt;
    // The result is in seconds: "(UTC -5)" gives -5 * 3600 = -18000. "(UTC +0)" gives 0, which
    // callers can tell from the empty result of an unreadable zone.
    return (sign == '-' ? -hours : hours) * kSecondsPerHour;
}

int ResolveStartYear(int storedYear)
{
    // Two-digit years turn at 70: 70 becomes 1970 and 69 becomes 2069. Values outside 0 to 99,
    // such as 1998, are returned as they are.
    if (storedYear >= 70 && storedYear <= 99)
        return storedYear + 1900;
    if (storedYear >= 0 && storedYear <= 69)
        return storedYear + 2000;
    return storedYear;
}
