// Whether a stock's daily history holds days moved off their own date by the
// computer's calendar. An earlier build dated each day of the web service's
// history by the calendar of the computer's zone: east of the exchange the
// session's moment falls on the next date, so New York's Friday was kept as
// Saturday and its Monday as Tuesday. Such days stay in a price cache for
// good (a renewed history replaces only the days from its own first day on),
// so the chart asks for the whole history again.
//
// The sign looked for is a bar dated Saturday beside a Monday without one
// (the Monday before it or the Monday after it, within the history's span):
// a stock exchange that trades on a Saturday trades on the Monday around it
// as well, while a history moved one date later has a Saturday for every
// Friday and no Monday in the weeks it moved. Sundays are no sign: a few
// exchanges trade from Sunday to Thursday.
#pragma once

#include "foundation/PriceBar.h"

#include <vector>

// The daily bars (in time order, dated by the exchange's calendar) of a
// stock, not of a forex pair.
bool HoldsShiftedStockDays(const std::vector<PriceBar>& daily);
