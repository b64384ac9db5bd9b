/*
 * Handles the messages that data services and charts send to the main window, and turns them into
 * chart decisions, message boxes and posted follow-up messages. The constructor registers the
 * handlers with the message target and the destructor takes them off again. A history or symbol
 * error is first traced to its chart; the chart or its error code then settles the outcome, a
 * notice is gathered for the user, and a chart that must go is deleted by a message posted back to
 * the same window. Handlers look up the active book anew on each call, since no pointer to it is
 * kept between messages.
 */
#include "shell_ui/frame/FrameMessages.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "chart/ChartMessages.h"
#include "controls/TemplateMessageBox.h"
#include "foundation/Log.h"
#include "marketdata/KDSMessages.h"
#include "marketdata/KDSStatus.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/SoundService.h"
#include "shell/PlaybackClock.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell/RegisteredMessages.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/GatheredNotices.h"

#include <atomic>
#include <cstdio>
#include <utility>

// The chart and the data clients name a request no server answered by one code.
static_assert(kChartErrorNoAnswer == kNoAnswerCode);

namespace {

// What a handler answers when no book is open. OnSetChartType also returns it when the book has no
// chart of the given id.
constexpr LRESULT kNoBook = -1;
constexpr int kNotFound = 404;
constexpr int kTryLater = 1;
constexpr long kHintChartList = 0x800;

// Belongs to the whole program, not to one FrameMessages object, and is never set back, not even
// when another book opens.
std::atomic<int> s_setChartTypeCount{0};

const char* const kSupportMail = "support@vamor.example";  // the same in the charts' notices

// Passes both strings whatever the format asks for; C ignores surplus arguments, so a format with
// a single %s works with b left empty. Text beyond 1023 characters is cut off.
std::string Printf(const char* format, const std::string& a, const std::string& b = {})
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

// Whether the chart holds bars to show (its days or its minutes).
bool ShowsData(const CChart& chart)
{
    if (!chart.Daily()->empty())
        return true;
    return !chart.Intraday()->empty();
}

UINT Id(RegisteredMessage message)
{
    return RegisteredMessageId(message);
}

} // namespace

FrameMessages::FrameMessages(MessageTarget& target) : FrameMessages(target, Hooks()) {}

FrameMessages::FrameMessages(MessageTarget& target, Hooks hooks) : m_target(target), m_hooks(std::move(hooks))
{
    // Built before Install, because the handlers use m_notices and a message may come as soon as
    // they are registered. The delay is read from m_hooks, since the parameter hooks has already
    // been moved from.
    m_notices = std::make_unique<GatheredNotices>(
        [this](const BoxWords& words) { ShowBox(words.text, words.caption, MB_OK | MB_ICONINFORMATION); },
        m_hooks.gatherMoment);
    Install();
}

FrameMessages::~FrameMessages()
{
    // The registered handlers capture this, so they must leave the target before the object is
    // gone.
    Remove();
}

int FrameMessages::SetChartTypeCount()
{
    return s_setChartTypeCount.load();
}

void FrameMessages::Install()
{
    // Registers a handler and notes its id in one step, so that Remove takes off just the ids
    // installed here. The target is shared with other users, whose handlers must stay.
    auto on = [this](UINT id, LRESULT (FrameMessages::*handler)(Message&)) {
        m_target.SetHandler(id, [this, handler](Message& m) { return (this->*handler)(m); });
        m_installed.push_back(id);
    };
    on(RWM_KDS_RESPOND_LOGON, &FrameMessages::OnKDSLogonResponse);
    on(RWM_DAILY_HIST_ERROR_MSG, &FrameMessages::OnDailyHistoryError);
    on(RWM_INTRA_HIST_ERROR_MSG, &FrameMessages::OnIntradayHistoryError);
    on(RWM_SYMBOL_ERROR, &FrameMessages::OnSymbolError);
    on(RWM_UDAV, &FrameMessages::OnUpdateAllViewsMessage);
    on(RWM_SET_CHART_TYPE, &FrameMessages::OnSetChartType);
    on(Id(RegisteredMessage::DeleteChart), &FrameMessages::OnDeleteChart);
    on(RWM_REBUILD_CHART, &FrameMessages::OnRebuildChart);
    on(Id(RegisteredMessage::MinuteTimer), &FrameMessages::OnMinuteTimer);
    on(Id(RegisteredMessage::HedgeWarn), &FrameMessages::OnHedgeWarning);
    on(Id(RegisteredMessage::VideoHelpClosed), &FrameMessages::OnVideoHelpClosed);
    on(Id(RegisteredMessage::CheckRememberLastBook), &FrameMessages::OnCheckRememberLastBook);
}

