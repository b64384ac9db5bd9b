// Resolution from the primary screen, system colours from the application's
// palette and metrics from the screen and the style; anything Qt has no
// counterpart for keeps the standard desktop's value, scaled to the
// resolution.
#pragma once

#include "platform/framework/DisplayMetrics.h"

class QtDisplayMetrics : public IDisplayMetrics {
public:
    int LogPixelsX() const override;
    int LogPixelsY() const override;
    COLORREF SysColor(int index) const override;
    int SystemMetric(int index) const override;
};
