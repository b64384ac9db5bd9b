// Small translations between Qt's input and the chart view's handlers: key
// codes to virtual keys, buttons and modifiers to MK_ flags, the view's
// cursors to Qt's, and whether a chart still waits for its bars.
#pragma once

#include "platform/core/WinTypes.h"
#include "shell_ui/ChartView.h"

#include <QCursor>
#include <QPointF>

class CChart;

UINT ViewVirtualKeyOf(int qtKey);
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
CPoint ClientPoint(const QPointF& position);
QCursor QtCursorOf(ChartView::Cursor cursor);
// The bars of the chart's time frame (intraday or daily) are not there yet.
bool IsWaitingForData(const CChart& chart);
