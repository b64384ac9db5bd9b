// Registered messages the chart posts to the main window.
#pragma once

#include "platform/core/WinTypes.h"

// wParam 0, lParam the update hint: the main window updates the book's views.
extern const UINT RWM_UDAV;
// wParam the time-frame code, lParam the chart id: set the chart to that frame.
extern const UINT RWM_SET_CHART_TYPE;
// wParam 0, lParam the chart id: rebuild and redraw the chart.
extern const UINT RWM_REBUILD_CHART;
// wParam 0, lParam chart id * 65536 + error code: a daily history request failed.
extern const UINT RWM_DAILY_HIST_ERROR_MSG;
