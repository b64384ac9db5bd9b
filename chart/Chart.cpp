// The chart object: construction, defaults, indicator windows, accessors and
// the order queries.
#include "chart/Chart.h"

#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/AccountOrder.h"
#include "foundation/ForexPairs.h"
#include "chart/IndicatorWindow.h"
#include "foundation/PreferenceStore.h"
#include "chart/ChartHost.h"
#include "studies/IndSettings.h"
#include "tools/DrawingTool.h"
#include "chart/ChartAreas.h"
#include "chart/ChartInfoWords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The study ResetDefaults puts into the factory window, and the kind LoadDefaults starts from
// before it reads a stored one.
constexpr int kVolumeStudy = 22;
// Highest kind whose own settings SaveDefaults stores; a study outside 0 to 25 still has its kind
// recorded in the window layout.
constexpr int kLastSavedStudyKind = 25;

// Holds the last id drawn, 0 before the first. It is atomic so that charts made on two threads
// cannot draw the same id.
std::atomic<int> g_chartIdCounter{0};

// Builds the settings key of a numbered entry: "VAL_CHART_CUST_TYPE_%d" with 1 gives
// "VAL_CHART_CUST_TYPE_1". The format must hold exactly one %d, and a key longer than 63
// characters is cut.
std::string IndexedKey(const char* format, int a)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

// The same for keys with two indexes, window first and slot second in the calls below: window 1,
// slot 0 gives "IND_WND_PANES_1_0".
std::string IndexedKey(const char* format, int a, int b)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Cuts a price to the given number of decimals (toward zero).
double TruncateToDigits(double value, int digits)
{
    // With 4 digits 1.23789 becomes 12378.9, is cut to 12378 and comes back as 1.2378; -1.23789
    // gives -1.2378, so negative values move up rather than down.
    const double scale = std::pow(10.0, digits);
    return std::trunc(value * scale) / scale;
}

} // namespace

int NextChartId()
{
    return ++g_chartIdCounter;
}

// ---- Construction and destruction ---------------------------------------------

CChart::CChart(bool fromArchive) : m_chartId(NextChartId())
{
    // Read for both kinds of construction; a chart made for an archive skips just the defaults
    // below.
    ReadTradingPreferences();
    if (!fromArchive) {
        // The order matters: the reset lays down the factory minutes, tabs and volume window, and
        // LoadDefaults then reads the stored settings over them. Swapped, the factory values would
        // wipe out the stored ones.
        ResetDefaults(false);
        LoadDefaults(false);
    }
}

// Takes the tools and windows down in the body, while the chart's other members still exist. The
// raw pointers in m_selTool and m_tools are dropped before m_ownedTools deletes the listed tools,
// so neither is left pointing at a deleted one.
CChart::~CChart()
{
    m_newTool.reset();
    m_selTool = nullptr;
    m_tools.clear();
    m_ownedTools.clear();
    ClearIndicatorWindows();
}

void CChart::ReadTradingPreferences()
{
    GetPref("BOOL_CHART_TRADE_TRAILING_STOP", &m_trading.trailingStop, sizeof m_trading.trailingStop, PREF_BOOL, 1);
    GetPrefBool(m_trading.trailing, "BOOL_CHART_TRADE_TRAILING");
    GetPrefBool(m_trading.pips, "BOOL_CHART_TRADE_PIPS");
    GetPref("VAL_CHART_TRADE_TRAILING_AMOUNT", &m_trading.trailingAmount, sizeof m_trading.trailingAmount, PREF_INT, 1);
    GetPrefBool(m_trading.reversal, "BOOL_CHART_TRADE_REVERSAL");
}

// ---- Chart defaults -------------------------------------------------------------

