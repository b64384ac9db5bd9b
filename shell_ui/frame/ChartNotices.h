// What the main window tells the user when a chart's data cannot be had: the
// kinds of notice, and the words of one box for one chart or for several
// charts told of at once. One chart's box keeps its own texts; several
// charts' box names them all in the same words.
#pragma once

#include <string>
#include <vector>

enum class ChartNotice {
    Unreachable,       // no server answered (the box names no chart)
    DailyUnreadable,   // the daily history came, but could not be read
    DetailsUnreadable, // the symbol's details came, but could not be read
    NoLongerListed,    // the service has no data for a symbol it quoted: the chart keeps its data
    DetailsNotFound,   // the look-up found nothing for a chart the book keeps: the chart stays
    DailyNotFound,     // no daily history; the chart works from its cache
    DailyTryLater,
    DailyServerError,
    NoData,            // no daily history and no cache: the chart is given up
    TryLater,
    ServerError,
    IntradayFromCache,     // no intraday history; the chart works from its cached minutes
    IntradayToDaily,       // no intraday history nor cached minutes; the chart turns daily
    IntradayNotAvailable,  // no intraday history and no cache at all: the chart is given up
};

struct NamedChart {
    std::string symbol;
    std::string name;  // the security's name
    bool operator==(const NamedChart&) const = default;
};

struct BoxWords {
    std::string text;
    std::string caption;
};

// The box telling of `charts` (at least one, in the order they came).
BoxWords ChartNoticeWords(ChartNotice kind, const std::vector<NamedChart>& charts);

// A short name of the kind, for the log.
const char* ChartNoticeName(ChartNotice kind);
