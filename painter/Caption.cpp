// The chart's caption: the title bar with the symbol, the period, the
// security's name and the current bar's change, and the minimize,
// maximize (or restore) and close buttons at its right end.
#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/PaintSteps.h"
#include "painter/PainterBitmaps.h"
#include "painter/PainterHost.h"
#include "painter/TextFit.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/DC.h"
#include "chart/ChartAreas.h"

#include <cstdio>

namespace painter {

namespace {

constexpr COLORREF kActiveCaption = RGB(0, 0, 205);
constexpr COLORREF kInactiveCaption = RGB(128, 128, 128);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr int kTitleIndent = 2;
constexpr int kNameGap = 4;
constexpr int kMinNameWidth = 75;
constexpr int kReadoutDecimals = 2;

COLORREF CaptionColor(bool active)
{
    return active ? kActiveCaption : kInactiveCaption;
}

void DrawCaptionButton(PaintContext& context, UINT bitmapId, const CRect& rect)
{
    RegisterPainterBitmaps();
    CDC memory;
    memory.CreateCompatibleDC(&context.dc);
    const COLORMAP map[] = {{RGB(255, 255, 255), CaptionColor(context.isActive)},
                            {RGB(0, 0, 0), kCaptionText}};
    CBitmap glyph;
    if (!glyph.LoadMappedBitmap(bitmapId, 0, map, 2))
        return;
    CBitmap* old = memory.SelectObject(&glyph);
    const CSize size = glyph.GetSize();
    context.dc.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, size.cx, size.cy,
                          SRCCOPY);
    memory.SelectObject(old);
}

std::string PeriodText(const CChart& chart, int frame)
{
    if (frame >= 0 && frame <= TIMEFRAME_INTRADAY_LAST) {
        char text[32];
        qrn::ClassicSnprintf(text, sizeof text, "%d MIN", chart.GetCustomMinutes()[frame]);
        return text;
    }
    switch (frame) {
    case TIMEFRAME_DAILY: return "DAILY";
    case TIMEFRAME_WEEKLY: return "WEEKLY";
    case TIMEFRAME_MONTHLY: return "MONTHLY";
    default: return "";
    }
}

// The change figure with `decimals` decimals.
std::string ReadoutText(double change, double percent, int decimals)
{
    char text[64];
    qrn::ClassicSnprintf(text, sizeof text, change > 0.0 ? "+%0.*f%%" : "%0.*f%% ", decimals, percent);
    return text;
}

bool IsLoaded(const CChart& chart)
{
    return chart.GetTimeFrame() >= TIMEFRAME_DAILY ? chart.IsDataLoaded() : chart.IsIntradayLoaded();
}

} // namespace

void DrawTitleBar(PaintContext& context)
{
    CDC& dc = context.dc;
    CChart& chart = context.chart;
    CRect title = chart.GetArea(AREA_TITLE);
    dc.FillSolidRect(title, CaptionColor(context.isActive));
    title.left += kTitleIndent;
    chart.SetArea(AREA_TITLE, title);
    context.geometry.titleRect = title;

    dc.SetTextColor(kCaptionText);
    dc.SetBkMode(TRANSPARENT);
    // A chart without a bar has no change to show, not "0.00%".
    const std::string readout =
        context.hasBars ? ReadoutText(context.barChange, context.barChangePercent, kReadoutDecimals) : "";
    const std::string period = PeriodText(chart, chart.GetTimeFrame());
    const bool loaded = IsLoaded(chart);
    const std::string shortTitle = context.symbol + " : " + period;
    std::string titleText = loaded ? shortTitle : "Retrieving Data for " + context.symbol + ".....";

    int titleWidth = dc.GetTextExtent(titleText).cx;
    int readoutWidth = readout.empty() ? 0 : dc.GetTextExtent(readout).cx;
    if (titleWidth + readoutWidth > title.Width()) {
        titleText = shortTitle;
        titleWidth = dc.GetTextExtent(titleText).cx;
    }
    // The figure keeps its digits ("-0.42%", never a rounded "-0%"): where
    // it does not fit whole beside the short title, it is left out.
    if (titleWidth + readoutWidth > title.Width())
        readoutWidth = 0;
    // A title wider than the whole caption is cut at a whole character, not
    // under the buttons.
    if (titleWidth > title.Width()) {
        titleText = FitText(dc, titleText, title.Width());
        titleWidth = titleText.empty() ? 0 : dc.GetTextExtent(titleText).cx;
    }
    const CRect titleBox(title.left, title.top, title.left + titleWidth, title.bottom);
    const CRect readoutBox(title.right - readoutWidth, title.top, title.right, title.bottom);
    const CRect nameBox(titleBox.right + kNameGap, title.top, readoutBox.left - kNameGap, title.bottom);

    if (!titleText.empty())
        dc.DrawText(titleText, titleBox, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!loaded)
        return;
    // A name too long for its box is cut at a whole character (with "..."),
    // never through a letter next to the change figure.
    if (nameBox.right > nameBox.left && nameBox.Width() > kMinNameWidth) {
        const std::string name = FitText(dc, context.securityName, nameBox.Width());
        if (!name.empty())
            dc.DrawText(DoubledAmpersands(name), nameBox, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (readoutWidth > 0)
        dc.DrawText(readout, readoutBox, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void DrawMinimizeButton(PaintContext& context)
{
    DrawCaptionButton(context, IDB_MINIMIZE, context.geometry.minimizeButtonRect);
}

void DrawMaximizeButton(PaintContext& context)
{
    const bool soloBook = context.hasBook && context.host.GetSoloChartId() >= 0;
    DrawCaptionButton(context, soloBook ? IDB_RESTORE : IDB_MAXIMIZE, context.geometry.maximizeButtonRect);
}

void DrawCloseButton(PaintContext& context)
{
    DrawCaptionButton(context, IDB_CLOSE, context.geometry.closeButtonRect);
}

} // namespace painter
