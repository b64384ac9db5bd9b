// Selection on the chart: the order, tool or indicator window under the
// mouse, the period buttons, and dropping an indicator's legend line on
// another place.
#include "chart/Chart.h"

#include <algorithm>

#include "account/Account.h"
#include "chart/IndicatorWindow.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/Services.h"
#include "chart/ChartHost.h"
#include "studies/IndSettings.h"
#include "tools/DrawingTool.h"
#include "chart/ChartAreas.h"
#include "chart/ChartSelection.h"

#include <functional>

namespace {

constexpr int kPeriodButtonWidth = 53;  // at 96 dots per inch
constexpr int kScreenDpi = 96;

} // namespace

void CChart::DeselectAllTools()
{
    m_selTool = nullptr;
    for (DrawingTool* tool : m_tools)
        tool->SetSelected(false);
}

// At most one tool is meant to be selected, so every flag is cleared before the new one is set.
// Null is allowed and leaves nothing selected.
void CChart::SelectTool(DrawingTool* tool)
{
    DeselectAllTools();
    m_selTool = tool;
    if (tool)
        tool->SetSelected(true);
}

// The front of m_tools is the back of the stack, since SelectToolAt searches from the end. False
// means the tool is not in the list.
bool CChart::SendToolToBack(DrawingTool* tool)
{
    const auto it = std::find(m_tools.begin(), m_tools.end(), tool);
    if (it == m_tools.end())
        return false;
    // Moves one element to the front and shifts those before it by one place, keeping their order:
    // with C chosen, A B C D becomes C A B D.
    std::rotate(m_tools.begin(), it, it + 1);
    return true;
}

void CChart::RemoveAllTools()
{
    // The loop walks a copy, so a change that RemoveTool makes to m_tools cannot upset the
    // iteration.
    const std::vector<DrawingTool*> tools = m_tools;
    for (DrawingTool* tool : tools)
        RemoveTool(tool);
    if (m_newTool)
        RemoveTool(m_newTool.get());
    m_selTool = nullptr;
}

// Orders take precedence over tools, and tools over indicator windows. The first kind that is hit
// decides the selector sent with the selection hint; -1 tells the views that nothing was hit.
void CChart::SelectToolAt(int x, int y)
{
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return;
    if (Account* account = doc->GetAccount()) {
        const std::string symbol = GetSymbolCopy();
        const COleDateTime now = doc->GetSimulationTime().NewYork();
        const int id = account->HitTestOrder(symbol, CPoint(x, y), now);
        AccountOrder order;
        order.SetSymbol(symbol);
        order.SetId(id);
        if (id >= 0 && account->SelectOrder(symbol, id) && account->GetOrder(order)) {
            // A filled order can be selected but not grabbed, so a following drag does not try to
            // move it.
            if (!order.IsFilledAt(now))
                m_interaction.GrabOrder(id);
            DeselectAllTools();
            SendHint(doc, HINT_SELECTION, kSelectorOrder);
            return;
        }
        m_interaction.ClearAccountSelection(doc);
    }

    m_selTool = nullptr;
    int code = -1;
    const bool dailyChart = GetTimeFrame() >= TIMEFRAME_DAILY;
    // Runs from the topmost tool down. After the first hit the remaining tools are only
    // deselected, not tested, so grabbedHandle keeps the value found for the selected tool.
    for (auto it = m_tools.rbegin(); it != m_tools.rend(); ++it) {
        DrawingTool* tool = *it;
        if (tool->IsDailyTool() != dailyChart)
            continue;
        if (m_selTool) {
            tool->SetSelected(false);
            continue;
        }
        m_interaction.Mouse().grabbedHandle = tool->HitTestHandle(x, y);
        if (m_interaction.Mouse().grabbedHandle >= 0 || tool->HitTest(x, y)) {
            m_selTool = tool;
            tool->SetSelected(true);
            code = tool->GetToolType();
            if (code == TOOL_ZOOM && m_interaction.Mouse().grabbedHandle < 0)
                InvalidateScale();
        } else {
            tool->SetSelected(false);
        }
    }

    // The legend is tested before the window area, so a press on a legend line takes the window
    // that the line names.
    if (code == -1 && !IsPointInArea(x, y, AREA_PRICE_PANE)) {
        int slot = -1, window = -1;
        if (HitTestIndicatorLegend(CPoint(x, y), slot, window))
            code = WindowSelector(window);
        else if ((window = FindIndicatorWindowAtPoint(x, y)) >= 0)
            code = WindowSelector(window);
    }
    if (code == -1)
        m_selOverlay = -1;
    SendHint(doc, HINT_SELECTION, code);
}

