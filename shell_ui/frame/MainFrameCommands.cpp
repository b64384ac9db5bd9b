// The main frame's commands and their update rules.
#include "chart/Chart.h"
#include "controls/CStatusBarACT.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "foundation/SystemFunctions.h"
#include "marketdata/MarketDataRequests.h"
#include "marketdata/QRNWorkerThreads.h"
#include "account_ui/panel/DLG_ManagePipSpreads.h"
#include "marketdata_ui/DLG_CacheManage.h"
#include "marketdata_ui/DLG_Lookup_Keyword.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/UrlOpener.h"
#include "platform/widgets/CommandActions.h"
#include "controls/CustomSplitter.h"
#include "shell/PlaybackClock.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/MainFrm.h"
#include "shell_ui/PrinterSetup.h"
#include "shell_ui/frame/ContextHelpMode.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/FrameMessages.h"
#include "shell_ui/frame/MainMenuButtons.h"
#include "shell_ui/startup/BrowserView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolBar>

using namespace frame;

namespace {

// Two pairs of button images: SetAutofollowButtonImage picks from the first pair,
// UpdateViewToggleButton from the second.
constexpr int kAutofollowImage = 60;
constexpr int kAutofollowOffImage = 59;
constexpr int kWebShownImage = 66;
constexpr int kChartShownImage = 67;

// Null both when there is no application object and when it has no data-server client, so callers
// test the result each time they ask.
QRNWorkerThreads* DataServer()
{
    QRNApp* app = QRNApp::Get();
    return app ? app->GetDataServer() : nullptr;
}

// The buffer starts out as the fallback, which is therefore the answer whenever GetPref leaves it
// unwritten.
bool ReadLittleBool(const char* key, bool fallback)
{
    bool value = fallback;
    GetPref(key, &value, sizeof value, PREF_LITTLE_BOOL, -1);
    return value;
}

// An unwritten setting reads as 0, which the menu rule shows as closed orders being hidden.
int ReadDrawClosedOrders()
{
    int value = 0;
    GetPref("DRAW_CLOSED_ORDERS", &value, sizeof value, PREF_INT, -1);
    return value;
}

} // namespace

// Needs m_target to exist already. The hooks and handlers hold a bare pointer to the frame, so the
// frame has to outlive whatever may still call them.
void MainFrame::InstallMessageHandlers()
{
    FrameMessages::Hooks hooks;
    hooks.owner = this;
    hooks.lookupSymbols = [this](const std::string& keyword) { return RunSymbolLookup(this, keyword); };
    // The callback is tested when the hook runs, not here, so it may be assigned after the
    // handlers are installed.
    hooks.reopenLastBook = [this] {
        if (m_reopenLastBook)
            m_reopenLastBook();
    };
    m_messages = std::make_unique<FrameMessages>(*m_target, hooks);
    m_target->SetHandler(SplitterMovedMessage(), [this](Message&) -> LRESULT {
        OnSplitterMoved();
        return 0;
    });
    // Commands posted to the frame (the reconnect question's answer, the book's requests).
    m_target->SetHandler(WM_COMMAND, [this](Message& m) -> LRESULT {
        // The command id sits in the low word of wParam; the high word is cut off, so 0x00018003
        // is dispatched as 0x8003.
        m_router.Dispatch(static_cast<UINT>(m.wParam & 0xFFFF));
        return 0;
    });
}

// The keyword lookup goes to the service that serves the stocks; the answers
// find the dialog through the lookup window registered while it is open.
bool MainFrame::SendSymbolLookup(const std::string& keyword)
{
    QRNApp* app = QRNApp::Get();
    return app && app->MarketData().RequestLookup(keyword);
}

// Runs the lookup dialog modally and returns the chosen symbols, or an empty list when the user
// cancels. The dialog's handle is lent to the lookup sink just for the time the dialog runs.
std::vector<std::string> MainFrame::RunSymbolLookup(QWidget* owner, const std::string& keyword)
{
    QRNApp* app = QRNApp::Get();
    const bool viaDataServer = app && app->m_bStocksViaKDS;
    DLG_Lookup_Keyword dialog(viaDataServer, [](const std::string& word) { return SendSymbolLookup(word); }, owner);
    // Registered before exec, because exec does not return until the dialog closes and the answers
    // have to reach it while its event loop is running.
    if (m_lookupWindowSink)
        m_lookupWindowSink(dialog.Handle());
    dialog.SetKeyword(keyword);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Withdrawn after accept and cancel alike, before the dialog goes out of scope, so that a late
    // answer is not addressed to a window that no longer exists.
    if (m_lookupWindowSink)
        m_lookupWindowSink(TargetHandle{});
    std::vector<std::string> symbols;
    // Entries without a symbol are dropped; the others keep the dialog's order.
    if (chosen)
        for (const auto& [symbol, name] : dialog.Results())
            if (!symbol.empty())
                symbols.push_back(symbol);
    return symbols;
}

