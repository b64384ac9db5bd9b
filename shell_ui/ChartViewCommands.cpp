// The chart view's commands: most act on the target a context menu recorded
// (chart, order, tool, indicator window and slot, time under the click),
// tell the panels what to show through the book's hints, mark the book
// modified and repaint; every command sets the target it used back to empty.
#include "shell_ui/ChartView.h"

#include "account/Account.h"
#include "account/AccountOrder.h"
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "shell/PlaybackClock.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartViewCommandIds.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tools/DrawingTool.h"

#include <array>

using namespace chartview;

namespace chartview {

namespace {
// Study kind to command, in kind order (kind 26 has no command).
constexpr std::array<UINT, 26> kStudyCommands{32796, 32797, 32798, 32799, 32800, 32803, 32801, 32802, 32804,
                                              32805, 32806, 32807, 32808, 32809, 32810, 32811, 32812, 32813,
                                              32814, 32815, 32816, 32817, 32829, 32819, 32820, 32821};
} // namespace

// Any kind outside 0 to 25, negative ones included, gives 0. The table does not run in step with
// the ids: kind 5 is 32803, kind 6 is 32801 and kind 22 is 32829, so neither direction can be
// computed by subtracting ID_STUDY_FIRST.
UINT StudyCommandOf(int kind)
{
    return kind >= 0 && kind < static_cast<int>(kStudyCommands.size()) ? kStudyCommands[kind] : 0;
}

// Searches the table that StudyCommandOf indexes, so the two stay inverse as long as its ids are
// unique. The registered range is wider than the table: 32818, for example, has no entry and
// yields 0, the same answer as 32796, so callers cannot tell the two apart.
int StudyKindOf(UINT command)
{
    for (size_t kind = 0; kind < kStudyCommands.size(); ++kind) {
        if (kStudyCommands[kind] == command)
            return static_cast<int>(kind);
    }
    return 0;
}

int StudySignalMask(int kind)
{
    return static_cast<int>(GetStudySignalBit(kind));
}

} // namespace chartview

namespace {

// Page numbers share one integer argument in the hints: zero and up are tools, overlays or the
// order page, -1 and -2 are the two fixed pages, and -27 downwards are indicator windows. A new
// page must not collide with any of these groups.
constexpr int kChartPage = -1;
constexpr int kTimeZonePage = -2;
constexpr int kOrderPage = 30;
constexpr int kAccountTab = 4;
constexpr int kFirstToolHelpTopic = 102;
// Tool kinds 0 to 25 map to help topics 102 to 127; OnToolCommand shows no topic for other kinds.
constexpr int kToolKindsWithHelp = 26;

// Window 0 gives -27, window 1 gives -28 and so on, which keeps window pages clear of kChartPage
// and kTimeZonePage.
int StudyPage(int window)
{
    return -window - 27;
}

// One overlay toggle: its setting, its index, and what turning it changes besides.
struct OverlayToggle {
    UINT command;
    bool ChartPrefsData::*setting;  // null: the chart's intraday pivot flag
    // The number that the chart's selected overlay and the overlay hints use. The four pivot rows
    // share 4, so an index does not always identify one row.
    int index;
    // When set, a toggle also invalidates the overlay's computed series and clears these bits from
    // the price row's overlay column.
    int signalMask;                 // 0: the computed series stay
    // Compared with the chart's auto trade system number. While that system is trading, the toggle
    // needs the user's consent first.
    int guardedAutoTrade;           // -1: no guard
};

// The single source for overlay toggles: RegisterCommands adds a handler for each row, and
// OnOverlayToggle finds its row here by command. A new toggle needs a row with a unique command
// and the next array size.
constexpr std::array<OverlayToggle, 17> kOverlayToggles{{
    {ID_OVERLAY_ADV, &ChartPrefsData::BOOL_OVERLAY_SHOW_ADV, 10, kSignalAdvantageLines, 0},
    {ID_OVERLAY_RLGL, &ChartPrefsData::BOOL_OVERLAY_SHOW_RLGL, 9, kSignalRedLightGreenLight, 1},
    {ID_OVERLAY_ZZ, &ChartPrefsData::BOOL_OVERLAY_SHOW_ZZ, 6, kSignalZigZag, -1},
    {ID_OVERLAY_ALLIGATOR, &ChartPrefsData::BOOL_OVERLAY_SHOW_ALLIGATOR, 7, 0, -1},
    {ID_OVERLAY_BB, &ChartPrefsData::BOOL_OVERLAY_SHOW_BB, 0, 0, -1},
    {ID_OVERLAY_MA, &ChartPrefsData::BOOL_OVERLAY_SHOW_MA, 2, 0, -1},
    {ID_OVERLAY_MAC, &ChartPrefsData::BOOL_OVERLAY_SHOW_MAC, 5, 0, -1},
    {ID_OVERLAY_DON, &ChartPrefsData::BOOL_OVERLAY_SHOW_DON, 1, 0, -1},
    {ID_OVERLAY_PSAR, &ChartPrefsData::BOOL_OVERLAY_SHOW_PSAR, 3, 0, -1},
    {ID_OVERLAY_KLT, &ChartPrefsData::BOOL_OVERLAY_SHOW_KLT, 8, 0, -1},
    {ID_OVERLAY_RBN, &ChartPrefsData::BOOL_OVERLAY_SHOW_RBN, 11, 0, -1},
    {ID_OVERLAY_PAT, &ChartPrefsData::BOOL_OVERLAY_SHOW_PAT, 12, 0, -1},
    {ID_OVERLAY_VOLBP, &ChartPrefsData::BOOL_OVERLAY_SHOW_VOLBP, 13, 0, -1},
    {ID_PIVOTS_INTRADAY, nullptr, 4, 0, -1},
    {ID_PIVOTS_DAILY, &ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_DAILY, 4, 0, -1},
    {ID_PIVOTS_WEEKLY, &ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_WEEKLY, 4, 0, -1},
    {ID_PIVOTS_MONTHLY, &ChartPrefsData::BOOL_OVERLAY_SHOW_PVT_MONTHLY, 4, 0, -1},
}};

// Index 4 is refused because four pivot rows carry it and the first match would be arbitrary;
// OnRemove handles that index through RemovePivotPoints. The pointer refers to the constant table,
// so it stays valid.
const OverlayToggle* ToggleOfIndex(int index)
{
    for (const OverlayToggle& toggle : kOverlayToggles) {
        if (toggle.index == index && toggle.index != 4)
            return &toggle;
    }
    return nullptr;
}

// Overlay preference commands and the overlay list entry they show.
constexpr std::array<std::pair<UINT, int>, 16> kOverlayPages{{{34180, 10},
                                                              {34181, 7},
                                                              {34182, 9},
                                                              {34183, 0},
                                                              {34184, 1},
                                                              {34185, 8},
                                                              {34186, 2},
                                                              {34187, 3},
                                                              {34188, 4},
                                                              {34189, -1},
                                                              {34190, 5},
                                                              {34191, 6},
                                                              {34192, 11},
                                                              {34193, -1},
                                                              {34194, 12},
                                                              {34195, 13}}};

} // namespace