// ---- Period buttons ---------------------------------------------------------------

int CChart::HitTestPeriodButton(int x, int y) const
{
    const CRect& strip = GetArea(AREA_PERIOD_STRIP);
    if (strip.IsRectEmpty() || !strip.PtInRect(CPoint(x, y)))
        return -1;
    const int dpi = Services::Display().LogPixelsY();
    // Integer arithmetic cuts the scaled width: at 120 dpi, 120 * 53 / 96 gives 66. A dpi of zero
    // or less falls back to the unscaled 53.
    const int width = dpi != kScreenDpi && dpi > 0 ? dpi * kPeriodButtonWidth / kScreenDpi : kPeriodButtonWidth;
    int left = strip.left;
    for (int frame = 0; frame < kTimeFrameCount; ++frame) {
        // A hidden intraday frame takes no room: left does not advance, so the next shown button
        // closes the gap. Frames after the intraday ones are not filtered.
        if (frame <= TIMEFRAME_INTRADAY_LAST && !m_showType[frame])
            continue;
        if (x >= left && x < left + width)
            return frame;
        left += width;
    }
    return -1;
}

void CChart::SelectPeriodButton(int timeFrame)
{
    // Also turns away the -1 that HitTestPeriodButton returns for a miss.
    if (timeFrame < 0 || timeFrame >= kTimeFrameCount)
        return;
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return;
    SetTimeFrame(timeFrame);
    m_selOverlay = -1;
    SendHint(doc, HINT_SELECTION, kSelectorPeriod);
}

// ---- Legend drops -----------------------------------------------------------------

namespace {

// Gives every tool drawn in an indicator window the place the mapping names
// for its (window, slot); tools of the price pane stay where they are.
void RemapPaneTools(const std::vector<DrawingTool*>& tools, const std::function<std::pair<int, int>(int, int)>& map)
{
    for (DrawingTool* tool : tools) {
        const int letter = tool->GetPaneLetter();
        if (letter == 0)
            continue;
        // Letter 'A' stands for window 0, so 'C' is looked up as window 2. Each tool is mapped
        // once from its old place, which lets a mapping exchange two slots without a temporary
        // place.
        const auto [window, slot] = map(letter - 'A', tool->GetPaneIndex());
        tool->SetPane('A' + window, slot);
    }
}

} // namespace

// Drops the pressed legend entry (the selected window's pressed slot) on the line of
// window w, slot s (-1: the window's own line). Tools follow their study.
// Returns the target window's number after the drop.
int CChart::DropLegend(int w, int s)
{
    const int a = m_selWindow;
    const int p = m_interaction.Mouse().selSlot;
    // The three helpers below use both windows without a null check and rely on this one.
    if (!GetIndicatorWindow(a) || !GetIndicatorWindow(w))
        return w;
    // A pressed slot of -1 means the whole window was picked up, and s then plays no part. With a
    // slot pressed, the same window means a swap and another window a move.
    if (p == -1 && w != a) {
        MoveWindowStudies(a, w);
    } else if (p >= 0 && w == a && s != p) {
        SwapSlotsInWindow(a, s);
    } else if (p >= 0 && w != a) {
        MoveStudyToWindow(a, p, w, s);
    } else {
        return w;
    }
    // A window that lost its last study goes, and the windows after it move up.
    IndicatorWindow* source = GetIndicatorWindow(a);
    if (source && source->GetIndicatorCount() == 0) {
        RemoveIndicatorWindow(a);
        // With source 1 and target 3, removing window 1 makes the target window 2.
        if (w > a)
            --w;
    }
    return w;
}

