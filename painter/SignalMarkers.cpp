// Paint step 15: the buy and sell arrows the studies and overlays marked in
// the chart's per-bar signal records: a buy arrow under the bar's low, a
// sell arrow over its high, several arrows of one bar stacked away from it.
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PaintSteps.h"
#include "painter/PainterHost.h"
#include "painter/PriceBars.h"
#include "platform/gdi/DC.h"
#include "studies/ChartBar.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace painter {

namespace {

constexpr int kArrowGap = 20;  // between the bar's low or high and the first arrow's tip

// A study kind's arrow switch and colour among its settings.
struct StudyArrowKeys {
    int kind;
    std::int32_t IndSettingsFields::*mode;
    COLORREF IndSettingsFields::*color;
};

#define QRN_ARROW_KEYS(kind, suffix) \
    {kind, &IndSettingsFields::VAL_INDICATOR_SHOW_ARROWS_##suffix, &IndSettingsFields::COLOR_INDICATOR_ARROW_##suffix}

constexpr StudyArrowKeys kStudyArrows[] = {
    QRN_ARROW_KEYS(1, AD),    QRN_ARROW_KEYS(2, CCI),  QRN_ARROW_KEYS(3, CMF),   QRN_ARROW_KEYS(4, DMI),
    QRN_ARROW_KEYS(7, KST),   QRN_ARROW_KEYS(8, MACD), QRN_ARROW_KEYS(9, MFI),   QRN_ARROW_KEYS(10, MOM),
    QRN_ARROW_KEYS(11, PPO),  QRN_ARROW_KEYS(12, PVO), QRN_ARROW_KEYS(14, PRCR), QRN_ARROW_KEYS(16, RSI),
    QRN_ARROW_KEYS(17, SRSI), QRN_ARROW_KEYS(18, FSTO), QRN_ARROW_KEYS(19, SSTO), QRN_ARROW_KEYS(20, TRIX),
    QRN_ARROW_KEYS(21, ULT),  QRN_ARROW_KEYS(23, PRCB),
};

#undef QRN_ARROW_KEYS

const StudyArrowKeys* ArrowKeysOf(int kind)
{
    for (const StudyArrowKeys& keys : kStudyArrows)
        if (keys.kind == kind)
            return &keys;
    return nullptr;
}

// The price-pane overlays that give arrows, in drawing order; source codes -1 to -4.
enum OverlaySource { kZigZag = -1, kRedLightGreenLight = -2, kAdvantageLines = -3, kCandlePatterns = -4 };

struct OverlayArrows {
    int source;
    int bit;
    int mode;
    bool shown;
    COLORREF color;
    // Mode 1 draws the arrows while the overlay is shown, mode 2 always.
    bool Allowed() const { return mode == 2 || (mode == 1 && shown); }
};

std::array<OverlayArrows, 4> OverlaysOf(const ChartPrefsData& p)
{
    return {{
        {kZigZag, kSignalZigZag, p.VAL_OVERLAY_ZZ_SHOW_ARROW, p.BOOL_OVERLAY_SHOW_ZZ, p.COLOR_OVERLAY_ZZ_ARROW},
        {kRedLightGreenLight, kSignalRedLightGreenLight, p.VAL_OVERLAY_RLGL_SHOW_ARROW, p.BOOL_OVERLAY_SHOW_RLGL,
         p.COLOR_OVERLAY_RLGL_ARROW},
        {kAdvantageLines, kSignalAdvantageLines, p.BOOL_OVERLAY_ADV_SHOW_ARROW, p.BOOL_OVERLAY_SHOW_ADV,
         p.COLOR_OVERLAY_ADV_ARROW},
        {kCandlePatterns, kSignalCandlePatterns, p.VAL_PAT_SHOW_ARROW, p.BOOL_OVERLAY_SHOW_PAT,
         p.COLOR_OVERLAY_PAT_ARROW},
    }};
}

// The rectangles less one rectangle, as rectangles (each split into the up
// to four parts around it).
std::vector<CRect> SubtractRect(const std::vector<CRect>& rects, const CRect& cut)
{
    std::vector<CRect> out;
    for (const CRect& r : rects) {
        CRect common;
        if (!common.IntersectRect(r, cut)) {
            out.push_back(r);
            continue;
        }
        if (r.top < common.top)
            out.emplace_back(r.left, r.top, r.right, common.top);
        if (common.bottom < r.bottom)
            out.emplace_back(r.left, common.bottom, r.right, r.bottom);
        if (r.left < common.left)
            out.emplace_back(r.left, common.top, common.left, common.bottom);
        if (common.right < r.right)
            out.emplace_back(common.right, common.top, r.right, common.bottom);
    }
    return out;
}

class SignalMarkers {
public:
    // Holds the displayed series for the whole pass (the paint holds it
    // already), so each arrow's bar look-up takes no lock of its own.
    explicit SignalMarkers(PaintContext& context)
        : m_context(context), m_chart(context.chart), m_prefs(context.chart.Prefs()),
          m_bars(std::as_const(context.chart).Bars()), m_overlays(OverlaysOf(m_prefs))
    {
        m_pane.CreateRectRgnIndirect(&context.geometry.pricePaneRect);
    }

    void Draw();

private:
    struct Stack {
        int up = 0;
        int down = 0;
    };

    bool HasSources() const;
    void DrawBar(long bar, int x, int handled);
    void DrawSignal(long bar, int x, int signal, Stack& stack, int row, int column, int source);
    // One arrow; stack is its place counted from the bar outwards.
    void DrawMarker(long bar, int x, int stack, bool up, int row, int column, int source);
    bool ArrowColor(int row, int column, int source, COLORREF& color) const;

    PaintContext& m_context;
    CChart& m_chart;
    const ChartPrefsData& m_prefs;
    const LockedSeries<const CChart::BarSeries> m_bars;
    // The parts of the price pane an arrow in that box may ink: the pane, or
    // where the arrow would cover a text written on it (a legend item, an
    // order's label), the box less those texts, in rectangles.
    std::vector<CRect> ClipsFor(const CRect& arrow) const;

    std::array<OverlayArrows, 4> m_overlays;
    CRgn m_pane;
};

std::vector<CRect> SignalMarkers::ClipsFor(const CRect& arrow) const
{
    const CRect& pane = m_context.geometry.pricePaneRect;
    std::vector<CRect> parts;
    CRect inside;
    if (!inside.IntersectRect(arrow, pane))
        return parts;
    parts.push_back(inside);
    for (const CRect& text : m_context.values.paneTexts)
        parts = SubtractRect(parts, text);
    return parts;
}

bool SignalMarkers::HasSources() const
{
    return m_chart.GetIndicatorWindowCount() > 0 || m_prefs.BOOL_OVERLAY_SHOW_ZZ || m_prefs.BOOL_OVERLAY_SHOW_RLGL ||
           m_prefs.BOOL_OVERLAY_SHOW_ADV || m_prefs.BOOL_OVERLAY_SHOW_PAT;
}

void SignalMarkers::Draw()
{
    if (!m_context.hasBook || !m_prefs.BOOL_CHART_SHOW_BUY_SELL || !HasSources())
        return;
    const PaintGeometry& g = m_context.geometry;
    const int tick = m_chart.GetTickWidth();
    if (tick <= 0)
        return;
    long bar = static_cast<long>(m_bars->size()) - 1;
    long current = m_context.currentBar;
    int x = g.pricePaneRect.right + g.scroll.x;
    if (current == bar && !PriceBars::IsLastBarPeriodComplete(m_context)) {
        --bar;
        --current;
        x -= tick;
    }
    for (int handled = 0; bar >= 0; ++handled) {
        const int slotLeft = x - tick + 1;
        if (bar <= current && static_cast<size_t>(bar) < m_chart.ChartBars().size())
            DrawBar(bar, x, handled);
        --bar;
        x -= tick;
        if (slotLeft <= g.pricePaneRect.left)
            break;
    }
}

void SignalMarkers::DrawBar(long bar, int x, int handled)
{
    const ChartBar& record = m_chart.ChartBars()[static_cast<size_t>(bar)];
    if (!record.HasAnyUp() && !record.HasAnyDown())
        return;
    Stack stack;
    const int windows = m_chart.GetIndicatorWindowCount();
    for (int w = 0; w < windows; ++w) {
        const IndicatorWindow* window = m_chart.GetIndicatorWindow(w);
        if (!window)
            continue;
        for (int slot = 0; slot < window->GetIndicatorCount(); ++slot) {
            const CP_IndSettings* study = window->GetIndicator(slot);
            const int kind = study ? study->m_studyId : -1;
            const int bit = ArrowKeysOf(kind) ? static_cast<int>(GetStudySignalBit(kind)) : 0;
            // A study's own cell carrying its bit is what the record carrying it comes to.
            if (bit != 0)
                DrawSignal(bar, x, record.GetSignal(bit, w, slot), stack, w, slot, kind);
        }
    }
    for (const OverlayArrows& overlay : m_overlays) {
        if (!record.HasSignal(overlay.bit) || !overlay.Allowed())
            continue;
        // Red Light Green Light marks only the newest bars unless its history is on; older bars
        // it marks show no later overlay's arrows either.
        if (overlay.source == kRedLightGreenLight && !m_prefs.BOOL_OVERLAY_RLGL_HIST &&
            handled >= m_prefs.VAL_OVERLAY_RLGL_NUMBARS)
            return;
        DrawSignal(bar, x, record.GetSignal(overlay.bit, ChartBar::kPriceRow, ChartBar::kOverlayColumn), stack,
                   ChartBar::kPriceRow, ChartBar::kOverlayColumn, overlay.source);
    }
}

// The stack counter moves on even when the source's arrows are switched off.
void SignalMarkers::DrawSignal(long bar, int x, int signal, Stack& stack, int row, int column, int source)
{
    if (signal > 0)
        DrawMarker(bar, x, stack.up++, true, row, column, source);
    else if (signal < 0)
        DrawMarker(bar, x, stack.down++, false, row, column, source);
}

bool SignalMarkers::ArrowColor(int row, int column, int source, COLORREF& color) const
{
    if (source < 0) {
        color = m_overlays[static_cast<size_t>(-source - 1)].color;
        return true;
    }
    const CP_IndSettings* study = m_chart.GetIndicator(row, column);
    const StudyArrowKeys* keys = ArrowKeysOf(source);
    if (!study || !keys || study->m_settings.*(keys->mode) == 0)
        return false;
    color = study->m_settings.*(keys->color);
    return true;
}

void SignalMarkers::DrawMarker(long bar, int x, int stack, bool up, int row, int column, int source)
{
    COLORREF color = 0;
    if (!ArrowColor(row, column, source, color))
        return;
    const PriceBar& priceBar = m_bars[static_cast<size_t>(bar)];
    double extreme = 0.0;
    if (!(up ? priceBar.GetLow(extreme) : priceBar.GetHigh(extreme)))
        return;
    CDC& dc = m_context.dc;
    const int tick = m_chart.GetTickWidth();
    const int timeFrame = m_context.geometry.timeFrame;
    const bool proportional = timeFrame >= 0 && timeFrame < 8 && m_prefs.BOOL_CHART_PROP_WIDTH[timeFrame];
    const int penWidth = proportional ? PriceBars::BarPenWidth(tick) : 1;
    const int cx = x - tick / 2;
    const double diagonal = 2.0 * tick / std::sqrt(2.0);
    const int step = static_cast<int>(std::trunc(2.0 * diagonal));
    const int half = static_cast<int>(std::trunc(tick / 2.0));
    const int shaft = static_cast<int>(std::trunc(diagonal));
    const int dir = up ? 1 : -1;  // away from the bar: down for a buy arrow, up for a sell arrow
    const int row0 = m_chart.PriceToPoint(extreme) + dir * (kArrowGap + stack * step);
    const POINT arrow[8] = {
        {cx, row0},
        {cx + tick, row0 + dir * tick},
        {cx + half, row0 + dir * tick},
        {cx + half, row0 + dir * (tick + shaft)},
        {cx - half, row0 + dir * (tick + shaft)},
        {cx - half, row0 + dir * tick},
        {cx - tick, row0 + dir * tick},
        {cx, row0},
    };
    const int reach = penWidth / 2 + 1;
    const CRect box(cx - tick - reach, std::min(row0, row0 + dir * (tick + shaft)) - reach, cx + tick + reach + 1,
                    std::max(row0, row0 + dir * (tick + shaft)) + reach + 1);
    CPen pen(PS_SOLID, penWidth, color);
    CBrush brush(color);
    SavedDC saved(dc);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    const std::vector<CRect>& texts = m_context.values.paneTexts;
    CRect common;
    if (std::none_of(texts.begin(), texts.end(), [&](const CRect& text) { return common.IntersectRect(box, text); })) {
        dc.SelectClipRgn(&m_pane);
        dc.Polygon(arrow, 8);
        return;
    }
    // Rectangle by rectangle: a clip of one rectangle costs little, one of many a great deal.
    for (const CRect& part : ClipsFor(box)) {
        ClipTo(dc, part);
        dc.Polygon(arrow, 8);
    }
}

} // namespace

void DrawSignalMarkers(PaintContext& context)
{
    SignalMarkers(context).Draw();
}

} // namespace painter