void FrameMessages::Remove()
{
    for (UINT id : m_installed)
        m_target.RemoveHandler(id);
    // Emptying the list makes a second call do nothing.
    m_installed.clear();
}

// Returns the button the user chose, which callers compare with IDYES. The box belongs to the
// owner window from the hooks.
int FrameMessages::ShowBox(const std::string& text, const std::string& caption, UINT type)
{
    return MessageBox(text, caption, type, m_hooks.owner);
}

// The chart a message addresses: the whole id of a ChartErrorRecord when one
// travels with it, else the packed id's low 16 bits, taken only when exactly
// one chart of the book has them (a wrong chart is never acted on).
std::shared_ptr<CChart> FrameMessages::ChartOf(QRNDoc& doc, const Message& message, int& code) const
{
    if (const ChartErrorRecord* record = message.payload.Get<ChartErrorRecord>()) {
        // The code is handed out even when the book no longer has the chart; OnSymbolError goes on
        // to word its box by it.
        code = record->code;
        return doc.GetChart(record->chartId);
    }
    code = PackedErrorCode(message.wParam);
    const int lowBits = PackedChartId(message.wParam);
    std::shared_ptr<CChart> found;
    for (const std::shared_ptr<CChart>& chart : doc.GetCharts()) {
        if (chart && (chart->GetChartId() & 0xFFFF) == lowBits) {
            // A second match makes the address ambiguous: charts 5 and 65541 both have the low 16
            // bits 5, so a packed id of 5 yields null and neither is touched.
            if (found)
                return nullptr;
            found = chart;
        }
    }
    return found;
}

// Without a book the code keeps the value the caller gave it, which is why callers set it to 0
// first.
std::shared_ptr<CChart> FrameMessages::ChartOfError(const Message& message, int& code) const
{
    QRNDoc* doc = GetSafeActiveDocument();
    return doc ? ChartOf(*doc, message, code) : nullptr;
}

void FrameMessages::DeleteChartLater(int chartId)
{
    // Posted rather than done here, so the handler at work can finish with the chart and the
    // book's list. The id travels in wParam, and the 1 in lParam reaches QRNDoc::DeleteChart as
    // its second argument through OnDeleteChart.
    PostMessage(m_target.Handle(), Id(RegisteredMessage::DeleteChart), static_cast<WPARAM>(chartId), 1);
}

void FrameMessages::RequestAgain(QRNDoc& doc, CChart& chart)
{
    doc.RequestSymbolData(chart.GetSymbolCopy(), &chart);
}

