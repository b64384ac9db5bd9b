#include "painter/ChartPainter.h"

#include "chart/Chart.h"
#include "chart/ChartAreas.h"
#include "painter/ChartWriteBack.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "platform/gdi/DC.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

using StepFunction = void (*)(PaintContext&);

struct Step {
    const char* name;
    StepFunction draw;
};

// The paint sequence, in its fixed order.
constexpr Step kSteps[ChartPainter::kStepCount] = {
    {"DrawIndicatorWindowBackgrounds", painter::DrawIndicatorWindowBackgrounds},
    {"DrawToolFills", painter::DrawToolFills},
    {"DrawTradingSessions", painter::DrawTradingSessions},
    {"DrawVolumeByPrice", painter::DrawVolumeByPrice},
    {"DrawPriceGrid", painter::DrawPriceGrid},
    {"DrawTimeAxis", painter::DrawTimeAxis},
    {"DrawPriceBars", painter::DrawPriceBars},
    {"DrawOverlays", painter::DrawOverlays},
    {"DrawPriceLegend", painter::DrawPriceLegend},
    {"DrawIndicatorWindows", painter::DrawIndicatorWindows},
    {"DrawPriceAxis", painter::DrawPriceAxis},
    {"DrawCursorLabels", painter::DrawCursorLabels},
    {"DrawOrders", painter::DrawOrders},
    {"DrawTools", painter::DrawTools},
    {"DrawSignalMarkers", painter::DrawSignalMarkers},
    {"DrawIndicatorWindowFrames", painter::DrawIndicatorWindowFrames},
    {"DrawTimeFrameTabs", painter::DrawTimeFrameTabs},
    {"DrawWatermark", painter::DrawWatermark},
};

constexpr COLORREF kWaitingTextColor = RGB(255, 255, 255);
constexpr const char* kWatermarkFace = "Georgia";
constexpr int kWatermarkHeight = 110;  // tenths of a point

// The area the waiting and no-data screens fill: the price pane with both axes.
CRect ScreenRect(const PaintContext& context)
{
    const PaintGeometry& g = context.geometry;
    return CRect(g.pricePaneRect.left, g.pricePaneRect.top, g.priceAxisRect.right, g.timeAxisRect.bottom);
}

// A screen's headline, centred on one line at the foot of the upper half of
// `r`, in the screens' text colour; returns the middle of `r`.
int DrawHeadline(CDC& dc, const CRect& r, const std::string& headline)
{
    dc.SetTextColor(kWaitingTextColor);
    dc.SetBkMode(TRANSPARENT);
    const int middle = r.top + r.Height() / 2;
    dc.DrawText(headline, CRect(r.left, r.top, r.right, middle), DT_CENTER | DT_SINGLELINE | DT_BOTTOM);
    return middle;
}

std::string LatestPendingText(const std::map<DATE, PriceBar>& pending, bool intraday)
{
    const COleDateTime latest = pending.rbegin()->second.GetDate();
    return "[ " + latest.Format(intraday ? "%a, %Y-%b-%d %H:%M" : "%a, %Y-%b-%d") + " ]";
}

} // namespace

ChartPainter::ChartPainter(CDC* dc, const CRect& paneRect, int chartId, bool solo, const PainterHost& host)
    : m_dc(dc), m_host(host), m_chartId(chartId), m_solo(solo)
{
    if (m_host.HasActiveBook())
        m_chart = m_host.GetChart(chartId);
    if (m_chart && m_dc) {
        if (m_chart->IsRedrawHeld()) {
            m_redrawHeld = true;
        } else {
            m_symbol = m_chart->GetSymbolCopy();
            m_hasBars = !m_chart->Bars()->empty();
            if (!m_chart->GetCurrentAndPriorClose(m_barChange, m_barChangePercent)) {
                m_barChange = 0.0;
                m_barChangePercent = 0.0;
            }
            m_securityName = m_chart->GetSecurityNameCopy();
            LayoutChart(solo, paneRect);
        }
    }
    std::strncpy(m_watermarkFont.lfFaceName, kWatermarkFace, sizeof(m_watermarkFont.lfFaceName) - 1);
    m_watermarkFont.lfHeight = kWatermarkHeight;
    m_watermarkFont.lfWeight = FW_NORMAL;
}

ChartPainter::~ChartPainter() = default;

const char* ChartPainter::StepName(int step)
{
    return step >= 0 && step < kStepCount ? kSteps[step].name : "";
}

