/*
 * Reaches an absolute scroll offset by a relative move: from 30 to 50 scrolls right by 20.
 */
#include "painter/ChartWriteBack.h"

#include "chart/Chart.h"

namespace painter {

void SetHorizontalScroll(CChart& chart, int x)
{
    const int delta = x - chart.GetScroll().x;
    if (delta > 0)
        chart.ScrollRight(delta);
    else if (delta < 0)
        chart.ScrollLeft(-delta);
}

} // namespace painter
