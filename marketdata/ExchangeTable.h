// The web quote client's fixed tables: exchanges by the web service's
// exchange code (names, time zone, trading session and week), and fixed company
// names for a few Canadian symbols. Filled once, read-only afterwards, so
// any thread may read them.
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "foundation/TradingWeek.h"
#include "platform/core/OleDateTime.h"

#include <map>
#include <optional>
#include <string>

struct ExchangeInfo {
    std::string shortName;
    std::string altCode;
    std::string name;
    std::string country;
    std::string timeZone;  // IANA name
    COleDateTime open;     // time of day, exchange local time; midnight in a default row
    COleDateTime close;
    // The days its sessions close on: Monday to Friday but where the
    // exchange keeps another week.
    TradingWeek week = TradingWeek::MondayToFriday();
};

class ExchangeTable {
public:
    static constexpr const char* kAllDay = "AllDay";

    ExchangeTable();
    static const ExchangeTable& Instance();

    // The row of the key (case matters); a default row when there is none.
    ExchangeInfo Find(const std::string& key) const;
    bool Contains(const std::string& key) const;
    // The calendar the exchange of the key dates its days by: its row's
    // zone; New York for a key without a row, and for the "AllDay" row,
    // which stands for no exchange.
    ExchangeCalendar CalendarOf(const std::string& key) const;
    std::size_t Size() const { return m_rows.size(); }

private:
    std::map<std::string, ExchangeInfo> m_rows;
};

class TsxNameTable {
public:
    TsxNameTable();
    static const TsxNameTable& Instance();
    std::optional<std::string> Find(const std::string& symbol) const;
    std::size_t Size() const { return m_names.size(); }

private:
    std::map<std::string, std::string> m_names;
};

// Whether a session from open to close (times of day; a close before the
// open runs across midnight) is open at the minute of the day.
bool IsSessionOpenAt(const COleDateTime& open, const COleDateTime& close, int minuteOfDay);