LRESULT FrameMessages::OnKDSLogonResponse(Message& message)
{
    QRNDoc* doc = GetSafeActiveDocument();
    if (!doc)
        return kNoBook;
    // Only the low 16 bits of wParam carry the status; lParam may add a detail, read below for a
    // lost connection.
    const int status = static_cast<int>(message.wParam & 0xFFFF);
    QRN_LOG_DEBUG("Data server status %d\n", status);
    // A Yes is posted as the on-line pane's command instead of being carried out here, so
    // reconnecting begins after this handler has returned.
    auto reconnectOnYes = [this](int answer) {
        if (answer == IDYES)
            PostMessage(m_target.Handle(), WM_COMMAND, frame::ID_PANE_ONLINE, 0);
    };
    switch (status) {
    case ONLINE_DUPLICATE:
        reconnectOnYes(ShowBox("You have been logged off the Vamor Server.\n\nYou (or someone using your username) "
                               "logged into the\nservice from another location. Duplicate login is not\nallowed. If "
                               "you feel you should not have received this\nmessage, you may need to change your "
                               "password (from the\nhelp menu, choose Account Manager).\n\nWould you like to "
                               "reconnect now?",
                               "Duplicate Login Prohibited", MB_YESNO | MB_ICONINFORMATION));
        break;
    case ONLINE_DISABLED:
        ShowBox(std::string("You have been logged off the Vamor Server.\n\nYou're account has been disabled by Vamor "
                            "Software, Inc.") +
                    "Please contact our technical support department (Monday to Friday, 9 am to 5 pm Eastern "
                    "time) by e-mail at " + kSupportMail + ".",
                "Account Disabled", MB_OK | MB_ICONINFORMATION);
        break;
    case ONLINE_BAD_LOGIN:
        ShowBox("You have been logged off the Vamor Server.\n\nYour username or password seems to be invalid.",
                "Bad Credentials", MB_OK | MB_ICONINFORMATION);
        break;
    case ONLINE_LATER:
    case ONLINE_NOT_CONNECTED:
        // Comes before the tests that may leave the case, so the pending bars are merged even when
        // no question is asked.
        for (const std::shared_ptr<CChart>& chart : doc->GetCharts())
            if (chart)
                chart->MergePendingBars();
        // The exchange stands first so that the flag is cleared by either status, and one log-off
        // silences at most one message. With ONLINE_LATER the flag is spent but the question still
        // comes; with ONLINE_NOT_CONNECTED the case ends here.
        if (std::exchange(m_logoffExpected, false) && status == ONLINE_NOT_CONNECTED)
            break;
        // The client connects again by itself; it announces when it gives up.
        if (status == ONLINE_NOT_CONNECTED && message.lParam == kStatusReconnecting)
            break;
        reconnectOnYes(ShowBox("You are currently not logged in.\n\nWould you like to reconnect now?",
                               "Lost Connection", MB_YESNO | MB_ICONINFORMATION));
        break;
    case ONLINE_LOGGED_ON:
    case ONLINE_UPDATE_AVAILABLE:
        for (const std::shared_ptr<CChart>& chart : doc->GetCharts()) {
            if (!chart)
                continue;
            // Bars that came before the break are merged first, then the chart is set to await its
            // history, and only then is the symbol's data requested.
            chart->MergePendingBars();
            chart->AwaitHistoryAgain();
            RequestAgain(*doc, *chart);
        }
        break;
    default:
        break;
    }
    return 0;
}

// The charts that fail alike within a moment are told of in one box (the
// chart's own decision is taken at once: a chart without data leaves the book).
LRESULT FrameMessages::OnDailyHistoryError(Message& message)
{
    int code = 0;
    const std::shared_ptr<CChart> chart = ChartOfError(message, code);
    if (!chart)
        return 0;
    // The chart judges the code and the frame only acts on the answer. A decision of Remove shows
    // no box here, yet still goes through LeaveIfGivenUp below.
    const HistoryErrorDecision decision = chart->OnDailyHistoryError(code);
    // The code picks the wording within a decision: for RemoveNoData, 404 gives NoData, 1 gives
    // TryLater and another code, say 500, gives ServerError. UseCache splits the same way into the
    // three Daily notices.
    if (decision == HistoryErrorDecision::RemoveNoData)
        Tell(code == kNotFound ? ChartNotice::NoData : code == kTryLater ? ChartNotice::TryLater
                                                                         : ChartNotice::ServerError,
             *chart);
    else if (decision == HistoryErrorDecision::UseCache)
        Tell(code == kNotFound   ? ChartNotice::DailyNotFound
             : code == kTryLater ? ChartNotice::DailyTryLater
                                 : ChartNotice::DailyServerError,
             *chart);
    else if (decision == HistoryErrorDecision::Unanswered)
        TellNoAnswer(message);
    // Called for each decision, since it sorts out by itself those that end the chart. Tell has
    // taken the symbol and name by now, so the notice does not depend on the chart staying.
    LeaveIfGivenUp(*chart, decision, true);
    return 0;
}

