#include "shell_ui/MainFrm.h"

#include "shell_ui/panel/AccountTab.h"

#include "controls/CStatusBarACT.h"
#include "controls/CustomSplitter.h"
#include "foundation/DataFolder.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/QRNWorkerThreads.h"
#include "platform/core/ProfileIni.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/Services.h"
#include "platform/framework/StringTable.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UserRegistry.h"
#include "platform/widgets/CommandActions.h"
#include "platform/widgets/IdleRefresh.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "account_ui/AccountFormView.h"
#include "shell_ui/ChartView.h"
#include "shell_ui/panel/ControlFrm.h"
#include "shell_ui/panel/OpenChartBar.h"
#include "shell_ui/panel/SymbolDropBox.h"
#include "shell_ui/frame/ContextHelpMode.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/frame/FrameIds.h"
#include "shell_ui/frame/FrameMessages.h"
#include "shell_ui/frame/MainMenuButtons.h"
#include "shell_ui/frame/RecentFileMenu.h"
#include "shell_ui/frame/WindowPlacement.h"
#include "shell_ui/startup/QRNStartup.h"
#include "shell_ui/frame/StatusReadout.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <filesystem>

using namespace frame;

namespace {

// Where the window's layout is kept (settings file, STRINGS): Qt's own state
// blob, base64, after the names of the bars it places. The placement of the
// window itself is its placement record; earlier versions kept Qt's geometry
// blob under the second key.
constexpr const char* kBarStateKey = "QT_MAIN_TOOLBARS";
constexpr const char* kGeometryKey = "QT_WINDOW_PLACEMENT";

constexpr UINT kReadoutPanes[] = {ID_PANE_DATE, ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE,
                                  ID_PANE_INDICATOR};

void AddPaneStrings()
{
    const std::pair<UINT, const char*> strings[] = {
        {ID_PANE_DATE, "Last: 88/88/8888 88:88:88pm"}, {ID_PANE_OPEN, "O: 88888.888"},
        {ID_PANE_HIGH, "H: 88888.888"},                {ID_PANE_LOW, "L: 88888.888"},
        {ID_PANE_CLOSE, "C: 88888.888"},               {ID_PANE_INDICATOR, "IND: 88888.888"},
        {ID_PANE_ONLINE, "OFF-Line"},                  {ID_PANE_WORKER, "P"},
        {ID_PANE_READER, "D"},
    };
    for (const auto& [id, text] : strings)
        if (!StringTable::Has(id))
            StringTable::Add(id, text);
}

bool ReadPrefInt(const char* key, int& value)
{
    constexpr int kAbsent = INT32_MIN;
    int read = kAbsent;
    GetPref(key, &read, sizeof read, PREF_INT, -1);
    if (read == kAbsent)
        return false;
    value = read;
    return true;
}

void WritePrefInt(const char* key, int value)
{
    SetPref(key, &value, sizeof value, PREF_INT, -1);
}

bool ReadPrefLittleBool(const char* key)
{
    bool value = false;
    GetPref(key, &value, sizeof value, PREF_LITTLE_BOOL, -1);
    return value;
}

void WritePrefLittleBool(const char* key, bool value)
{
    SetPref(key, &value, sizeof value, PREF_LITTLE_BOOL, -1);
}

} // namespace

MainFrame::MainFrame(QWidget* parent)
    : QMainWindow(parent), m_target(std::make_unique<MessageTarget>()),
      m_actions(std::make_unique<CommandActions>(m_router))
{
    setObjectName("MainFrame");
    setWindowTitle("QRN KV");
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        resize(static_cast<int>(0.9 * size.width()), static_cast<int>(0.7 * size.height()));
    } else {
        resize(1024, 700);
    }
    m_router.SetChain([this] {
        std::vector<CommandTarget*> chain;
        if (m_chartPane && m_chartPane->currentWidget() == m_chartView)
            chain.push_back(m_chartView);
        chain.push_back(this);
        return chain;
    });
    BuildStatusBar();
    BuildToolbars();
    BuildClient();
    BuildMenus();
    BuildAccelerators();
    RegisterCommands();
    RegisterUpdateRules();
    InstallMessageHandlers();
    StartMode();
    m_statusRefresh = std::make_unique<IdleRefresh>([this] { RefreshStatusPanes(); }, CommandActions::kIdlePeriodMs);
    WatchDataServer(true);
    m_statusWait.setInterval(50);
    connect(&m_statusWait, &QTimer::timeout, this, [this] { FinishOnlineSwitch(); });
    InstallControlPanel();
    RouteHelpTopics(true);
    m_helpMode = std::make_unique<frame::ContextHelpMode>([this](DWORD context) { HtmlHelp(context); });
    // Books dropped from a file manager open as the File menu opens them.
    setAcceptDrops(true);
}