void ChartPainter::SetStepObserver(StepObserver observer, void* user)
{
    m_observer = observer;
    m_observerUser = user;
}

const PaintValues& ChartPainter::Values() const
{
    static const PaintValues none;
    return m_context ? m_context->values : none;
}

const CRect& ChartPainter::PlotRect() const
{
    static const CRect none;
    return m_context ? m_context->geometry.plotRect : none;
}

long ChartPainter::CurrentBar() const
{
    return m_context ? m_context->currentBar : -1;
}

void ChartPainter::LayoutChart(bool solo, const CRect& paneRect)
{
    m_paneBefore = m_chart->GetArea(AREA_PRICE_PANE);
    m_chart->LayoutPanes(solo, paneRect, m_dc);
}

bool ChartPainter::IsLoaded() const
{
    return m_chart->GetTimeFrame() >= TIMEFRAME_DAILY ? m_chart->IsDataLoaded() : m_chart->IsIntradayLoaded();
}

std::unique_ptr<PaintContext> ChartPainter::MakeContext(bool isActive, CPoint mouse)
{
    auto context = std::make_unique<PaintContext>(*m_dc, *m_chart, m_host);
    context->mouse = mouse;
    context->isActive = isActive;
    context->solo = m_solo;
    context->hasBook = m_host.HasActiveBook();
    context->forex = m_host.GetAppMode() == 1;
    context->dpi = m_dc->GetDeviceCaps(LOGPIXELSY);
    context->symbol = m_symbol;
    context->securityName = m_securityName;
    context->barChange = m_barChange;
    context->barChangePercent = m_barChangePercent;
    context->hasBars = m_hasBars;
    context->watermarkFont = m_watermarkFont;
    return context;
}

int ChartPainter::Draw(bool isActive, CPoint mouse)
{
    if (m_redrawHeld || !m_chart || !m_dc)
        return 0;
    m_context = MakeContext(isActive, mouse);
    PaintContext& context = *m_context;
    SavedDC saved(*m_dc);

    {
        const auto displayed = m_chart->Bars();
        context.geometry = PaintGeometry::Read(*m_chart);
    }
    m_dc->FillSolidRect(context.geometry.pricePaneRect, m_chart->Prefs().COLOR_CHART_BACKGROUND);
    if (m_chart->WantsScrollToEnd() || PlayToBarLeftTheView(context))
        Reanchor(context);
    if (m_chart->Prefs().BOOL_CHART_SCALE_AUTO)
        m_chart->InvalidateScale();  // the vertical offset is always 0: prices scroll through the scale

    if (!IsLoaded())
        DrawWaitingScreen(context);
    else if (NoDataCame())
        DrawNoDataScreen(context);
    else
        PaintChart(context);
    DrawCaption(context);
    return 0;
}

void ChartPainter::Reanchor(PaintContext& context)
{
    const auto displayed = m_chart->Bars();
    m_chart->SetScrollToEnd(false);
    const PaintGeometry& g = context.geometry;
    int x = -static_cast<int>(std::trunc(g.plotRect.Width() * g.margins[2] / 100.0));
    if (context.hasBook) {
        const long n = static_cast<long>(displayed->size());
        x += static_cast<int>(std::max(0L, n - PlayToBar())) * g.tickWidth;
    }
    painter::SetHorizontalScroll(*m_chart, x);
    context.geometry.scroll = m_chart->GetGeometry().scroll;
}

// The displayed bar the book is played to.
long ChartPainter::PlayToBar() const
{
    return static_cast<long>(m_chart->FindBarAtTime(SERIES_DISPLAYED, m_host.GetPlayToDate()));
}

// The pane changed its width (the window or the grid was resized) and the
// bar the book is played to, in sight before, would now stand outside it:
// the view keeps its right edge, so a narrower pane loses the bars on its
// left, which in playback are the only ones drawn.
bool ChartPainter::PlayToBarLeftTheView(const PaintContext& context) const
{
    const PaintGeometry& g = context.geometry;
    const CRect& now = g.pricePaneRect;
    if (!context.hasBook || m_paneBefore.IsRectEmpty() || m_paneBefore.Width() == now.Width() || g.tickWidth <= 0)
        return false;
    const auto displayed = m_chart->Bars();
    const long n = static_cast<long>(displayed->size());
    const long bar = PlayToBar();
    if (bar < 0 || bar >= n)
        return false;
    const auto inSight = [&](const CRect& pane) {
        const long right = pane.right + g.scroll.x - (n - 1 - bar) * static_cast<long>(g.tickWidth);
        return right > pane.left && right - g.tickWidth < pane.right;
    };
    return inSight(m_paneBefore) && !inSight(now);
}

