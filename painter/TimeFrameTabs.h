// Paint steps 17 and 18 and the corner mark: the time-frame tabs along the
// bottom of a solo chart, the watermark, and the product mark below the
// price axis. The tab geometry is the one the chart's tab hit test walks.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

struct PaintContext;
class CChart;

class TimeFrameTabs {
public:
    static constexpr int kBasePitch = 53;  // at 96 dots per inch
    static constexpr const char* kWatermarkText = "qrn-kv.example.org";

    struct Tab {
        int frame;  // 0..7
        int left;   // x0
    };
    // Tab pitch at the screen's resolution.
    static int Pitch(int dpi);
    // The shown tabs, left to right, from the strip's left edge.
    static std::vector<Tab> Layout(const CChart& chart, int stripLeft, int pitch);
    // The tab's label (raised: an intraday tab always shows its minutes).
    static std::string Label(const CChart& chart, int frame, bool raised);
    // The watermark's colour over a background.
    static COLORREF WatermarkColor(COLORREF background);
};
