// The chart view's context menus: a right press makes its chart active,
// offers the press to the chart, and otherwise opens the popup of what lies
// under the point, prepared for the chart's state, with its target recorded.
#include "shell_ui/ChartView.h"

#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "studies/IndSettings.h"
#include "tools/DrawingTool.h"
#include "chart/ChartAreas.h"

#include <QAction>
#include <QMenu>

#include <array>
#include <cstdio>

using namespace chartview;

namespace {

// The command id travels on the action as a dynamic property under this name. AddItem and
// ChartMenu write it and MenuCommandId reads it back.
const char* const kCommandProperty = "qrnCommandId";
// Compared with QRNApp::GetAppMode() to decide which studies, pivots and time zone entries a menu
// offers.
constexpr int kStocksMode = 0;
constexpr int kForexMode = 1;

struct Item {
    UINT id;  // 0: a separator
    const char* text;
};

// Separators get no command property, so they read back as id 0 and BindMenu leaves them
// unconnected.
QAction* AddItem(QMenu* menu, UINT id, const char* text)
{
    if (id == 0)
        return menu->addSeparator();
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setProperty(kCommandProperty, id);
    return action;
}

void AddItems(QMenu* menu, std::initializer_list<Item> items)
{
    for (const Item& item : items)
        AddItem(menu, item.id, item.text);
}

// Searches depth first, going into each submenu as it is met, and returns the first match or null.
// Separators and submenu titles carry no id and read as 0, so 0 cannot serve as a search key.
QAction* FindAction(QMenu* menu, UINT id)
{
    for (QAction* action : menu->actions()) {
        if (ChartView::MenuCommandId(action) == id)
            return action;
        if (QMenu* sub = action->menu()) {
            if (QAction* found = FindAction(sub, id))
                return found;
        }
    }
    return nullptr;
}

// Stops at the first match in one menu, but a match inside a submenu does not end the search of
// its parent, so copies in sibling submenus go too. An absent id changes nothing. The action
// leaves the list but stays a child of the menu that made it and is freed with it.
void RemoveItem(QMenu* menu, UINT id)
{
    for (QAction* action : menu->actions()) {
        if (ChartView::MenuCommandId(action) == id) {
            menu->removeAction(action);
            return;
        }
        if (QMenu* sub = action->menu())
            RemoveItem(sub, id);
    }
}

// An absent id is passed over, so callers can tick an entry without knowing whether it was
// removed. Passing false still makes the entry checkable, which shows it as a switch that is off.
void CheckItem(QMenu* menu, UINT id, bool checked = true)
{
    if (QAction* action = FindAction(menu, id)) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

// The entry stays visible but cannot be chosen, where RemoveItem would take it out of the list.
void GrayItem(QMenu* menu, UINT id)
{
    if (QAction* action = FindAction(menu, id))
        action->setEnabled(false);
}

QMenu* AddSubmenu(QMenu* menu, const char* title)
{
    return menu->addMenu(QString::fromUtf8(title));
}

// Popup 1: the chart.
std::unique_ptr<QMenu> ChartPopup()
{
    // Lists every entry the chart menu can have, whatever the chart's state; ChartMenu then ticks,
    // greys, replaces or removes entries. A new entry that depends on the chart needs its rule
    // there.
    auto menu = std::make_unique<QMenu>();
    QMenu* overlays = AddSubmenu(menu.get(), "Chart Overlays");
    AddItems(overlays, {{ID_OVERLAY_ADV, "Roduzoviv Avedo"}, {ID_OVERLAY_RLGL, "Tidemark, Red Green Light"},
                        {ID_OVERLAY_PAT, "Candlestick Auto-Recognition"}, {ID_OVERLAY_RBN, "Ribbon"}, {0, ""},
                        {ID_OVERLAY_ALLIGATOR, "Alligator"}, {ID_OVERLAY_BB, "Bollinger Bands"},
                        {ID_OVERLAY_DON, "Donchian Channels"}, {ID_OVERLAY_KLT, "Keltner Bands"},
                        {ID_OVERLAY_MAC, "MAC 10 x 8"}, {ID_OVERLAY_MA, "Moving Averages"},
                        {ID_OVERLAY_PSAR, "Parabolic SAR"}});
    // The overlays are added in two calls so that this submenu falls between Parabolic SAR and
    // Time Zones.
    QMenu* pivots = AddSubmenu(overlays, "Pivot Points");
    AddItems(pivots, {{ID_PIVOTS_INTRADAY, "Intra Day"}, {ID_PIVOTS_DAILY, "Daily"}, {ID_PIVOTS_WEEKLY, "Weekly"},
                      {ID_PIVOTS_MONTHLY, "Monthly"}});
    AddItems(overlays, {{ID_OVERLAY_TIME_ZONES, "Time Zones"}, {ID_OVERLAY_VOLBP, "Volume By Price"},
                        {ID_OVERLAY_ZZ, "Zig Zag"}});
    // ChartMenu finds this submenu by its title when it has to remove it, so the text must change
    // in both places together.
    QMenu* prefs = AddSubmenu(menu.get(), "Overlay Preferences");
    AddItems(prefs, {{ID_PREFS_ADV, "Roduzoviv Avedo"}, {ID_PREFS_RLGL, "Tidemark, Red Green Light"},
                     {ID_PREFS_PAT, "Candlestick Auto-Recognition"}, {ID_PREFS_RBN, "Ribbon"},
                     {ID_PREFS_ALLIGATOR, "Alligator"}, {ID_PREFS_BB, "Bollinger Bands"},
                     {ID_PREFS_DON, "Donchian Channels"}, {ID_PREFS_KLT, "Keltner Bands"},
                     {ID_PREFS_MAC, "MAC 10 x 8"}, {ID_PREFS_MA, "Moving Averages"},
                     {ID_PREFS_PSAR, "Parabolic SAR"}, {ID_PREFS_PIVOTS, "Pivot Points"},
                     {ID_PREFS_TIME_ZONES, "Time Zones"}, {ID_PREFS_VOLBP, "Volume By Price"},
                     {ID_PREFS_ZZ, "Zig Zag"}});
    // A plain entry that holds the place: ChartMenu greys it when the chart has no room for
    // another window, and otherwise swaps it for a submenu of studies.
    AddItems(menu.get(), {{ID_ADD_INDICATOR_WINDOW, "Add Indicator Window"}, {0, ""}});
    QMenu* barType = AddSubmenu(menu.get(), "Price Bar Type");
    AddItems(barType, {{ID_BAR_OHLC, "OHLC"}, {ID_BAR_HLC, "HLC"}, {ID_BAR_CLOSE, "Close"}, {ID_BAR_OPEN, "Open"},
                       {ID_BAR_CANDLE, "Candle"}, {ID_BAR_NONE, "None"}});
    QMenu* chartType = AddSubmenu(menu.get(), "Chart Type");
    // The offset from ID_TIMEFRAME_FIRST is the chart's time frame code: ChartMenu ticks
    // ID_TIMEFRAME_FIRST plus the code, so code 6 ticks Weekly. Entries cannot be renumbered on
    // their own.
    AddItems(chartType, {{ID_TIMEFRAME_FIRST, "5 Minute"}, {ID_TIMEFRAME_FIRST + 1, "10 Minute"},
                         {ID_TIMEFRAME_FIRST + 2, "15 Minute"}, {ID_TIMEFRAME_FIRST + 3, "30 Minute"},
                         {ID_TIMEFRAME_FIRST + 4, "60 Minute"}, {ID_TIMEFRAME_FIRST + 5, "Daily"},
                         {ID_TIMEFRAME_FIRST + 6, "Weekly"}, {ID_TIMEFRAME_FIRST + 7, "Monthly"}});
    AddItems(menu.get(), {{ID_PROPORTIONAL_WIDTH, "Proportional Width"}, {ID_AUTOSCALE, "Autoscale Chart"},
                          {ID_HIDE_BUY_SELL, "Hide Buy/Sell Arrows"}});
    QMenu* text = AddSubmenu(menu.get(), "On Screen Text");
    AddItems(text, {{ID_SHOW_HUD, "Show On Screen Text"}, {ID_SHOW_BAR_TEXT, "Show Bar Text"}});
    AddItems(menu.get(), {{0, ""}, {ID_APPLY_TO_ALL, "Apply Settings to all Charts"},
                          {ID_SAVE_DEFAULTS, "Save Settings As My Default"}});
    QMenu* restore = AddSubmenu(menu.get(), "Restore Defaults");
    AddItems(restore, {{ID_QRN_DEFAULTS, "QRN Default Settings"}, {ID_MY_DEFAULTS, "My Default Settings"}});
    AddItems(menu.get(), {{ID_CHART_PREFERENCES, "Chart Preferences"}, {ID_DELETE_ALL_TOOLS, "Delete Drawing Tools"},
                          {ID_OVERLAY_PREFERENCES, "Preferences"}, {ID_AUTO_TRADER, "Dizu Revedavaz..."}});
    return menu;
}

// Popup 2: the studies.
void AddStudyItems(QMenu* menu)
{
    // These are menu command ids, and StudyCommandOf turns a study's own id into one of them when
    // a study is ticked. The text after the tab is drawn by Qt in the column meant for shortcuts,
    // which lines up the long names.
    AddItems(menu, {{32797, "AD\tWilliam's Accum/Dist"}, {32796, "ATR\tAverage True Range"},
                    {32819, "%B\t% Bollinger Bands"}, {32820, "BW\tBollinger Bandwidth"},
                    {32798, "CCI\tCommodity Channel Index"}, {32799, "CMF\tChakin Money Flow"},
                    {32800, "DMI\tDirectional Movement Index"}, {32814, "FSTO\tFast Stochastics"},
                    {32803, "GTR\tGater Oscillator"}, {32801, "HVOL\tHistoric Volatility"},
                    {32802, "KST\tKnow Sure Thing"}, {32804, "MACD\tMoving Average Conv/Div"},
                    {32805, "MFI\tMoney Flow Index"}, {32806, "MOM\tMomentum"},
                    {32809, "OBV\tOn Balance Volume"}, {32807, "PPO\t% Price Oscillator"},
                    {32808, "PVO\tPrice Volume Oscillator"}, {32810, "%R\tWilliam's %R"},
                    {32821, "RBN\tRibbon"}, {32811, "ROC\tRate of Change"},
                    {32812, "RSI\tRelative Strength Index"}, {32813, "SRSI\tStochastic Relative Strength Index"},
                    {32815, "SSTO\tSlow Stochastics"}, {32816, "TRIX\tTriple Exponential Average"},
                    {32817, "ULT\tUltimate Oscillator"}, {32829, "VOL\tVolume"}});
}

// The common start for the indicator window and legend menus. Remove needs a particular study as
// its target, so both menus take it out again when the press names none.
std::unique_ptr<QMenu> IndicatorPopup()
{
    auto menu = std::make_unique<QMenu>();
    AddStudyItems(menu.get());
    AddItems(menu.get(), {{ID_INDICATOR_PREFERENCES, "Indicator Preferences"}, {ID_REMOVE, "Remove"}});
    return menu;
}

std::unique_ptr<QMenu> ToolPopup()
{
    auto menu = std::make_unique<QMenu>();
    AddItems(menu.get(), {{ID_TOOL_SEND_TO_BACK, "Send to Back"}, {ID_TOOL_PREFERENCES, "Preferences"},
                          {ID_TOOL_LOCK, "Lock"}, {ID_TOOL_DELETE, "Delete"}, {ID_TOOL_HELP, "Help"}});
    return menu;
}

// Holds more than OrderMenu offers: that method takes out Close Position, Reverse Position and
// Send to Back for every order.
std::unique_ptr<QMenu> OrderPopup()
{
    auto menu = std::make_unique<QMenu>();
    AddItems(menu.get(), {{ID_ORDER_CLOSE_POSITION, "Close Position"}, {ID_ORDER_EDIT, "Edit Order"},
                          {ID_ORDER_CANCEL, "Cancel Order"}, {ID_ORDER_DELETE, "Delete Order"},
                          {ID_ORDER_PREFERENCES, "Preferences"}, {ID_ORDER_SHOW_TEXT, "Show Text"},
                          {ID_ORDER_SEND_TO_BACK, "Send to Back"}, {ID_ORDER_REVERSE_POSITION, "Reverse Position"}});
    return menu;
}

void RemoveVolumeStudies(QMenu* menu)
{
    // The ids of CMF, OBV, PVO and VOL in AddStudyItems. RemoveItem goes into submenus, so this
    // works on the indicator popup and on the chart menu's nested study list alike.
    for (const UINT id : {32799u, 32809u, 32808u, 32829u})
        RemoveItem(menu, id);
}

// Checks the study items of every study the window holds.
void CheckWindowStudies(QMenu* menu, const IndicatorWindow& window)
{
    for (int slot = 0; slot < window.GetIndicatorCount(); ++slot) {
        // A slot can come back null and is then skipped.
        if (const CP_IndSettings* study = window.GetIndicator(slot))
            CheckItem(menu, StudyCommandOf(study->m_studyId));
    }
}

// Ties an overlay's flag in the chart's preferences to its two menu entries. The pointer to member
// lets one loop in ChartMenu read a different flag for each row.
struct OverlayRow {
    bool ChartPrefsData::*shown;
    UINT toggle;
    UINT preferences;
};

// Pivot points and time zones are absent because their entries also depend on the time frame and
// the application mode. The size must match the rows: with too few, the remaining elements would
// hold a null member pointer, which ChartMenu would then apply to the preferences.
constexpr std::array<OverlayRow, 13> kOverlayRows{{
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_ADV, ID_OVERLAY_ADV, ID_PREFS_ADV},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_RLGL, ID_OVERLAY_RLGL, ID_PREFS_RLGL},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_RBN, ID_OVERLAY_RBN, ID_PREFS_RBN},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_PAT, ID_OVERLAY_PAT, ID_PREFS_PAT},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_ALLIGATOR, ID_OVERLAY_ALLIGATOR, ID_PREFS_ALLIGATOR},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_BB, ID_OVERLAY_BB, ID_PREFS_BB},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_DON, ID_OVERLAY_DON, ID_PREFS_DON},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_KLT, ID_OVERLAY_KLT, ID_PREFS_KLT},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_MAC, ID_OVERLAY_MAC, ID_PREFS_MAC},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_MA, ID_OVERLAY_MA, ID_PREFS_MA},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_PSAR, ID_OVERLAY_PSAR, ID_PREFS_PSAR},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_VOLBP, ID_OVERLAY_VOLBP, ID_PREFS_VOLBP},
    {&ChartPrefsData::BOOL_OVERLAY_SHOW_ZZ, ID_OVERLAY_ZZ, ID_PREFS_ZZ},
}};

} // namespace

