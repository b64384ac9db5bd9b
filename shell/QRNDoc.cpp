/*
 * Joins a book to the program around it: it makes one book the active one, keeps its account
 * watched for changes, passes updates to its views and answers the charts' questions from the
 * application object. Making a book active sets the pointer here, the chart host, the simulation
 * clock and the account host together, and destroying that book withdraws all four. Without an
 * application object the forwarding methods give null, false or 0, so callers need no check of
 * their own for it.
 */
#include "shell/QRNDoc.h"

#include "account/Account.h"
#include "shell/DocAccountHost.h"
#include "foundation/Log.h"
#include "shell/QRN.h"
#include "shell/QRNDocView.h"
#include "shell/RateCharts.h"
#include "tools/DrawingTool.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<QRNDoc*> g_activeDoc{nullptr};
}

QRNDoc* GetSafeActiveDocument()
{
    QRNDoc* doc = g_activeDoc.load();
    if (!doc) {
        // Both cases return null; the application is looked up only to log whether the main window
        // or just the active book is missing.
        QRNApp* app = QRNApp::Get();
        if (!app || !app->GetMainWnd())
            QRN_LOG_ERROR("GetSafeActiveDocument - Fatal: GetMainWnd() failed.\n");
        else
            QRN_LOG_ERROR("GetSafeActiveDocument - Fatal: GetTopLevelFrame() failed.\n");
    }
    return doc;
}

void QRNDoc::SetActiveDocument(QRNDoc* doc)
{
    g_activeDoc.store(doc);
    ChartHost::SetActive(doc);
    SimulationClock::SetActive(doc);
    // The account host belongs to the document, so it is registered as a plain pointer and has to
    // be withdrawn before the document goes.
    SetAccountHost(doc ? doc->m_accountHost.get() : nullptr);
}

QRNDoc::QRNDoc()
    : m_clockHost(MakeClockHost()), m_clock(std::make_unique<PlaybackClock>(*m_clockHost)),
      m_account(std::make_unique<Account>()), m_accountHost(std::make_unique<DocAccountHost>(*this)),
      m_rateCharts(std::make_unique<RateCharts>(*this))
{
    // Needed here as well as in SetAccount, because the first account is made in the initializer
    // list.
    WatchAccountChanges();
}

QRNDoc::~QRNDoc()
{
    QRNDoc* self = this;
    // Only the active book withdraws the registrations; destroying another one leaves them alone.
    // A failed exchange overwrites its first argument, hence the local copy of this.
    if (g_activeDoc.compare_exchange_strong(self, nullptr)) {
        ChartHost::SetActive(nullptr);
        SimulationClock::SetActive(nullptr);
        SetAccountHost(nullptr);
    }
    // The document owns a tool still pending. This and the chart releases run in the body, while
    // every member still exists.
    delete m_pendingTool;
    ReleaseCharts();
    m_rateCharts->Clear();
}

void QRNDoc::SetAccount(std::unique_ptr<Account> account)
{
    m_account = std::move(account);
    // The listener sits on the account object, so each new account needs its own or its changes
    // would not mark the book modified.
    WatchAccountChanges();
}

// What the account changed of what the book keeps, from any window, is a
// change of the book.
void QRNDoc::WatchAccountChanges()
{
    if (m_account)
        m_account->SetChangedListener([this] { SetModifiedFlag(true); });
}

int QRNDoc::AskUser(const std::string& text, const std::string& caption, UINT type, const std::string& rememberKey)
{
    return m_accountHost->ShowMessage(text, caption, type, rememberKey);
}

// Until the account keeps its own reset, a fresh account stands for one.
// The same account object stays (the views hold it): emptied, and started
// afresh with its opening deposit unless kept.
void QRNDoc::ResetAccount(bool keep)
{
    // SetAccount may have left the book without an account. The new one gets its listener first
    // and then goes through the same Reset as an existing one.
    if (!m_account) {
        m_account = std::make_unique<Account>();
        WatchAccountChanges();
    }
    m_account->Reset(keep);
}

void QRNDoc::AddView(QRNDocView* view)
{
    // Null and repeated views are ignored; a view listed twice would be updated twice for each
    // change.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void QRNDoc::RemoveView(QRNDocView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void QRNDoc::UpdateAllViews(QRNDocView* sender, long hint, void* arg)
{
    // Walks a copy, so a view may add or remove views inside OnUpdate without breaking the loop. A
    // view removed meanwhile is still called, so it must live until the round ends. With views A,
    // B and C and sender B, A and C are updated; a null sender reaches all three.
    for (QRNDocView* view : std::vector<QRNDocView*>(m_views)) {
        if (view != sender)
            view->OnUpdate(sender, hint, arg);
    }
}

void QRNDoc::DrawChartInViews(int chartId)
{
    for (QRNDocView* view : std::vector<QRNDocView*>(m_views))
        view->DrawChart(chartId);
}


// ---- The program, for the charts ----------------------------------------------

int QRNDoc::GetAppMode() const
{
    // Needs no null check, since the static method itself gives 0 without an application object.
    return QRNApp::GetAppMode();
}

MessageTarget* QRNDoc::GetMainWnd() const
{
    QRNApp* app = QRNApp::Get();
    return app ? app->GetMainWnd() : nullptr;
}

bool QRNDoc::PostToMainWnd(UINT id, WPARAM wParam, LPARAM lParam)
{
    QRNApp* app = QRNApp::Get();
    return app && app->PostToMainWnd(id, wParam, lParam);
}

bool QRNDoc::SetMainWndTimer(UINT_PTR id, UINT periodMs, TimerProc proc)
{
    QRNApp* app = QRNApp::Get();
    return app && app->SetMainWndTimer(id, periodMs, proc);
}

bool QRNDoc::KillMainWndTimer(UINT_PTR id)
{
    QRNApp* app = QRNApp::Get();
    return app && app->KillMainWndTimer(id);
}

int QRNDoc::GetPipSpread(const std::string& symbol) const
{
    const QRNApp* app = QRNApp::Get();
    // A 0 can mean no application object, no entry for the symbol or a stored spread of 0; callers
    // cannot tell these apart.
    return app ? app->GetPipSpread(symbol) : 0;
}

QRNWorkerThreads* QRNDoc::GetDataServer() const
{
    const QRNApp* app = QRNApp::Get();
    return app ? app->GetDataServer() : nullptr;
}

MarketDataRequests* QRNDoc::GetMarketData() const
{
    QRNApp* app = QRNApp::Get();
    // The application object owns what this points to, so the pointer must not be kept beyond that
    // object's life.
    return app ? &app->MarketData() : nullptr;
}