// As with the daily histories, the charts whose intraday history fails alike
// within a moment are told of in one box; each chart's decision is taken at once.
LRESULT FrameMessages::OnIntradayHistoryError(Message& message)
{
    int code = 0;
    const std::shared_ptr<CChart> chart = ChartOfError(message, code);
    if (!chart)
        return 0;
    // Unlike the daily handler, the wording here follows from the decision alone; the code matters
    // only to the chart. After SwitchToDaily the chart stays in the book, because LeaveIfGivenUp
    // passes that decision by.
    const HistoryErrorDecision decision = chart->OnIntradayHistoryError(code);
    if (decision == HistoryErrorDecision::UseCache)
        Tell(ChartNotice::IntradayFromCache, *chart);
    else if (decision == HistoryErrorDecision::RemoveNoData)
        Tell(ChartNotice::IntradayNotAvailable, *chart);
    else if (decision == HistoryErrorDecision::SwitchToDaily)
        Tell(ChartNotice::IntradayToDaily, *chart);
    else if (decision == HistoryErrorDecision::Unanswered)
        TellNoAnswer(message);
    LeaveIfGivenUp(*chart, decision, false);
    return 0;
}

void FrameMessages::LeaveIfGivenUp(CChart& chart, HistoryErrorDecision decision, bool daily)
{
    // Just these two decisions end a chart; UseCache, SwitchToDaily and Unanswered return here
    // with nothing changed.
    if (decision != HistoryErrorDecision::RemoveNoData && decision != HistoryErrorDecision::Remove)
        return;
    const QRNDoc* doc = GetSafeActiveDocument();
    // With no book to ask, the deletion is posted all the same; OnDeleteChart does nothing if
    // there is still no book when it arrives.
    if (!doc || !doc->IsChartKept(chart.GetChartId())) {
        DeleteChartLater(chart.GetChartId());
        return;
    }
    QRN_LOG_ERROR("No data for %s: the book keeps its chart\n", chart.GetSymbolCopy().c_str());
    // A kept chart is told that its data is ready with false, for the kind of history that failed.
    // Without this call it would go on waiting for an answer that has already come.
    if (daily)
        chart.OnDailyDataReady(false);
    else
        chart.OnIntradayDataReady(false);
}

bool FrameMessages::KeepChartNotFound(QRNDoc& doc, CChart& chart)
{
    if (!doc.IsChartKept(chart.GetChartId()))
        return false;
    QRN_LOG_ERROR("Symbol %s not found: the book keeps its chart\n", chart.GetSymbolCopy().c_str());
    // insert reports true only for an id not yet in the set, so a chart whose symbol fails again
    // gets no second notice. The set is not emptied when a book closes; it lasts as long as this
    // object.
    if (m_toldNotFound.insert(chart.GetChartId()).second)
        Tell(ChartNotice::DetailsNotFound, chart);
    // Time frames below TIMEFRAME_DAILY are drawn from minutes, so they ask for intraday data;
    // from daily upward the daily history is asked for.
    if (chart.GetTimeFrame() < TIMEFRAME_DAILY)
        chart.RequestIntraData();
    else
        chart.RequestHistoryData();
    // True makes OnSymbolError stop before the part that posts the chart's deletion.
    return true;
}

// A server did not answer a chart's request: one box says so. Its client
// marks the later messages of the same outage (kNoAnswerToldBefore), and
// while the box is open no other box about an unanswered request joins it.
void FrameMessages::TellNoAnswer(const Message& message)
{
    if (message.lParam == kNoAnswerToldBefore)
        return;
    // The chart is left unnamed, since the failure lies with the server and not with one symbol.
    m_notices->Tell(ChartNotice::Unreachable, NamedChart{});
}

void FrameMessages::Tell(ChartNotice kind, const CChart& chart)
{
    // Hands over the names instead of the chart: the box comes only after the gathering moment,
    // when the chart may already have been deleted.
    m_notices->Tell(kind, NamedChart{chart.GetSymbolCopy(), chart.GetSecurityNameCopy()});
}

