// The description of one tradable symbol: its texts, exchange session,
// listing facts, SIC classification and the server's data version, with the
// lookups that turn the SIC code and the market code into names.
#pragma once

#include "foundation/SessionHours.h"
#include "foundation/TradingWeek.h"
#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class SecurityInfo {
public:
    SecurityInfo();

    // Names of the SIC code's division, major group, industry group and
    // industry; each falls back to a text with the number in it.
    std::string GetSicDivisionName() const;
    std::string GetSicMajorGroupName() const;
    std::string GetSicIndustryGroupName() const;
    std::string GetSicIndustryName() const;

    // The market name of m_primaryMarketCode, or "UNKNOWN: <code>".
    std::string GetExchangeName() const;
    // The zone's name in m_timeZone, the text before its offset: "Asia/Tokyo"
    // of "Asia/Tokyo (UTC + 9)"; empty when there is none.
    std::string GetTimeZoneName() const;
    // The offset m_timeZone tells after its name, "(UTC + 9)" or "(UTC - 5)",
    // in seconds east of UTC; nothing when it tells none.
    std::optional<int> GetTimeZoneOffset() const;

    std::string m_symbol;
    std::string m_name;
    std::string m_exchange;       // short name; the market name for the data server's symbols
    std::string m_exchangeName;   // long name
    std::string m_exchangeCode;   // the web client's three-letter exchange code
    std::string m_timeZone;       // the exchange's time-zone description with its UTC offset
    // The currency the web service's answers name for the prices ("JPY",
    // "GBp"); empty when none named one: dollars (see PriceCurrency).
    std::string m_currency;
    std::string m_instrument;
    std::int64_t m_sharesOutstanding = 0;
    std::int64_t m_sharesInFloat = 0;
    std::int32_t m_avgDailyVolume = 0;
    std::int32_t m_shortInterest = 0;
    std::string m_weekRange52;
    double m_eps = 0.0;
    double m_peRatio = 0.0;
    double m_shortRatio = 0.0;
    std::int64_t m_marketCap = 0;
    std::int64_t m_ebitda = 0;
    COleDateTime m_marketOpen;    // session start (hour and minute used)
    COleDateTime m_marketClose;   // session end
    // The days the exchange's sessions close on.
    TradingWeek m_tradingWeek = TradingWeek::MondayToFriday();
    // Days whose session the market data told apart from the regular hours
    // (a half day, a holiday); none: the regular hours on every day of the
    // week.
    std::shared_ptr<const ToldDays> m_toldDays;
    // First trading date; a year below 100 is two-digit: 70-99 are 1970-1999,
    // 0-69 are 2000-2069.
    std::int16_t m_startDate[3] = {0, 0, 0};  // year, month, day
    std::int16_t m_startTime[3] = {0, 0, 0};  // hour, minute, second
    bool m_specValid = false;
    std::int32_t m_sicCode = 0;
    std::string m_sicNames[4];    // division, major group, industry group, industry
    char m_industryGroupCode[6] = {};  // as the server sends it, not terminated
    char m_cusip[12] = {};             // not terminated
    std::int8_t m_primaryMarketCode = -1;  // 0 to 62; -1 none
    std::uint8_t m_lotSize = 0;
    std::uint8_t m_recordType = 0;
    std::int32_t m_dataVersion = 0;
    std::int32_t m_cacheExtra = 0;
};

// The full year of a start-date year as stored (two-digit years resolved).
int ResolveStartYear(int storedYear);
