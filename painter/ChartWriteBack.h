// The few values a paint writes back into its chart, in one place.
#pragma once

class CChart;

namespace painter {

// Moves the chart's horizontal scroll offset to x.
void SetHorizontalScroll(CChart& chart, int x);

} // namespace painter
