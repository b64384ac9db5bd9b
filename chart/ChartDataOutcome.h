// What a chart decided about an outcome of its data requests. The chart
// decides and acts on its own bars; the main window shows the decision (a
// message, a sound) and takes a chart the chart gave up out of the book.
#pragma once

// An error answer to a history request.
enum class HistoryErrorDecision {
    None,           // a code the chart does not act on: nothing changes
    UseCache,       // the chart works from the bars it holds
    SwitchToDaily,  // no one-minute bars to show: the chart turned daily
    RemoveNoData,   // nothing to show: the chart leaves the book once told
    Remove,         // the chart leaves the book without a word
    Unanswered,     // no answer in time: the chart shows what it holds while it is asked again
};

// The code of a chart's data error when no server answered in time (the
// data clients' own, never a server's).
inline constexpr int kNoAnswerCode = 504;

// New bars or a moved last bar from live quotes, built into the display.
struct LiveRebuildOutcome {
    int addedBars = 0;      // displayed bars added (negative: fewer)
    bool followed = false;  // the book follows the newest bar (Autofollow)
    bool active = false;    // the chart is the book's active chart
};