// The help buttons of dialogs and pages ask the help service; the topics it
// opens are the frame's help pages (unless a test installed its own service).
void MainFrame::RouteHelpTopics(bool route)
{
    auto* topics = dynamic_cast<TopicHelp*>(&Services::Help());
    if (!topics)
        return;
    if (!route) {
        topics->SetResolver(nullptr);
        return;
    }
    topics->SetResolver([this](DWORD contextId) -> std::optional<std::string> {
        if (!Book())
            return std::nullopt;
        return framecmd::HelpNodeUrl(contextId);
    });
}

// The control panel in its slot and the symbol box in the Open Chart bar, both
// on the book open when the frame is made.
void MainFrame::InstallControlPanel()
{
    QRNDoc* book = dynamic_cast<QRNDoc*>(ChartHost::Active());
    auto* panel = new ControlFrm();
    if (panel->Create()) {
        panel->m_showAccountingPane = [this](bool open) { ShowAccountingPane(open); };
        panel->m_frameHasActiveView = [this] { return m_chartView != nullptr; };
        panel->SetDocument(book);
        SetControlPanel(panel);
        panel->OnInitialUpdate();
        panel->SetAccountTab(std::make_unique<AccountTab>());
    } else {
        delete panel;
    }
    SymbolDropBox::SetLookupRunner([this](QWidget* owner) { return RunSymbolLookup(owner, std::string()); });
    auto* bar = new ::OpenChartBar();
    bar->SetDocument(book);
    SetOpenChartBarWidget(bar);
}

MainFrame::~MainFrame()
{
    WatchDataServer(false);
    RouteHelpTopics(false);
    SymbolDropBox::SetLookupRunner({});
    SetDocument(nullptr);
    CustomSplitter::SetMainWindowTarget(TargetHandle{});
    m_messages.reset();
}

UserRegistry& MainFrame::Registry()
{
    UserRegistry& installed = Services::Registry();
    if (!installed.FilePath().empty())
        return installed;
    if (!m_registry)
        m_registry = std::make_unique<UserRegistry>(GetDataFolder());
    return *m_registry;
}

int MainFrame::Dpi() const
{
    return m_dpiOverride > 0 ? m_dpiOverride : ScreenLogPixels(false);
}

QRNDoc* MainFrame::Book() const
{
    return GetSafeActiveDocument();
}

// ---- Status bar -------------------------------------------------------------------------

void MainFrame::BuildStatusBar()
{
    AddPaneStrings();
    m_statusBar = new CStatusBarACT(this);
    setStatusBar(m_statusBar);
    constexpr UINT kClickable = SBACT_CLICKABLE | SBACT_ON_CLICK | SBACT_LEFT;
    const SBACTPANEINFO panes[] = {
        {0, 0, 0, 0},
        {ID_PANE_DATE, ID_PANE_DATE, kClickable, 0},
        {ID_PANE_OPEN, ID_PANE_OPEN, kClickable, 0},
        {ID_PANE_HIGH, ID_PANE_HIGH, kClickable, 0},
        {ID_PANE_LOW, ID_PANE_LOW, kClickable, 0},
        {ID_PANE_CLOSE, ID_PANE_CLOSE, kClickable, 0},
        {ID_PANE_INDICATOR, ID_PANE_INDICATOR, kClickable, 0},
        {ID_PANE_ONLINE, ID_PANE_ONLINE, kClickable, 0},
        {ID_PANE_WORKER, ID_PANE_WORKER, kClickable, 0},
        {ID_PANE_READER, ID_PANE_READER, 0, 0},
    };
    if (!m_statusBar->SetPanes(panes, static_cast<int>(std::size(panes)))) {
        QRN_LOG_ERROR("Failed to create status bar\n");
        return;
    }
    QRN_LOG_DEBUG("Created status bar\n");
    // On a screen too narrow for the whole read-out its figures give way,
    // the study's first and the close and the date last; the data server's
    // state always shows.
    m_statusBar->SetPanesGivingWay(
        {ID_PANE_INDICATOR, ID_PANE_OPEN, ID_PANE_HIGH, ID_PANE_LOW, ID_PANE_CLOSE, ID_PANE_DATE});
    connect(m_statusBar, &CStatusBarACT::Command, this,
            [this](WPARAM wParam, LPARAM) { m_router.Dispatch(static_cast<UINT>(wParam & 0xFFFF)); });
    UpdateQuoteModeText();
}

