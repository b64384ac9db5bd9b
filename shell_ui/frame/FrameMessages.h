// The main frame's handlers of the registered messages the data services and
// the charts post to the main window: log-on status, history and symbol
// errors, chart rebuilds, time-frame changes, deletion, hint relays, the
// minute timer, the hedging warning and a few shell notifications. Every
// handler runs on the user-interface thread and works on the open book; a
// record travelling with a message is freed on every path. What a chart does
// with its data (history errors, live rebuilds, the bars pending at a lost
// connection) the chart decides; the handlers show it.
//
// The boxes about charts whose daily history or data cannot be had (and the
// box that no server answers) are told one at a time: the charts that fail
// alike within a moment share one box (GatheredNotices).
//
// The web client's and the symbol-details messages stay with the market-data
// session, which shares the main window's message target.
#pragma once

#include "chart/ChartDataOutcome.h"
#include "shell_ui/frame/ChartNotices.h"
#include "platform/framework/Message.h"
#include "platform/framework/MessageTarget.h"

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CChart;
class GatheredNotices;
class QRNDoc;
class QWidget;

class FrameMessages {
public:
    struct Hooks {
        // Runs the symbol look-up for a keyword; the symbols the user chose.
        std::function<std::vector<std::string>(const std::string& keyword)> lookupSymbols;
        // Reopens the last book (the application's start-up step).
        std::function<void()> reopenLastBook;
        // The book's how-to video window has closed.
        std::function<void()> videoHelpClosed;
        // Owner window of the message boxes.
        QWidget* owner = nullptr;
        // How long the charts' failures are gathered into one box: the box
        // comes once this long passes without another.
        std::chrono::milliseconds gatherMoment = std::chrono::milliseconds(1000);
    };

    explicit FrameMessages(MessageTarget& target);
    FrameMessages(MessageTarget& target, Hooks hooks);
    ~FrameMessages();
    FrameMessages(const FrameMessages&) = delete;
    FrameMessages& operator=(const FrameMessages&) = delete;

    // The handlers (public for tests); each answers as its message expects.
    LRESULT OnKDSLogonResponse(Message& message);
    LRESULT OnDailyHistoryError(Message& message);
    LRESULT OnIntradayHistoryError(Message& message);
    LRESULT OnSymbolError(Message& message);
    LRESULT OnUpdateAllViewsMessage(Message& message);
    LRESULT OnSetChartType(Message& message);
    LRESULT OnDeleteChart(Message& message);
    LRESULT OnRebuildChart(Message& message);
    LRESULT OnMinuteTimer(Message& message);
    LRESULT OnHedgeWarning(Message& message);
    LRESULT OnVideoHelpClosed(Message& message);
    LRESULT OnCheckRememberLastBook(Message& message);

    // The next off-line status follows the user's own log-off: it asks no
    // question about reconnecting.
    void ExpectLogoff() { m_logoffExpected = true; }

    // RWM_SET_CHART_TYPE messages handled since the program started.
    static int SetChartTypeCount();

private:
    void Install();
    void Remove();
    int ShowBox(const std::string& text, const std::string& caption, UINT type);
    std::shared_ptr<CChart> ChartOf(QRNDoc& doc, const Message& message, int& code) const;
    // The same in the open book; null without one.
    std::shared_ptr<CChart> ChartOfError(const Message& message, int& code) const;
    // The chart leaves the book once this message is handled.
    void DeleteChartLater(int chartId);
    // A chart that gave up leaves the book once this message is handled,
    // unless the book keeps it (QRNDoc::IsChartKept): that one shows what it
    // has (of its daily or its intraday history) rather than wait.
    void LeaveIfGivenUp(CChart& chart, HistoryErrorDecision decision, bool daily);
    // A symbol not found for a chart the book keeps: told once, and the
    // chart asks for its history; true when the chart is kept.
    bool KeepChartNotFound(QRNDoc& doc, CChart& chart);
    void RequestAgain(QRNDoc& doc, CChart& chart);
    // The box that no server answers, unless the message's outage was told or
    // such a box is open.
    void TellNoAnswer(const Message& message);
    // Tells of the chart with the others that fail the same way meanwhile.
    void Tell(ChartNotice kind, const CChart& chart);

    MessageTarget& m_target;
    Hooks m_hooks;
    std::vector<UINT> m_installed;
    bool m_logoffExpected = false;
    std::unique_ptr<GatheredNotices> m_notices;
    std::set<int> m_toldNotFound;  // the kept charts told their symbol was not found
};