// Binds command ids to actions. The lambdas read the frame's members when a command runs, so hooks
// such as m_showEula may be set later, and the book is looked up anew each time because there may
// be none.
void MainFrame::RegisterCommands()
{
    CommandMap& map = Commands();
    map.On(ID_VIEW_TOOLBAR_1, [this] { OnViewToolbar(m_toolbars[0]); });
    map.On(ID_VIEW_TOOLBAR_2, [this] { OnViewToolbar(m_toolbars[1]); });
    map.On(ID_VIEW_TOOLBAR_3, [this] { OnViewToolbar(m_toolbars[2]); });
    map.On(ID_VIEW_TOOLBAR_4, [this] { OnViewToolbar(m_toolbars[3]); });
    map.On(ID_VIEW_SYMBOL_ENTRY_TOOLBAR, [this] { OnViewToolbar(m_openChartBar); });
    map.On(ID_VIEW_STATUS_BAR, [this] { m_statusBar->setVisible(!m_statusBar->isVisible()); });
    map.OnRange(frame::ID_TOOL_FIRST, frame::ID_TOOL_LAST, [this](UINT id) {
        if (QRNDoc* doc = Book()) {
            // The document has to know the chosen tool before OnToolSelected, which is given no id
            // of its own.
            doc->SetToolCommand(static_cast<int>(id));
            doc->OnToolSelected();
        }
    });
    map.OnRange(ID_PLAYBACK_FIRST, ID_PLAYBACK_LAST, [this](UINT id) {
        if (QRNDoc* doc = Book())
            doc->PlaybackCommand(static_cast<int>(id));
    });
    map.OnRange(ID_TIMEFRAME_FIRST, ID_TIMEFRAME_LAST, [this](UINT id) { OnChartTimeFrame(id); });
    map.On(ID_TOGGLE_WEB_VIEW, [this] {
        if (IsWebViewShown())
            OnViewChartsWindow();
        else
            OnViewWebWindow();
        // Refreshed here as well, since both view methods can return early without touching the
        // button.
        UpdateViewToggleButton();
    });
    map.On(ID_VIEW_WEB_WINDOW, [this] { OnViewWebWindow(); });
    // The web window's own commands (the fourth toolbar) while it is shown.
    map.OnRange(BrowserView::ID_GO_BACK, BrowserView::ID_GO_HOME, [this](UINT id) {
        // The test comes first because WebWindow() creates the browser pane on first use; a
        // command arriving while the charts are shown must not bring it into being.
        if (IsWebViewShown())
            WebWindow()->OnCommand(static_cast<int>(id));
    });
    map.On(ID_VIEW_CHARTS_WINDOW, [this] { OnViewChartsWindow(); });
    map.On(ID_FOCUS_SYMBOL_ENTRY, [this] {
        // The edit box is searched for on each call, and the command does nothing if the bar holds
        // none; the update rule greys the command out in that case.
        if (auto* edit = m_openChartBar->findChild<QLineEdit*>()) {
            edit->clear();
            edit->setFocus();
        }
    });
    map.On(ID_PANE_ONLINE, [this] { OnToggleOnline(); });
    map.On(ID_WORK_OFFLINE, [this] { OnToggleOnline(); });
    for (UINT pane : {ID_PANE_DATE, ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE, ID_PANE_INDICATOR,
                      ID_CURSOR_PRICE, ID_LAST_PRICE})
        map.On(pane, [this] { OnToggleQuoteMode(); });
    map.On(ID_RESET_QUESTIONS, [this] { OnResetQuestions(); });
    map.On(ID_REVERT_FACTORY_SETTINGS, [this] { ResetPreferences(); });
    map.On(ID_VIEW_EULA, [this] {
        if (m_showEula)
            m_showEula();
    });
    map.On(ID_APP_ABOUT, [this] {
        if (m_showAbout)
            m_showAbout();
    });
    map.On(ID_LIVE_TECH_SUPPORT, [this] {
        if (m_showTechSupport)
            m_showTechSupport();
    });
    map.On(ID_MANAGE_PIP_SPREADS, [this] {
        // A hook, when set, replaces the dialog below rather than adding to it.
        if (m_showPipSpreads) {
            m_showPipSpreads();
        } else {
            DLG_ManagePipSpreads dialog(this);
            dialog.exec();
        }
    });
    map.On(ID_MANAGE_LOCAL_CACHE, [this] {
        DLG_CacheManage dialog(QRNApp::GetAppMode(), this);
        dialog.exec();
    });
    map.On(ID_ACCOUNT_MANAGER, [this] {
        // The page asks for the log-in itself: no user name or digest in the address.
        if (DataServer())
            OpenPage(framecmd::AccountManagerUrl());
    });
    map.On(ID_BUG_REPORT, [this] {
        if (QRNApp::Get() && Book()) {
            QRN_LOG_DEBUG("MainFrame::OnBugReport() posting message\n");
            OpenPage(framecmd::BugReportUrl(GetMyVersionString()));
        }
        UpdateViewToggleButton();
    });
    map.On(ID_VIDEO_TUTORIALS, [this] { OpenPage(framecmd::VideoTutorialsUrl()); });
    map.On(ID_HELP_INDEX, [this] { HtmlHelp(0); });
    // Shift+F1: the next click asks for the help of what it lands on.
    map.On(ID_CONTEXT_HELP, [this] { m_helpMode->Enter(); });
    // F1 asks for the main window's own help; the default help has context 0.
    map.On(ID_HELP, [this] { HtmlHelp(frame::kHelpBaseResource + frame::kMainFrameResource); });
    map.On(ID_DEFAULT_HELP, [this] { HtmlHelp(0); });
    map.On(ID_HIDE_CLOSED_ORDERS, [this] { OnHideClosedOrders(); });
    map.On(ID_REMEMBER_LAST_BOOK, [this] { OnRememberLastBook(); });
    map.On(ID_APP_EXIT, [this] { close(); });
    // The book's file commands belong to the document.
    map.On(ID_FILE_NEW, [this] {
        if (QRNDoc* doc = Book())
            doc->OnFileNew();
    });
    map.On(ID_FILE_OPEN, [this] {
        if (QRNDoc* doc = Book())
            doc->OnFileOpen();
    });
    map.On(ID_FILE_SAVE, [this] {
        if (QRNDoc* doc = Book())
            doc->OnFileSave();
    });
    map.On(ID_FILE_SAVE_AS, [this] {
        if (QRNDoc* doc = Book())
            doc->OnFileSaveAs();
    });
    map.OnRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](UINT id) { OnOpenRecentFile(id); });
    // The application's page set-up: what every print-out then uses.
    map.On(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(this); });
    // The four layout commands work in two steps: m_layout changes its own state, then
    // ApplySplitterLayout carries that state over to the splitters. Leaving out the second step
    // would let the two drift apart.
    map.On(ID_LAYOUT_NEXT, [this] {
        m_layout.Next();
        ApplySplitterLayout();
    });
    map.On(ID_LAYOUT_PREVIOUS, [this] {
        m_layout.Previous();
        ApplySplitterLayout();
    });
    map.On(ID_LAYOUT_TOGGLE_0, [this] {
        m_layout.ToggleFirst();
        ApplySplitterLayout();
    });
    map.On(ID_LAYOUT_TOGGLE_1, [this] {
        m_layout.ToggleSecond();
        ApplySplitterLayout();
    });
    for (MainMenuButtons* bar : m_toolbars)
        (void)bar;
}