void CChart::SaveDefaults(bool chartOnly)
{
    // Both branches go on to the minutes and tabs at the end; what chartOnly leaves out is the
    // window layout and the studies' settings. LoadDefaults reads the same keys back, so a key
    // changed here must change there too.
    if (chartOnly) {
        m_prefs.SaveSettings(1, false);
    } else {
        m_prefs.SaveSettings(0, false);
        // The layout is stored as a window count, a study count per window and a kind per slot.
        // Two windows with one and two studies write IND_WND_COUNT 2, IND_WND_PANE_COUNT_0 1,
        // IND_WND_PANE_COUNT_1 2, and kinds under IND_WND_PANES_0_0, 1_0 and 1_1.
        int windows = GetIndicatorWindowCount();
        SetPref("IND_WND_COUNT", &windows, sizeof windows, PREF_INT, 1);
        for (int w = 0; w < windows; ++w) {
            // Needs no null check because the windows stay compact: the first
            // GetIndicatorWindowCount() places are filled.
            IndicatorWindow* window = m_indWindows[w].get();
            int studies = window->GetIndicatorCount();
            SetPref(IndexedKey("IND_WND_PANE_COUNT_%d", w), &studies, sizeof studies, PREF_INT, 1);
            for (int s = 0; s < studies; ++s) {
                CP_IndSettings* study = window->GetIndicator(s);
                int kind = study->m_studyId;
                SetPref(IndexedKey("IND_WND_PANES_%d_%d", w, s), &kind, sizeof kind, PREF_INT, 1);
                if (kind >= 0 && kind <= kLastSavedStudyKind)
                    study->SaveSettings(kind);
            }
        }
    }
    // Slots count from 0 but their keys from 1, so slot 0 is stored under VAL_CHART_CUST_TYPE_1.
    // LoadDefaults uses the same offset.
    for (int i = 0; i < 5; ++i) {
        SetPref(IndexedKey("VAL_CHART_CUST_TYPE_%d", i + 1), &m_customMinutes[i], sizeof(int), PREF_INT, 1);
        SetPrefBool(m_showType[i], IndexedKey("BOOL_CHART_SHOWTYPE_%d", i + 1));
    }
}

// Goes back to the factory state without reading the stored minutes, tabs or windows. With
// chartOnly the indicator windows stay as they are; otherwise a single volume window replaces
// them.
void CChart::ResetDefaults(bool chartOnly)
{
    if (chartOnly) {
        m_prefs.ResetSettings(false, 1, false);
    } else {
        m_prefs.ResetSettings(false, 0, false);
        RemoveAllIndicatorWindows();
        CP_IndSettings* volume = CP_IndSettings::Create();
        volume->m_studyId = kVolumeStudy;
        // A window takes over the study only when the call succeeds, so on failure it still
        // belongs to this method and must be deleted here.
        if (!AddIndicatorWindow(volume))
            delete volume;
    }
    static const int kFactoryMinutes[5] = {5, 10, 15, 30, 60};
    // The intraday tabs start out shown in forex mode, or when the data server supplies the
    // stocks, and hidden otherwise.
    const bool intraday = CChart::IsForexAppMode() || CChart::StocksFromDataServer();
    for (int i = 0; i < 5; ++i) {
        m_customMinutes[i] = kFactoryMinutes[i];
        m_showType[i] = intraday;
    }
}

void CChart::LoadDefaults(bool chartOnly)
{
    // Taken before the settings are read again, because the time frame is put back afterwards and
    // the old minutes are needed to see whether the bars on display still fit. The -1 stands for a
    // daily, weekly or monthly chart, which has no minutes.
    const int timeFrame = GetTimeFrame();
    const bool intraday = timeFrame >= 0 && timeFrame <= TIMEFRAME_INTRADAY_LAST;
    const int minutesBefore = intraday ? m_customMinutes[timeFrame] : -1;

    if (chartOnly) {
        m_prefs.ResetSettings(true, 1, false);
    } else {
        m_prefs.ResetSettings(true, 0, false);
        m_prefs.InvalidateOverlay(-1, true);
    }

    for (int i = 0; i < 5; ++i) {
        GetPref(IndexedKey("VAL_CHART_CUST_TYPE_%d", i + 1), &m_customMinutes[i], sizeof(int), PREF_INT, 1);
        GetPrefBool(m_showType[i], IndexedKey("BOOL_CHART_SHOWTYPE_%d", i + 1));
    }
    // Stock charts offer no intraday frame over the web service, and every
    // one of them while the data server serves the stocks (the stocks
    // settings file's choices were saved where none could be offered).
    if (!CChart::IsForexAppMode()) {
        const bool offered = CChart::StocksFromDataServer();
        for (bool& show : m_showType)
            show = offered;
    }

    // Loading defaults does not move the chart to another time frame. Its minutes may still
    // change: a chart on slot 1 with 10 minutes whose stored value is 12 keeps slot 1 but has
    // minutesChanged set.
    m_prefs.VAL_CHART_TYPE = timeFrame;
    const bool minutesChanged = intraday && m_customMinutes[timeFrame] != minutesBefore;

    if (!chartOnly) {
        RemoveAllIndicatorWindows();
        int storedWindows = 1;
        GetPref("IND_WND_COUNT", &storedWindows, sizeof storedWindows, PREF_INT, 1);
        // Keeps a damaged or foreign count within the fixed array: 14 becomes 10 and -3 becomes 0.
        storedWindows = std::clamp(storedWindows, 0, kMaxIndicatorWindows);
        const bool skipVolume = CChart::IsForexAppMode() || ChartHost::Active() == nullptr;
        // Counts the windows really made, apart from the stored index w, so a window whose studies
        // are all dropped leaves no gap. If stored window 0 held nothing but a skipped volume
        // study, stored window 1 is built as window 0.
        int window = 0;
        for (int w = 0; w < storedWindows; ++w) {
            int storedStudies = 1;
            GetPref(IndexedKey("IND_WND_PANE_COUNT_%d", w), &storedStudies, sizeof storedStudies, PREF_INT, 1);
            storedStudies = std::clamp(storedStudies, 0, kMaxStudiesPerWindow);
            // Advances only for a study that was placed, so a dropped one leaves no hole;
            // SetIndicator would refuse a slot beyond the first free one.
            int slot = 0;
            for (int s = 0; s < storedStudies; ++s) {
                CP_IndSettings* study = CP_IndSettings::Create();
                int kind = kVolumeStudy;
                GetPref(IndexedKey("IND_WND_PANES_%d_%d", w, s), &kind, sizeof kind, PREF_INT, 1);
                // Drops kinds outside 0 to 26, and the volume study in forex mode or while no
                // document is active. The study was not placed yet, so it is deleted here.
                if (kind < 0 || kind > 26 || (kind == kVolumeStudy && skipVolume)) {
                    delete study;
                    continue;
                }
                study->m_studyId = kind;
                if (SetIndicator(window, slot, study))
                    ++slot;
                else
                    delete study;
            }
            if (slot > 0)
                ++window;
        }
        // RemoveAllIndicatorWindows left the selection at -1 and SetIndicator does not set it, so
        // the first window becomes the selected one.
        if (GetIndicatorWindowCount() > 0 && (m_selWindow < 0 || m_selWindow >= GetIndicatorWindowCount()))
            m_selWindow = 0;
    }

    // New minutes make the displayed bars the wrong length, so the unchanged time-frame code goes
    // through SetTimeFrame in place of the centring and redraw below.
    if (minutesChanged) {
        SetTimeFrame(GetTimeFrame());
        return;
    }
    if (ChartHost* doc = ChartHost::Active()) {
        doc->CenterCharts(false);
        if (doc->GetSoloChartId() < 0 || doc->GetSoloChartId() == m_chartId)
            RedrawViews();
    }
}

