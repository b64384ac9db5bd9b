// The chart's mouse buttons and wheel: what a press, release, double click
// or wheel turn does in each area of the chart, by the book's tool command.
#include "chart/ChartInteraction.h"

#include "chart/Chart.h"

#include "account/Account.h"
#include "chart/IndicatorWindow.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/StringTable.h"
#include "chart/ChartHost.h"
#include "tools/DrawingTool.h"
#include "chart/ChartAreas.h"
#include "chart/ChartSelection.h"

#include <cmath>
#include <cstdlib>

namespace {

// Buttons of the auto-repeat timer, by the step they repeat.
constexpr int kRepeatScrollLeft = 0;
// These numbers go to SetAutoScrollButton through StartRepeatButton. Zero is a real button, so
// code that needs "no button" uses -1.
constexpr int kRepeatScrollRight = 1;
constexpr int kRepeatZoomOut = 2;
constexpr int kRepeatZoomIn = 3;
constexpr int kRepeatPriceUp = 4;
constexpr int kRepeatPriceDown = 5;
constexpr int kRepeatStretch = 6;
constexpr int kRepeatShrink = 7;

constexpr int kButtonStep = 20;
constexpr int kWheelStep = 4;
// A margin line is grabbed up to 2 pixels to either side, so its handle is 5 pixels wide.
constexpr int kHandleReach = 2;

constexpr UINT kUnconfirmedOrderText = 1554;
constexpr UINT kCornerSound = 1440;
constexpr const char* kUnconfirmedOrderFallback = "You must first confirm or delete order the unconfirmed order.";

constexpr int kTabOrders = 4;

// Tells the user why a press on close or minimize was refused. The built-in text stands in when
// the string table yields an empty string, so the box is not shown blank.
void ShowUnconfirmedOrderMessage()
{
    std::string text = LoadString(kUnconfirmedOrderText);
    if (text.empty())
        text = kUnconfirmedOrderFallback;
    MessageBox(text, "Action Canceled", MB_ICONEXCLAMATION);
}

} // namespace

// Passes the views a pointer to a copy on this stack frame. The pointer is dead once
// UpdateAllViews returns, so a view that needs the value later must copy it during the update.
void CChart::SendHint(ChartHost* doc, long hint, int value)
{
    if (doc) {
        int v = value;
        doc->UpdateAllViews(hint, &v);
    }
}

// The form for hints without a value: the views receive a null pointer and must not read through
// it. A null document makes either form do nothing.
void CChart::SendHint(ChartHost* doc, long hint)
{
    if (doc)
        doc->UpdateAllViews(hint, nullptr);
}

// An order let go is told to the windows that show the selection (the
// Account tab's Confirm, the account view's highlighted row).
void ChartInteraction::ClearAccountSelection(ChartHost* doc) const
{
    // The hint goes out only when ClearSelection returns true, so presses that let go of nothing
    // do not make the windows update.
    if (doc && doc->GetAccount() && doc->GetAccount()->ClearSelection())
        CChart::SendHint(doc, HINT_ORDER_ENTRY);
}

// Starts the repeats for a button held down. The caller has already made the first step itself, so
// a short click still has an effect; OnLButtonUp stops the timer.
void ChartInteraction::StartRepeatButton(int button)
{
    m_chart.SetAutoScrollButton(button, true);
    m_chart.StartAutoScroll();
    m_chart.RedrawViews();
}

// ---- Left button down -----------------------------------------------------------

