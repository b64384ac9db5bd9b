#include "shell_ui/ChartViewSupport.h"

#include "chart/Chart.h"
#include "platform/framework/KeyboardState.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// The magnifier cursors: a lens with a plus or a minus sign.
QCursor MagnifierCursor(bool plus)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawEllipse(QRect(3, 3, 16, 16));
    painter.drawLine(17, 17, 28, 28);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRect(3, 3, 16, 16));
    painter.drawLine(17, 17, 28, 28);
    painter.drawLine(7, 11, 15, 11);
    if (plus)
        painter.drawLine(11, 7, 11, 15);
    painter.end();
    return QCursor(picture, 11, 11);
}

} // namespace

UINT ViewVirtualKeyOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<UINT>('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<UINT>('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<UINT>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
    }
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

CPoint ClientPoint(const QPointF& position)
{
    return CPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

QCursor QtCursorOf(ChartView::Cursor cursor)
{
    using Cursor = ChartView::Cursor;
    switch (cursor) {
    case Cursor::Wait: return QCursor(Qt::WaitCursor);
    case Cursor::SizeAll: return QCursor(Qt::SizeAllCursor);
    case Cursor::IBeam: return QCursor(Qt::IBeamCursor);
    case Cursor::Cross: return QCursor(Qt::CrossCursor);
    case Cursor::SizeNS: return QCursor(Qt::SizeVerCursor);
    case Cursor::SizeWE: return QCursor(Qt::SizeHorCursor);
    case Cursor::SplitVertical: return QCursor(Qt::SplitVCursor);
    case Cursor::SplitHorizontal: return QCursor(Qt::SplitHCursor);
    case Cursor::MagnifyPlus: {
        static const QCursor plus = MagnifierCursor(true);
        return plus;
    }
    case Cursor::MagnifyMinus: {
        static const QCursor minus = MagnifierCursor(false);
        return minus;
    }
    default: return QCursor(Qt::ArrowCursor);
    }
}

bool IsWaitingForData(const CChart& chart)
{
    const int code = chart.GetTimeFrame();
    return code > TIMEFRAME_INTRADAY_LAST ? !chart.IsDataLoaded() : !chart.IsIntradayLoaded();
}