// ---- Indicator windows ----------------------------------------------------------

int CChart::CountIndicatorWindows() const
{
    // Counts filled places. Callers also use the result as the first free index, which holds only
    // while the filled places have no gaps between them.
    int n = 0;
    for (const std::unique_ptr<IndicatorWindow>& w : m_indWindows) {
        if (w)
            ++n;
    }
    return n;
}

int CChart::GetIndicatorWindowCount() const
{
    return CountIndicatorWindows();
}

// Gives null for an index outside 0 to the window count less one; the chart keeps ownership of the
// window returned.
IndicatorWindow* CChart::GetIndicatorWindow(int index) const
{
    if (index < 0 || index >= GetIndicatorWindowCount())
        return nullptr;
    return m_indWindows[index].get();
}

CP_IndSettings* CChart::GetIndicator(int window, int slot) const
{
    IndicatorWindow* w = GetIndicatorWindow(window);
    return w ? w->GetIndicator(slot) : nullptr;
}

// Puts the study into a new window at the first free place and selects that window. On true the
// window holds the study; on false, with ten windows in use or the study refused, the caller still
// owns it.
bool CChart::AddIndicatorWindow(CP_IndSettings* study)
{
    int place = -1;
    for (int i = 0; i < kMaxIndicatorWindows; ++i) {
        if (!m_indWindows[i]) {
            place = i;
            break;
        }
    }
    if (place < 0)
        return false;
    // Built outside the array and moved in after the study is accepted, so a refusal leaves no
    // empty window behind.
    auto made = std::make_unique<IndicatorWindow>();
    if (!made->AddIndicator(study))
        return false;
    IndicatorWindow* window = made.get();
    m_indWindows[place] = std::move(made);
    // The study carries its own window and slot numbers, which must follow its place in the array;
    // RemoveIndicatorWindow and SetIndicator update them as well.
    if (CP_IndSettings* placed = window->GetIndicator(0)) {
        placed->m_window = place;
        placed->m_slot = 0;
    }
    m_selWindow = place;
    return true;
}

