// Text metrics the chart measures itself.
#include "chart/Chart.h"

int CChart::GetRulerTextHeight() const
{
    // The ruler font's height as the last layout measured it, so that the
    // legend and tag hit tests agree with what was painted.
    return GetTextSizes().textHeight;
}