int ChartInteraction::OnLButtonDown(UINT /*flags*/, int x, int y)
{
    // Recorded before the document is looked up. The point is the start of a possible drag:
    // FollowDrag and MoveBy in OnMouseMove measure their first step from it.
    m_mouse.leftDown = true;
    m_mouse.lastMouse = CPoint(x, y);
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return 0;

    // The areas are tried in a fixed order and the first match ends the press, so moving a test
    // changes which area wins where two overlap. The caption buttons only note the press here;
    // OnLButtonUp carries out the action.
    if (m_chart.IsPointInArea(x, y, AREA_CLOSE)) {
        if (m_chart.HasUnconfirmedOrder())
            ShowUnconfirmedOrderMessage();
        else
            m_mouse.closePressed = true;
        return 0;
    }
    if (m_chart.IsPointInArea(x, y, AREA_MAXIMIZE)) {
        m_mouse.maximizePressed = true;
        return 0;
    }
    if (m_chart.IsPointInArea(x, y, AREA_MINIMIZE)) {
        if (m_chart.HasUnconfirmedOrder())
            ShowUnconfirmedOrderMessage();
        else
            m_mouse.minimizePressed = true;
        return 0;
    }
    if (m_chart.IsPointInArea(x, y, AREA_CORNER)) {
        // The sound needs Shift, Alt and Control together. The press ends here with or without
        // them.
        if (Held(VK_SHIFT) && Held(VK_MENU) && Held(VK_CONTROL))
            Services::Sound().PlayResource(kCornerSound);
        return 1;
    }
    if (m_chart.IsPointInArea(x, y, AREA_DIVIDER)) {
        m_mouse.dragDivider = true;
        ClearAccountSelection(doc);
        return 1;
    }
    if (m_chart.IsPointInArea(x, y, AREA_TIME_AXIS)) {
        PressTimeAxis(doc, x, y);
        return 1;
    }
    // A drag begun on this band sets the same flag as one on the time scroll strip, so both scroll
    // the bars through FollowDrag.
    if (m_chart.IsPointInArea(x, y, AREA_SESSION_BAND)) {
        CChart::SendHint(doc, HINT_SHOW_SETTINGS_PAGE, -2);
        m_mouse.dragScroll = true;
        ClearAccountSelection(doc);
        return 1;
    }
    if (m_chart.IsPointInArea(x, y, AREA_PRICE_AXIS))
        return PressPriceAxis(doc, x, y);
    if (m_chart.IsPointInArea(x, y, AREA_PERIOD_STRIP)) {
        m_chart.SelectPeriodButton(m_chart.HitTestPeriodButton(x, y));
        ClearAccountSelection(doc);
        return 0;
    }
    if (m_chart.IsPointInArea(x, y, AREA_PRICE_PANE))
        return PressPricePane(doc, x, y);
    // Reached only when none of the areas above took the press. A negative index means that the
    // point lies in no indicator window, and the legends are tried last.
    const int window = m_chart.FindIndicatorWindowAtPoint(x, y);
    if (window >= 0)
        return PressIndicatorWindow(doc, window, x, y);

    int slot = -1, legendWindow = -1;
    if (m_chart.HitTestIndicatorLegend(CPoint(x, y), slot, legendWindow)) {
        // OnLButtonUp reads this flag to tell a legend being dropped from a plain release over a
        // legend. Only the former calls DropLegend.
        m_mouse.legendPressed = true;
        m_chart.SetSelectedWindow(legendWindow);
        m_mouse.selSlot = slot;
        CChart::SendHint(doc, HINT_SHOW_TOOL_PAGE, WindowSelector(legendWindow));
        ClearAccountSelection(doc);
    }
    return 0;
}

