// The status bar's read-out: the quoted bar of a chart (the bar under the
// mouse, or the last bar at the book's play-to date), the texts of the date,
// price and indicator panes, the date pane's width, the on-line pane's text
// and tooltip by connection status, and the read-out panes' tooltips by mode.
#pragma once

#include "marketdata/connection/KDSConnectionState.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

class CChart;
class CP_IndSettings;
class QRNDoc;

namespace readout {

// The read-out modes.
constexpr int kModeCurrent = 0;  // the bar under the mouse
constexpr int kModeLast = 1;     // the last bar at the play-to date

// What the date pane shows, which sets its width.
enum class DateKind {
    CurrentWithTime,  // 155 pixels at 96 dots per inch
    LastWithTime,     // 135
    CurrentDateOnly,  // 112
    Other,            // 92: last quotes of daily charts, and no quote at all
};
int DatePaneWidth(DateKind kind, int dpiX);

// The quoted chart and bar.
struct Quote {
    std::shared_ptr<CChart> chart;
    bool hasData = false;      // the chart has its daily or intraday data, and a bar
    bool current = false;      // a current quote (else a last quote)
    COleDateTime cursorTime;   // the time under the mouse
    COleDateTime quoteTime;
    long barIndex = -1;        // position in the displayed series; -1 for none
};

// Works out the quote for the mouse at a client point of the chart pane
// (nullopt: the mouse is not over the pane); the book's active chart with a
// last quote where no chart lies under the point.
Quote FindQuote(QRNDoc& doc, std::optional<CPoint> mouse, int mode);

// The pane texts of a quote.
std::string DatePaneText(const Quote& quote);
DateKind DatePaneKind(const Quote& quote);
std::string PricePaneText(UINT paneId, const Quote& quote);
std::string IndicatorPaneText(const Quote& quote);

// The indicator text of a study kind and value: "RSI: 50.00%" for kind 16
// and 0.5; empty for kinds 23 and above.
std::string IndicatorText(int kind, double value);
// The series the indicator pane reads for a study kind: for MACD the line
// the chart draws by its calculation setting (VAL_INDICATOR_CALC_MACD).
int IndicatorSeries(int kind, int macdCalculation);

// The on-line pane's text and tooltip for a connection status; nullopt for
// statuses that leave the pane as it is.
std::optional<std::pair<std::string, std::string>> OnlinePaneText(int status);
// The same for the connection's state: while it connects again by itself the
// pane says so ("RECONNECT"), otherwise as its status; off line for a reason
// without a text of its own (96) it says "OFFLINE".
std::optional<std::pair<std::string, std::string>> OnlinePaneText(const KDSConnectionStatus& status);

// The tooltip of a read-out pane in a mode; empty for other panes.
std::string ReadoutTooltip(UINT paneId, int mode);

} // namespace readout