// ---- Shared steps -------------------------------------------------------------------

void ChartView::Hint(long hint, int argument)
{
    // The argument travels as the address of this function's own parameter. A receiver has to read
    // the value during the call and must not keep the pointer.
    if (m_doc)
        m_doc->UpdateAllViews(nullptr, hint, &argument);
}

void ChartView::HintAlone(long hint)
{
    // Receivers get a null argument with these hints, so their handlers must not read a value from
    // it.
    if (m_doc)
        m_doc->UpdateAllViews(nullptr, hint, nullptr);
}

void ChartView::Modified()
{
    if (m_doc)
        m_doc->SetModifiedFlag(true);
}

void ChartView::RepaintMenuChart()
{
    // Reads the recorded id, so it has to run before ResetMenuTarget, which turns that id into -1.
    DrawChart(m_menuChartId);
}

void ChartView::RedrawMenuChart()
{
    if (m_doc)
        m_doc->RedrawChart(m_menuChartId);
    if (isVisible())
        repaint();
}

std::shared_ptr<CChart> ChartView::MenuChart() const
{
    // Null without a book or when no chart was recorded. A non-null result therefore also proves
    // that m_doc is set, which OnDefaults and OnPlayTo rely on. The shared pointer keeps the chart
    // alive while the command runs.
    return m_doc && m_menuChartId >= 0 ? m_doc->GetChart(m_menuChartId) : nullptr;
}

void ChartView::ResetMenuTarget()
{
    // Has to come last in a command, since the helpers read these fields while they work. The
    // play-to time is not touched; it has a meaning only together with a chart id.
    m_menuChartId = -1;
    m_menuOrderId = -1;
    m_menuTool = nullptr;
    m_menuWindow = -1;
    m_menuSlot = -1;
    m_replaceSlot = false;
}

// ---- Registration ---------------------------------------------------------------------

