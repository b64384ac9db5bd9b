// The program's main window: four customisable toolbars and the Open Chart
// bar at the top, the control panel beside the chart pane, both above the
// accounting view, and the status bar with the quote read-out. The frame
// owns the main menu and its accelerators, the F6 layout states, the
// window's and bars' saved state, the frame's commands with their update
// rules and the handlers of the registered messages posted to it.
//
// The control panel, the accounting view and the Open Chart bar's contents
// are built elsewhere and put into their slots with the setters below.
#pragma once

#include "platform/framework/CommandRouter.h"
#include "platform/framework/MessageTarget.h"
#include "shell_ui/frame/FrameLayout.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BrowserView;
class CStatusBarACT;
class ChartView;
class CommandActions;
class CustomSplitter;
class FrameMessages;
class IdleRefresh;
class MainMenuButtons;
class MessageTarget;
class QMenu;
namespace frame {
class ContextHelpMode;
}
class QRNDoc;
class QStackedWidget;
class QToolBar;
class SyncEvent;
class UserRegistry;
struct Message;

class MainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    ChartView* GetChartView() const { return m_chartView; }
    // Shows the book in the chart view and the accounting view (null: none).
    void SetDocument(QRNDoc* doc);
    // The target of the registered messages of the other parts.
    MessageTarget* GetMessageTarget() const { return m_target.get(); }
    CommandRouter& Router() { return m_router; }
    CommandActions& Actions() const { return *m_actions; }

    // Applies the data mode: the bars' catalogue and saved buttons, the saved
    // window layout, the first-run hiding of the Open Chart bar, the forex-only
    // menu item. Runs at construction and again once the log-on fixed the mode.
    void StartMode();

    // ---- Slots for the windows built elsewhere ---------------------------------
    void SetControlPanel(QWidget* panel);
    void SetAccountingView(QWidget* view);
    // A widget placed into the Open Chart bar.
    void SetOpenChartBarWidget(QWidget* widget);
    QWidget* GetControlPaneView() const;
    QWidget* GetChartPaneView() const;
    QWidget* GetAccountingView() const;

    // ---- Bars, menus, status bar ----------------------------------------------
    MainMenuButtons* Toolbar(int index) const { return m_toolbars.at(static_cast<std::size_t>(index)); }
    QToolBar* OpenChartBar() const { return m_openChartBar; }
    CStatusBarACT* StatusBar() const { return m_statusBar; }
    // The menu-bar action of a command (the first); null when none.
    QAction* MenuAction(UINT command) const;
    QMenu* TopMenu(int index) const;

    // ---- Layout ----------------------------------------------------------------
    void ApplySplitterLayout();
    int PanelWidthForAllTabs() const;
    void WidenPanel(int pixels);
    void ShowAccountingPane(bool open);
    const FrameLayout& Layout() const { return m_layout; }
    int InnerPanelWidth() const;
    int OuterTopHeight() const;
    // Stores the splitters' sizes after the user dragged a bar.
    void OnSplitterMoved();

    // ---- Saved state ---------------------------------------------------------
    // Saves the toolbars' buttons and the window's layout and geometry.
    void SaveBarState();
    // Restores the window layout; false (default docking kept, an error-log
    // line) when the stored layout is damaged or names bars that do not exist.
    bool RestoreBarState();
    bool RestoreGeometryState();
    // The placement record of the window as it is now, saved.
    void SaveWindowPlacement();
    QMargins FrameMargins() const;

    // ---- Read-out -----------------------------------------------------------
    int QuoteMode() const { return m_quoteMode; }
    void OnToggleQuoteMode();
    void UpdateQuoteModeText();
    // Recomputes every status pane (the idle update, a short while after
    // anything that may change them); the mouse position in the chart pane's
    // coordinates can be given for tests.
    void UpdateStatusPanes(std::optional<QPoint> chartPanePoint = std::nullopt);
    // How many idle updates of the status panes ran.
    int StatusRefreshes() const;
    // The dots per inch the frame's widths are computed with (tests set it).
    void SetDpiOverride(int dpi) { m_dpiOverride = dpi; }

    // ---- Commands ------------------------------------------------------------
    void OnToggleOnline();
    // Connects the data server when it is off line, as the on-line switch
    // does (the outcome is shown as the switch shows it); true while a
    // connection is being made.
    bool ConnectDataServer();
    bool IsWaitingForStatus() const { return m_statusWait.isActive(); }
    // How long the on-line switch waits for the client's next status.
    void SetStatusWaitLimit(int ms) { m_statusWaitLimitMs = ms; }
    void OnResetQuestions();
    void ResetPreferences();
    bool PreferencesWereReset() const { return m_preferencesReset; }
    // Every help request of the program: the education site's page of the
    // context in the browser, nothing without an open book. While the frame
    // lives, the help service's topics are these pages.
    void HtmlHelp(DWORD contextId);
    // A page of the Help menu's commands in the system's browser; where the
    // system cannot open it (no browser), a message says so and shows the
    // address.
    void OpenPage(const std::string& address);
    void OnHideClosedOrders();
    void OnRememberLastBook();
    // The File menu's recent books, read from the settings when the menu
    // opens; an entry opens its book, a book no longer there leaves the list
    // with a message.
    void UpdateRecentFileMenu();
    void OnOpenRecentFile(UINT command);
    const std::vector<std::string>& RecentFiles() const { return m_recentFiles; }
    void SetAutofollowButtonImage(int playbackCommand);
    void UpdateViewToggleButton();
    bool IsWebViewShown() const;

    // Hooks of the dialogs other parts own; unset: the command does nothing.
    std::function<void()> m_showAbout;
    std::function<void()> m_showEula;
    std::function<void()> m_showTechSupport;
    std::function<void()> m_showPipSpreads;
    std::function<void()> m_reopenLastBook;
    // Where the data clients send keyword lookup answers: the open lookup
    // dialog, or nowhere (an empty handle) once it closes.
    std::function<void(TargetHandle)> m_lookupWindowSink;

    // The keyword lookup dialog, searching for `keyword` at once when it is
    // not empty; the symbols chosen, none when cancelled.
    std::vector<std::string> RunSymbolLookup(QWidget* owner, const std::string& keyword);
    // Sends a keyword look-up to the service that serves the stocks.
    static bool SendSymbolLookup(const std::string& keyword);

    // The playback timer and the book's redraws while the program closes.
    bool CloseFrame();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RouteHelpTopics(bool route);
    void BuildClient();
    void BuildStatusBar();
    void BuildToolbars();
    void BuildMenus();
    void BuildAccelerators();
    void RegisterCommands();
    void RegisterUpdateRules();
    void InstallMessageHandlers();
    QAction* AddMenuItem(QMenu* menu, UINT command, const QString& text);
    void OnViewToolbar(QToolBar* bar);
    void OnViewWebWindow();
    BrowserView* WebWindow();
    void NavigateWebWindow(const std::string& url);
    void OnViewChartsWindow();
    void OnChartTimeFrame(UINT id);
    void FinishOnlineSwitch();
    void ShowOnlineResult(int status);
    void DefaultDocking();
    void ApplyInitialSizes();
    int InnerSpace() const;
    void KeepChartsShare();
    int OuterSpace() const;
    bool AccountTabShown() const;
    int Dpi() const;
    // The installed user registry, or one in the data folder when none is.
    UserRegistry& Registry();
    QRNDoc* Book() const;
    void InstallControlPanel();
    bool RestoreOlderGeometry();
    // The status panes' idle update; it comes again while a pane shows a
    // state that passes by itself (a connection being made, a busy worker).
    void RefreshStatusPanes();
    // Has the data server's changes, told on its own threads, reach the idle
    // updates (or no longer).
    void WatchDataServer(bool watch);

    std::unique_ptr<MessageTarget> m_target;
    CommandRouter m_router;
    std::unique_ptr<CommandActions> m_actions;
    std::unique_ptr<FrameMessages> m_messages;
    std::unique_ptr<UserRegistry> m_registry;
    std::unique_ptr<frame::ContextHelpMode> m_helpMode;
    FrameLayout m_layout;
    CustomSplitter* m_outer = nullptr;
    CustomSplitter* m_inner = nullptr;
    QStackedWidget* m_chartPane = nullptr;
    ChartView* m_chartView = nullptr;
    QWidget* m_webPane = nullptr;
    QPointer<QWidget> m_controlPanel;
    QPointer<QWidget> m_accountingView;
    QRNDoc* m_doc = nullptr;
    CStatusBarACT* m_statusBar = nullptr;
    std::array<MainMenuButtons*, 4> m_toolbars{};
    QToolBar* m_openChartBar = nullptr;
    int m_panelWidth = 0;
    bool m_panelWidthStored = false;  // the user's own width, from the settings
    int m_accountingTop = 0;
    bool m_preferencesReset = false;
    bool m_geometryRestored = false;
    QAction* m_recentPlaceholder = nullptr;
    std::vector<QAction*> m_recentActions;
    std::vector<std::string> m_recentFiles;
    int m_quoteMode = 0;
    int m_dpiOverride = 0;
    std::unique_ptr<IdleRefresh> m_statusRefresh;
    QTimer m_statusWait;
    int m_statusWaitLimitMs = 30000;
    int m_statusWaitedMs = 0;
};
