// The text sizes a chart's layout is built on: the ruler font's text height,
// the size of the widest price label and the widths of the time-axis
// captions. One provider per chart: the layout measures with it on the
// context it paints on and keeps what it measured, and the hit tests read
// those same sizes afterwards, so what the mouse finds is what was painted.
// Measurements are cached per font, resolution and data mode, so a layout
// only measures again when one of them changes.
#pragma once

#include "platform/core/WinTypes.h"

class CDC;

struct ChartTextSizes {
    int textHeight = 0;    // tmHeight of the ruler font
    int priceWidth = 0;    // the sample price label in the bold ruler font one point larger
    int priceHeight = 0;
    int zoomOutWidth = 0;  // "Zoom Out  "
    int zoomInWidth = 0;   // "Zoom In  "
    int leftWidth = 0;     // "Left  "
    int rightWidth = 0;    // "Right  "
};

class ChartTextMetrics {
public:
    // The widest price label the axis must hold.
    static constexpr const char* kStockPriceSample = "$8888.88";
    static constexpr const char* kForexPriceSample = "$8888.8888";

    // The sizes of the ruler font on dc (a screen-compatible context when
    // null); they become the current sizes.
    const ChartTextSizes& Measure(CDC* dc, const LOGFONT& rulerFont, bool forex);
    // The sizes of the last layout when it used this font and mode; otherwise
    // measured on a screen-compatible context.
    const ChartTextSizes& Current(const LOGFONT& rulerFont, bool forex);
    // Forgets every cached measurement.
    void Reset();

    // The screen's vertical resolution over 96.
    static float ScreenScale();

private:
    struct Entry {
        LOGFONT font{};
        int dpi = 0;
        bool forex = false;
        bool used = false;
        ChartTextSizes sizes;
    };
    static constexpr int kEntries = 2;  // a screen and a printer in turn

    const Entry* Find(const LOGFONT& font, int dpi, bool forex) const;
    static void MeasureInto(CDC& dc, const LOGFONT& rulerFont, bool forex, ChartTextSizes& sizes);

    Entry m_entries[kEntries];
    int m_next = 0;
    int m_current = -1;
};