void ChartView::RegisterCommands()
{
    // The handlers capture this view, so they may be called only while it exists. Ranges pass the
    // id on to the handler, while single commands bind theirs here.
    CommandMap& map = Commands();
    map.OnRange(ID_TIMEFRAME_FIRST, ID_TIMEFRAME_LAST, [this](UINT id) { OnTimeFrame(id); });
    map.OnRange(ID_BAR_OHLC, ID_BAR_NONE, [this](UINT id) { OnBarType(id); });
    map.On(ID_PROPORTIONAL_WIDTH, [this] { FlipChartSetting(ID_PROPORTIONAL_WIDTH); });
    map.On(ID_AUTOSCALE, [this] { FlipChartSetting(ID_AUTOSCALE); });
    map.On(ID_HIDE_BUY_SELL, [this] { FlipChartSetting(ID_HIDE_BUY_SELL); });
    map.On(ID_SHOW_HUD, [this] { FlipChartSetting(ID_SHOW_HUD); });
    map.On(ID_SHOW_BAR_TEXT, [this] { FlipChartSetting(ID_SHOW_BAR_TEXT); });
    for (const OverlayToggle& toggle : kOverlayToggles)
        map.On(toggle.command, [this, command = toggle.command] { OnOverlayToggle(command); });
    map.On(ID_OVERLAY_TIME_ZONES, [this] { OnTimeZones(); });
    map.On(ID_TOOL_PREFERENCES, [this] { OnToolPreferences(); });
    map.On(ID_CHART_PREFERENCES, [this] { OnToolPreferences(); });
    // This and the following preference-page handlers only send a hint; they leave the recorded
    // target as it is. Without a window under the menu, nothing is shown.
    map.On(ID_INDICATOR_PREFERENCES, [this] {
        if (m_menuWindow >= 0)
            Hint(HINT_SHOW_TOOL_PAGE, StudyPage(m_menuWindow));
    });
    map.On(ID_ORDER_PREFERENCES, [this] {
        if (m_doc && m_doc->GetAccount())
            Hint(HINT_SHOW_TOOL_PAGE, kOrderPage);
    });
    map.On(ID_OVERLAY_PREFERENCES, [this] {
        const std::shared_ptr<CChart> chart = MenuChart();
        Hint(HINT_SHOW_OVERLAY_PAGE, chart ? chart->GetSelectedOverlay() : -1);
    });
    // The second member of each pair is the same index as in kOverlayToggles, so 34183 shows entry
    // 0, the BB row. The two must be changed together.
    for (const auto& [command, index] : kOverlayPages)
        map.On(command, [this, index] { Hint(HINT_SHOW_OVERLAY_PAGE, index); });
    map.On(ID_PREFS_TIME_ZONES, [this] {
        const std::shared_ptr<CChart> chart = MenuChart();
        // The time zone page is asked for only while that overlay is shown; otherwise, and without
        // a chart, the argument is -1.
        Hint(HINT_SHOW_OVERLAY_PAGE, chart && chart->Prefs().BOOL_OVERLAY_SHOW_T_ZONE ? kTimeZonePage : -1);
    });
    map.OnRange(ID_STUDY_FIRST, ID_STUDY_LAST, [this](UINT id) { OnStudy(id); });
    map.On(ID_REMOVE, [this] { OnRemove(); });
    map.On(ID_TOOL_DELETE, [this] { OnToolCommand(ID_TOOL_DELETE); });
    map.On(ID_TOOL_SEND_TO_BACK, [this] { OnToolCommand(ID_TOOL_SEND_TO_BACK); });
    map.On(ID_TOOL_LOCK, [this] { OnToolCommand(ID_TOOL_LOCK); });
    map.On(ID_TOOL_HELP, [this] { OnToolCommand(ID_TOOL_HELP); });
    map.On(ID_DELETE_ALL_TOOLS, [this] { OnDeleteAllTools(); });
    for (const UINT command : {ID_ORDER_EDIT, ID_ORDER_CANCEL, ID_ORDER_DELETE, ID_ORDER_SHOW_TEXT,
                               ID_ORDER_SEND_TO_BACK, ID_ORDER_CLOSE_POSITION, ID_ORDER_REVERSE_POSITION})
        map.On(command, [this, command] { OnOrderCommand(command); });
    for (const UINT command : {ID_SAVE_DEFAULTS, ID_MY_DEFAULTS, ID_QRN_DEFAULTS, ID_APPLY_TO_ALL})
        map.On(command, [this, command] { OnDefaults(command); });
    map.On(ID_PLAY_TO, [this] { OnPlayTo(); });
    map.On(ID_ADD_INDICATOR_WINDOW, [this] { OnAddIndicatorWindow(); });
    map.On(ID_FILE_PRINT, [this] { OnFilePrint(true); });
    map.On(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(false); });
}

// ---- Chart settings -------------------------------------------------------------------