// Gives 0 for a null action and for one without the property, as an invalid QVariant converts to
// 0.
UINT ChartView::MenuCommandId(const QAction* action)
{
    return action ? action->property(kCommandProperty).toUInt() : 0;
}

// The targets of an earlier menu are cleared first, then the chart is made active, then it is
// offered the press. A menu follows only if the chart did not use the press and the pointer tool
// is in hand. Null means there is nothing to open, and OnRButtonDown then stops.
std::unique_ptr<QMenu> ChartView::BuildContextMenu(UINT flags, CPoint point)
{
    m_replaceSlot = false;
    m_menuTool = nullptr;
    m_menuWindow = -1;
    m_menuSlot = -1;
    // Set before the chart is looked up, so it is on even when no chart is found; OnRButtonUp
    // turns it off.
    Capture();
    const std::shared_ptr<CChart> chart = ChartAtPoint(point);
    if (!chart)
        return nullptr;
    const int id = chart->GetChartId();
    // Must be read before SetActiveChart, after which the comparison would no longer tell whether
    // the selection changed.
    const bool wasActive = m_doc->GetActiveChartIndex() == id;
    m_doc->SetActiveChart(id, 0);
    if (!wasActive) {
        int reload = kReloadShownPage;
        m_doc->UpdateAllViews(nullptr, HINT_SELECTION, &reload);
        m_doc->UpdateAllViews(nullptr, HINT_BARS_CHANGED);
    }
    // The Place Order tool's press is its order, placed or refused (which
    // returns to the pointer): no menu follows it.
    const bool orderPress = m_doc->GetToolCommand() == ID_TOOL_ORDER;
    // The chart's own answer decides whether it used the press; the book's
    // answer also asks for a repaint when the chart's view was out of step.
    if (m_doc->OnChartMouseEvent(chart->GetGridCell(), QRNDoc::kMouseRightDown, flags, point))
        update();
    // A result other than 0 means the chart used the press. It is the result of the latest event,
    // so no other chart event may come between the call above and this test.
    if (m_doc->GetLastChartResult() != 0)
        return nullptr;
    m_menuChartId = id;
    // The tool command is read again because the press may have changed it, while orderPress
    // remembers what was in hand before.
    if (orderPress || m_doc->GetToolCommand() != ID_TOOL_POINTER)
        return nullptr;
    std::unique_ptr<QMenu> menu;
    switch (chart->FindAreaAtPoint(point.x, point.y)) {
    case AREA_PRICE_PANE:
        // The first builder to return a menu wins: an order under the point comes before a drawing
        // tool, and a tool before the chart itself. ChartMenu always returns a menu, so a press
        // that gets this far in the price pane opens one.
        menu = OrderMenu(*chart, point);
        if (!menu)
            menu = ToolMenu(*chart, point);
        if (!menu)
            menu = ChartMenu(*chart, point);
        break;
    case AREA_OVERLAY_TAGS: menu = OverlayLegendMenu(*chart, point); break;
    case AREA_INDICATOR_WINDOWS:
        // A drawing tool over an indicator window comes before the window, as in the price pane.
        menu = ToolMenu(*chart, point);
        if (!menu)
            menu = IndicatorWindowMenu(*chart, point);
        break;
    // The remaining areas are tested for an indicator legend, and a point that hits none opens
    // nothing.
    default: menu = IndicatorLegendMenu(*chart, point); break;
    }
    if (menu)
        BindMenu(*menu);
    return menu;
}