// Sets how each command looks in menus and toolbars: enabled, checked or marked as a radio choice.
// The toolbar rules capture the bar pointers right here, so the bars must be created before this
// is called and must outlive the rules.
void MainFrame::RegisterUpdateRules()
{
    CommandMap& map = Commands();
    auto checkedWhileVisible = [](QToolBar* bar) {
        return [bar](CmdUI& ui) { ui.SetCheck(bar->isVisible() ? 1 : 0); };
    };
    map.OnUpdate(ID_VIEW_TOOLBAR_1, checkedWhileVisible(m_toolbars[0]));
    map.OnUpdate(ID_VIEW_TOOLBAR_2, checkedWhileVisible(m_toolbars[1]));
    map.OnUpdate(ID_VIEW_TOOLBAR_3, checkedWhileVisible(m_toolbars[2]));
    map.OnUpdate(ID_VIEW_TOOLBAR_4, checkedWhileVisible(m_toolbars[3]));
    map.OnUpdate(ID_VIEW_SYMBOL_ENTRY_TOOLBAR, checkedWhileVisible(m_openChartBar));
    map.OnUpdate(ID_VIEW_STATUS_BAR, [this](CmdUI& ui) { ui.SetCheck(m_statusBar->isVisible() ? 1 : 0); });
    map.OnUpdate(ID_WORK_OFFLINE, [](CmdUI& ui) {
        // Without a client a default-made status is passed along, and the flag tells the helper
        // that there is no server behind it.
        QRNWorkerThreads* server = DataServer();
        framecmd::UpdateWorkOffline(ui, server != nullptr,
                                    server ? server->GetConnectionStatus() : KDSConnectionStatus{});
    });
    map.OnUpdate(ID_VIEW_CHARTS_WINDOW, [this](CmdUI& ui) { ui.SetCheck(IsWebViewShown() ? 0 : 1); });
    map.OnUpdate(ID_VIEW_WEB_WINDOW, [this](CmdUI& ui) {
        ui.SetCheck(IsWebViewShown() ? 1 : 0);
    });
    // Without a book neither save rule touches the item, which keeps the state it was given
    // before.
    map.OnUpdate(ID_FILE_SAVE, [this](CmdUI& ui) {
        if (QRNDoc* doc = Book())
            ui.Enable(doc->IsModified());
    });
    map.OnUpdate(ID_FILE_SAVE_AS, [this](CmdUI& ui) {
        // An unchanged book can still be saved under another name if it has charts; an unchanged
        // book without charts cannot.
        if (QRNDoc* doc = Book())
            ui.Enable(doc->IsModified() || !doc->GetCharts().empty());
    });
    map.OnUpdateRange(BrowserView::ID_GO_BACK, BrowserView::ID_GO_HOME, [this](CmdUI& ui) {
        // The cast relies on WebWindow() putting a BrowserView into m_webPane. A null browser,
        // when the charts are in front, disables the whole range.
        const auto* browser = IsWebViewShown() ? static_cast<const BrowserView*>(m_webPane) : nullptr;
        const UINT id = ui.Id();
        // Back and forward follow the browser's history, stop is disabled in every case, and the
        // remaining ids need a page address to act on.
        ui.Enable(browser && (id == BrowserView::ID_GO_BACK      ? browser->CanGoBack()
                              : id == BrowserView::ID_GO_FORWARD ? browser->CanGoForward()
                              : id == BrowserView::ID_STOP       ? false
                                                                  : !browser->GetLocationURL().empty()));
    });
    // The id's distance from the first one is its place in the list, counted from 0: the third id
    // gives 2 and is enabled only with at least three recent files.
    map.OnUpdateRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST,
                      [this](CmdUI& ui) { ui.Enable(ui.Id() - ID_FILE_MRU_FIRST < m_recentFiles.size()); });
    // The check mark runs opposite to the stored value: the item says "hide", so it is checked
    // while the drawing setting is 0.
    map.OnUpdate(ID_HIDE_CLOSED_ORDERS, [](CmdUI& ui) { ui.SetCheck(ReadDrawClosedOrders() == 0 ? 1 : 0); });
    map.OnUpdate(ID_REMEMBER_LAST_BOOK,
                 [](CmdUI& ui) { ui.SetCheck(ReadLittleBool("BOOL_REMEMBER_LAST_BOOK", false) ? 1 : 0); });
    // One rule covers the tools and the playback commands together, which requires the tool ids to
    // be numbered below the playback ids. An id placed between the two ranges would fall under
    // this rule too.
    map.OnUpdateRange(frame::ID_TOOL_FIRST, ID_PLAYBACK_LAST, [this](CmdUI& ui) {
        framecmd::UpdateToolAndPlayback(ui, framecmd::ReadToolPlaybackState(QRNApp::Get() ? Book() : nullptr));
    });
    map.OnUpdateRange(ID_TIMEFRAME_FIRST, ID_TIMEFRAME_LAST, [this](CmdUI& ui) {
        const QRNDoc* doc = Book();
        const std::shared_ptr<CChart> chart = doc ? doc->GetActiveChart() : nullptr;
        // The first five ids of the range, offsets 0 to 4, count as intraday and need
        // QRNApp::OffersIntradayFrames() besides an active chart; from offset 5 on a chart is
        // enough. Inserting or reordering ids moves this border.
        const bool intraday = ui.Id() < ID_TIMEFRAME_FIRST + 5;
        ui.Enable(chart != nullptr && (!intraday || QRNApp::OffersIntradayFrames()));
        ui.SetCheck(doc && doc->IsTimeFrameChecked(ui.Id()) ? 1 : 0);
    });
    map.OnUpdate(ID_CURSOR_PRICE, [this](CmdUI& ui) { ui.SetRadio(m_quoteMode == 0); });
    map.OnUpdate(ID_LAST_PRICE, [this](CmdUI& ui) { ui.SetRadio(m_quoteMode == 1); });
    map.OnUpdate(ID_FOCUS_SYMBOL_ENTRY,
                 [this](CmdUI& ui) { ui.Enable(m_openChartBar->findChild<QLineEdit*>() != nullptr); });
    for (UINT command : {ID_VIEW_EULA, ID_APP_ABOUT, ID_LIVE_TECH_SUPPORT}) {
        map.OnUpdate(command, [this, command](CmdUI& ui) {
            // Only the address of the hook is picked, and it is tested when the rule runs, so an
            // item becomes available once its hook is set, even after registration.
            const std::function<void()>* hook = command == ID_VIEW_EULA     ? &m_showEula
                                                : command == ID_APP_ABOUT   ? &m_showAbout
                                                                            : &m_showTechSupport;
            ui.Enable(static_cast<bool>(*hook));
        });
    }
    map.OnUpdate(ID_ACCOUNT_MANAGER, [](CmdUI& ui) { ui.Enable(DataServer() != nullptr); });
}