void ChartView::OnTimeFrame(UINT id)
{
    if (!m_doc)
        return;
    // Works on the book's active chart, unlike most commands here, which use the chart recorded by
    // the menu. The hints go out even when there is no active chart.
    if (const std::shared_ptr<CChart> chart = m_doc->GetActiveChart()) {
        // The ids are consecutive, so subtraction gives the time frame index: 32889 becomes 0 and
        // 32896 becomes 7. This must precede the hints, so that receivers read the new time frame.
        chart->SetTimeFrame(static_cast<int>(id - ID_TIMEFRAME_FIRST));
        update();
    }
    Hint(HINT_SELECTION, kReloadShownPage);
    HintAlone(HINT_BARS_CHANGED);
    ResetMenuTarget();
}

void ChartView::OnBarType(UINT id)
{
    if (const std::shared_ptr<CChart> chart = MenuChart()) {
        // The five drawn types become 0 to 4, for instance 34008 - 34004 = 4 for candles.
        // ID_BAR_NONE lies directly behind them and would give 5, so it is mapped to -1
        // separately.
        const int type = id == ID_BAR_NONE ? -1 : static_cast<int>(id - ID_BAR_OHLC);
        // The bar type is stored per time frame; changing it on one leaves the chart's other time
        // frames as they were.
        chart->MutablePrefs().VAL_CHART_TIC_TYPE[chart->GetTimeFrame()] = type;
        Hint(HINT_SELECTION, kReloadShownPage);
        Modified();
        RepaintMenuChart();
    }
    ResetMenuTarget();
}

void ChartView::FlipChartSetting(UINT id)
{
    const std::shared_ptr<CChart> chart = MenuChart();
    if (!chart) {
        // These two settings ask for a redraw even without a chart; the id passed on is then -1.
        if (id == ID_SHOW_HUD || id == ID_SHOW_BAR_TEXT)
            RedrawMenuChart();
        ResetMenuTarget();
        return;
    }
    ChartPrefsData& prefs = chart->MutablePrefs();
    switch (id) {
    case ID_PROPORTIONAL_WIDTH: {
        // The reference is to the entry of the current time frame, so the flip does not reach the
        // other ones.
        bool& width = prefs.BOOL_CHART_PROP_WIDTH[chart->GetTimeFrame()];
        width = !width;
        Hint(HINT_SELECTION, kReloadShownPage);
        Modified();
        RepaintMenuChart();
        break;
    }
    case ID_AUTOSCALE:
        prefs.BOOL_CHART_SCALE_AUTO = !prefs.BOOL_CHART_SCALE_AUTO;
        Hint(HINT_SELECTION, kReloadShownPage);
        // Unlike the other settings in this switch, automatic scaling also sends the layout hint.
        HintAlone(HINT_REDRAW_LAYOUT);
        Modified();
        RepaintMenuChart();
        break;
    case ID_HIDE_BUY_SELL:
        prefs.BOOL_CHART_SHOW_BUY_SELL = !prefs.BOOL_CHART_SHOW_BUY_SELL;
        Hint(HINT_SELECTION, kReloadShownPage);
        RepaintMenuChart();
        break;
    case ID_SHOW_HUD:
    case ID_SHOW_BAR_TEXT: {
        bool& shown = id == ID_SHOW_HUD ? prefs.BOOL_CHART_SHOW_HUD : prefs.BOOL_CHART_SHOW_BAR_TEXT;
        shown = !shown;
        Hint(HINT_SHOW_SETTINGS_PAGE, kChartPage);
        Modified();
        RedrawMenuChart();
        break;
    }
    default: break;
    }
    ResetMenuTarget();
}

// ---- Overlays -------------------------------------------------------------------------

bool ChartView::PassAutoTradeGuard(CChart& chart, int guardedOverlay)
{
    // Passes without a question when the overlay has no guard, when the chart is not auto trading,
    // or when it trades another system. With system 0 trading, for example, the overlay guarded by
    // 1 may be toggled freely.
    if (guardedOverlay < 0 || !chart.IsAutoTrading() || chart.GetAutoTradeSystem() != guardedOverlay)
        return true;
    const char* text = guardedOverlay == 0
                           ? "You can not turn the Vazovavav Oduz indicator off when\nyou are auto trading it.\n\n"
                             "Would you like to turn Auto Trading off?\n"
                           : "You can not turn the Tidemark indicator off when\nyou are auto trading it.\n\n"
                             "Would you like to turn Auto Trading off?\n";
    // Any answer but Yes refuses the toggle and leaves auto trading on. On Yes, trading is
    // switched off before the caller changes the setting or clears signals.
    if (MessageBox(text, "Auto Trade Error", MB_YESNO, this) != IDYES)
        return false;
    chart.SetAutoTrade(false);
    return true;
}