void ChartView::BindMenu(QMenu& menu)
{
    // A lambda cannot name itself, so it is passed to itself as an argument to walk the submenus.
    const auto bind = [this](QMenu& popup, auto& self) -> void {
        for (QAction* action : popup.actions()) {
            if (QMenu* sub = action->menu()) {
                // A submenu's title is not a command: its entries are connected and the title is
                // not.
                self(*sub, self);
                continue;
            }
            const UINT id = MenuCommandId(action);
            // The id is captured by value because the loop variable is gone by the time the entry
            // is chosen. With the view as context object, the connection ends if the view is
            // destroyed.
            if (id != 0)
                connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        }
    };
    bind(menu, bind);
}

// Returns null, so that the caller goes on to the tools, when there is no account, no order lies
// under the point, or the order cannot be selected. m_menuOrderId is written by the hit test even
// on a miss, where it is negative.
std::unique_ptr<QMenu> ChartView::OrderMenu(CChart& chart, CPoint point)
{
    Account* account = m_doc->GetAccount();
    if (!account)
        return nullptr;
    const std::string symbol = chart.GetSymbolCopy();
    // One reading of the simulation clock, in New York time, serves both the hit test and the fill
    // test, so both judge the order at the same moment.
    const COleDateTime now = m_doc->GetSimulationTime().NewYork();
    m_menuOrderId = account->HitTestOrder(symbol, point, now);
    if (m_menuOrderId < 0 || !account->SelectOrder(symbol, m_menuOrderId))
        return nullptr;
    std::unique_ptr<QMenu> menu = OrderPopup();
    RemoveItem(menu.get(), ID_ORDER_CLOSE_POSITION);
    RemoveItem(menu.get(), ID_ORDER_REVERSE_POSITION);
    // The symbol and id name the order for GetOrder. If the lookup fails, the menu still opens,
    // with its Cancel and Show Text entries as OrderPopup made them.
    AccountOrder order;
    order.SetSymbol(symbol);
    order.SetId(m_menuOrderId);
    if (account->GetOrder(order)) {
        // An order already filled at the simulated time loses its Cancel entry; one that is
        // cancelled keeps it, ticked. The fill is tested first and so wins.
        if (order.IsFilledAt(now))
            RemoveItem(menu.get(), ID_ORDER_CANCEL);
        else if (order.IsCancelled())
            CheckItem(menu.get(), ID_ORDER_CANCEL);
        if (order.style.flags & kOrderShowTextFlag)
            CheckItem(menu.get(), ID_ORDER_SHOW_TEXT);
    }
    RemoveItem(menu.get(), ID_ORDER_SEND_TO_BACK);
    return menu;
}