// Handles a press on the time axis: first the handle of the right margin, then the strips that
// start a drag, then the buttons that step once and repeat.
void ChartInteraction::PressTimeAxis(ChartHost* doc, int x, int y)
{
    const CRect& pane = m_chart.GetArea(AREA_PRICE_PANE);
    const int width = pane.Width();
    // The margin is a percentage of the price pane's width, measured back from the right end. With
    // left 0, width 800 and a margin of 10, the line is at 800 - 80 = 720, and presses from x 718
    // to 722 grab it.
    const int marginLine = m_chart.GetArea(AREA_TIME_AXIS).left + width
                           - static_cast<int>(std::trunc(width * m_chart.Prefs().FLT_CHART_MARGINS[2] / 100.0));
    if (std::abs(x - marginLine) <= kHandleReach) {
        // hitArea names the margin being dragged: 0 top, 1 bottom, 2 right, -1 none. While it is
        // not -1, OnMouseMove sends moves to DragMargin before it looks at any other drag.
        m_mouse.hitArea = 2;
        ClearAccountSelection(doc);
        return;
    }
    if (m_chart.IsPointInArea(x, y, AREA_TIME_SCROLL))
        m_mouse.dragScroll = true;
    else if (m_chart.IsPointInArea(x, y, AREA_TIME_ZOOM))
        m_mouse.dragZoom = true;
    else if (m_chart.IsPointInArea(x, y, AREA_TIME_ZOOM_RIGHT_BUTTON) || m_chart.IsPointInArea(x, y, AREA_TIME_ZOOM_RIGHT_CAPTION)) {
        // The last argument is true for a button press, while FollowDrag passes false for the
        // steps of a drag. Keep the two apart when changing either call.
        m_chart.ZoomInStep(x, y, true);
        StartRepeatButton(kRepeatZoomIn);
    } else if (m_chart.IsPointInArea(x, y, AREA_TIME_ZOOM_LEFT_BUTTON) || m_chart.IsPointInArea(x, y, AREA_TIME_ZOOM_LEFT_CAPTION)) {
        m_chart.ZoomOutStep(x, y, true);
        StartRepeatButton(kRepeatZoomOut);
    } else if (m_chart.IsPointInArea(x, y, AREA_TIME_SCROLL_LEFT_BUTTON) ||
               m_chart.IsPointInArea(x, y, AREA_TIME_SCROLL_LEFT_CAPTION)) {
        // The left button calls ScrollRight, the same call a drag to the right makes, and the
        // right button calls ScrollLeft. The repeat constant must match the direction of the first
        // step, or holding the button would reverse it.
        m_chart.ScrollRight(kButtonStep);
        StartRepeatButton(kRepeatScrollRight);
    } else if (m_chart.IsPointInArea(x, y, AREA_TIME_SCROLL_RIGHT_BUTTON) ||
               m_chart.IsPointInArea(x, y, AREA_TIME_SCROLL_RIGHT_CAPTION)) {
        m_chart.ScrollLeft(kButtonStep);
        StartRepeatButton(kRepeatScrollLeft);
    }
    ClearAccountSelection(doc);
}

