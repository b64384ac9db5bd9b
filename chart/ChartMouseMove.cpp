// The mouse moving over a chart: drags of the axes, the divider, the pane
// and the selected tool, the grabbed order and the tool under construction.
#include "chart/Chart.h"

#include "account/Account.h"
#include "chart/ChartHost.h"
#include "tools/DrawingTool.h"
#include "tools/DrawingTool_Text.h"

#include <cstdlib>

namespace {

// Moves of a pan-zoom drag counted before each zoom step.
constexpr int kPaneZoomMoves = 4;
constexpr int kOrderBand = 3;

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
bool CChart::FollowDrag(int x, int y)
{
    const int lx = m_mouse.lastMouse.x;
    const int ly = m_mouse.lastMouse.y;
    auto scrollBars = [&] {
        if (x < lx)
            ScrollLeft(lx - x);
        else if (x > lx)
            ScrollRight(x - lx);
    };
    auto scrollPrices = [&] {
        if (y < ly)
            ScrollPriceDown(ly - y);
        else if (y > ly)
            ScrollPriceUp(y - ly);
    };
    if (m_mouse.dragScroll) {
        scrollBars();
    } else if (m_mouse.dragZoom) {
        if (x > lx)
            ZoomInStep(x, y, false);
        else if (x < lx)
            ZoomOutStep(x, y, false);
    } else if (m_mouse.dragPriceScroll) {
        scrollPrices();
    } else if (m_mouse.dragPriceStretch) {
        if (y < ly)
            StretchPriceScale(ly - y);
        else if (y > ly)
            ShrinkPriceScale(y - ly);
    } else if (m_mouse.dragPane) {
        scrollBars();
        scrollPrices();
    } else if (m_mouse.dragPaneZoom) {
        if (x > lx) {
            if (m_mouse.paneZoomCountRight > kPaneZoomMoves) {
                m_mouse.paneZoomCountRight = 0;
                ZoomOutStep(x, y, false);
            } else {
                ++m_mouse.paneZoomCountRight;
            }
        } else if (x < lx) {
            if (m_mouse.paneZoomCountLeft > kPaneZoomMoves) {
                m_mouse.paneZoomCountLeft = 0;
                ZoomInStep(x, y, false);
            } else {
                ++m_mouse.paneZoomCountLeft;
            }
        }
        if (y < ly)
            ShrinkPriceScale(ly - y);
        else if (y > ly)
            StretchPriceScale(y - ly);
    } else {
        return false;
    }
    return true;
}

int CChart::OnMouseMove(UINT /*flags*/, int x, int y)
{
    const bool hasData = GetTimeFrame() >= TIMEFRAME_DAILY ? IsDataLoaded() : IsIntradayLoaded();
    ChartHost* doc = hasData ? ChartHost::Active() : nullptr;
    if (!doc)
        return 0;

    if (m_mouse.leftDown) {
        if (m_mouse.hitArea != -1) {
            DragMargin(x, y);
            m_mouse.lastMouse = CPoint(x, y);
            doc->SetModifiedFlag();
            return 1;
        }
        if (FollowDrag(x, y)) {
            m_mouse.lastMouse = CPoint(x, y);
            doc->SetModifiedFlag();
            RedrawViews();
            return 1;
        }
        if (m_mouse.dragDivider) {
            if (SetPricePaneShare(y))
                m_viewSynced = false;
        } else if (m_selTool && !m_selTool->HasFlag(TOOL_FLAG_LOCKED)) {
            if (m_mouse.grabbedHandle < 0) {
                m_selTool->MoveBy(x, y, m_mouse.lastMouse.x, m_mouse.lastMouse.y);
                m_mouse.lastMouse = CPoint(x, y);
            } else {
                m_selTool->MovePoint(m_mouse.grabbedHandle, x, y, false);
            }
            doc->SetModifiedFlag();
            m_viewSynced = false;
        }
    }

    if (m_mouse.orderGrabbed && std::abs(y - m_mouse.lastMouse.y) > kOrderBand)
        MoveGrabbedOrder(doc, x, y);

    if (m_newTool) {
        const int kind = m_newTool->GetToolType();
        bool follow = m_mouse.leftDown;
        if (FollowsTheMouseAlways(kind))
            follow = true;
        else if (kind == TOOL_TEXT)
        {
            const auto* text = dynamic_cast<const DrawingTool_Text*>(m_newTool.get());
            follow = m_mouse.leftDown && text && text->HasCustomSize();
        }
        if (follow)
            m_newTool->MovePoint(-1, x, y, false);
        m_viewSynced = false;
    }
    RedrawViews();
    return 0;
}
