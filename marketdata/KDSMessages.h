// Registered messages of the data-server client.
#pragma once

#include "platform/framework/WinMessages.h"

// To the main window: wParam the new online status.
extern const UINT RWM_KDS_RESPOND_LOGON;
// To the main window: wParam -999, lParam the chart id (low 16 bits).
extern const UINT RWM_KDS_RESPOND_SYMBOLSPEC;
// To the open look-up dialog: the payload holds a copy of the look-up KDSResponse.
extern const UINT RWM_KDS_RESPOND_SYMBOLLOOKUP;
// To the main window: wParam (chart id << 16) | error code.
extern const UINT RWM_SYMBOL_ERROR;
extern const UINT RWM_INTRA_HIST_ERROR_MSG;
// To the main window: wParam the error code; the payload holds a copy of the KDSResponse.
extern const UINT RWM_USER_INFO;
// To the main window every eighth minute of the server clock (every minute
// with "/forgetful"): time to send the keep-alive request.
extern const UINT RWM_PXO_NOOP;
// The code of RWM_SYMBOL_ERROR when no server answered for the chart
// (refused, unreachable, timed out, a server error): the chart stays as it is
// and its request is asked again later.
inline constexpr int kChartErrorNoAnswer = 504;
// The code of RWM_SYMBOL_ERROR when the web service answered a chart's daily
// history with an answer that cannot be read (its lists differ in length, its
// days go back): the chart stays as it is, its history is asked again later,
// and the user is told of the symbol once until its history is read.
inline constexpr int kChartErrorUnreadable = 422;
// The code of RWM_SYMBOL_ERROR when the web service answered a chart's symbol
// details with an answer that cannot be read: the chart goes on with what it
// has, its details are asked again later, and the user is told of the symbol
// once until its details are read.
inline constexpr int kChartErrorDetailsUnreadable = 423;
// The code of RWM_SYMBOL_ERROR when the web service said it has no data for a
// symbol it quoted (its "No data found, symbol may be delisted"): the chart
// keeps its data, and the user is told of the symbol once until it is quoted
// again.
inline constexpr int kChartErrorNoLongerListed = 410;
// The code of RWM_SYMBOL_ERROR when the web service's look-up found nothing
// for the symbol of a chart the book keeps: the chart stays with its data and
// asks for its history, and the user is told of the symbol once until its
// details are found.
inline constexpr int kChartErrorDetailsNotFound = 424;
// lParam of a chart message with kChartErrorNoAnswer when the user has been
// told of this outage already: the chart does its part, and no box is shown.
inline constexpr LPARAM kNoAnswerToldBefore = 1;
// wParam of the chart messages: the chart id in the high 16 bits, the code in the low.
inline WPARAM ChartErrorParam(int chartId, int error)
{
    return (static_cast<WPARAM>(chartId & 0xFFFF) << 16) | static_cast<WPARAM>(error & 0xFFFF);
}