// Records the tool under the point as the menu's target, or returns null and leaves m_menuTool as
// the null BuildContextMenu set.
std::unique_ptr<QMenu> ChartView::ToolMenu(CChart& chart, CPoint point)
{
    const bool dailyChart = chart.GetTimeFrame() >= TIMEFRAME_DAILY;
    const std::vector<DrawingTool*>& tools = chart.GetTools();
    // Walks the list from its end, so where two tools overlap the later one is taken.
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
        DrawingTool* tool = *it;
        // Daily tools answer on daily and longer charts and the others on intraday charts; a tool
        // of the other kind is passed over even if its position matches.
        if (tool->IsDailyTool() != dailyChart)
            continue;
        // Either the tool's body or one of its handles will do; -1 from the handle test means no
        // handle was hit.
        if (!tool->HitTest(point.x, point.y) && tool->HitTestHandle(point.x, point.y) == -1)
            continue;
        // A plain pointer without ownership, good only as long as the tool itself exists.
        m_menuTool = tool;
        std::unique_ptr<QMenu> menu = ToolPopup();
        if (tool->HasFlag(TOOL_FLAG_LOCKED))
            CheckItem(menu.get(), ID_TOOL_LOCK);
        return menu;
    }
    return nullptr;
}

std::unique_ptr<QMenu> ChartView::ChartMenu(CChart& chart, CPoint point)
{
    const int mode = QRNApp::GetAppMode();
    const int code = chart.GetTimeFrame();
    std::unique_ptr<QMenu> menu = ChartPopup();
    QMenu* root = menu.get();

    // The time under the pointer is kept in the view as well as written in the label, so the
    // command has the very moment the user read.
    m_playToTime = chart.PointToTime(point.x, point.y);
    // The date (and an intraday bar's time) in the user's own form, as the
    // read-out and the Data list write theirs.
    const std::string when = gdi::GetLocaleTexts()->FormatDateAndTime(m_playToTime, code <= TIMEFRAME_INTRADAY_LAST);
    // Both insertions go in front of this same action, so the order becomes Play to, separator,
    // then the old first entry.
    QAction* first = root->actions().value(0);
    QAction* playTo = new QAction(QString::fromUtf8(("Play to: " + when).c_str()), root);
    playTo->setProperty(kCommandProperty, ID_PLAY_TO);
    root->insertAction(first, playTo);
    root->insertSeparator(first);

    if (chart.GetIndicatorWindowCount() >= kMaxIndicatorWindows) {
        GrayItem(root, ID_ADD_INDICATOR_WINDOW);
    } else {
        // Says that a study picked here is for a new window, as against -1 for no window and 0 or
        // more for an existing one. At the window limit the value stays -1.
        m_menuWindow = -2;
        QAction* add = FindAction(root, ID_ADD_INDICATOR_WINDOW);
        QMenu* studies = new QMenu(QStringLiteral("Add Indicator Window"), root);
        AddStudyItems(studies);
        // The submenu goes in before the plain entry, which marks the position, and only then is
        // that entry removed.
        root->insertMenu(add, studies);
        root->removeAction(add);
    }
    // Has to follow the insertion above, since the study entries are in the menu only from that
    // point.
    if (mode == kForexMode)
        RemoveVolumeStudies(root);

    // Counts the overlays that keep a preferences entry: the table's rows, then pivot points, then
    // time zones. At 0 the Overlay Preferences submenu would be empty and is removed below.
    int shown = 0;
    for (const OverlayRow& row : kOverlayRows) {
        if (chart.Prefs().*row.shown) {
            CheckItem(root, row.toggle);
            ++shown;
        } else {
            RemoveItem(root, row.preferences);
        }
    }
    shown += PreparePivotItems(root, chart, code, mode);
    if (mode == kForexMode) {
        // On daily and longer charts the switch is greyed, yet it is still ticked and counted when
        // the flag is set, so its preferences stay within reach.
        if (code >= TIMEFRAME_DAILY)
            GrayItem(root, ID_OVERLAY_TIME_ZONES);
        if (chart.Prefs().BOOL_OVERLAY_SHOW_T_ZONE) {
            CheckItem(root, ID_OVERLAY_TIME_ZONES);
            ++shown;
        } else {
            RemoveItem(root, ID_PREFS_TIME_ZONES);
        }
    } else {
        RemoveItem(root, ID_OVERLAY_TIME_ZONES);
        RemoveItem(root, ID_PREFS_TIME_ZONES);
    }
    if (shown == 0) {
        for (QAction* action : root->actions()) {
            // The submenu's own action carries no command id, so it is recognised by its title.
            if (action->menu() && action->text() == QLatin1String("Overlay Preferences"))
                root->removeAction(action);
        }
    }

    const int barType = chart.Prefs().VAL_CHART_TIC_TYPE[code];
    // Each time frame has its own bar type. A negative type means None, and the others count up
    // from ID_BAR_OHLC, so type 0 ticks OHLC; the bar ids must keep the order of the types.
    CheckItem(root, barType < 0 ? ID_BAR_NONE : ID_BAR_OHLC + static_cast<UINT>(barType));
    if (QRNApp::OffersIntradayFrames()) {
        const int* minutes = chart.GetCustomMinutes();
        for (int n = 0; n <= TIMEFRAME_INTRADAY_LAST; ++n) {
            // The popup's fixed minute labels give way to the chart's own lengths: if minutes[1]
            // is 12, the second entry reads 12 Minute. The ids stay the same.
            if (QAction* action = FindAction(root, ID_TIMEFRAME_FIRST + static_cast<UINT>(n)))
                action->setText(QStringLiteral("%1 Minute").arg(minutes[n]));
        }
    } else {
        for (int n = 0; n <= TIMEFRAME_INTRADAY_LAST; ++n)
            RemoveItem(root, ID_TIMEFRAME_FIRST + static_cast<UINT>(n));
    }
    // Comes after the removal above; if the entry for this code is gone, nothing is ticked.
    CheckItem(root, ID_TIMEFRAME_FIRST + static_cast<UINT>(code));

    CheckItem(root, ID_PROPORTIONAL_WIDTH, chart.Prefs().BOOL_CHART_PROP_WIDTH[code]);
    CheckItem(root, ID_AUTOSCALE, chart.Prefs().BOOL_CHART_SCALE_AUTO);
    // The preference says show and the entry says hide, hence the negation.
    CheckItem(root, ID_HIDE_BUY_SELL, !chart.Prefs().BOOL_CHART_SHOW_BUY_SELL);
    CheckItem(root, ID_SHOW_HUD, chart.Prefs().BOOL_CHART_SHOW_HUD);
    CheckItem(root, ID_SHOW_BAR_TEXT, chart.Prefs().BOOL_CHART_SHOW_BAR_TEXT);
    RemoveItem(root, ID_OVERLAY_PREFERENCES);
    RemoveItem(root, ID_AUTO_TRADER);
    return menu;
}