void MainFrame::OnViewToolbar(QToolBar* bar)
{
    bar->setVisible(!bar->isVisible());
}

void MainFrame::OnChartTimeFrame(UINT id)
{
    if (QRNDoc* doc = Book())
        doc->OnChartTimeFrame(id);
}

// ---- Web window -----------------------------------------------------------------------------

bool MainFrame::IsWebViewShown() const
{
    // m_webPane stays null until the web window is first made, and the null test keeps that state
    // from counting as shown.
    return m_webPane && m_chartPane->currentWidget() == m_webPane;
}

// The book's web address (the product site when it has none) goes to the web
// window, which shows the address and opens the page in the system's browser
// only when the user asks there: a new or opened book starts no browser. The
// book's log-in query is not sent along: a system browser takes no
// form body, the window's filter turns a link to the maker's site into the
// log-in visit itself, and the query is never put into an address or a log.
void MainFrame::OnViewWebWindow()
{
    QRN_LOG_DEBUG("MainFrame::OnViewWebwindow()\n");
    QRNDoc* doc = Book();
    if (!doc)
        return;
    // A copy is needed, because the book's address is cleared below while this text is still in
    // use.
    std::string url = doc->GetWebUrl();
    if (url.empty()) {
        url = QRNDoc::GetWebHomeUrl();
        QRN_LOG_DEBUG("OnViewWebWindow() - URL was empty, redirected to %s\n", url.c_str());
    }
    // With the web window already in front, there is no page to switch and the server's status is
    // not asked; the new address is simply loaded.
    if (IsWebViewShown()) {
        NavigateWebWindow(url);
        // The address and the log-in query serve for one visit. Clearing them makes the next call
        // start from the home address, unless the location listener has stored a new address in
        // the book by then.
        doc->SetWebUrl({});
        doc->SetWebLoginQuery({});
        return;
    }
    QRNWorkerThreads* server = DataServer();
    // Status 100 is also what FinishOnlineSwitch reports when no answer came. With it, or with no
    // client at all, the charts stay in front, yet the book's address and query are still cleared
    // below.
    if (server && server->GetStatus() != 100) {
        // Fetched before the switch, since the browser has to be a page of the stack before it can
        // be made the current one.
        BrowserView* browser = WebWindow();
        m_chartPane->setCurrentWidget(browser);
        NavigateWebWindow(url);
    }
    doc->SetWebUrl({});
    doc->SetWebLoginQuery({});
    UpdateViewToggleButton();
}

