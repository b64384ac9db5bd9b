// The mouse moving over a chart: drags of the axes, the divider, the pane
// and the selected tool, the grabbed order and the tool under construction.
#include "chart/ChartInteraction.h"

#include "chart/Chart.h"

#include "account/Account.h"
#include "chart/ChartHost.h"
#include "tools/DrawingTool.h"
#include "tools/DrawingTool_Text.h"

#include <cstdlib>

namespace {

// Moves of a pan-zoom drag counted before each zoom step.
constexpr int kPaneZoomMoves = 4;
// A grabbed order stays put until the mouse is more than 3 pixels from lastMouse vertically: a
// distance of 3 does nothing, 4 moves it.
constexpr int kOrderBand = 3;

// Kinds whose pending point follows the mouse even with no button down. They are the same nine
// that OnRButtonDown completes or discards, so a new kind of this sort belongs in both lists.
bool FollowsTheMouseAlways(int kind)
{
    switch (kind) {
    case TOOL_MULTILINE: case TOOL_ONETWOTHREE: case TOOL_HEADSHOULDER: case TOOL_TRENDCHANNEL: case TOOL_WEDGE:
    case TOOL_MULTIFAN: case TOOL_ELLIOTWAVE: case TOOL_DART: case TOOL_PITCHFORK:
        return true;
    default:
        return false;
    }
}

} // namespace

// One step of the running drag; true when a drag ran (the caller follows
// the mouse and reports the change).
bool ChartInteraction::FollowDrag(int x, int y)
{
    // Steps are measured from the last handled position. The caller must update lastMouse after
    // this call, not before, or each distance would be zero.
    const int lx = m_mouse.lastMouse.x;
    const int ly = m_mouse.lastMouse.y;
    auto scrollBars = [&] {
        if (x < lx)
            m_chart.ScrollLeft(lx - x);
        else if (x > lx)
            m_chart.ScrollRight(x - lx);
    };
    auto scrollPrices = [&] {
        if (y < ly)
            m_chart.ScrollPriceDown(ly - y);
        else if (y > ly)
            m_chart.ScrollPriceUp(y - ly);
    };
    if (m_mouse.dragScroll) {
        scrollBars();
    } else if (m_mouse.dragZoom) {
        if (x > lx)
            m_chart.ZoomInStep(x, y, false);
        else if (x < lx)
            m_chart.ZoomOutStep(x, y, false);
    } else if (m_mouse.dragPriceScroll) {
        scrollPrices();
    } else if (m_mouse.dragPriceStretch) {
        if (y < ly)
            m_chart.StretchPriceScale(ly - y);
        else if (y > ly)
            m_chart.ShrinkPriceScale(y - ly);
    } else if (m_mouse.dragPane) {
        scrollBars();
        scrollPrices();
    } else if (m_mouse.dragPaneZoom) {
        if (x > lx) {
            // Right and left moves have separate counters. From 0, five moves raise the count to
            // 5; the sixth finds 5 > 4, zooms and starts again at 0.
            if (m_mouse.paneZoomCountRight > kPaneZoomMoves) {
                m_mouse.paneZoomCountRight = 0;
                m_chart.ZoomOutStep(x, y, false);
            } else {
                ++m_mouse.paneZoomCountRight;
            }
        } else if (x < lx) {
            if (m_mouse.paneZoomCountLeft > kPaneZoomMoves) {
                m_mouse.paneZoomCountLeft = 0;
                m_chart.ZoomInStep(x, y, false);
            } else {
                ++m_mouse.paneZoomCountLeft;
            }
        }
        if (y < ly)
            m_chart.ShrinkPriceScale(ly - y);
        else if (y > ly)
            m_chart.StretchPriceScale(y - ly);
    } else {
        return false;
    }
    // True even if the mouse did not change position, because a drag flag was set.
    return true;
}

int ChartInteraction::OnMouseMove(UINT /*flags*/, int x, int y)
{
    // Daily and longer frames need the daily data, shorter ones the intraday data. Until it is
    // loaded the move is ignored.
    const bool hasData = m_chart.GetTimeFrame() >= TIMEFRAME_DAILY ? m_chart.IsDataLoaded() : m_chart.IsIntradayLoaded();
    ChartHost* doc = hasData ? ChartHost::Active() : nullptr;
    if (!doc)
        return 0;

    if (m_mouse.leftDown) {
        // A margin drag comes first and ends the move, so neither the other drags nor the tools
        // see it.
        if (m_mouse.hitArea != -1) {
            m_chart.DragMargin(x, y);
            m_mouse.lastMouse = CPoint(x, y);
            doc->SetModifiedFlag();
            return 1;
        }
        if (FollowDrag(x, y)) {
            m_mouse.lastMouse = CPoint(x, y);
            doc->SetModifiedFlag();
            m_chart.RedrawViews();
            return 1;
        }
        if (m_mouse.dragDivider) {
            if (m_chart.SetPricePaneShare(y))
                m_chart.SetViewSynced(false);
        } else if (m_chart.GetSelectedTool() && !m_chart.GetSelectedTool()->HasFlag(TOOL_FLAG_LOCKED)) {
            // Without a handle the whole tool shifts by the distance from lastMouse, which must
            // then advance or the next move would add the same distance again. A handle is simply
            // given the new position.
            if (m_mouse.grabbedHandle < 0) {
                m_chart.GetSelectedTool()->MoveBy(x, y, m_mouse.lastMouse.x, m_mouse.lastMouse.y);
                m_mouse.lastMouse = CPoint(x, y);
            } else {
                m_chart.GetSelectedTool()->MovePoint(m_mouse.grabbedHandle, x, y, false);
            }
            doc->SetModifiedFlag();
            m_chart.SetViewSynced(false);
        }
    }

    if (m_mouse.orderGrabbed && std::abs(y - m_mouse.lastMouse.y) > kOrderBand)
        MoveGrabbedOrder(doc, x, y);

    if (m_chart.GetNewTool()) {
        const int kind = m_chart.GetNewTool()->GetToolType();
        // Other kinds follow only while the button is held, and a text tool only if it also has a
        // custom size. A failed cast gives null and counts as not following.
        bool follow = m_mouse.leftDown;
        if (FollowsTheMouseAlways(kind))
            follow = true;
        else if (kind == TOOL_TEXT)
        {
            const auto* text = dynamic_cast<const DrawingTool_Text*>(m_chart.GetNewTool());
            follow = m_mouse.leftDown && text && text->HasCustomSize();
        }
        if (follow)
            m_chart.GetNewTool()->MovePoint(-1, x, y, false);
        m_chart.SetViewSynced(false);
    }
    m_chart.RedrawViews();
    return 0;
}