// A pivot period is open only on charts whose bars are no longer than it. An intraday chart offers
// Intra Day and Daily, a daily chart Daily, Weekly and Monthly, a weekly chart Weekly and Monthly,
// a monthly chart Monthly alone. The return value is the number of entries ticked, which ChartMenu
// adds to its overlay count.
int ChartView::PreparePivotItems(QMenu* menu, const CChart& chart, int code, int mode)
{
    const ChartPrefsData& prefs = chart.Prefs();
    int checked = 0;
    // Ticks and counts together, so the count cannot drift from the marks. Greyed entries do not
    // pass through here and are not counted, even if their preference is on.
    const auto check = [&](UINT id, bool on) {
        if (on) {
            CheckItem(menu, id);
            ++checked;
        }
    };
    if (code <= TIMEFRAME_INTRADAY_LAST) {
        check(ID_PIVOTS_DAILY, prefs.BOOL_OVERLAY_SHOW_PVT_DAILY);
        check(ID_PIVOTS_INTRADAY, chart.ShowsIntradayPivots());
        GrayItem(menu, ID_PIVOTS_WEEKLY);
        GrayItem(menu, ID_PIVOTS_MONTHLY);
    } else {
        GrayItem(menu, ID_PIVOTS_INTRADAY);
        if (code > TIMEFRAME_DAILY)
            GrayItem(menu, ID_PIVOTS_DAILY);
        else
            check(ID_PIVOTS_DAILY, prefs.BOOL_OVERLAY_SHOW_PVT_DAILY);
        if (code > TIMEFRAME_WEEKLY)
            GrayItem(menu, ID_PIVOTS_WEEKLY);
        else
            check(ID_PIVOTS_WEEKLY, prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY);
        check(ID_PIVOTS_MONTHLY, prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY);
    }
    // With no pivots shown there is nothing to set, so the preferences entry goes, as for the
    // other overlays.
    if (checked == 0)
        RemoveItem(menu, ID_PREFS_PIVOTS);
    // In this mode the entry is taken out altogether, where a daily or longer chart would merely
    // grey it.
    if (mode == kStocksMode)
        RemoveItem(menu, ID_PIVOTS_INTRADAY);
    return checked;
}