void MainFrame::UpdateQuoteModeText()
{
    for (UINT pane : kReadoutPanes)
        m_statusBar->SetPaneTooltipByID(pane, readout::ReadoutTooltip(pane, m_quoteMode));
}

void MainFrame::OnToggleQuoteMode()
{
    m_quoteMode = 1 - m_quoteMode;
    UpdateQuoteModeText();
    update();
}

// ---- Toolbars ---------------------------------------------------------------------------

void MainFrame::BuildToolbars()
{
    const std::array<UINT, 4> ids{ID_TOOLBAR_1, ID_TOOLBAR_2, ID_TOOLBAR_3, ID_TOOLBAR_4};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* bar = new MainMenuButtons(ids[i], QString("Toolbar %1").arg(i + 1), *m_actions, this);
        bar->setWindowTitle(QString("Toolbar %1").arg(i + 1));
        m_toolbars[i] = bar;
        QRN_LOG_DEBUG("Created toolbar %d\n", static_cast<int>(i + 1));
    }
    m_openChartBar = new QToolBar("Open Chart Bar", this);
    m_openChartBar->setObjectName("OpenChartBar");
    QRN_LOG_DEBUG("Created Open Chart dialogbar\n");
    DefaultDocking();
}

void MainFrame::DefaultDocking()
{
    for (QToolBar* bar : {static_cast<QToolBar*>(m_toolbars[0]), static_cast<QToolBar*>(m_toolbars[2]),
                          m_openChartBar})
        addToolBar(Qt::TopToolBarArea, bar);
    addToolBar(Qt::RightToolBarArea, m_toolbars[1]);
    addToolBar(Qt::TopToolBarArea, m_toolbars[3]);
    m_toolbars[3]->hide();
}

// The bars get the mode's catalogue and their saved buttons (the Web/Chart
// button the picture of the pane's present state), the window its saved
// layout; the Open Chart bar starts hidden the first time the program
// runs; the pip spreads are a forex matter.
void MainFrame::StartMode()
{
    const int mode = QRNApp::GetAppMode();
    for (std::size_t i = 0; i < m_toolbars.size(); ++i) {
        m_toolbars[i]->Init(Dpi(), mode);
        m_toolbars[i]->RestoreState(Registry(), framecmd::ToolbarStateName(static_cast<int>(i + 1)));
    }
    UpdateViewToggleButton();
    if (RestoreBarState())
        QRN_LOG_DEBUG("TOOLBARSTATE IN REGISTRY GOOD -- LOADED TOOLBARSTATES\n");
    if (!ReadPrefLittleBool("HIDE_OPENCHARTBAR")) {
        WritePrefLittleBool("HIDE_OPENCHARTBAR", true);
        m_openChartBar->hide();
    }
    if (QAction* pip = MenuAction(ID_MANAGE_PIP_SPREADS))
        pip->setVisible(mode == 1);
}

// ---- Client area --------------------------------------------------------------------------

void MainFrame::BuildClient()
{
    CustomSplitter::SetMainWindowTarget(m_target->Handle());
    m_outer = new CustomSplitter(Qt::Vertical, this);
    m_outer->setObjectName("OuterSplitter");
    m_outer->setChildrenCollapsible(true);
    m_inner = new CustomSplitter(Qt::Horizontal, m_outer);
    m_inner->setObjectName("InnerSplitter");
    m_inner->setChildrenCollapsible(true);
    m_controlPanel = new QWidget(m_inner);
    m_controlPanel->setObjectName("ControlPanelSlot");
    m_chartPane = new QStackedWidget(m_inner);
    m_chartView = new ChartView(m_chartPane);
    m_chartPane->addWidget(m_chartView);
    m_inner->addWidget(m_controlPanel);
    m_inner->addWidget(m_chartPane);
    m_inner->setStretchFactor(1, 1);
    m_accountingView = new AccountFormView(m_outer);
    m_accountingView->setObjectName("AccountingView");
    m_outer->addWidget(m_inner);
    m_outer->addWidget(m_accountingView);
    m_outer->setStretchFactor(0, 1);
    setCentralWidget(m_outer);

    m_panelWidth = FrameLayout::CreationPanelWidth(Dpi());
    m_panelWidthStored = ReadPrefInt("VAL_SPLITTER_POS", m_panelWidth);
}

