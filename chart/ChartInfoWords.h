// The word indexes of CChart::GetInfo and SetInfo, kept for the callers of
// the old word interface, and the flags of the redraw word.
#pragma once

// Word indexes of GetInfo and SetInfo.
enum ChartInfoWord : int {
    INFO_SERVER_SPLIT_FACTOR = 0,
    INFO_SPLIT_FACTOR_AT_DATE = 1,
    INFO_REDRAW_WORD = 2,  // the reserved flag in the low byte, hold-redraw in the next
    INFO_CHART_ID = 3,     // read only
    INFO_DAYS_REQUESTED = 7,
    INFO_MINUTES_REQUESTED = 8,
};

// The flags of the redraw word: what GetInfo reports and what SetInfo tests.
constexpr int INFO_RESERVED_BIT = 0x1;
constexpr int INFO_HOLD_REDRAW_BIT = 0x100;
constexpr int INFO_RESERVED_MASK = 0xFF;
constexpr int INFO_HOLD_REDRAW_MASK = 0xFF00;