std::unique_ptr<QMenu> ChartView::OverlayLegendMenu(CChart& chart, CPoint point)
{
    int overlay = -1;
    // The chart's selected overlay is the target of this menu. A press between the tags leaves the
    // earlier selection in place, and the menu opens all the same.
    if (chart.HitTestOverlayTag(point.x, point.y, overlay))
        chart.SetSelectedOverlay(overlay);
    auto menu = std::make_unique<QMenu>();
    // ID_REMOVE also appears in the indicator legend's menu. Here m_menuWindow and m_menuSlot stay
    // at -1, while there they name the study.
    AddItems(menu.get(), {{ID_REMOVE, "Remove"}, {ID_CHART_PREFERENCES, "Chart Preferences"},
                          {ID_OVERLAY_PREFERENCES, "Preferences"}});
    return menu;
}

std::unique_ptr<QMenu> ChartView::IndicatorWindowMenu(CChart& chart, CPoint point)
{
    m_menuWindow = chart.FindIndicatorWindowAtPoint(point.x, point.y);
    // The index is checked before use because a point outside the windows gives a negative one;
    // null then means no menu.
    const IndicatorWindow* window = m_menuWindow >= 0 ? chart.GetIndicatorWindow(m_menuWindow) : nullptr;
    if (!window)
        return nullptr;
    std::unique_ptr<QMenu> menu = IndicatorPopup();
    CheckWindowStudies(menu.get(), *window);
    // A press on the window's body names no single study, so there is nothing for Remove to act
    // on.
    RemoveItem(menu.get(), ID_REMOVE);
    if (QRNApp::GetAppMode() == kForexMode)
        RemoveVolumeStudies(menu.get());
    return menu;
}