void MainFrame::SetDocument(QRNDoc* doc)
{
    auto* accounting = dynamic_cast<QRNDocView*>(m_accountingView.data());
    if (m_doc && accounting)
        m_doc->RemoveView(accounting);
    if (m_doc) {
        m_doc->m_onPathNamed = nullptr;
        m_doc->m_bookFolder = nullptr;
    }
    m_doc = doc;
    // Every book read or saved goes first into the recent-file list; a new
    // book is first saved where the last one was, or in the books folder.
    if (m_doc) {
        m_doc->m_onPathNamed = [](const std::string& path) { AddToRecentFileList(RecentFileListPath(), path); };
        m_doc->m_bookFolder = [] { return BookFolder(RecentFileListPath(), GetDataFolder()); };
    }
    m_chartView->SetDocument(doc);
    if (m_doc && accounting)
        m_doc->AddView(accounting);
}

void MainFrame::SetControlPanel(QWidget* panel)
{
    if (!panel)
        return;
    if (auto* tabs = qobject_cast<ControlFrm*>(panel))
        connect(tabs, &ControlFrm::WiderWanted, this, &MainFrame::WidenPanel);
    const QList<int> sizes = m_inner->sizes();
    QWidget* old = m_controlPanel;
    m_inner->replaceWidget(0, panel);
    m_controlPanel = panel;
    if (old && old != panel)
        old->deleteLater();
    m_inner->setSizes(sizes);
}

void MainFrame::SetAccountingView(QWidget* view)
{
    if (!view)
        return;
    const QList<int> sizes = m_outer->sizes();
    QWidget* old = m_accountingView;
    if (auto* oldView = dynamic_cast<QRNDocView*>(old); m_doc && oldView)
        m_doc->RemoveView(oldView);
    if (auto* newView = dynamic_cast<QRNDocView*>(view); m_doc && newView)
        m_doc->AddView(newView);
    m_outer->replaceWidget(1, view);
    m_accountingView = view;
    if (old && old != view)
        old->deleteLater();
    m_outer->setSizes(sizes);
}

void MainFrame::SetOpenChartBarWidget(QWidget* widget)
{
    if (widget)
        m_openChartBar->addWidget(widget);
}

QWidget* MainFrame::GetControlPaneView() const
{
    return m_controlPanel;
}

QWidget* MainFrame::GetChartPaneView() const
{
    return m_chartPane ? m_chartPane->currentWidget() : nullptr;
}

QWidget* MainFrame::GetAccountingView() const
{
    return m_accountingView;
}

int MainFrame::InnerSpace() const
{
    return std::max(0, m_inner->width() - m_inner->handleWidth());
}

int MainFrame::OuterSpace() const
{
    return std::max(0, m_outer->height() - m_outer->handleWidth());
}

int MainFrame::InnerPanelWidth() const
{
    return m_inner->sizes().value(0);
}

int MainFrame::OuterTopHeight() const
{
    return m_outer->sizes().value(0);
}

void MainFrame::ShowAccountingPane(bool open)
{
    const int client = OuterSpace();
    int accounting = FrameLayout::DefaultAccountingHeight(Dpi());
    ReadPrefInt("VAL_SPLITTER_ACCOUNTING_HEIGHT", accounting);
    const int top = FrameLayout::AccountingTopHeight(open, client, accounting, Dpi());
    if (open)
        m_accountingTop = top;
    m_outer->setSizes({top, std::max(0, client - top)});
}

// The panel's five tabs side by side (0 before the panel is made): a narrow
// layout is no narrower, so that no tab hides behind the bar's arrows and its
// pages keep their width.
int MainFrame::PanelWidthForAllTabs() const
{
    const auto* panel = qobject_cast<const ControlFrm*>(m_controlPanel.data());
    return panel ? panel->WidthForAllTabs() : 0;
}