// Deletes a window with its studies and tools, then closes the gap. Three things must move
// together: the window array, the m_window of the shifted studies and the pane letters of their
// tools. False when there is no such window.
bool CChart::RemoveIndicatorWindow(int index)
{
    const int count = GetIndicatorWindowCount();
    if (index < 0 || index >= count || !m_indWindows[index])
        return false;
    // Must come before the shift, while the pane letter still names this window; afterwards the
    // same letter would belong to the next window's tools. The -1 takes in every slot.
    RemovePaneTools(index, -1);
    m_indWindows[index]->DeleteAll();
    m_indWindows[index].reset();
    // Removing window 1 of three moves window 2 into place 1 and sets its studies' m_window to 1.
    for (int i = index; i + 1 < kMaxIndicatorWindows; ++i) {
        m_indWindows[i] = std::move(m_indWindows[i + 1]);
        if (IndicatorWindow* w = m_indWindows[i].get()) {
            for (int s = 0; s < w->GetIndicatorCount(); ++s)
                w->GetIndicator(s)->m_window = i;
        }
    }
    m_indWindows[kMaxIndicatorWindows - 1].reset();
    // The tools of the later windows move down with their windows.
    for (DrawingTool* tool : m_tools) {
        const int letter = tool->GetPaneLetter();
        // Window 0 is pane 'A', so after window 1 goes, tools on 'C' move to 'B' while those on
        // 'A' stay.
        if (letter > 'A' + index)
            tool->SetPane(letter - 1, tool->GetPaneIndex());
    }

    // With window 2 selected, removing window 2 selects 1, and removing window 0 also gives 1,
    // which is the same window under its new number. Removing a selected window 0 leaves 0
    // selected, now the former window 1.
    if (GetIndicatorWindowCount() == 0)
        m_selWindow = -1;
    else if (m_selWindow == index && index != 0)
        m_selWindow = index - 1;
    else if (m_selWindow > index)
        m_selWindow = m_selWindow - 1;  // keep the same window selected
    return true;
}

// Works from the last window down, so no remaining window has to be shifted or renumbered.
void CChart::RemoveAllIndicatorWindows()
{
    while (GetIndicatorWindowCount() > 0)
        RemoveIndicatorWindow(GetIndicatorWindowCount() - 1);
    m_selWindow = -1;
}

// Empties the places directly, with no tool removal, renumbering or change of selection. The
// destructor calls it once the tools are gone.
void CChart::ClearIndicatorWindows()
{
    for (std::unique_ptr<IndicatorWindow>& w : m_indWindows) {
        if (w) {
            w->ReleaseAll();
            w.reset();
        }
    }
}

// Puts a study into an existing slot or the first free one, making the window when the index
// equals the current count. On true the window holds the study; on false the caller keeps it. The
// selected window is not changed.
bool CChart::SetIndicator(int window, int slot, CP_IndSettings* study)
{
    if (window < 0 || window >= kMaxIndicatorWindows || slot < 0 || slot >= kMaxStudiesPerWindow)
        return false;
    // Windows and slots stay compact: a study can only go into an existing
    // window or the first free place, and into a used slot or the first free one.
    if (window > GetIndicatorWindowCount())
        return false;
    bool created = false;
    if (!m_indWindows[window]) {
        m_indWindows[window] = std::make_unique<IndicatorWindow>();
        created = true;
    }
    IndicatorWindow* w = m_indWindows[window].get();
    // A slot equal to the count appends and a lower one replaces. A window made by this call is
    // taken away again on refusal, since an empty window would count as a real one.
    if (slot > w->GetIndicatorCount() || !study) {
        if (created)
            m_indWindows[window].reset();
        return false;
    }
    w->ReplaceIndicator(slot, study);
    study->m_window = window;
    study->m_slot = slot;
    return true;
}

// Looks for the point in the part of each window that lies within the price axis's width. A legend
// line gives its slot, the rest of that strip gives slot -1, and on false neither output is
// written.
bool CChart::HitTestIndicatorLegend(CPoint pt, int& slot, int& window) const
{
    const int count = GetIndicatorWindowCount();
    if (count == 0)
        return false;
    const int lineHeight = GetRulerTextHeight();
    const CRect& axis = m_geometry.areas[AREA_PRICE_AXIS];
    for (int w = 0; w < count; ++w) {
        const IndicatorWindow* iw = m_indWindows[w].get();
        const CRect pane = iw->m_rect;
        const int studies = iw->GetIndicatorCount();
        for (int s = 0; s < studies; ++s) {
            // Legend lines are stacked upwards from the bottom with one line left free beneath.
            // With the pane's bottom at 500 and a height of 12, slot 0 spans 476 to 488 and slot 1
            // spans 464 to 476.
            const CRect band(axis.left, pane.bottom - (s + 2) * lineHeight, axis.right,
                             pane.bottom - (s + 1) * lineHeight);
            if (band.PtInRect(pt)) {
                slot = s;
                window = w;
                return true;
            }
        }
        const CRect narrowed(axis.left, pane.top, axis.right, pane.bottom);
        if (narrowed.PtInRect(pt)) {
            slot = -1;
            window = w;
            return true;
        }
    }
    return false;
}