std::unique_ptr<QMenu> ChartView::IndicatorLegendMenu(CChart& chart, CPoint point)
{
    // The hit test writes the slot and the window straight into the view's target fields.
    if (!chart.HitTestIndicatorLegend(point, m_menuSlot, m_menuWindow))
        return nullptr;
    IndicatorWindow* window = chart.GetIndicatorWindow(m_menuWindow);
    if (!window)
        return nullptr;
    std::unique_ptr<QMenu> menu = IndicatorPopup();
    // A negative slot is a hit on the legend that names no study, so the menu is the one for the
    // whole window: each study ticked and no Remove.
    if (m_menuSlot < 0) {
        CheckWindowStudies(menu.get(), *window);
        RemoveItem(menu.get(), ID_REMOVE);
    } else {
        window->SetSelectedSlot(m_menuSlot);
        if (const CP_IndSettings* study = window->GetIndicator(m_menuSlot))
            CheckItem(menu.get(), StudyCommandOf(study->m_studyId));
        // Set on this path alone, where the press named one study, so that a study picked from the
        // menu takes that slot's place.
        m_replaceSlot = true;
    }
    // Runs after the ticks, so in this mode a volume study in the window loses its entry, tick
    // included.
    if (QRNApp::GetAppMode() == kForexMode)
        RemoveVolumeStudies(menu.get());
    return menu;
}
