/*
 * Gives the account its view of the program: charts, playback, sounds, prices, the clock and
 * message boxes. Most calls pass straight on to the document or the application, and charts are
 * handed out wrapped in account views. Work that must not run inside the account's current step,
 * such as moving playback or reporting a missing rate, is queued to the application's event loop
 * instead. The deposit prompt is shared by all hosts, as it is held outside any one of them.
 */
#include "shell/DocAccountHost.h"

#include "chart/Chart.h"
#include "chart/ChartAccountView.h"
#include "chart/ForexPairs.h"
#include "foundation/Log.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"

#include <QMetaObject>
#include <QCoreApplication>

namespace {

// The help topic of the account's questions.

DocAccountHost::DepositPrompt& InstalledDepositPrompt()
{
    // Built on first use, so a prompt can be installed however early in start-up; it stays empty
    // until then.
    static DocAccountHost::DepositPrompt prompt;
    return prompt;
}

std::string BaseSymbol(const std::string& symbol)
{
    // Without a slash, find gives npos and substr returns the whole symbol; "ABC/X" gives "ABC".
    return symbol.substr(0, symbol.find('/'));
}

} // namespace

int DocAccountHost::GetAppMode() const
{
    return QRNApp::GetAppMode();
}

int DocAccountHost::GetPipSpread(const std::string& symbol) const
{
    const QRNApp* app = QRNApp::Get();
    // Without an application object the spread is 0, so the caller needs no check of its own.
    return app ? app->GetPipSpread(symbol) : 0;
}

bool DocAccountHost::IsForexPair(const std::string& symbol) const
{
    return ::IsForexPair(symbol);
}

std::shared_ptr<AccountChart> DocAccountHost::FindChart(const std::string& symbol)
{
    if (symbol.empty())
        return nullptr;
    // Both sides are cut at the slash before they are compared, and the first match in the
    // document's chart order wins.
    const std::string wanted = BaseSymbol(symbol);
    for (const std::shared_ptr<CChart>& chart : m_doc.GetCharts()) {
        if (chart && BaseSymbol(chart->GetSymbolCopy()) == wanted)
            return std::make_shared<ChartAccountView>(chart);
    }
    return nullptr;
}

std::shared_ptr<AccountChart> DocAccountHost::GetActiveChart()
{
    std::shared_ptr<CChart> chart = m_doc.GetActiveChart();
    return chart ? std::make_shared<ChartAccountView>(chart) : nullptr;
}

std::vector<std::string> DocAccountHost::GetChartSymbolsById()
{
    std::vector<std::string> symbols;
    // Ids are walked from 1 and the first one without a chart ends the list, so entry 0 belongs to
    // id 1, entry 1 to id 2. GetChartSymbolList walks the document's charts instead and does not
    // depend on the ids.
    for (int id = 1;; ++id) {
        std::shared_ptr<CChart> chart = m_doc.GetChart(id);
        if (!chart)
            break;
        symbols.push_back(chart->GetSymbolCopy());
    }
    return symbols;
}

std::vector<std::string> DocAccountHost::GetChartSymbolList()
{
    std::vector<std::string> symbols;
    for (const std::shared_ptr<CChart>& chart : m_doc.GetCharts()) {
        if (chart)
            symbols.push_back(chart->GetSymbolCopy());
    }
    return symbols;
}

int DocAccountHost::GetPlaybackCommand() const
{
    return m_doc.GetPlaybackCommand();
}

void DocAccountHost::SetPlaybackCommand(int command)
{
    m_doc.SetPlaybackCommand(command);
}

void DocAccountHost::PlayOrderFilledSound()
{
    Services::Sound().PlayEvent("QRNKV_OrderFilled");
}

// A question that may be remembered ("Don't ask me again") is the book's
// question box's, which keeps the answer as "%08X" text under the key and
// brings it back; a Help button opens the questions' help topic.
int DocAccountHost::ShowMessage(const std::string& text, const std::string& caption, UINT type,
                                const std::string& rememberKey)
{
    // Either flag is enough to choose the question box, so a question with only a Help button goes
    // there too and takes its key along. A plain message drops the key.
    if (type & (kMbDontAskAgain | kMbHelp))
        return m_doc.Questions().Ask(text, caption, type, (type & kMbHelp) ? QRNDoc::kHelpContextQuestions : 0, rememberKey);
    return MessageBox(text, caption, type);
}

void DocAccountHost::SetDepositPrompt(DepositPrompt prompt)
{
    // Replaces the prompt for every host; an empty one turns deposit questions off.
    InstalledDepositPrompt() = std::move(prompt);
}

bool DocAccountHost::HasDepositPrompt()
{
    return static_cast<bool>(InstalledDepositPrompt());
}

bool DocAccountHost::AskDeposit(double& amount, const COleDateTime& date, double balance)
{
    const DepositPrompt& prompt = InstalledDepositPrompt();
    // Testing the prompt first matters, because calling an empty std::function throws. With none
    // installed the answer is false and the amount stays as it was.
    return prompt && prompt(amount, date, balance);
}

void DocAccountHost::RequestPlayToDate(const COleDateTime& time, int /*force*/)
{
    // The queued call holds the document's pointer and its own copy of the time, not this host.
    // The host may be gone when the call runs, but the document must still exist.
    QRNDoc* doc = &m_doc;
    // Without an application object there is no loop to queue to, and the request is dropped.
    if (QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [doc, time] { doc->SetPlayToDate(time); }, Qt::QueuedConnection);
    }
}

COleDateTime DocAccountHost::GetServerTime() const
{
    return QRNApp::GetServerTime();
}

PairClose DocAccountHost::GetPairClose(const std::string& pair, const COleDateTime& day)
{
    return m_doc.GetPairClose(pair, day);
}

std::string DocAccountHost::MissingRateText(const std::string& pair, const COleDateTime& day,
                                            const std::string& symbol)
{
    return "The order of " + symbol + " waits for the exchange rate of " + day.Format("%m/%d/%Y") +
           ".\n\nIts prices are not in dollars: the account books them at the day's close\nof " + pair +
           ", which neither the web service nor the price cache has given.\nThe order fills once the rate comes.";
}

// Told after the step that found it missing, not inside it.
void DocAccountHost::TellMissingRate(const std::string& pair, const COleDateTime& day, const std::string& symbol)
{
    // The text is built now and copied into the queued call, which then needs neither the host nor
    // the arguments. The log line is written at once, even when no application exists to show the
    // box.
    const std::string text = MissingRateText(pair, day, symbol);
    QRN_LOG_ERROR("No rate of %s for %s on %s: its order waits\n", pair.c_str(), symbol.c_str(),
                  day.Format("%Y-%m-%d").c_str());
    if (QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [text] { MessageBox(text, kMissingRateCaption, MB_OK | MB_ICONEXCLAMATION); },
            Qt::QueuedConnection);
    }
}