LRESULT FrameMessages::OnSymbolError(Message& message)
{
    QRNDoc* doc = GetSafeActiveDocument();
    // Read from the packed value first, so the code is known even without a book. ChartOf replaces
    // it with the record's own code when a record came along.
    int code = PackedErrorCode(message.wParam);
    std::shared_ptr<CChart> chart = doc ? ChartOf(*doc, message, code) : nullptr;
    // The tests run from mildest to hardest: no answer and unreadable answers leave the chart
    // alone, a 404 spares a chart the book keeps, and what remains below deletes the chart. Moving
    // the deletion up would lose charts over a passing outage.
    if (code == kChartErrorNoAnswer) {
        // No server answered: nothing is known against the symbol, so the
        // chart stays with what it has while its request is asked again.
        TellNoAnswer(message);
        return 0;
    }
    if (code == kChartErrorUnreadable || code == kChartErrorDetailsUnreadable || code == kChartErrorNoLongerListed ||
        code == kChartErrorDetailsNotFound) {
        // The service answered with what cannot be read, or said it has no
        // data for a symbol it quoted: the chart stays with what it has
        // while its request is asked again.
        if (chart)
            Tell(code == kChartErrorUnreadable          ? ChartNotice::DailyUnreadable
                 : code == kChartErrorDetailsUnreadable ? ChartNotice::DetailsUnreadable
                 : code == kChartErrorDetailsNotFound   ? ChartNotice::DetailsNotFound
                                                        : ChartNotice::NoLongerListed,
                 *chart);
        // Returns even when no chart was found; there is then nothing to name in a notice, and the
        // box for unknown errors must not come up for these codes.
        return 0;
    }
    // Needs both the chart and its book. A 404 for a chart that cannot be traced falls through and
    // is shown as "(Unknown)".
    if (code == kNotFound && chart && doc && KeepChartNotFound(*doc, *chart))
        return 0;
    std::string symbol = "(Unknown)";
    if (chart) {
        // The symbol is copied out before the deletion is posted, since the box and the look-up
        // below still need it.
        symbol = chart->GetSymbolCopy();
        chart->SetHistoryRequested(false);
        DeleteChartLater(chart->GetChartId());
    }
    if (code == kNotFound) {
        const int answer = ShowBox(Printf("The requested symbol \"%s\" appears to be invalid.\n\nWould you like to do "
                                          "a search on this symbol?",
                                          symbol),
                                   "Invalid Symbol", MB_YESNO | MB_ICONEXCLAMATION);
        // An empty hook would throw when called, so a Yes without a look-up simply ends here.
        if (answer == IDYES && m_hooks.lookupSymbols) {
            const std::vector<std::string> chosen = m_hooks.lookupSymbols(symbol);
            // The book is fetched again because the message box and the look-up let time pass in
            // which the user may have closed or changed it; doc from the top could be stale.
            if (QRNDoc* book = GetSafeActiveDocument())
                for (const std::string& pick : chosen)
                    book->openSymbol(pick, false, true);
        }
    } else {
        char text[1024];
        std::snprintf(text, sizeof text,
                      "An unknown error has occurred and your request cannot be\ncompleted at this time. Please "
                      "report SymbolSpec Errorcode\n%d to Vamor Software, Inc. by selecting Report a Problem\nfrom "
                      "the help menu. Please tell us what symbol you were\ntrying to open when you got this error [ "
                      "%s ].",
                      code, symbol.c_str());
        ShowBox(text, "Request Failed", MB_OK | MB_ICONINFORMATION);
    }
    return 0;
}

LRESULT FrameMessages::OnUpdateAllViewsMessage(Message& message)
{
    QRNDoc* doc = GetSafeActiveDocument();
    if (!doc)
        return kNoBook;
    // lParam is passed on as the hint, and the null sender means that no view is left out.
    doc->UpdateAllViews(nullptr, static_cast<long>(message.lParam), nullptr);
    return 0;
}

LRESULT FrameMessages::OnSetChartType(Message& message)
{
    QRNDoc* doc = GetSafeActiveDocument();
    if (!doc)
        return kNoBook;
    // lParam holds the chart's id and wParam the new time frame; OnRebuildChart also takes the id
    // from lParam, but OnDeleteChart takes it from wParam.
    const std::shared_ptr<CChart> chart = doc->GetChart(static_cast<int>(message.lParam));
    if (!chart) {
        // A currency pair's history, for the account's rates.
        if (doc->IsRateChart(static_cast<int>(message.lParam)))
            doc->OnRateDataChanged();
        return kNoBook;
    }
    // A chart that has shown its data stays in the book, whatever an answer
    // says of its symbol later.
    if (ShowsData(*chart))
        doc->KeepChart(chart->GetChartId());
    chart->SetTimeFrame(static_cast<int>(message.wParam));
    // A split the new history brought reaches the account now, not at the
    // next minute.
    chart->CheckSplitAtDate();
    const int handled = ++s_setChartTypeCount;
    int waiting = 0;
    for (const std::shared_ptr<CChart>& each : doc->GetCharts())
        if (each && !each->IsDataLoaded())
            ++waiting;
    if (Account* account = doc->GetAccount(); account && handled == waiting)
        account->Update(doc->GetPlayToDate().NewYork(), true);
    return 0;
}

