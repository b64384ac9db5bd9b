// Whether the held days of a stock's daily history were moved off their own
// dates by a computer's calendar. An earlier build dated each day of the web
// service's history by the calendar of the computer's zone: east of the
// exchange the session's moment fell on the next date (New York's Friday
// kept as Saturday, its Monday as Tuesday), west of it on the date before (a
// Tokyo or Sydney Monday kept as Sunday on an American computer). Such days
// stay in a price cache for good (a renewed history replaces only the days
// from its own first day on).
//
// Only the service's answer tells: held days are judged moved when their
// bars (open, high, low, close and volume) stand on the neighbouring date of
// the answer's same bars, all in one direction, for several days and for
// most of the held days the answer reaches. The held days alone tell
// nothing: an exchange may trade on a Saturday or a Sunday and close on the
// Monday after (India's exchanges did so in November 2020 and January
// 2024). A forex pair's days are never judged moved.
#pragma once

#include "foundation/PriceBar.h"

#include <map>
#include <vector>

enum class HeldDays {
    OnTheirDates,  // or too few days to tell
    ADateLate,     // each held day's bar is the answer's bar of the date before
    ADateEarly,    // each held day's bar is the answer's bar of the date after
};

// The fewest held days found moved that judge the held days moved.
inline constexpr int kFewestMovedDays = 3;

// The held daily bars (in time order) against the answer's daily bars
// (keyed by their times), both dated by the exchange's calendar.
HeldDays JudgeHeldDays(const std::vector<PriceBar>& held, const std::map<DATE, PriceBar>& answer, bool forex);
