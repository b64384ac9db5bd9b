// The chart view's mouse, keyboard and cursor: events go to the chart of the
// grid cell under them through the book; presses keep the active chart in
// step; four navigation keys step the playback while no tool is in hand.
#include "shell_ui/ChartView.h"

#include "chart/Chart.h"
#include "platform/framework/KeyboardState.h"
#include "shell/PlaybackClock.h"
#include "shell/QRNDoc.h"
#include "shell_ui/ChartViewSupport.h"
#include "chart/ChartAreas.h"

#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace {

// A pointer up to this many pixels from a margin line, on either side, counts as on it: with the
// line at y 90, 88 to 92 hit and 93 misses.
constexpr int kMarginSlack = 2;
constexpr int ID_TOOL_TEXT = 32859;
constexpr int kLastDrawingTool = 32861;
constexpr int ID_TOOL_MAGNIFY = 32862;
// Marks a press that hit no chart, and is also what HitCell's answer is compared with before a
// move is sent on.
const CPoint kNoCell(-1, -1);

// The high bit of GetKeyState says whether the key is down; the low bit is its toggle state, so
// the mask keeps a toggled key from reading as held.
bool IsHeld(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

// The three margin lines of the price pane: top, bottom (y) and right (x).
struct MarginLines {
    int top;
    int bottom;
    int right;
};

// The margins are percentages of the pane, measured inward from its edges. A pane with top 50 and
// height 400 and margins of 10 and 10 has its lines at y 90 and y 410; one with left 0 and width
// 600 and a right margin of 5 has its line at x 570.
MarginLines MarginLinesOf(const CChart& chart)
{
    const CRect& pane = chart.GetArea(AREA_PRICE_PANE);
    const float* margins = chart.Prefs().FLT_CHART_MARGINS;
    const auto share = [](int length, float percent) {
        // The cast drops the fraction: 10 percent of 333 gives 33.
        return static_cast<int>(static_cast<float>(length) * percent / 100.0);
    };
    return MarginLines{pane.top + share(pane.Height(), margins[0]),
                       pane.top + pane.Height() - share(pane.Height(), margins[1]),
                       pane.left + pane.Width() - share(pane.Width(), margins[2])};
}

} // namespace

// ---- Qt events to the view's handlers ---------------------------------------------

void ChartView::mousePressEvent(QMouseEvent* event)
{
    const CPoint point = ClientPoint(event->position());
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    switch (event->button()) {
    case Qt::LeftButton: OnLButtonDown(flags, point); break;
    case Qt::MiddleButton: OnMButtonDown(flags, point); break;
    case Qt::RightButton: OnRButtonDown(flags, point); break;
    // The base class ignores other buttons, which lets Qt offer the event to the parent widget.
    default: QWidget::mousePressEvent(event); break;
    }
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    const CPoint point = ClientPoint(event->position());
    // On a release Qt's buttons() no longer includes the button that went up, so these flags show
    // just the buttons still held.
    const UINT flags = MouseFlags(event->buttons(), event->modifiers());
    switch (event->button()) {
    case Qt::LeftButton: OnLButtonUp(flags, point); break;
    case Qt::MiddleButton: OnMButtonUp(flags, point); break;
    case Qt::RightButton: OnRButtonUp(flags, point); break;
    default: QWidget::mouseReleaseEvent(event); break;
    }
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press. Treating the other buttons' double
    // clicks as presses keeps a quick second right or middle click from being lost.
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseFlags(event->buttons(), event->modifiers()), ClientPoint(event->position()));
    else
        mousePressEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event)
{
    const CPoint point = ClientPoint(event->position());
    OnMouseMove(MouseFlags(event->buttons(), event->modifiers()), point);
    // Runs after the move is handled, so the cursor is chosen from the state the move left, such
    // as a scroll drag in progress.
    ApplyCursor(point);
}

void ChartView::wheelEvent(QWheelEvent* event)
{
    // The wheel handler gets screen coordinates, unlike the press, release and move handlers,
    // which get client points.
    const QPoint global = event->globalPosition().toPoint();
    // Limits the delta to what a short holds before the cast; 40000 would otherwise wrap to
    // -25536.
    const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
    OnMouseWheel(MouseFlags(event->buttons(), event->modifiers()), static_cast<short>(delta),
                 CPoint(global.x(), global.y()));
    event->accept();
}

void ChartView::leaveEvent(QEvent*)
{
    OnMouseLeave();
}

