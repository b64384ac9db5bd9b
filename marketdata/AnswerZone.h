// The zone the days of a chart answer are dated by, the answer's word
// checked against what the program knows:
//  - for an exchange code the exchange table has, the table's zone, whatever
//    the answer names (a zone or an offset of its own is told, not followed);
//  - else the zone the answer names ("exchangeTimezoneName") when the zone
//    table knows it and, when the answer gives its "gmtoffset" too, that is
//    the zone's offset at the answer's "regularMarketTime" (the market's
//    now when that is no real moment);
//  - else its "gmtoffset" when some zone keeps it (UTC-12 to UTC+14, whole
//    quarter hours);
//  - else the fallback (New York's for a code the table lacks).
//
//   const ZoneChoice choice = ChooseAnswerZone(FindChartLists(answer), std::nullopt, ExchangeCalendar(), now);
//   if (!choice.unfollowed.empty())
//       TellOncePerSymbol(symbol, choice.unfollowed);
#pragma once

#include "foundation/ExchangeCalendar.h"
#include "marketdata/YQChartLists.h"

#include <optional>
#include <string>

namespace api::YQ {

struct ZoneChoice {
    ExchangeCalendar calendar;
    // Empty, or what the answer said of its zone that was not followed and
    // which zone dates its days instead (a line for the error log).
    std::string unfollowed;
};

// `tableZone`: the exchange table's zone of the chart's exchange code, when
// the table has the code. `now` (seconds since 1970 UTC) stands for the
// answer's time when it gives none.
ZoneChoice ChooseAnswerZone(const ChartLists& answer, const std::optional<ExchangeCalendar>& tableZone,
                            const ExchangeCalendar& fallback, std::optional<long long> now);

// Whether some zone keeps the offset (seconds east of UTC): UTC-12 to
// UTC+14, in whole quarter hours.
bool IsRealOffset(int secondsEastOfUtc);

// Writes "<topic> of <symbol>: <note>" ("Zone of 9999.T: ...") to the error
// log the first time the note is met for the symbol in this run; any thread
// may call it.
void TellOncePerSymbol(const std::string& symbol, const std::string& note, const char* topic = "Zone");

} // namespace api::YQ