void CChart::MoveWindowStudies(int a, int w)
{
    IndicatorWindow* from = GetIndicatorWindow(a);
    IndicatorWindow* to = GetIndicatorWindow(w);
    const int count = from->GetIndicatorCount();
    for (int i = 0; i < count; ++i) {
        // Slot 0 is read each time because detaching a study moves the next one down into it. The
        // count was taken before the loop since the source shrinks.
        CP_IndSettings* study = from->GetIndicator(0);
        if (!study || to->GetIndicatorCount() >= IndicatorWindow::kSlots)
            break;  // the target is full: the rest stays where it is
        study->m_window = w;
        study->InvalidateSeries(-1, true);
        to->AddIndicator(study);
        from->DetachIndicator(study);
        const int newSlot = to->GetIndicatorCount() - 1;
        // Remapping must follow each single move, as the lambda describes one step: tools of
        // source slot 1 first go to slot 0, and the next round carries them to the target.
        RemapPaneTools(m_tools, [&](int tw, int ts) -> std::pair<int, int> {
            if (tw == a && ts == 0)
                return {w, newSlot};
            if (tw == a && ts > 0)
                return {a, ts - 1};  // the source closed its gap
            return {tw, ts};
        });
    }
}

void CChart::SwapSlotsInWindow(int a, int s)
{
    IndicatorWindow* window = GetIndicatorWindow(a);
    const int p = m_interaction.Mouse().selSlot;
    const int last = window->GetIndicatorCount() - 1;
    // A drop on the window's own line means its last slot. With three studies and slot 0 pressed,
    // slots 0 and 2 change places and slot 1 stays.
    const int target = s == -1 ? last : s;
    if (p > last || target < 0 || target == p)
        return;
    window->SwapIndicators(target, p);
    RemapPaneTools(m_tools, [&](int tw, int ts) -> std::pair<int, int> {
        if (tw == a && ts == p)
            return {a, target};
        if (tw == a && ts == target)
            return {a, p};
        return {tw, ts};
    });
    window->SetSelectedSlot(target);
}

void CChart::MoveStudyToWindow(int a, int p, int w, int s)
{
    IndicatorWindow* from = GetIndicatorWindow(a);
    IndicatorWindow* to = GetIndicatorWindow(w);
    CP_IndSettings* study = from->GetIndicator(p);
    // Checked before detaching, so a full target leaves the study and its tools where they were.
    if (!study || to->GetIndicatorCount() >= IndicatorWindow::kSlots)
        return;
    from->DetachIndicator(study);
    study->m_window = w;
    study->InvalidateSeries(-1, true);
    to->AddIndicator(study);
    const int last = to->GetIndicatorCount() - 1;
    int landed = last;
    // The study arrives at the end and is then exchanged with the one in slot s. Dropped on slot 1
    // of a window with three studies, it lands in 1 and the displaced study goes to 3. With s at
    // -1 it stays last.
    if (s >= 0 && s < last) {
        to->SwapIndicators(-1, s);
        landed = s;
    }
    to->SetSelectedSlot(landed);
    // One pass covers all three shifts: the moved study's tools, the source slots above the gap,
    // and the displaced study's tools, which go to the last slot.
    RemapPaneTools(m_tools, [&](int tw, int ts) -> std::pair<int, int> {
        if (tw == a && ts == p)
            return {w, landed};
        if (tw == a && ts > p)
            return {a, ts - 1};
        if (tw == w && landed != last && ts == landed)
            return {w, last};
        return {tw, ts};
    });
}