// Removes the tools drawn on one window's pane, or on one study's slot when slot is not negative.
void CChart::RemovePaneTools(int window, int slot)
{
    if (window < 0 || window > GetIndicatorWindowCount())
        return;
    // Collected first because RemoveTool erases from m_tools, which would invalidate the loop's
    // iterators.
    std::vector<DrawingTool*> doomed;
    for (DrawingTool* tool : m_tools) {
        if (tool->GetPaneLetter() != 'A' + window)
            continue;
        if (slot >= 0 && tool->GetPaneIndex() != slot)
            continue;
        doomed.push_back(tool);
    }
    for (DrawingTool* tool : doomed)
        RemoveTool(tool);
}

// ---- Drawing tools ----------------------------------------------------------------

void CChart::AddTool(DrawingTool* tool)
{
    if (!tool || std::find(m_tools.begin(), m_tools.end(), tool) != m_tools.end())
        return;
    // A tool under construction already has an owner, so its ownership is moved. Wrapping the raw
    // pointer again would give it two owners and delete it twice.
    if (tool == m_newTool.get())
        ListTool(std::move(m_newTool));  // the tool under construction, complete
    else
        ListTool(std::unique_ptr<DrawingTool>(tool));
}

void CChart::ListTool(std::unique_ptr<DrawingTool> tool)
{
    // The raw pointer must be taken before the move, which leaves the parameter null.
    m_tools.push_back(tool.get());
    m_ownedTools.push_back(std::move(tool));
}

std::unique_ptr<DrawingTool> CChart::UnlistTool(DrawingTool* tool)
{
    const auto listed = std::find(m_tools.begin(), m_tools.end(), tool);
    if (!tool || listed == m_tools.end())
        return nullptr;
    m_tools.erase(listed);
    // The two lists keep different orders, so the owner needs a search of its own. It is used
    // unchecked, on the rule that a listed tool has exactly one owning entry.
    const auto owner = std::find_if(m_ownedTools.begin(), m_ownedTools.end(),
                                    [tool](const std::unique_ptr<DrawingTool>& owned) { return owned.get() == tool; });
    // Moved out before the erase, which would otherwise delete the tool.
    std::unique_ptr<DrawingTool> released = std::move(*owner);
    m_ownedTools.erase(owner);
    return released;
}

bool CChart::RemoveTool(DrawingTool* tool)
{
    // Only a tool of this chart is deleted; the open book hears of the removal.
    std::unique_ptr<DrawingTool> removed = UnlistTool(tool);
    // The tool under construction is not listed, so UnlistTool returns null for it and its
    // ownership is taken from here.
    if (!removed && tool && m_newTool.get() == tool)
        removed = std::move(m_newTool);
    if (m_selTool == tool)
        m_selTool = nullptr;
    if (!removed)
        return false;
    // Deleted before the views are told, so the redraw they do finds the tool gone.
    removed.reset();
    if (ChartHost* doc = ChartHost::Active()) {
        m_selOverlay = -1;
        int none = -1;
        doc->UpdateAllViews(HINT_SELECTION, &none);
        RedrawViews();
    }
    return true;
}

// ---- Symbol and security description ----------------------------------------------------

std::string CChart::GetSymbolCopy() const
{
    // The returned copy is made before the lock is released, so the caller's string cannot change
    // under it.
    CSingleLock lock(&m_securityLock, TRUE);
    return m_security.m_symbol;
}

void CChart::SetSymbol(const std::string& symbol)
{
    // The symbol, the forex flag and the session cache change under one hold of the lock, so a
    // reader holding it cannot see a new symbol with the old session.
    CSingleLock lock(&m_securityLock, TRUE);
    m_security.m_symbol = symbol;
    m_isForex = IsForexPair(symbol);
    RefreshSessionCache();
}

void CChart::SetSecurityName(const std::string& name)
{
    CSingleLock lock(&m_securityLock, TRUE);
    m_security.m_name = name;
}

std::string CChart::GetSecurityNameCopy() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_security.m_name;
}

std::string CChart::GetExchange() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_security.m_exchangeName;
}

SecurityInfo CChart::GetSecurity() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_security;
}

PriceCurrency CChart::GetPriceCurrency() const
{
    CSingleLock lock(&m_securityLock, TRUE);
    return m_priceCurrency;
}