// The panel's chart list would scroll sideways: the panel beside the charts
// widens by what the list lacks, as far as two thirds of the room the two
// share, so that the charts of a small window keep their share. A panel
// alone in the window, or hidden, stays as it is; the width is not stored
// as one the user dragged.
void MainFrame::WidenPanel(int pixels)
{
    const QList<int> sizes = m_inner->sizes();
    const int panel = sizes.value(0);
    const int charts = sizes.value(1);
    if (pixels <= 0 || panel <= 0 || charts <= 0)
        return;
    const int space = panel + charts;
    const int widened = std::min(panel + pixels, FrameLayout::MostPanelBesideCharts(space));
    if (widened > panel)
        m_inner->setSizes({widened, space - widened});
}

// A narrowing window takes its room from the charts first; the panel beside
// them gives way too once it would have more than two thirds of the room, so
// that the charts stay in sight (on a small screen, or at a large scale, they
// would otherwise be squeezed out of the window).
void MainFrame::KeepChartsShare()
{
    const QList<int> sizes = m_inner->sizes();
    const int panel = sizes.value(0);
    const int space = panel + sizes.value(1);
    const int most = FrameLayout::MostPanelBesideCharts(space);
    if (m_layout.State() == 0 && panel > most)
        m_inner->setSizes({most, space - most});
}

void MainFrame::ApplySplitterLayout()
{
    m_panelWidth = std::max(FrameLayout::LayoutPanelWidth(Dpi()), PanelWidthForAllTabs());
    ReadPrefInt("VAL_SPLITTER_POS", m_panelWidth);
    int accounting = FrameLayout::DefaultAccountingHeight(Dpi());
    ReadPrefInt("VAL_SPLITTER_ACCOUNTING_HEIGHT", accounting);
    const int clientWidth = InnerSpace();
    const int clientHeight = OuterSpace();
    const FrameLayout::Sizes sizes =
        FrameLayout::Apply(m_layout.State(), m_panelWidth, clientWidth, clientHeight, accounting, Dpi());
    m_inner->setSizes({sizes.panelWidth, std::max(0, clientWidth - sizes.panelWidth)});
    if (sizes.accountingOpen)
        m_accountingTop = sizes.topHeight;
    m_outer->setSizes({sizes.topHeight, std::max(0, clientHeight - sizes.topHeight)});
}

void MainFrame::OnSplitterMoved()
{
    ProfileWriteBatch batch;  // the layout's three values in one write
    WritePrefInt("VAL_SPLITTER_POS", InnerPanelWidth());
    m_accountingTop = OuterTopHeight();
    const int accounting = OuterSpace() - m_accountingTop;
    // A drag while the Account tab shows is that tab's own pane: it does not
    // keep the pane open on the other tabs.
    const auto* panel = qobject_cast<const ControlFrm*>(m_controlPanel.data());
    if (m_controlPanel && !(panel && panel->SelectedKind() == TAB_ACCOUNT))
        WritePrefLittleBool("ACCOUNTING_PULLED_OPEN", true);
    WritePrefInt("VAL_SPLITTER_ACCOUNTING_HEIGHT", accounting);
}

// A resize lays the panes out anew: the accounting view stays open while the
// user pulled it open, and while the Account tab, which works in it, is shown.
void MainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (event->size().width() < event->oldSize().width() && m_controlPanel && isVisible())
        KeepChartsShare();
    if (GetSafeActiveDocument() && m_controlPanel && isVisible())
        ShowAccountingPane(ReadPrefLittleBool("ACCOUNTING_PULLED_OPEN") || AccountTabShown());
}

bool MainFrame::AccountTabShown() const
{
    const auto* panel = qobject_cast<const ControlFrm*>(m_controlPanel.data());
    return panel && InnerPanelWidth() > 0 && panel->SelectedKind() == TAB_ACCOUNT;
}

// ---- Dropped files ------------------------------------------------------------------------

namespace {

// The files of a drop that lie on this machine; addresses of elsewhere are not books.
std::vector<std::string> DroppedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.push_back(ToStdString(url.toLocalFile()));
    }
    return files;
}

} // namespace

void MainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