void ChartView::keyPressEvent(QKeyEvent* event)
{
    const UINT key = ViewVirtualKeyOf(event->key(), event->modifiers(), event->nativeScanCode());
    if (key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Qt delivers each auto-repeat as an event of its own, so the repeat count is 1 for held keys
    // too.
    OnKeyDown(key, 1, 0);
}

void ChartView::keyReleaseEvent(QKeyEvent* event)
{
    const UINT key = ViewVirtualKeyOf(event->key(), event->modifiers(), event->nativeScanCode());
    // A held key can produce releases between its repeats. Those are kept from the chart, which
    // sees one key up when the key is really let go.
    if (key == 0 || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    OnKeyUp(key, 1, 0);
}

// Tab types into a Text tool in hand instead of moving the focus on.
bool ChartView::focusNextPrevChild(bool next)
{
    const std::shared_ptr<CChart> chart = m_doc ? m_doc->GetActiveChart() : nullptr;
    // On false Qt keeps the focus here and passes the Tab press to keyPressEvent, from where it
    // reaches the chart.
    if (chart && chart->GetToolInHand())
        return false;
    return QWidget::focusNextPrevChild(next);
}

// ---- Mouse --------------------------------------------------------------------------

std::shared_ptr<CChart> ChartView::ChartAtPoint(CPoint point) const
{
    // A chart returned from here implies that m_doc is set, which is why callers use m_doc without
    // a check once they hold one.
    return m_doc ? m_doc->GetChartAtPoint(point.x, point.y) : nullptr;
}

// Sets a flag and grabs nothing: while it is on, OnMouseMove sends moves to the pressed cell
// instead of the cell under the pointer.
void ChartView::Capture()
{
    m_capture = true;
}

void ChartView::ReleaseCapture()
{
    m_capture = false;
}

// The event goes to the book whatever invalidate says; invalidate decides only whether a true
// answer repaints the view. Callers that repaint by themselves, or send frequent moves, leave it
// off.
void ChartView::SendToCell(CPoint cell, int kind, UINT flags, CPoint point, short wheel, bool invalidate)
{
    if (!m_doc)
        return;
    const bool repaint = m_doc->OnChartMouseEvent(cell, kind, flags, point, wheel);
    if (invalidate && repaint)
        update();
}

void ChartView::OnLButtonDown(UINT flags, CPoint point)
{
    Capture();
    // Cleared before the hit test, so that a press outside the charts does not leave an earlier
    // press's cell for the release to use.
    m_pressCell = kNoCell;
    if (const std::shared_ptr<CChart> chart = ChartAtPoint(point)) {
        int id = chart->GetChartId();
        // The chart becomes active and the views are told before the press is delivered, so the
        // press acts on a chart that is already the active one.
        if (id != m_doc->GetActiveChartIndex()) {
            m_doc->SetActiveChart(id, 0);
            m_doc->UpdateAllViews(nullptr, HINT_SELECT_CHART, &id);
            m_doc->UpdateAllViews(nullptr, HINT_BARS_CHANGED);
        }
        m_pressCell = chart->GetGridCell();
        int overlay = -1;
        // A press on an overlay tag selects the overlay and is not passed on as a mouse down. The
        // press cell is already recorded, so the release still goes to this chart.
        if (chart->HitTestOverlayTag(point.x, point.y, overlay)) {
            chart->SetSelectedOverlay(overlay);
            m_doc->UpdateAllViews(nullptr, HINT_SHOW_OVERLAY_PAGE, &overlay);
        } else {
            SendToCell(m_pressCell, QRNDoc::kMouseLeftDown, flags, point);
        }
    }
    // Repaints whatever the press did, which is why the SendToCell call above does not ask for it.
    update();
}

void ChartView::OnLButtonUp(UINT flags, CPoint point)
{
    // Comes before the early returns, so no path through the release leaves the capture flag on.
    ReleaseCapture();
    if (!m_doc)
        return;
    // Solo mode goes by the cell recorded at the press and skips the grid arithmetic.
    if (IsSoloMode()) {
        SendToCell(m_pressCell, QRNDoc::kMouseLeftUp, flags, point, 0, true);
        return;
    }
    const int rows = Rows();
    const int columns = Columns();
    if (rows < 1 || columns < 1)
        return;
    // A dragged chart is dropped on the cell under the pointer, so here the release follows the
    // pointer and not the press.
    if (m_doc->IsChartDragging()) {
        CPoint cell;
        if (const std::shared_ptr<CChart> chart = ChartAtPoint(point)) {
            cell = chart->GetGridCell();
        } else {
            // No chart is under the pointer, so the cell comes from its position: in a view 900
            // wide with 3 columns each is 300 wide, and x 650 falls in column 2, counted from 0.
            // The floor of 1 avoids a division by zero when the view is narrower than its column
            // count.
            const int cellWidth = std::max(1, width() / columns);
            const int cellHeight = std::max(1, height() / rows);
            cell = CPoint(point.x / cellWidth, point.y / cellHeight);
        }
        SendToCell(cell, QRNDoc::kMouseLeftUp, flags, point, 0, true);
    } else if (m_pressCell != kNoCell) {
        // Without a chart drag the release belongs to the chart that got the press, even if the
        // pointer has moved over another one.
        SendToCell(m_pressCell, QRNDoc::kMouseLeftUp, flags, point, 0, true);
    }
}

void ChartView::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The second click of a pair is handled as one more press, with the same activation and tag
    // test.
    OnLButtonDown(flags, point);
}

void ChartView::OnMouseMove(UINT flags, CPoint point)
{
    m_trackingLeave = true;
    // Kept for OnMouseLeave, which has no point of its own and finds the chart the pointer left
    // through this one.
    m_mousePoint = point;
    // During a press, moves stay with the pressed chart, so a drag that crosses into a neighbour
    // is not handed over to it.
    if (m_capture || IsSoloMode()) {
        SendToCell(m_pressCell, QRNDoc::kMouseMove, flags, point);
        return;
    }
    const CPoint cell = HitCell(point);
    if (cell != kNoCell)
        SendToCell(cell, QRNDoc::kMouseMove, flags, point);
}

void ChartView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (!m_doc)
        return;
    // The wheel acts on the active chart, wherever the pointer is.
    if (const std::shared_ptr<CChart> chart = m_doc->GetActiveChart())
        SendToCell(chart->GetGridCell(), QRNDoc::kMouseWheel, flags, point, delta, true);
}