// The web window, made on first use: it asks the data-server client who is
// logged on at each navigation and reports where it went to the book.
BrowserView* MainFrame::WebWindow()
{
    if (!m_webPane) {
        auto* browser = new BrowserView(m_chartPane);
        browser->setObjectName("WebPane");
        // The user name stays empty without a client, while the application mode is filled in
        // either way.
        browser->SetLoginSource([] {
            WebLogin login;
            if (QRNWorkerThreads* server = DataServer())
                login.userName = server->GetUserName();
            login.appMode = QRNApp::GetAppMode();
            return login;
        });
        // The book is looked up at each report instead of being captured, so a location goes to
        // the book that is open at that moment.
        browser->SetLocationListener([this](const std::string& location) {
            if (QRNDoc* book = Book())
                book->SetWebUrl(location);
        });
        m_webPane = browser;
        // The stacked widget takes ownership of the page, so the frame does not delete m_webPane
        // itself.
        m_chartPane->addWidget(m_webPane);
    }
    return static_cast<BrowserView*>(m_webPane);
}

void MainFrame::NavigateWebWindow(const std::string& url)
{
    if (WebWindow()->Navigate(url))
        QRN_LOG_DEBUG("OnViewWebWindow() - Navigated to %s\n", url.c_str());
}

void MainFrame::OnViewChartsWindow()
{
    if (!IsWebViewShown()) {
        QRN_LOG_DEBUG("OnViewChartswindow() - Already showing chart view.\n");
        return;
    }
    m_chartPane->setCurrentWidget(m_chartView);
    m_chartView->update();
    // Has to follow the page switch, because the image is chosen by asking which page is current.
    UpdateViewToggleButton();
}