// Handles a press on the price axis. The margin lines come before the strips and buttons, so a
// press on a line that crosses a strip drags the margin and leaves the scale alone.
int ChartInteraction::PressPriceAxis(ChartHost* doc, int x, int y)
{
    const CRect& pane = m_chart.GetArea(AREA_PRICE_PANE);
    const int height = pane.Height();
    // Both margins are percentages of the pane's height. With top 0, height 400 and margins of 5
    // and 10, the top line is at 20 and the bottom line at 400 - 40 = 360.
    const int topLine = pane.top + static_cast<int>(std::trunc(height * m_chart.Prefs().FLT_CHART_MARGINS[0] / 100.0));
    const int bottomLine =
        pane.top + height - static_cast<int>(std::trunc(height * m_chart.Prefs().FLT_CHART_MARGINS[1] / 100.0));
    // When the two lines lie within reach of each other, the top one wins because it is tested
    // first.
    if (std::abs(y - topLine) <= kHandleReach) {
        m_mouse.hitArea = 0;
        return 1;
    }
    if (std::abs(y - bottomLine) <= kHandleReach) {
        m_mouse.hitArea = 1;
        return 1;
    }
    if (m_chart.IsPointInArea(x, y, AREA_PRICE_SCROLL) || m_chart.IsPointInArea(x, y, AREA_PRICE_STRETCH)) {
        if (m_chart.IsPointInArea(x, y, AREA_PRICE_SCROLL))
            m_mouse.dragPriceScroll = true;
        else
            m_mouse.dragPriceStretch = true;
        // Automatic scaling is switched off whenever the user moves or stretches the prices by
        // hand, here as well as for the buttons below, the pane drag and the wheel.
        m_chart.MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
        m_chart.SetSelectedOverlay(-1);
        CChart::SendHint(doc, HINT_SELECTION, kSelectorNone);
        ClearAccountSelection(doc);
        return 1;
    }
    // Stays -1 when the press hits none of the buttons; the block after the chain then leaves
    // automatic scaling and the selected overlay as they were.
    int button = -1;
    if (m_chart.IsPointInArea(x, y, AREA_PRICE_STRETCH_TOP_BUTTON) || m_chart.IsPointInArea(x, y, AREA_PRICE_STRETCH_TOP_CAPTION)) {
        m_chart.StretchPriceScale(kButtonStep);
        button = kRepeatStretch;
    } else if (m_chart.IsPointInArea(x, y, AREA_PRICE_STRETCH_BOTTOM_BUTTON) ||
               m_chart.IsPointInArea(x, y, AREA_PRICE_STRETCH_BOTTOM_CAPTION)) {
        m_chart.ShrinkPriceScale(kButtonStep);
        button = kRepeatShrink;
    } else if (m_chart.IsPointInArea(x, y, AREA_PRICE_SCROLL_TOP_BUTTON) ||
               m_chart.IsPointInArea(x, y, AREA_PRICE_SCROLL_TOP_CAPTION)) {
        m_chart.ScrollPriceUp(kButtonStep);
        button = kRepeatPriceUp;
    } else if (m_chart.IsPointInArea(x, y, AREA_PRICE_SCROLL_BOTTOM_BUTTON) ||
               m_chart.IsPointInArea(x, y, AREA_PRICE_SCROLL_BOTTOM_CAPTION)) {
        m_chart.ScrollPriceDown(kButtonStep);
        button = kRepeatPriceDown;
    }
    if (button >= 0) {
        m_chart.MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
        m_chart.SetSelectedOverlay(-1);
        StartRepeatButton(button);
    }
    return 1;
}

// Decides by the book's tool command what a press in the price pane does: pan or zoom, place an
// order, start a tool, zoom out, or select the tool under the mouse.
int ChartInteraction::PressPricePane(ChartHost* doc, int x, int y)
{
    const int command = doc->GetToolCommand();
    // Control turns any tool into a pan for this press, so this test must precede the tool
    // commands. Shift changes the pan into a zoom drag.
    if (command == ID_TOOL_PAN || Held(VK_CONTROL)) {
        if (Held(VK_SHIFT))
            m_mouse.dragPaneZoom = true;
        else
            m_mouse.dragPane = true;
        m_mouse.sizeAllCursor = true;
        m_chart.MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
        return 1;
    }
    if (command == ID_TOOL_ORDER) {
        m_chart.DeselectAllTools();
        // Without an account no order is placed and no hint is sent; the tools are still
        // deselected and the chart redrawn.
        if (doc->GetAccount()) {
            ClearAccountSelection(doc);
            // The last argument is true for the left button and false for the right one in
            // OnRButtonDown. The old selection is cleared first, so that clearing cannot undo what
            // the new order selects.
            PlaceOrderAt(doc, x, y, true);
            CChart::SendHint(doc, HINT_SELECTION, kSelectorOrder);
            CChart::SendHint(doc, HINT_SHOW_TAB, kTabOrders);
            CChart::SendHint(doc, HINT_ORDER_ENTRY);
        }
        m_chart.RedrawViews();
        return 0;
    }
    // The range excludes ID_TOOL_LAST, which has its own branch below because Alt makes it zoom
    // out.
    if (command >= ID_TOOL_FIRST && command < ID_TOOL_LAST) {
        ClearAccountSelection(doc);
        m_chart.DeselectAllTools();
        // Zero stands for the price pane; PressIndicatorWindow passes a code built from the window
        // and slot instead.
        CreateToolAtPoint(x, y, 0);
        m_chart.RedrawViews();
        return 1;
    }
    if (command == ID_TOOL_LAST) {
        ClearAccountSelection(doc);
        m_chart.DeselectAllTools();
        if (Held(VK_MENU))
            m_chart.ZoomOutAt(x, y);
        else
            CreateToolAtPoint(x, y, 0);
        m_chart.RedrawViews();
        return 0;
    }
    m_chart.SelectToolAt(x, y);
    m_chart.RedrawViews();
    return 0;
}