void ChartView::OnMButtonDown(UINT flags, CPoint point)
{
    if (Rows() >= 1 && Columns() >= 1)
        SendToCell(HitCell(point), QRNDoc::kMouseMiddleDown, flags, point, 0, true);
}

void ChartView::OnMButtonUp(UINT flags, CPoint point)
{
    if (Rows() >= 1 && Columns() >= 1)
        SendToCell(HitCell(point), QRNDoc::kMouseMiddleUp, flags, point, 0, true);
}

void ChartView::OnRButtonDown(UINT flags, CPoint point)
{
    std::unique_ptr<QMenu> menu = BuildContextMenu(flags, point);
    if (!menu)
        return;
    // Blocks until the menu closes. A chosen command runs through BindMenu's connections before
    // this returns, while the menu and the targets recorded for it still stand.
    menu->exec(mapToGlobal(QPoint(point.x, point.y)));
    // The crosshair goes with the menu, however it closed: the menu held the
    // pointer while it was open, so the view saw none of its moves, and the
    // crosshair still stood where the menu was asked for. The pointer's next
    // move over the view brings it back where the pointer is.
    OnMouseLeave();
}

void ChartView::OnRButtonUp(UINT flags, CPoint point)
{
    if (m_doc) {
        if (const std::shared_ptr<CChart> chart = m_doc->GetActiveChart())
            chart->OnLButtonDblClk(flags, point.x, point.y);
    }
    // Ends the capture that BuildContextMenu began on the right press.
    ReleaseCapture();
}

void ChartView::OnMouseLeave()
{
    // The chart must be looked up before m_mousePoint is reset, and redrawn after it, so that the
    // redraw finds the pointer outside.
    const std::shared_ptr<CChart> chart = ChartAtPoint(m_mousePoint);
    m_mousePoint = kMouseOutside;
    if (chart)
        m_doc->RedrawChart(chart->GetChartId());
    m_trackingLeave = false;
}

// ---- Keyboard -------------------------------------------------------------------------

void ChartView::OnKeyDown(UINT virtualKey, UINT repeat, UINT flags)
{
    if (!m_doc)
        return;
    const std::shared_ptr<CChart> chart = m_doc->GetActiveChart();
    if (!chart)
        return;
    // A tool being placed or selected takes every key, so the arrow keys reach the tool and do not
    // step the playback.
    if (chart->GetNewTool() || chart->GetSelectedTool()) {
        chart->OnKeyDown(virtualKey, repeat, flags);
        return;
    }
    switch (virtualKey) {
    case VK_END: m_doc->PlaybackCommand(ID_PLAYBACK_PLAY_TO_END); break;
    case VK_HOME: m_doc->PlaybackCommand(ID_PLAYBACK_BEGINNING); break;
    case VK_LEFT: m_doc->PlaybackCommand(ID_PLAYBACK_STEP_BACK); break;
    case VK_RIGHT: m_doc->PlaybackCommand(ID_PLAYBACK_STEP_FORWARD); break;
    default: break;
    }
}