LRESULT FrameMessages::OnDeleteChart(Message& message)
{
    QRNDoc* doc = GetSafeActiveDocument();
    if (!doc)
        return kNoBook;
    // Any lParam other than 0 is brought down to 1; DeleteChartLater sends 1.
    doc->DeleteChart(static_cast<int>(message.wParam), message.lParam != 0 ? 1 : 0);
    return 0;
}

// The chart builds what its live quotes brought and keeps its bars in view;
// the main window sounds the news for the active chart under Autofollow.
LRESULT FrameMessages::OnRebuildChart(Message& message)
{
    QRNDoc* doc = GetSafeActiveDocument();
    if (!doc)
        return kNoBook;
    if (const std::shared_ptr<CChart> chart = doc->GetChart(static_cast<int>(message.lParam))) {
        const LiveRebuildOutcome outcome = chart->RebuildWithLiveUpdate();
        // Silent unless the chart both followed its new bars and is the active one. Then one or
        // more added bars sound the new-bar event, and a change without a new bar sounds the
        // update event.
        if (outcome.followed && outcome.active)
            PlaySoundEvent(outcome.addedBars > 0 ? "QRNKV_MarketNewPriceBar" : "QRNKV_MarketUpdated");
    } else if (doc->IsRateChart(static_cast<int>(message.lParam))) {
        // A currency pair's quote: the day's rate moved.
        doc->OnRateDataChanged();
    }
    // Runs for rate charts too, and even when the id matches nothing, so the views are told after
    // every rebuild message while a book is open.
    doc->UpdateAllViews(nullptr, kHintChartList, nullptr);
    return 0;
}

LRESULT FrameMessages::OnMinuteTimer(Message&)
{
    QRNDoc* doc = GetSafeActiveDocument();
    // Without a book there is no clock to advance; the answer is 0 here, not kNoBook.
    if (!doc)
        return 0;
    doc->Clock().OnMinuteTimer();
    return 0;
}

LRESULT FrameMessages::OnHedgeWarning(Message&)
{
    MsgBoxParams params;
    // The key names the setting for this box's "don't ask again" choice; under another key an
    // earlier choice would no longer apply.
    params.settingsKey = "FXCM_HEDGE_WARNING";
    TemplateMessageBox(nullptr,
                       "The hedging option is enabled on your FXCM account.\n\nThis means that an order to sell will "
                       "not close the position\ngenerated by an order to buy. In order to close open positions\nyou "
                       "will need to use the \"Close Position\" or \"Reverse Position\"\ncommand on the order right "
                       "click menu.\n\nIf you would like to have opposing orders close positions, the\nhedging option "
                       "will need to be turned off on your account. You\nwill need to call FXCM and ask them to turn "
                       "the hedging feature\noff on your account. Customers in the United States can reach FXCM at "
                       "the telephone number on FXCM's web site; customers in other countries, please see FXCM's web "
                       "site.",
                       "Hedge Warning", 0x30 | MB_DONTASKAGAIN, &params);
    return 0;
}

LRESULT FrameMessages::OnVideoHelpClosed(Message&)
{
    // Passed on only while a book is open, as the hook concerns the book's own video window.
    if (GetSafeActiveDocument() && m_hooks.videoHelpClosed)
        m_hooks.videoHelpClosed();
    return 0;
}

LRESULT FrameMessages::OnCheckRememberLastBook(Message&)
{
    // Asks for no open book, unlike the handler above, since this step is what may open one.
    if (m_hooks.reopenLastBook)
        m_hooks.reopenLastBook();
    return 0;
}