void MainFrame::UpdateViewToggleButton()
{
    for (MainMenuButtons* bar : m_toolbars)
        bar->SetButtonImage(ID_TOGGLE_WEB_VIEW, IsWebViewShown() ? kWebShownImage : kChartShownImage);
}

// The on image is chosen only for the autofollow command itself; any other playback command puts
// the off image back.
void MainFrame::SetAutofollowButtonImage(int playbackCommand)
{
    for (MainMenuButtons* bar : m_toolbars)
        bar->SetButtonImage(ID_PLAYBACK_AUTOFOLLOW_CMD,
                            playbackCommand == ID_PLAYBACK_AUTOFOLLOW_CMD ? kAutofollowImage : kAutofollowOffImage);
}

// ---- On-line switch ---------------------------------------------------------------------------

// Logs off while connected, connecting or connecting again by itself;
// otherwise reconnects and waits for the client's next status without
// holding the user-interface thread: a timer looks for it and gives up after
// the wait limit.
void MainFrame::OnToggleOnline()
{
    // Clicks are ignored while an earlier attempt is still waiting for its answer, so a second
    // click neither cancels that attempt nor starts another.
    QRNWorkerThreads* server = DataServer();
    if (!server || m_statusWait.isActive())
        return;
    // A running reader or an intent to be on line is enough to mean "log off", so a connection
    // still being set up is ended by the same click.
    if (server->IsReaderRunning() || server->GetConnectionStatus().IsOnlineByIntent()) {
        QRN_LOG_DEBUG("Attempting to log out from KDS.\n");
        // Told before the log-off begins, so that the expectation is in place when the first
        // effects of it arrive.
        if (m_messages)
            m_messages->ExpectLogoff();
        server->LogoffKDS();
        return;
    }
    ConnectDataServer();
}

// True means that an attempt is under way, whether begun here or earlier. False means there is
// nothing to wait for: no client, already logged on, or a reconnect that failed at once and has
// been reported to the user.
bool MainFrame::ConnectDataServer()
{
    QRNWorkerThreads* server = DataServer();
    if (!server)
        return false;
    const KDSConnectionStatus status = server->GetConnectionStatus();
    // On line by intent but not logged on means the client is still connecting; a second Reconnect
    // would cut across that attempt.
    if (m_statusWait.isActive() || (status.IsOnlineByIntent() && !status.IsLoggedOn()))
        return true;
    if (status.IsLoggedOn())
        return false;
    QRN_LOG_DEBUG("Attempting to connect to KDS.\n");
    // Reset before Reconnect: a signal left from an earlier change would pass for the answer at
    // the first look, and a reset made afterwards could wipe out a quick answer.
    server->StatusChanged().ResetEvent();
    if (!server->Reconnect()) {
        ShowOnlineResult(server->GetStatus());
        return false;
    }
    m_statusWaitedMs = 0;
    m_statusWait.start();
    return true;
}