// Selects the window under the mouse first, then starts a tool in it or selects one, as the tool
// command says.
int ChartInteraction::PressIndicatorWindow(ChartHost* doc, int window, int x, int y)
{
    m_chart.SetSelectedWindow(window);
    const int command = doc->GetToolCommand();
    if (command >= ID_TOOL_FIRST && command < ID_TOOL_LAST) {
        m_chart.DeselectAllTools();
        const IndicatorWindow* w = m_chart.GetIndicatorWindow(window);
        const int slot = w ? w->GetSelectedSlot() : 0;
        // Packs window and slot into one number: window 1 with slot 2 gives (65 + 1) * 4 + 2 =
        // 266. Slots must stay within 0 to 3, since slot 4 would give the code of the next
        // window's slot 0. A null window counts as slot 0.
        CreateToolAtPoint(x, y, ('A' + window) * 4 + slot);
        m_chart.RedrawViews();
        return 1;
    }
    m_chart.SelectToolAt(x, y);
    ClearAccountSelection(doc);
    m_chart.RedrawViews();
    return 0;
}

// ---- Left button up ------------------------------------------------------------------

int ChartInteraction::OnLButtonUp(UINT /*flags*/, int x, int y)
{
    // The drag state and the repeat timer are reset before the document is checked, so a release
    // with no active document still ends them.
    m_mouse.hitArea = -1;
    m_mouse.leftDown = false;
    m_mouse.dragDivider = m_mouse.dragScroll = m_mouse.dragPriceScroll = m_mouse.dragPriceStretch = m_mouse.dragZoom = false;
    m_chart.StopAutoScroll();
    // -1 means no handle is held; a later drag then moves the whole tool.
    m_mouse.grabbedHandle = -1;
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return 0;

    if (m_mouse.dragPane || m_mouse.dragPaneZoom)
        m_mouse.sizeAllCursor = true;
    m_mouse.dragPaneZoom = m_mouse.dragPane = false;

    // The caption buttons act only when released over the button pressed.
    const bool closePressed = m_mouse.closePressed;
    const bool minimizePressed = m_mouse.minimizePressed;
    const bool maximizePressed = m_mouse.maximizePressed;
    // Cleared before any action, with the old values kept in locals. A release elsewhere thus
    // cancels the press, and nothing has to be written to this object after DeleteChart.
    m_mouse.closePressed = m_mouse.minimizePressed = m_mouse.maximizePressed = false;

    if (closePressed && m_chart.IsPointInArea(x, y, AREA_CLOSE)) {
        doc->DeleteChart(m_chart.GetChartId(), 0);
        return -24;  // this chart may be gone: touch nothing more
    }

    if (maximizePressed && m_chart.IsPointInArea(x, y, AREA_MAXIMIZE)) {
        // A negative id means that no chart is shown alone, so the first click makes this one
        // solo. A second click goes back to the grid, but only if it has more than one cell; in a
        // 1 by 1 grid the solo id stays.
        const int solo = doc->GetSoloChartId();
        if (solo < 0) {
            doc->SetSoloChartId(m_chart.GetChartId());
        } else if (doc->GetGridRows() > 1 || doc->GetGridColumns() > 1) {
            doc->SetActiveChart(solo, 0);
            doc->SetSoloChartId(-1);
            doc->RedrawChart(-1);
        }
        CChart::SendHint(doc, HINT_REDRAW_LAYOUT);
        m_chart.RedrawViews();
        return 0;
    }
    if (minimizePressed && m_chart.IsPointInArea(x, y, AREA_MINIMIZE)) {
        // With Control held the chart stays in the grid and only the chart list hint is sent.
        if (!Held(VK_CONTROL)) {
            doc->RemoveChartFromGrid(m_chart.GetChartId());
            doc->ShowChartsWindow();
        }
        CChart::SendHint(doc, HINT_CHART_LIST);
        return 0;
    }
    // A grabbed order is finished wherever the button comes up, even outside the price pane;
    // otherwise it would go on following the mouse.
    if (m_chart.IsPointInArea(x, y, AREA_PRICE_PANE) || m_mouse.orderGrabbed) {
        if (m_mouse.orderGrabbed) {
            ConfirmGrabbedOrder(doc);
            doc->SetToolCommand(ID_TOOL_POINTER);
            CChart::SendHint(doc, HINT_ORDERS_EDITED);
            CChart::SendHint(doc, HINT_ORDER_ENTRY);
            CChart::SendHint(doc, HINT_FOCUS_ACCOUNT);
            m_mouse.orderGrabbed = false;
        } else if (m_chart.GetNewTool()) {
            // A tool drawn by press, drag and release in the price pane ends here.
            FinishNewTool(doc, x, y);
        }
        m_chart.RedrawViews();
        return 0;
    }

    int slot = -1, window = -1;
    // Releases over the axis strips normally end an axis drag, so they are kept from counting as a
    // click on a legend at the same point.
    const bool onAxisStrip = m_chart.IsPointInArea(x, y, AREA_TIME_SCROLL) || m_chart.IsPointInArea(x, y, AREA_PRICE_SCROLL)
                             || m_chart.IsPointInArea(x, y, AREA_TIME_ZOOM) || m_chart.IsPointInArea(x, y, AREA_PRICE_STRETCH);
    if (!onAxisStrip && m_chart.HitTestIndicatorLegend(CPoint(x, y), slot, window)) {
        // DropLegend returns the window to select afterwards, which replaces the one found by the
        // hit test.
        if (m_mouse.legendPressed)
            window = m_chart.DropLegend(window, slot);
        m_mouse.legendPressed = false;
        m_mouse.selSlot = -1;
        CChart::SendHint(doc, HINT_SELECTION, WindowSelector(window));
        m_chart.RedrawViews();
        return 0;
    }
    m_mouse.legendPressed = false;
    m_mouse.selSlot = -1;
    // Finishes a tool released outside the price pane, such as one drawn in an indicator window.
    if (m_chart.GetNewTool())
        FinishNewTool(doc, x, y);
    CChart::SendHint(doc, HINT_SELECTION, kSelectorPeriod);
    return 0;
}