void ChartView::OnKeyUp(UINT virtualKey, UINT repeat, UINT flags)
{
    if (!m_doc)
        return;
    // Key releases go to the active chart whether or not it has a tool, unlike key presses.
    if (const std::shared_ptr<CChart> chart = m_doc->GetActiveChart())
        chart->OnKeyUp(virtualKey, repeat, flags);
}

// ---- Cursor -----------------------------------------------------------------------------

std::shared_ptr<CChart> ChartView::ChartForCursor(CPoint point) const
{
    if (!m_doc)
        return nullptr;
    // In solo mode the point is not tested: the solo chart decides the cursor for the whole view.
    if (IsSoloMode())
        return m_doc->GetChart(m_doc->GetSoloChartId());
    for (const std::shared_ptr<CChart>& chart : m_doc->GetCharts()) {
        if (chart->GetArea(AREA_CHART).PtInRect(point))
            return chart;
    }
    return nullptr;
}

ChartView::Cursor ChartView::ToolCursor(const CChart& chart) const
{
    // Control wins over whichever tool is in hand.
    if (IsHeld(VK_CONTROL))
        return Cursor::SizeAll;
    const int tool = m_doc->GetToolCommand();
    // Tested before the drawing range, whose upper end, 32861, lies above this id; the I-beam
    // therefore holds wherever the range starts.
    if (tool == ID_TOOL_TEXT)
        return Cursor::IBeam;
    if (tool >= ID_TOOL_FIRST && tool <= kLastDrawingTool)
        return Cursor::Cross;
    // While a scroll drag runs, the cursor already showing is left alone.
    if (tool == ID_TOOL_PAN)
        return chart.IsDraggingScroll() ? Cursor::Unchanged : Cursor::SizeAll;
    if (tool == ID_TOOL_MAGNIFY)
        return IsHeld(VK_MENU) ? Cursor::MagnifyMinus : Cursor::MagnifyPlus;
    return Cursor::Arrow;
}

ChartView::Cursor ChartView::CursorAt(CPoint point) const
{
    const std::shared_ptr<CChart> chart = ChartForCursor(point);
    if (!chart)
        return Cursor::Arrow;
    // Tested before the areas, so a chart waiting for data shows the wait cursor over all its
    // parts.
    if (IsWaitingForData(*chart))
        return Cursor::Wait;
    switch (chart->FindAreaAtPoint(point.x, point.y)) {
    case AREA_TITLE:
    case AREA_CLOSE: return Cursor::Arrow;
    case AREA_PRICE_PANE:
    case AREA_INDICATOR_WINDOWS: return ToolCursor(*chart);
    case AREA_PRICE_SCROLL:
    case AREA_PRICE_STRETCH: {
        // The split cursor shows where the pointer is level with a margin line of the price pane;
        // elsewhere on the scale the plain resize cursor shows. With the top line at y 90, y 92
        // gives the split cursor and y 93 does not, unless the bottom line is as near.
        const MarginLines lines = MarginLinesOf(*chart);
        if (std::abs(point.y - lines.top) <= kMarginSlack || std::abs(point.y - lines.bottom) <= kMarginSlack)
            return Cursor::SplitVertical;
        return Cursor::SizeNS;
    }
    case AREA_TIME_SCROLL:
    case AREA_TIME_ZOOM:
    case AREA_SESSION_BAND:
        if (std::abs(point.x - MarginLinesOf(*chart).right) <= kMarginSlack)
            return Cursor::SplitHorizontal;
        return Cursor::SizeWE;
    case AREA_DIVIDER: return Cursor::SizeNS;
    default: return Cursor::Default;
    }
}

void ChartView::ApplyCursor(CPoint point)
{
    const Cursor cursor = CursorAt(point);
    switch (cursor) {
    case Cursor::Unchanged: break;
    // Unsetting is not the same as setting an arrow: the view then shows its parent's cursor.
    case Cursor::Default: unsetCursor(); break;
    default: setCursor(QtCursorOf(cursor)); break;
    }
}