// Each file opens in turn as a book, as File > Open reads it (a modified
// book asks first; a file that is no book says so). The books open once the
// drop is over, so the file manager is not kept waiting by a question.
void MainFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files = DroppedFiles(event->mimeData());
    if (files.empty())
        return;
    event->acceptProposedAction();
    activateWindow();
    QMetaObject::invokeMethod(
        this,
        [this, files = std::move(files)] {
            for (const std::string& path : files) {
                if (QRNDoc* doc = Book())
                    doc->OpenDocumentFile(path);
            }
        },
        Qt::QueuedConnection);
}

// ---- Saved state --------------------------------------------------------------------------

void MainFrame::SaveBarState()
{
    // The bars and the placement are saved together: each settings file is
    // replaced once, not once per value.
    ProfileWriteBatch batch;
    for (std::size_t i = 0; i < m_toolbars.size(); ++i)
        m_toolbars[i]->SaveState(Registry(), framecmd::ToolbarStateName(static_cast<int>(i + 1)));
    QStringList names;
    for (const QToolBar* bar : findChildren<QToolBar*>())
        names << bar->objectName();
    const QString state = names.join(',') + '|' + QString::fromLatin1(saveState().toBase64());
    SetPrefString(kBarStateKey, state.toStdString());
    SaveWindowPlacement();
    if (!batch.Commit())
        QRN_LOG_ERROR("Unable to save the toolbars and the window placement to the settings files\n");
}

// The window's own borders: how far its outer frame reaches beyond the
// client area (none while the window system has not framed it).
QMargins MainFrame::FrameMargins() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom());
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    return margins;
}

void MainFrame::SaveWindowPlacement()
{
    const bool maximized = isMaximized() || isFullScreen();
    const QRect client = maximized || isMinimized() ? normalGeometry() : geometry();
    if (!client.isValid())
        return;
    const UINT show = maximized ? SW_SHOWMAXIMIZED : isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    placement::Save(placement::Make(client, FrameMargins(), show), FrameMargins());
}

