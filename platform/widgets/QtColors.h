// A colour of the drawing layer as the widgets take it.
#pragma once

#include "platform/core/WinTypes.h"

#include <QColor>

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