// Looks once for the answer and adds one timer interval to the time waited. With an interval of
// 100 ms and a limit of 1000 ms, the first nine looks return without a result, and the tenth
// reaches the limit and gives up.
void MainFrame::FinishOnlineSwitch()
{
    QRNWorkerThreads* server = DataServer();
    if (!server) {
        m_statusWait.stop();
        return;
    }
    m_statusWaitedMs += m_statusWait.interval();
    // A wait of zero only asks whether the event is set, so the user-interface thread is never
    // held here.
    const bool changed = server->StatusChanged().Wait(std::chrono::milliseconds(0));
    if (!changed && m_statusWaitedMs < m_statusWaitLimitMs)
        return;
    // Stopped before the result is shown: a message box lets events run on, and a further tick
    // would come back in here and report a second time.
    m_statusWait.stop();
    // No answer within the limit counts as a server that cannot be reached.
    ShowOnlineResult(changed ? server->GetStatus() : 100);
}

// Turns a status code into a message. Codes 97 to 99 are refusals by a server that did answer,
// each with its own text after the common opening.
void MainFrame::ShowOnlineResult(int status)
{
    const std::string failed = "QRN Kalvenor was not able to log on to the\nserver. The server response was:\n\n";
    switch (status) {
    case 97:
        MessageBox(failed + "Account has been disabled. Please contact Vamor\nSoftware, Inc. for assistance.",
                   "Unable to log in", MB_OK, this);
        break;
    case 98:
        MessageBox(failed + "Username and/or Password not found in database.", "Unable to log in", MB_OK, this);
        break;
    case 99: MessageBox(failed + "Please try again later.", "Unable to log in", MB_OK, this); break;
    // These three codes end the wait without any message.
    case 101:
    case 102:
    case 103: break;
    // Takes in 100, the code for no answer within the limit, as well as any code not listed above.
    default:
        MessageBox("The Vamor Server is unavaliable.\nThis error can be caused by your internet connection\nsettings, "
                   "firewall settings, or if the server is not\navailable due to scheduled maintenance.",
                   "Server Not Found", MB_OK | MB_ICONWARNING, this);
        break;
    }
}

// ---- Help, questions, preferences ----------------------------------------------------------------

void MainFrame::HtmlHelp(DWORD contextId)
{
    // Help opens only with a book present; otherwise the request is dropped without a message.
    if (!Book())
        return;
    OpenPage(framecmd::HelpNodeUrl(contextId));
}

void MainFrame::OpenPage(const std::string& address)
{
    OpenPageOrShowAddress(address, this);
}

void MainFrame::OnResetQuestions()
{
    framecmd::ResetQuestions();
}

void MainFrame::ResetPreferences()
{
    // Anything but a plain Yes leaves the settings and the reset flag as they were.
    if (MessageBox("This will reset all of your user preferences.\nAre you sure you want to do this?",
                   "Reset user preferences", MB_YESNO | MB_ICONWARNING, this) != IDYES)
        return;
    m_preferencesReset = true;
    framecmd::ResetUserPreferences(Registry());
    MessageBox("The factory settings have been restored.\n\nClosing and reopening QRN KV is recommended in order "
               "to\nfully repopulate QRN KV with these settings.",
               "Revert to Factory Settings", MB_OK, this);
}

void MainFrame::OnHideClosedOrders()
{
    QRNDoc* doc = Book();
    if (!doc)
        return;
    // Swaps between 0 and 1; any other stored value counts as drawing and goes to 0, so a 2
    // becomes 0 and then 1 at the next call.
    const int value = ReadDrawClosedOrders() == 0 ? 1 : 0;
    // Stored before the redraw, so that the new value is already in place when the chart is drawn
    // again.
    SetPref("DRAW_CLOSED_ORDERS", &value, sizeof value, PREF_INT, -1);
    doc->RedrawChart(doc->GetSoloChartId());
}

void MainFrame::OnRememberLastBook()
{
    // The fallback must match the one in the update rule. With nothing stored, both read false:
    // the item shows unchecked, and the first click stores true.
    const bool value = !ReadLittleBool("BOOL_REMEMBER_LAST_BOOK", false);
    SetPref("BOOL_REMEMBER_LAST_BOOK", &value, sizeof value, PREF_LITTLE_BOOL, -1);
    update();
}