bool MainFrame::RestoreBarState()
{
    std::string stored;
    if (!GetPrefString(kBarStateKey, stored))
        return false;
    const QString text = QString::fromStdString(stored);
    const qsizetype bar = text.indexOf('|');
    bool good = bar > 0;
    if (good) {
        for (const QString& name : text.left(bar).split(',', Qt::SkipEmptyParts))
            good = good && findChild<QToolBar*>(name) != nullptr;
    }
    const QByteArray blob = QByteArray::fromBase64(text.mid(bar + 1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (good && !blob.isEmpty() && restoreState(blob))
        return true;
    QRN_LOG_ERROR("TOOLBARSTATE IN REGISTRY CORRUPT -- IGNORING\n");
    DefaultDocking();
    return false;
}

// The placement saved at the last close: the client rectangle it gives, fitted
// into the work area of the screen it lies on most, the window maximised again
// when it was. A placement that lies on no screen is not used: the window
// keeps its creation size.
bool MainFrame::RestoreGeometryState()
{
    const std::optional<placement::Stored> stored = placement::Load();
    if (!stored)
        return RestoreOlderGeometry();
    const std::optional<QRect> client = placement::RestoredClient(stored->record, stored->frame);
    if (!client)
        return false;
    const QScreen* home = nullptr;
    long long mostArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(*client);
        const long long area = static_cast<long long>(shared.width()) * shared.height();
        if (!shared.isEmpty() && area > mostArea) {
            home = screen;
            mostArea = area;
        }
    }
    if (!home)
        return false;
    setGeometry(placement::FitToScreen(*client, stored->frame, home->availableGeometry()));
    if (stored->record.showCmd == SW_SHOWMAXIMIZED)
        setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

// The placement as earlier versions kept it, read once until the next close
// saves the placement record.
bool MainFrame::RestoreOlderGeometry()
{
    std::string stored;
    if (!GetPrefString(kGeometryKey, stored))
        return false;
    const QByteArray blob = QByteArray::fromBase64(QByteArray::fromStdString(stored),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    return !blob.isEmpty() && restoreGeometry(blob);
}

void MainFrame::showEvent(QShowEvent* event)
{
    const bool first = !m_geometryRestored;
    if (first) {
        m_geometryRestored = true;
        RestoreGeometryState();
    }
    QMainWindow::showEvent(event);
    if (first) {
        ApplyInitialSizes();
        QTimer::singleShot(0, this, [this] { ApplyInitialSizes(); });
    }
}

// The panel at the width the user left it, else at its creation width as far
// as the window has room for it beside the charts; the accounting view as the
// user left it.
void MainFrame::ApplyInitialSizes()
{
    const int space = InnerSpace();
    const int panel =
        m_panelWidthStored ? std::min(m_panelWidth, space) : FrameLayout::FirstPanelWidth(m_panelWidth, space);
    m_inner->setSizes({panel, std::max(0, space - panel)});
    ShowAccountingPane(ReadPrefLittleBool("ACCOUNTING_PULLED_OPEN"));
}

bool MainFrame::CloseFrame()
{
    // A modified book is saved, left or kept open first.
    if (QRNDoc* doc = Book(); doc && !doc->SaveModified())
        return false;
    if (!m_preferencesReset)
        SaveBarState();
    const IKeyboardState& keys = Services::Keyboard();
    if (keys.IsDown(VK_SHIFT) && keys.IsDown(VK_CONTROL) && keys.IsDown(VK_MENU))
        ResetPreferences();
    // Messages that arrive after the close (the log-off's own status among
    // them) find no handler, as they would find no window.
    m_messages.reset();
    if (QRNApp* app = QRNApp::Get(); app && app->GetDataServer() && app->GetDataServer()->IsLoggedOn())
        app->GetDataServer()->LogoffKDS();
    return true;
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    if (CloseFrame())
        event->accept();
    else
        event->ignore();
}

// ---- Menus and accelerators ---------------------------------------------------------------

QAction* MainFrame::AddMenuItem(QMenu* menu, UINT command, const QString& text)
{
    auto* action = new QAction(text, menu);
    m_actions->Bind(action, command);
    menu->addAction(action);
    return action;
}

QAction* MainFrame::MenuAction(UINT command) const
{
    for (QAction* top : menuBar()->actions()) {
        if (!top->menu())
            continue;
        QList<QMenu*> menus{top->menu()};
        while (!menus.isEmpty()) {
            QMenu* menu = menus.takeFirst();
            for (QAction* action : menu->actions()) {
                if (action->menu())
                    menus << action->menu();
                else if (CommandActions::CommandIdOf(action) == command)
                    return action;
            }
        }
    }
    return nullptr;
}

QMenu* MainFrame::TopMenu(int index) const
{
    const QList<QAction*> tops = menuBar()->actions();
    return index >= 0 && index < tops.size() ? tops.at(index)->menu() : nullptr;
}

void MainFrame::BuildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    AddMenuItem(file, ID_FILE_NEW, "&New\tCtrl+N");
    AddMenuItem(file, ID_FILE_OPEN, "&Open...\tCtrl+O");
    AddMenuItem(file, ID_FILE_SAVE, "&Save\tCtrl+S");
    AddMenuItem(file, ID_FILE_SAVE_AS, "Save &As...");
    file->addSeparator();
    AddMenuItem(file, ID_REMEMBER_LAST_BOOK, "Remember Last Book");
    file->addSeparator();
    AddMenuItem(file, ID_FILE_PRINT, "&Print...\tCtrl+P");
    AddMenuItem(file, ID_FILE_PRINT_SETUP, "P&rint Setup...");
    file->addSeparator();
    // Grey while the list is empty; the recent books take its place.
    m_recentPlaceholder = AddMenuItem(file, ID_FILE_MRU_FIRST, "Recent File");
    m_recentPlaceholder->setEnabled(false);
    connect(file, &QMenu::aboutToShow, this, [this] { UpdateRecentFileMenu(); });
    file->addSeparator();
    AddMenuItem(file, ID_MANAGE_LOCAL_CACHE, "Manage Local Cache");
    AddMenuItem(file, ID_MANAGE_PIP_SPREADS, "Manage Pip Spreads");
    AddMenuItem(file, ID_WORK_OFFLINE, "Work Offline");
    AddMenuItem(file, ID_APP_EXIT, "E&xit");

    QMenu* view = menuBar()->addMenu("&View");
    AddMenuItem(view, ID_HIDE_CLOSED_ORDERS, "Hide Closed Orders");
    view->addSeparator();
    AddMenuItem(view, ID_CURSOR_PRICE, "Cursor Price");
    AddMenuItem(view, ID_LAST_PRICE, "Last Price");
    view->addSeparator();
    AddMenuItem(view, ID_VIEW_CHARTS_WINDOW, "Chart Window");
    AddMenuItem(view, ID_VIEW_WEB_WINDOW, "Web Window");
    view->addSeparator();
    AddMenuItem(view, ID_VIEW_STATUS_BAR, "&Status Bar");
    QMenu* toolbars = view->addMenu("Toolbars");
    AddMenuItem(toolbars, ID_VIEW_TOOLBAR_1, "Custom Toolbar 1");
    AddMenuItem(toolbars, ID_VIEW_TOOLBAR_2, "Custom Toolbar 2");
    AddMenuItem(toolbars, ID_VIEW_TOOLBAR_3, "Custom Toolbar 3");
    AddMenuItem(toolbars, ID_VIEW_TOOLBAR_4, "Custom Toolbar 4");
    AddMenuItem(toolbars, ID_VIEW_SYMBOL_ENTRY_TOOLBAR, "Symbol Entry Toolbar");

    QMenu* help = menuBar()->addMenu("&Help");
    AddMenuItem(help, ID_APP_ABOUT, "&About QRN KV");
    AddMenuItem(help, ID_HELP_INDEX, "Online &Manual");
    AddMenuItem(help, ID_VIDEO_TUTORIALS, "&Video Tutorials");
    help->addSeparator();
    AddMenuItem(help, ID_VIEW_EULA, "View &EULA");
    AddMenuItem(help, ID_RESET_QUESTIONS, "&Reset Questions");
    AddMenuItem(help, ID_REVERT_FACTORY_SETTINGS, "Revert to &Factory Settings");
    help->addSeparator();
    AddMenuItem(help, ID_ACCOUNT_MANAGER, "Account Manager");
    AddMenuItem(help, ID_BUG_REPORT, "Report A Problem/Feature");
    AddMenuItem(help, ID_LIVE_TECH_SUPPORT, "Live Tech &Support...");

    for (QMenu* menu : {file, view, toolbars, help})
        m_actions->Attach(menu);
}

void MainFrame::BuildAccelerators()
{
    const std::pair<UINT, QKeySequence> keys[] = {
        {ID_FILE_NEW, QKeySequence("Ctrl+N")},       {ID_FILE_OPEN, QKeySequence("Ctrl+O")},
        {ID_FILE_PRINT, QKeySequence("Ctrl+P")},     {ID_FILE_SAVE, QKeySequence("Ctrl+S")},
        {ID_LAYOUT_NEXT, QKeySequence("F6")},        {ID_LAYOUT_PREVIOUS, QKeySequence("Shift+F6")},
        {ID_LAYOUT_TOGGLE_0, QKeySequence("Alt+F6")}, {ID_LAYOUT_TOGGLE_1, QKeySequence("Ctrl+F6")},
        {ID_FOCUS_SYMBOL_ENTRY, QKeySequence("Esc")}, {ID_CONTEXT_HELP, QKeySequence("Shift+F1")},
        {ID_HELP, QKeySequence("F1")},
    };
    for (const auto& [command, sequence] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(sequence);
        action->setShortcutContext(Qt::WindowShortcut);
        m_actions->Bind(action, command);
        addAction(action);
    }
}

// ---- Recent books ----------------------------------------------------------------------

void MainFrame::UpdateRecentFileMenu()
{
    m_recentFiles = ReadRecentFileList(RecentFileListPath());
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    QMenu* file = TopMenu(0);
    if (!file || !m_recentPlaceholder)
        return;
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
        auto* action = new QAction(recentmenu::EntryText(static_cast<int>(i), m_recentFiles[i]), file);
        m_actions->Bind(action, ID_FILE_MRU_FIRST + static_cast<UINT>(i));
        file->insertAction(m_recentPlaceholder, action);
        m_recentActions.push_back(action);
    }
    m_recentPlaceholder->setVisible(m_recentFiles.empty());
}

void MainFrame::OnOpenRecentFile(UINT command)
{
    const std::vector<std::string> files = ReadRecentFileList(RecentFileListPath());
    const std::size_t index = command - ID_FILE_MRU_FIRST;
    QRNDoc* doc = Book();
    if (index >= files.size() || !doc)
        return;
    const std::string& path = files[index];
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        MessageBox(recentmenu::MissingFileText(path), "QRN KV", MB_OK | MB_ICONWARNING);
        RemoveFromRecentFileList(RecentFileListPath(), path);
        m_recentFiles = ReadRecentFileList(RecentFileListPath());
        return;
    }
    doc->OpenDocumentFile(path);
}