std::optional<double> CChart::DollarsPerPriceUnitAt(const COleDateTime& chartTime) const
{
    // A copy, so the security lock is no longer held while the account host is asked for the rate.
    const PriceCurrency currency = GetPriceCurrency();
    if (currency.IsDollar())
        return 1.0;
    AccountHost* host = GetAccountHost();
    if (!host)
        return std::nullopt;
    const PairClose pair = host->GetPairClose(currency.RatePair(), GetSessionHours().TradingDayOf(chartTime));
    return pair.close ? currency.DollarsPerUnit(*pair.close) : std::nullopt;
}

// Replaces the whole description, then derives the forex flag and session cache from it, as
// SetSymbol does.
void CChart::SetSecurity(const SecurityInfo& info)
{
    CSingleLock lock(&m_securityLock, TRUE);
    m_security = info;
    m_isForex = IsForexPair(m_security.m_symbol);
    RefreshSessionCache();
}

// ---- Plain values -------------------------------------------------------------------

int CChart::GetBarMinutes() const
{
    // With the factory minutes, code 2 gives 15; daily, weekly and monthly codes give -1.
    const int code = GetTimeFrame();
    if (code >= 0 && code <= TIMEFRAME_INTRADAY_LAST)
        return m_customMinutes[code];
    return -1;
}

int CChart::GetTickWidth() const
{
    // There is one width per time frame, so the code is clamped to the table's indexes 0 to 7.
    const int code = std::clamp(GetTimeFrame(), 0, 7);
    return m_prefs.VAL_CHART_TIC_WIDTHS[code];
}

void CChart::GetTickWidth(int& width) const
{
    width = GetTickWidth();
}

void CChart::SetTickWidth(int width)
{
    const int code = std::clamp(GetTimeFrame(), 0, 7);
    m_prefs.VAL_CHART_TIC_WIDTHS[code] = width;
    RedrawViews();
}

// Marks the scale as valid until InvalidateScale is called.
void CChart::SetPriceScale(double top, double bottom, double pixelsPerPrice)
{
    m_geometry.topPrice = top;
    m_geometry.bottomPrice = bottom;
    m_geometry.pixelsPerPrice = pixelsPerPrice;
    m_geometry.scaleValid = true;
}

int CChart::GetInfo(int index) const
{
    switch (index) {
    case INFO_SERVER_SPLIT_FACTOR: return GetServerSplitFactor();
    case INFO_SPLIT_FACTOR_AT_DATE: return m_splitFactorAtDate;
    // Packs two flags into one word. SetInfo unpacks it by mask, where one set bit inside a mask
    // is enough to turn its flag on.
    case INFO_REDRAW_WORD: return (m_reserved ? INFO_RESERVED_BIT : 0) | (m_holdRedraw ? INFO_HOLD_REDRAW_BIT : 0);
    case INFO_CHART_ID: return m_chartId;
    case INFO_DAYS_REQUESTED: return GetDaysRequested();
    case INFO_MINUTES_REQUESTED: return GetMinutesRequested();
    default: return 0;
    }
}

void CChart::SetInfo(int value, int index)
{
    switch (index) {
    case INFO_SERVER_SPLIT_FACTOR: SetServerSplitFactor(value); break;
    case INFO_SPLIT_FACTOR_AT_DATE: m_splitFactorAtDate = value; break;
    case INFO_REDRAW_WORD:
        m_reserved = (value & INFO_RESERVED_MASK) != 0;
        m_holdRedraw = (value & INFO_HOLD_REDRAW_MASK) != 0;
        break;
    case INFO_DAYS_REQUESTED: SetDaysRequested(value); break;
    case INFO_MINUTES_REQUESTED: SetMinutesRequested(value); break;
    default: break;  // the chart id never changes
    }
}

COleDateTime CChart::GetLastLiveUpdate() const
{
    CSingleLock lock(&m_quoteLock, TRUE);
    return m_lastLiveUpdate;
}

void CChart::SetLastLiveUpdate(const COleDateTime& t)
{
    CSingleLock lock(&m_quoteLock, TRUE);
    m_lastLiveUpdate = t;
}

QuoteRecord CChart::GetQuote() const
{
    CSingleLock lock(&m_quoteLock, TRUE);
    return m_quote;
}

void CChart::SetQuote(const QuoteRecord& quote)
{
    CSingleLock lock(&m_quoteLock, TRUE);
    m_quote = quote;
}