// ---- Right button, double click, middle button, wheel ---------------------------------

int ChartInteraction::OnRButtonDown(UINT /*flags*/, int x, int y)
{
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return 0;
    // Places an order with the right button. There is no return here: control goes on to the tool
    // under construction, or to the legend and window tests.
    if (m_chart.IsPointInArea(x, y, AREA_PRICE_PANE) && doc->GetToolCommand() == ID_TOOL_ORDER) {
        m_chart.DeselectAllTools();
        if (doc->GetAccount()) {
            ClearAccountSelection(doc);
            PlaceOrderAt(doc, x, y, false);
        }
        CChart::SendHint(doc, HINT_SELECTION, kSelectorOrder);
        CChart::SendHint(doc, HINT_SHOW_TAB, kTabOrders);
        CChart::SendHint(doc, HINT_ORDER_ENTRY);
    }
    if (m_chart.GetNewTool()) {
        // The right button ends a tool under construction. Multiline and multifan are kept, with
        // the click as their last position; the seven kinds listed next are discarded and the
        // pointer comes back. Other kinds ignore the button and stay under construction.
        switch (m_chart.GetNewTool()->GetToolType()) {
        case TOOL_MULTILINE:
        case TOOL_MULTIFAN:
            m_chart.GetNewTool()->MovePoint(-1, x, y, true);
            CompleteNewTool(doc, x, y, true);
            m_chart.RedrawViews();
            return 1;
        case TOOL_ONETWOTHREE: case TOOL_HEADSHOULDER: case TOOL_TRENDCHANNEL: case TOOL_WEDGE:
        case TOOL_ELLIOTWAVE: case TOOL_DART: case TOOL_PITCHFORK:
            DiscardNewTool();
            doc->SetToolCommand(ID_TOOL_POINTER);
            m_chart.SelectToolAt(x, y);
            break;
        default:
            return 0;
        }
    } else {
        int slot = -1, window = -1;
        // The legend is tried before the window area. A click on neither returns without a redraw.
        if (m_chart.HitTestIndicatorLegend(CPoint(x, y), slot, window))
            m_chart.SetSelectedWindow(window);
        else if ((window = m_chart.FindIndicatorWindowAtPoint(x, y)) >= 0)
            m_chart.SetSelectedWindow(window);
        else
            return 0;
    }
    m_chart.RedrawViews();
    return 0;
}