// The chart counts as loaded, yet neither its displayed series (as the
// paint found it) nor the series it shows (with the records not yet
// adopted) holds a bar: its history request had no answer, and the chart
// stopped waiting for it. Only the source series' locks are taken.
bool ChartPainter::NoDataCame() const
{
    if (m_hasBars)
        return false;
    if (m_chart->IsIntradayTimeFrame()) {
        if (!m_chart->PendingIntraday()->empty())
            return false;
        return m_chart->Intraday()->empty();
    }
    if (!m_chart->PendingDaily()->empty())
        return false;
    return m_chart->Daily()->empty();
}

// The screen of a chart without bars: the price and axis area filled, and a
// headline written where the waiting screen writes its own.
void ChartPainter::DrawNoDataScreen(PaintContext& context)
{
    const CRect r = ScreenRect(context);
    m_dc->FillSolidRect(r, m_chart->Prefs().COLOR_CHART_BACKGROUND);
    SavedDC saved(*m_dc);
    DrawHeadline(*m_dc, r, "No data received for " + m_symbol + ".");
}

void ChartPainter::DrawWaitingScreen(PaintContext& context)
{
    const CRect r = ScreenRect(context);
    m_dc->FillSolidRect(r, m_chart->Prefs().COLOR_CHART_BACKGROUND);
    SavedDC saved(*m_dc);
    const char* headline = context.forex ? "Retrieving data from FXCM." : "Retrieving requested data.";
    const int middle = DrawHeadline(*m_dc, r, headline);

    std::string line1 = "Please wait...";
    std::string line2;
    const bool intraday = m_chart->IsIntradayTimeFrame();
    {
        const auto held = intraday ? m_chart->PendingIntraday() : m_chart->PendingDaily();
        const auto& pending = *held;
        if (!pending.empty()) {
            char text[64];
            std::snprintf(text, sizeof text, "Received %d historical records.", static_cast<int>(pending.size()));
            line1 = text;
            line2 = LatestPendingText(pending, intraday);
        }
    }
    // The two lines stand one under the other at the top of the lower half.
    const int lineHeight = m_dc->GetTextExtent("Mg").cy;
    m_dc->DrawText(line1, CRect(r.left, middle, r.right, middle + lineHeight), DT_CENTER | DT_SINGLELINE | DT_TOP);
    if (!line2.empty())
        m_dc->DrawText(line2, CRect(r.left, middle + lineHeight, r.right, middle + 2 * lineHeight),
                       DT_CENTER | DT_SINGLELINE | DT_TOP);
}

void ChartPainter::PaintChart(PaintContext& context)
{
    const auto displayed = m_chart->Bars();
    const std::vector<PriceBar>& series = *displayed;
    if (series.empty())
        return;
    const long n = static_cast<long>(series.size());
    long p = n;
    if (context.hasBook)
        p = static_cast<long>(m_chart->FindBarAtTime(SERIES_DISPLAYED, m_host.GetPlayToDate()));
    if (p >= n)
        p = n - 1;
    context.currentBar = p;

    // The scale is fixed by the first step that maps a price (the chart computes it lazily);
    // fixing it here gives every step the same scale.
    double top = -DBL_MAX, bottom = DBL_MAX, pixelsPerPrice = 0.0;
    m_chart->CalcPriceScale(top, bottom, pixelsPerPrice, false);
    context.geometry = PaintGeometry::Read(*m_chart);
    PaintGeometry& g = context.geometry;
    const long first = g.BarAtColumn(g.pricePaneRect.left) - 1;
    const long last = std::max(p, g.BarAtColumn(g.pricePaneRect.right) + 1);
    context.bars.CopyFrom(series, first, last);

    for (int step = 0; step < kStepCount; ++step)
        RunStep(context, step);
}

void ChartPainter::RunStep(PaintContext& context, int step)
{
    if (m_observer)
        m_observer(m_observerUser, step, *m_dc);
    SavedDC saved(*m_dc);
    kSteps[step].draw(context);
}

void ChartPainter::DrawCaption(PaintContext& context)
{
    const StepFunction caption[] = {painter::DrawTitleBar, painter::DrawMinimizeButton,
                                    painter::DrawMaximizeButton, painter::DrawCloseButton,
                                    painter::DrawLogoBadge};
    for (StepFunction draw : caption) {
        SavedDC saved(*m_dc);
        draw(context);
    }
}