// Compares the bar at the document's play-to date with the bar before it. Closes of 50 and then 51
// give a change of 1 and 2 percent. Both outputs are 0 when it returns false.
bool CChart::GetCurrentAndPriorClose(double& change, double& percent) const
{
    change = 0.0;
    percent = 0.0;
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return false;
    const COleDateTime playTo = ExchangeTimeOf(doc->GetPlayToDate()).Local();
    CSingleLock lock(&m_barsLock, TRUE);
    if (m_bars.empty())
        return false;
    // The last bar serves when the play-to date is not valid or no bar is found for it; the
    // look-up reports the latter by returning the series' size.
    size_t i = m_bars.size() - 1;
    if (playTo.GetStatus() == COleDateTime::valid) {
        const size_t found = FindDisplayedBarAt(playTo);
        if (found < m_bars.size())
            i = found;
    }
    if (i < 2)
        return false;
    const double prior = m_bars[i - 1].GetCloseValue();
    change = m_bars[i].GetCloseValue() - prior;
    // A prior close of zero gives 0 percent rather than a division by zero.
    percent = prior != 0.0 ? change / prior * 100.0 : 0.0;
    return true;
}

void CChart::RedrawViews()
{
    if (m_chartId < 0)
        return;
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return;
    // A negative solo id means no chart is shown alone. While another chart is, this one asks for
    // no drawing.
    const int solo = doc->GetSoloChartId();
    if (solo < 0 || solo == m_chartId)
        doc->DrawChartInViews(m_chartId);
}

// ---- Order queries --------------------------------------------------------------------

bool CChart::HasUnconfirmedOrder() const
{
    ChartHost* doc = ChartHost::Active();
    if (!doc || !doc->GetAccount())
        return false;
    return doc->GetAccount()->HasUnconfirmedOrder(GetSymbolCopy());
}

bool CChart::HasTrailingStops() const
{
    ChartHost* doc = ChartHost::Active();
    Account* account = doc ? doc->GetAccount() : nullptr;
    if (!account)
        return false;
    const std::string symbol = GetSymbolCopy();
    std::vector<AcctSequencePairs> working;
    account->GetWorkingOrders(symbol, working);
    for (const AcctSequencePairs& pair : working) {
        // The working list carries ids, so a blank order is given the symbol and id and GetOrder
        // is asked for the rest. An order it cannot supply is passed over.
        AccountOrder order;
        order.SetSymbol(symbol);
        order.SetId(pair.id);
        if (account->GetOrder(order) && order.IsTrailingStop())
            return true;
    }
    return false;
}

void CChart::ClearTrailingStops()
{
    ChartHost* doc = ChartHost::Active();
    Account* account = doc ? doc->GetAccount() : nullptr;
    if (!account)
        return;
    const std::string symbol = GetSymbolCopy();
    std::vector<AcctSequencePairs> working;
    account->GetWorkingOrders(symbol, working);
    for (const AcctSequencePairs& pair : working) {
        AccountOrder order;
        order.SetSymbol(symbol);
        order.SetId(pair.id);
        if (account->GetOrder(order) && order.IsTrailingStop()) {
            OrderChange change;
            change.kind = OrderChangeKind::StopTrailing;
            change.symbol = symbol;
            change.id = pair.id;
            // The change is stamped with the document's play-to date and simulation time, not the
            // computer's clock.
            change.clock = OrderClock::Of(doc->GetPlayToDate(), doc->GetSimulationTime());
            account->ChangeOrder(change);
        }
    }
}