int ChartInteraction::OnLButtonDblClk(UINT /*flags*/, int /*x*/, int /*y*/)
{
    ChartHost* doc = ChartHost::Active();
    // A double click matters only while an order is grabbed. It lets go without calling
    // ConfirmGrabbedOrder, and since the flag is cleared, the button release that follows does not
    // call it either.
    if (!doc || !m_mouse.orderGrabbed)
        return 0;
    doc->SetToolCommand(ID_TOOL_POINTER);
    CChart::SendHint(doc, HINT_ORDERS_EDITED);
    CChart::SendHint(doc, HINT_ORDER_ENTRY);
    CChart::SendHint(doc, HINT_FOCUS_ACCOUNT);
    m_mouse.orderGrabbed = false;
    m_chart.RedrawViews();
    return 0;
}

int ChartInteraction::OnMButtonDown(UINT /*flags*/, int /*x*/, int /*y*/)
{
    ChartHost* doc = ChartHost::Active();
    // The middle button resets the bar spacing only under this tool command, the one that also
    // makes the wheel zoom.
    if (doc && doc->GetToolCommand() == ID_TOOL_LAST)
        m_chart.ResetBarSpacing();
    return 0;
}

int ChartInteraction::OnMButtonUp(UINT /*flags*/, int /*x*/, int /*y*/)
{
    return 0;
}

int ChartInteraction::OnMouseWheel(UINT /*flags*/, short delta, int /*x*/, int /*y*/)
{
    ChartHost* doc = ChartHost::Active();
    if (!doc)
        return 0;
    if (doc->GetToolCommand() == ID_TOOL_LAST) {
        // The wheel zooms about the middle of the price pane, not about the mouse position.
        const CPoint centre = m_chart.GetArea(AREA_PRICE_PANE).CenterPoint();
        if (delta <= 0)
            m_chart.ZoomOutAt(centre.x, centre.y);
        else
            m_chart.ZoomInAt(false, centre.x, centre.y);
        m_chart.RedrawViews();
        return 0;
    }
    m_chart.MutablePrefs().BOOL_CHART_SCALE_AUTO = false;
    // Only the sign of delta counts, and zero goes with the negative side. Each message scrolls by
    // kWheelStep, so a delta of 240 moves no further than one of 120.
    if (delta <= 0)
        m_chart.ScrollPriceUp(kWheelStep);
    else
        m_chart.ScrollPriceDown(kWheelStep);
    m_chart.SetSelectedOverlay(-1);
    CChart::SendHint(doc, HINT_SELECTION, kSelectorNone);
    m_chart.RedrawViews();
    return 1;
}
