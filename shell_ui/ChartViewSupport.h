// Small translations between Qt's input and the chart view's handlers: key
// codes to virtual keys, buttons and modifiers to MK_ flags, the view's
// cursors to Qt's, and whether a chart still waits for its bars.
#pragma once

#include "platform/core/WinTypes.h"
#include "shell_ui/ChartView.h"

#include <QCursor>
#include <QPointF>

class CChart;

// The virtual key of a Qt key: keypad digits and operators by the keypad
// flag, punctuation and shifted digits by their key (the Shift state tells
// the level), the 102nd key by its X key code; 0 for a key without one.
UINT ViewVirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = {}, quint32 nativeScanCode = 0);
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
CPoint ClientPoint(const QPointF& position);
QCursor QtCursorOf(ChartView::Cursor cursor);
// The bars of the chart's time frame (intraday or daily) are not there yet.
bool IsWaitingForData(const CChart& chart);