// Gives the stop price for a bar's time, or -1 when it cannot be worked out. Systems 0 and 1 keep
// a distance from the close, 2 takes the extreme of recent bars, 3 and 5 read an overlay, 4
// follows the zig-zag and 6 counts pips. The flag above puts distance stops over the close instead
// of under it.
double CChart::GetTrailingStopPrice(const std::string& /*symbol*/, const COleDateTime& time, int system,
                                    double amount, bool above)
{
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return -1.0;
    Account* account = doc->GetAccount();

    // System 0 states the amount as a percentage of the balance: 2 with a balance of 50000 becomes
    // 1000. From here on it is money, as in system 1.
    if (system == 0)
        amount = (account ? account->GetBalance() : 0.0) * amount / 100.0;

    // The distance; a forex amount is money per lot, turned into price units.
    double d = amount;
    if (CChart::IsForexAppMode()) {
        // No daily bar before the time gives no price; a bar without split
        // factor counts as unadjusted.
        const double factor = GetDailyBarValue(BAR_FIELD_SPLIT_FACTOR, time);
        if (factor == -1.0)
            return -1.0;
        const double split = factor > 0.0 ? factor : 1.0;
        const double size = account ? account->GetAccountSize() : 100000.0;
        if (size <= 0.0)
            return -1.0;
        // An amount of 50 on a lot of 100000 with split 1 is a distance of 0.0005.
        d = amount / (size * split);
    } else if (system == 0 || system == 1) {
        // Dollars back in the stock's own prices, at the day's rate.
        const std::optional<double> rate = DollarsPerPriceUnitAt(time);
        if (!rate)
            return -1.0;
        // At 1.25 dollars per price unit, an amount of 1 dollar is a distance of 0.8.
        d = amount / *rate;
    }

    // Taken after the daily-bar and rate look-ups above, because the source series' lock comes
    // before the displayed one in the chart's lock order. It stays held through the switch, as
    // ZigZagStopPrice requires.
    CSingleLock lock(&m_barsLock, TRUE);
    const size_t i = FindDisplayedBarAt(time);
    const bool haveBar = i < m_bars.size();
    const double close = haveBar ? m_bars[i].GetCloseValue() : 0.0;
    const double sign = above ? 1.0 : -1.0;

    switch (system) {
    case 0:
    case 1:
        return close + sign * d;
    case 2: {
        if (!haveBar)
            return above ? 0.0 : 10000000.0;
        const long n = static_cast<long>(amount);
        // Start values that an ordinary price replaces at the first bar visited.
        double extreme = above ? 0.0 : 10000000.0;
        long visited = 0;
        // Walks back over at most n bars, bar i included, and stops short of bar 0. From bar 10
        // with an amount of 3 it reads bars 10, 9 and 8.
        for (size_t j = i; j > 0 && visited < n; --j, ++visited) {
            if (above)
                extreme = std::max(extreme, m_bars[j].GetHighValue());
            else
                extreme = std::min(extreme, m_bars[j].GetLowValue());
        }
        return extreme;
    }
    case 3:
        return TruncateToDigits(m_prefs.GetOverlayValue(this, 3, static_cast<int>(i), 0), m_priceDigits);
    case 4:
        return ZigZagStopPrice(i, above);
    case 5:
        return TruncateToDigits(m_prefs.GetOverlayValue(this, 54, static_cast<int>(i), 0), m_priceDigits);
    case 6:
        // The amount is in pips, one decimal coarser than the price digits. With 5 price digits,
        // 20 pips are 0.0020, so a close of 1.1000 gives 1.1020 above or 1.0980 below.
        return close + sign * amount * std::pow(10.0, -GetPipDigits());
    default:
        return close + sign * d;
    }
}

// The zig-zag system: the last pivot at or before bar i, moved by the
// zig-zag's change threshold away from the price.
double CChart::ZigZagStopPrice(size_t i, bool /*above*/)
{
    // The pivots are asked for by number until one with a negative bar marks the end.
    std::vector<Ziggy> pivots;
    for (int k = 0;; ++k) {
        const Ziggy z = m_prefs.GetZigZagPivot(this, k);
        if (z.bar < 0)
            break;
        pivots.push_back(z);
    }
    if (pivots.empty() || m_bars.empty())
        return -1.0;
    size_t p = pivots.size();
    // Steps back over pivots later than bar i, relying on their rising bar order. With pivots at
    // bars 4, 11 and 19 and i at 15, the one at 11 is used; if none is left there is no stop.
    while (p > 0 && static_cast<size_t>(pivots[p - 1].bar) > i)
        --p;
    if (p == 0)
        return -1.0;
    const Ziggy pivot = pivots[p - 1];
    const bool pivotIsHigh = pivot.high != 0;
    const size_t pivotBar = static_cast<size_t>(pivot.bar);
    const size_t last = std::min(i, m_bars.size() - 1);

    bool fromLaterBar = false;
    double reference = 0.0;
    if (pivotBar != i) {
        // The loop does not stop at a match, so the latest bar up to i with a positive overlay
        // value sets the reference. It is that bar's low after a high pivot and its high after a
        // low one.
        for (size_t j = pivotBar + 1; j <= last; ++j) {
            if (m_prefs.GetOverlayValue(this, 53, static_cast<int>(j), 0) > 0.0) {
                reference = pivotIsHigh ? m_bars[j].GetLowValue() : m_bars[j].GetHighValue();
                fromLaterBar = true;
            }
        }
    }
    if (!fromLaterBar) {
        if (pivotBar >= m_bars.size())
            return -1.0;
        // With no such later bar the pivot's own extreme is the reference, the high of a high
        // pivot or the low of a low one.
        reference = pivotIsHigh ? m_bars[pivotBar].GetHighValue() : m_bars[pivotBar].GetLowValue();
    }
    // The threshold is a percentage of the reference: 5 percent of 200 is 10. A high pivot's own
    // high of 200 then gives 190, while a later bar's low of 200 gives 210; low pivots mirror
    // this.
    const double z = std::fabs(reference * m_prefs.VAL_OVERLAY_ZZ_CHANGE / 100.0);
    if (!fromLaterBar)
        return pivotIsHigh ? reference - z : reference + z;
    return pivotIsHigh ? reference + z : reference - z;
}
