// Paint step 7: the price bars (OHLC, HLC, close line, open line or
// candlesticks) with their pens, the highlight of the bar under the mouse
// and the split markers; and the two small rules other steps share.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/gdi/DC.h"

struct PaintContext;

class PriceBars {
public:
    explicit PriceBars(PaintContext& context);
    void Draw();

    // The bar pen's width for bar spacing T.
    static int BarPenWidth(int tickWidth);
    // Whether the period of the chart's last displayed bar has ended by the data server's clock.
    static bool IsLastBarPeriodComplete(const PaintContext& context);
    // One split marker at column x.
    static void DrawSplitMarker(PaintContext& context, int x, double ratio);

private:
    enum PenIndex { kNeutral, kUp, kDown, kHighlight, kEven, kOdd, kPenCount };
    struct Span {
        long left, right;  // [left, right)
    };

    void MakePens();
    // span: where the mouse highlights the bar; band: the highlight band's columns.
    CPen* ChoosePen(long bar, double value, double previous, const COleDateTime& time, const Span& span,
                    const Span& band, bool& lastBarOpen);
    bool MouseIn(const Span& span) const;
    void HighlightBand(const Span& span);
    void DrawBarLoop(int type);
    void DrawLineLoop(int type);
    void DrawBar(int type, long x, long bar);
    void MaybeSplitMarker(long x, const COleDateTime& time);
    int PeriodNumber(const COleDateTime& time) const;
    int Row(double price) const;

    PaintContext& m_context;
    CDC& m_dc;
    CPen m_pens[kPenCount];
    int m_highlightMode = 0;
    bool m_rlglBars = false;
    bool m_lastBarOpen = false;
    int m_drawn = 0;
    COleDateTime m_now;
};