void ChartView::OnOverlayToggle(UINT id)
{
    const std::shared_ptr<CChart> chart = MenuChart();
    const OverlayToggle* toggle = nullptr;
    for (const OverlayToggle& row : kOverlayToggles) {
        if (row.command == id)
            toggle = &row;
    }
    if (!chart || !toggle) {
        ResetMenuTarget();
        return;
    }
    // Asked before anything is written, so a refusal leaves the settings, the signals and the
    // selection as they were.
    if (!PassAutoTradeGuard(*chart, toggle->guardedAutoTrade)) {
        ResetMenuTarget();
        return;
    }
    // The new value is the opposite of the present one. Intraday pivots have no member in the
    // preferences, so a null setting means that the chart itself holds the flag, for reading here
    // and for writing below.
    const bool setting = !(toggle->setting ? chart->Prefs().*(toggle->setting) : chart->ShowsIntradayPivots());
    if (toggle->setting)
        chart->MutablePrefs().*(toggle->setting) = setting;
    else
        chart->SetIntradayPivots(setting);
    // Done when turning the overlay on as well as off, so old signal bits do not stay in the
    // overlay column after either change.
    if (toggle->signalMask != 0) {
        chart->MutablePrefs().InvalidateOverlay(toggle->index, true);
        chart->ClearSignalBits(toggle->signalMask, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    }
    const int shownIndex = setting ? toggle->index : -1;
    // Turning an overlay on selects it; turning it off clears the selection only if it was the
    // selected one. With index 2 selected, switching off index 0 keeps 2 and sends no page hint.
    // Since the pivots share 4, switching off one of them clears a pivot selection even if another
    // is still shown.
    if (setting || chart->GetSelectedOverlay() == toggle->index) {
        chart->SetSelectedOverlay(shownIndex);
        Hint(HINT_SHOW_SETTINGS_PAGE, shownIndex);
    }
    Modified();
    RepaintMenuChart();
    ResetMenuTarget();
}

void ChartView::OnTimeZones()
{
    if (const std::shared_ptr<CChart> chart = MenuChart()) {
        bool& shown = chart->MutablePrefs().BOOL_OVERLAY_SHOW_T_ZONE;
        shown = !shown;
        // The value tested is the new one, so switching the zones off returns to the chart page.
        Hint(HINT_SHOW_SETTINGS_PAGE, shown ? kTimeZonePage : kChartPage);
        Modified();
        RepaintMenuChart();
    }
    ResetMenuTarget();
}

void ChartView::RemovePivotPoints(CChart& chart)
{
    // All four pivot overlays stand behind the one selectable entry 4, so removing it clears them
    // together. The flags are set to false rather than flipped, which would switch on those that
    // were off. The selection is cleared before the hint, so that receivers no longer find it.
    chart.SetIntradayPivots(false);
    chart.MutablePrefs().BOOL_OVERLAY_SHOW_PVT_DAILY = false;
    chart.MutablePrefs().BOOL_OVERLAY_SHOW_PVT_WEEKLY = false;
    chart.MutablePrefs().BOOL_OVERLAY_SHOW_PVT_MONTHLY = false;
    chart.SetSelectedOverlay(-1);
    Hint(HINT_SHOW_SETTINGS_PAGE, kChartPage);
    Modified();
    DrawChart(chart.GetChartId());
}

// ---- Preference pages -------------------------------------------------------------------

void ChartView::OnToolPreferences()
{
    const std::shared_ptr<CChart> chart = MenuChart();
    // Serves both the tool and the chart preference commands: a recorded tool decides which page
    // appears. The tool is selected first so that the page hint arrives with the selection in
    // place.
    if (chart && m_menuTool) {
        chart->SelectTool(m_menuTool);
        Hint(HINT_SHOW_TOOL_PAGE, m_menuTool->GetToolType());
    } else {
        Hint(HINT_SHOW_TOOL_PAGE, kChartPage);
    }
    ResetMenuTarget();
}

// ---- Studies ----------------------------------------------------------------------------

void ChartView::OnStudy(UINT id)
{
    const std::shared_ptr<CChart> chart = MenuChart();
    const int kind = StudyKindOf(id);
    if (chart && m_menuWindow != -1) {
        // The recorded window picks the action: -1 means no window and does nothing, -2 asks for a
        // new window, and 0 or more names an existing one, where m_replaceSlot chooses between
        // replacing the study in the slot and toggling the kind.
        if (m_menuWindow == -2)
            AddStudyWindow(*chart, kind);
        else if (m_replaceSlot)
            ReplaceStudy(*chart, kind);
        else
            ToggleStudy(*chart, kind);
    }
    m_menuChartId = -1;
    m_menuWindow = -1;
    m_replaceSlot = false;
}

void ChartView::AddStudyWindow(CChart& chart, int kind)
{
    CP_IndSettings* study = CP_IndSettings::Create();
    study->m_studyId = kind;
    // The chart takes over the study only when it accepts the window. After a refusal it still
    // belongs to this function and is deleted, with no hints sent and the book not marked
    // modified.
    if (!chart.AddIndicatorWindow(study)) {
        delete study;
        return;
    }
    // This is StudyPage of the window just added: with three windows the last index is 2, and both
    // -3 - 26 and StudyPage(2) give -29. It must be worked out after the addition.
    Hint(HINT_SELECTION, -chart.GetIndicatorWindowCount() - 26);
    HintAlone(HINT_REDRAW_LAYOUT);
    HintAlone(HINT_BARS_CHANGED);
    Modified();
    DrawChart(chart.GetChartId());
}

void ChartView::ReplaceStudy(CChart& chart, int kind)
{
    IndicatorWindow* window = chart.GetIndicatorWindow(m_menuWindow);
    // Checked before the new study is created, so leaving early has nothing to free.
    if (!window || !window->GetIndicator(m_menuSlot))
        return;
    CP_IndSettings* study = CP_IndSettings::Create();
    study->m_studyId = kind;
    // A study carries its own window and slot, and these must agree with the place it is put into
    // below.
    study->m_window = m_menuWindow;
    study->m_slot = m_menuSlot;
    window->ReplaceIndicator(m_menuSlot, study);
    StudyChanged(chart, m_menuWindow, true);
}

void ChartView::ToggleStudy(CChart& chart, int kind)
{
    IndicatorWindow* window = chart.GetIndicatorWindow(m_menuWindow);
    if (!window)
        return;
    // Runs to the end without stopping, so if the kind occurs twice the last slot is taken: for
    // kinds 3, 7, 3 a toggle of 3 removes slot 2.
    int present = -1;
    for (int slot = 0; slot < window->GetIndicatorCount(); ++slot) {
        if (window->GetIndicator(slot)->m_studyId == kind)
            present = slot;
    }
    if (present < 0) {
        // Appends with a null argument and then fills in the settings found in the last slot. This
        // relies on the window creating them itself and on new studies going to the end.
        window->AddIndicator(nullptr);
        CP_IndSettings* last = window->GetIndicator(window->GetIndicatorCount() - 1);
        last->m_slot = window->GetIndicatorCount() - 1;
        last->m_window = m_menuWindow;
        last->m_studyId = kind;
        StudyChanged(chart, m_menuWindow, true);
        return;
    }
    // Removing the only study takes the whole window with it, so the window pointer must not be
    // used after this call.
    RemoveStudy(chart, m_menuWindow, present);
    if (const int mask = StudySignalMask(kind))
        chart.ClearSignalBits(mask, m_menuWindow, present);
    StudyChanged(chart, m_menuWindow, false);
}

void ChartView::RemoveStudy(CChart& chart, int windowIndex, int slot)
{
    IndicatorWindow* window = chart.GetIndicatorWindow(windowIndex);
    if (!window)
        return;
    // A window does not stay without studies: removing the last one removes the window. Its page
    // goes too, so the chart page is selected instead.
    if (window->GetIndicatorCount() <= 1) {
        chart.RemoveIndicatorWindow(windowIndex);
        Hint(HINT_SELECTION, kChartPage);
        return;
    }
    // The tools of the removed pane must go before the others are renumbered. Otherwise tools from
    // the next pane would move into this slot and be deleted with it.
    chart.RemovePaneTools(windowIndex, slot);
    const int letter = 'A' + windowIndex;
    for (DrawingTool* tool : chart.GetTools()) {
        // Panes are addressed by a letter for the window and a number for the slot, and closing a
        // gap shifts the higher numbers. Removing slot 1 of window 1 deletes the tools on B1,
        // moves those on B2 to B1 and leaves B0 alone.
        if (tool->GetPaneLetter() == letter && tool->GetPaneIndex() > slot)
            tool->SetPane(letter, tool->GetPaneIndex() - 1);
    }
    window->RemoveIndicator(window->GetIndicator(slot));
    Hint(HINT_SELECTION, StudyPage(windowIndex));
}

void ChartView::StudyChanged(CChart& chart, int window, bool addedOrReplaced)
{
    // After a removal RemoveStudy has already sent its own page hint, possibly the chart page
    // because the window is gone. Sending the window's page here would override that choice.
    if (addedOrReplaced)
        Hint(HINT_SELECTION, StudyPage(window));
    DrawChart(chart.GetChartId());
    HintAlone(HINT_BARS_CHANGED);
    Modified();
}

void ChartView::OnRemove()
{
    const std::shared_ptr<CChart> chart = MenuChart();
    if (chart && (m_replaceSlot || chart->GetSelectedOverlay() >= 0)) {
        chart->SetViewSynced(true);
        // A recorded window takes precedence over a selected overlay, so with both present the
        // study is removed and the overlay stays.
        if (m_menuWindow >= 0) {
            RemoveStudy(*chart, m_menuWindow, m_menuSlot);
            HintAlone(HINT_BARS_CHANGED);
            Modified();
            DrawChart(chart->GetChartId());
        } else if (chart->GetSelectedOverlay() == 4) {
            RemovePivotPoints(*chart);
        } else if (const OverlayToggle* toggle = ToggleOfIndex(chart->GetSelectedOverlay())) {
            const int keep = m_menuChartId;
            // Removal goes through the toggle, so it hides an overlay that is currently shown, and
            // the auto trade question still applies: the user can refuse and keep the overlay.
            OnOverlayToggle(toggle->command);
            m_menuChartId = keep;
        }
    }
    m_menuChartId = -1;
    m_menuWindow = -1;
    m_menuSlot = -1;
    m_replaceSlot = false;
}

void ChartView::OnAddIndicatorWindow()
{
    if (const std::shared_ptr<CChart> chart = MenuChart()) {
        CP_IndSettings* study = CP_IndSettings::Create();
        // The new window starts with kind 0. As in AddStudyWindow, a refused study has to be
        // deleted here.
        study->m_studyId = 0;
        if (chart->AddIndicatorWindow(study)) {
            Hint(HINT_SELECTION, kReloadShownPage);
            HintAlone(HINT_REDRAW_LAYOUT);
            DrawChart(chart->GetChartId());
        } else {
            delete study;
        }
    }
    ResetMenuTarget();
}

// ---- Drawing tools ------------------------------------------------------------------------

void ChartView::OnToolCommand(UINT id)
{
    const std::shared_ptr<CChart> chart = MenuChart();
    // A borrowed pointer: the chart holds the tool. After RemoveTool it must not be used again,
    // which is why the delete case ends by selecting nothing and m_menuTool is cleared at the end.
    DrawingTool* tool = m_menuTool;
    if (chart && tool) {
        switch (id) {
        case ID_TOOL_DELETE:
            chart->SelectTool(tool);
            chart->RemoveTool(tool);
            chart->SelectTool(nullptr);
            Modified();
            break;
        case ID_TOOL_SEND_TO_BACK:
            // Needs some tool to be selected in the chart as well as the recorded one. The book is
            // marked modified only if the chart reports that it moved the tool.
            if (chart->GetSelectedTool() && chart->SendToolToBack(tool)) {
                Modified();
                DrawChart(chart->GetChartId());
            }
            break;
        case ID_TOOL_LOCK:
            chart->SelectTool(tool);
            // The exclusive-or flips just the lock bit, so one command both locks and unlocks and
            // the other flags keep their values.
            tool->SetFlags(tool->GetFlags() ^ TOOL_FLAG_LOCKED);
            break;
        case ID_TOOL_HELP:
            if (tool->GetToolType() >= 0 && tool->GetToolType() < kToolKindsWithHelp)
                ShowHelpTopic(static_cast<DWORD>(kFirstToolHelpTopic + tool->GetToolType()), this);
            break;
        default: break;
        }
    } else if (id == ID_TOOL_LOCK && !tool) {
        Hint(HINT_SHOW_TOOL_PAGE, kChartPage);
    }
    m_menuTool = nullptr;
    m_menuChartId = -1;
}

void ChartView::OnDeleteAllTools()
{
    if (const std::shared_ptr<CChart> chart = MenuChart()) {
        chart->RemoveAllTools();
        chart->SetViewSynced(true);
        DrawChart(chart->GetChartId());
    }
    // The recorded tool may have been among those removed, so the pointer must not outlive this
    // command.
    m_menuTool = nullptr;
    m_menuChartId = -1;
}

// ---- Orders -----------------------------------------------------------------------------------

void ChartView::OnOrderCommand(UINT id)
{
    if (m_menuOrderId < 0 || !m_doc) {
        m_menuChartId = -1;
        m_menuOrderId = -1;
        return;
    }
    const std::shared_ptr<CChart> chart = MenuChart();
    Account* account = m_doc->GetAccount();
    const std::string symbol = chart ? chart->GetSymbolCopy() : std::string();
    // Serves as the search key: symbol and id are filled in and the account looks the order up by
    // them. Without a chart the symbol is empty and the search is skipped.
    AccountOrder order;
    order.SetSymbol(symbol);
    order.SetId(m_menuOrderId);
    // True implies that both chart and account exist, so the cases below may use the account after
    // testing this flag alone.
    const bool found = chart && account && account->GetOrder(order);
    OrderChange change;
    change.symbol = symbol;
    change.id = m_menuOrderId;
    // The change carries the book's play-to date and simulation time, so it belongs to the
    // playback position.
    change.clock = OrderClock::Of(m_doc->GetPlayToDate(), m_doc->GetSimulationTime());
    switch (id) {
    case ID_ORDER_EDIT:
        if (account) {
            Hint(HINT_SHOW_TAB, kAccountTab);
            HintAlone(HINT_ORDER_ENTRY);
        }
        break;
    case ID_ORDER_CANCEL:
        change.kind = OrderChangeKind::Cancel;
        if (found)
            account->ChangeOrder(change);
        break;
    case ID_ORDER_DELETE:
        // After this test a chart implies an account, which the deletion below needs. Without a
        // chart nothing is deleted, but the account view is still told to refresh.
        if (chart && !account)
            break;
        if (chart)
            account->DeleteOrder(symbol, m_menuOrderId);
        HintAlone(HINT_ACCOUNT_VIEW);
        break;
    case ID_ORDER_SHOW_TEXT:
        change.kind = OrderChangeKind::ToggleText;
        if (found)
            account->ChangeOrder(change);
        Hint(HINT_SELECTION, kOrderPage);
        break;
    default: Hint(HINT_SELECTION, kOrderPage); break;
    }
    m_menuChartId = -1;
    m_menuOrderId = -1;
}

// ---- Defaults and playback ------------------------------------------------------------------

void ChartView::OnDefaults(UINT id)
{
    const std::shared_ptr<CChart> chart = MenuChart();
    switch (id) {
    case ID_SAVE_DEFAULTS:
        if (chart)
            chart->SaveDefaults(false);
        Modified();
        break;
    case ID_QRN_DEFAULTS:
    case ID_MY_DEFAULTS:
        if (chart) {
            if (id == ID_QRN_DEFAULTS)
                chart->ResetDefaults(false);
            else
                chart->LoadDefaults(false);
        }
        Hint(HINT_SHOW_SETTINGS_PAGE, kChartPage);
        Modified();
        RedrawMenuChart();
        break;
    case ID_APPLY_TO_ALL:
        if (chart) {
            // The other charts receive the settings by way of the stored defaults, so this also
            // overwrites the defaults saved before. Saving must come first, or the others would
            // load the old ones.
            chart->SaveDefaults(false);
            for (const std::shared_ptr<CChart>& other : m_doc->GetCharts()) {
                if (other != chart)
                    other->LoadDefaults(false);
            }
            // With a solo chart its id is passed on; otherwise -1, the value OnPlayTo also uses
            // when there is no solo chart.
            m_doc->RedrawChart(m_doc->GetSoloChartId() >= 0 ? m_doc->GetSoloChartId() : -1);
        }
        Modified();
        break;
    default: break;
    }
    m_menuChartId = -1;
}

void ChartView::OnPlayTo()
{
    const std::shared_ptr<CChart> chart = MenuChart();
    if (chart) {
        COleDateTime last;
        {
            // The inner block ends the hold on the bars before the book is given a new date below;
            // the last bar's date is copied out for that reason.
            const auto bars = chart->Bars();
            if (!bars->empty())
                last = bars->back().GetDate();
        }
        // The menu's time and the bars keep the chart's exchange clock, the book's date New York's.
        const COleDateTime target = m_playToTime < last ? m_playToTime : last;
        // The target never lies beyond the last bar: with bars ending at 15:30, a click at 16:10
        // plays to 15:30 and one at 14:00 to 14:00.
        m_doc->SetPlayToDate(chart->ExchangeClock().ToNewYork(target), 0);
        // Compares the date the book now holds, converted back to the chart's exchange clock,
        // since last is in that clock. At or past the last bar playback follows along; before it,
        // playback stops so the book stays at the chosen time.
        if (!(chart->ExchangeTimeOf(m_doc->GetPlayToDate()).Local() < last)) {
            if (m_doc->GetPlaybackCommand() != ID_PLAYBACK_AUTOFOLLOW)
                m_doc->PlaybackCommand(ID_PLAYBACK_AUTOFOLLOW);
        } else {
            m_doc->PlaybackCommand(ID_PLAYBACK_STOP);
        }
        // Moving the play-to date can change which bars are in view, so an automatic scale has to
        // be worked out again before the drawing below.
        if (chart->Prefs().BOOL_CHART_SCALE_AUTO)
            chart->InvalidateScale();
        if (m_doc->GetSoloChartId() < 0)
            m_doc->RedrawChart(-1);
        else if (const std::shared_ptr<CChart> active = m_doc->GetActiveChart())
            DrawChart(active->GetChartId());
    }
    m_menuChartId = -1;
}
