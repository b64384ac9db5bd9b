/*
 * Paints the legend of one indicator window in two passes, each with its own font and clip. The
 * first writes the readout rows over the window and fetches the selected study's scale texts; the
 * second draws those texts and the study boxes in the strip beside it. The strip's row height
 * comes from the ruler font, so that font must be selected and measured before any row or box is
 * placed. Row contents, scale texts and box names come from ReadoutRow, ScaleTextsOf and
 * StudyBoxName, while LegendStrip supplies the geometry.
 */
#include "painter/studies/IndicatorLegend.h"

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "painter/LegendRow.h"
#include "painter/PaintContext.h"
#include "painter/PaintObjects.h"
#include "painter/PainterHost.h"
#include "painter/studies/StudyDrawers.h"
#include "platform/framework/KeyboardState.h"
#include "platform/gdi/ShellColors.h"
#include "studies/IndSettings.h"

#include <algorithm>

namespace painter {

namespace {

constexpr int kRowIndent = 10;
constexpr int kRightRoom = 2;  // left free at the window's right end
constexpr int kSelectedShade = 24;
constexpr int kPressedShade = 30;
constexpr int kDraggedShade = 72;
// Kinds from 0 up to but not including this number get a row. It must agree with kKindsWithRow in
// IndicatorReadout.cpp.
constexpr int kKindsWithRows = 26;

// Writes the readout rows over the window; returns nothing.
void DrawReadoutRows(PaintContext& context, const IndicatorWindow& window, long bar, int lineHeight)
{
    const CRect& r = window.m_rect;
    const bool fromTop = context.chart.Prefs().legendAtTop;
    // Counts the rows drawn, not the slots, so a skipped slot leaves no gap.
    int row = 0;
    for (int j = 0; j < window.GetIndicatorCount(); ++j) {
        CP_IndSettings* study = window.GetIndicator(j);
        if (!study || study->m_studyId < 0 || study->m_studyId >= kKindsWithRows)
            continue;
        // With a line height of 12, rows start at top, top + 12 and so on, or at bottom - 12,
        // bottom - 24 when stacked upwards.
        const int y = fromTop ? r.top + row * lineHeight : r.bottom - (row + 1) * lineHeight;
        ++row;
        LegendRow line(context, r.left + kRowIndent, y, lineHeight, r.right - kRightRoom,
                       LegendRow::Place::IndicatorWindow);
        for (const ReadoutItem& item : ReadoutRow(context, *study, bar))
            line.Item(item.text, item.color, item.gap);
    }
}

void RulerLine(CDC& dc, COLORREF color, int left, int right, int y)
{
    CPen pen;
    PaintObjects::FlatPen(pen, 1, color);
    // The old pen goes back before this one is destroyed, because GDI does not delete an object
    // that is still selected.
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(left, y);
    dc.LineTo(right, y);
    dc.SelectObject(old);
}

void DrawStudyBoxes(PaintContext& context, const IndicatorWindow& window, int windowIndex, const LegendStrip& strip)
{
    CDC& dc = context.dc;
    const CChart& chart = context.chart;
    const ChartPrefsData& prefs = chart.Prefs();
    const COLORREF selected = gdi::ShadeColor(prefs.COLOR_RULER_BG, kSelectedShade);
    const COLORREF pressed = gdi::ShadeColor(prefs.COLOR_RULER_BG, kPressedShade);
    const COLORREF dragged = gdi::ShadeColor(prefs.COLOR_RULER_BG, kDraggedShade);
    const int n = window.GetIndicatorCount();
    const bool activeWindow = windowIndex == chart.GetSelectedWindow();
    const bool buttonDown = context.host.IsKeyDown(VK_LBUTTON);
    const CRect bottomRow = strip.BottomRow();
    for (int j = 0; j < n; ++j) {
        const CRect box = strip.Box(j);
        // The three fills cover the same box, so the order sets the priority: dragged over pressed
        // over selected. The first uses the window's own selected slot, the last the chart's.
        if (j == window.GetSelectedSlot() && activeWindow && context.isActive)
            dc.FillSolidRect(box, selected);
        if (buttonDown && box.PtInRect(context.mouse))
            dc.FillSolidRect(box, pressed);
        if (j == chart.GetSelectedSlot() && activeWindow)
            dc.FillSolidRect(box, dragged);
        const CP_IndSettings* study = window.GetIndicator(j);
        dc.SetTextColor(prefs.COLOR_RULER_FG);
        CRect text = box;
        // An empty slot is passed as kind -1, for which StudyBoxName returns "".
        dc.DrawText(StudyBoxName(study ? study->m_studyId : -1), text, DT_CENTER);
        CPen pen;
        PaintObjects::FlatPen(pen, 1, prefs.COLOR_RULER_FG);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(bottomRow.left, bottomRow.top);
        dc.LineTo(bottomRow.right, bottomRow.top);
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.left, box.bottom);
        dc.MoveTo(box.left, box.top);
        dc.LineTo(box.right, box.top);
        dc.SelectObject(old);
    }
}

} // namespace

void DrawIndicatorLegend(PaintContext& context, long currentBar, int windowIndex)
{
    CDC& dc = context.dc;
    CChart& chart = context.chart;
    const ChartPrefsData& prefs = chart.Prefs();
    SavedDC saved(dc);
    const IndicatorWindow* window = chart.GetIndicatorWindow(windowIndex);
    if (!window)
        return;
    const CRect& r = window->m_rect;
    const CRect& axis = context.geometry.priceAxisRect;
    LegendStrip strip;
    strip.strip = CRect(axis.left, r.top, axis.right, r.bottom);
    dc.FillSolidRect(strip.strip, prefs.COLOR_RULER_BG);

    ClipTo(dc, r);
    dc.SetTextColor(prefs.COLOR_RULER_FG);
    dc.SetBkMode(TRANSPARENT);
    CFont hud;
    PaintObjects::PointFont(hud, prefs.FONT_OVERLAY_HUD, dc);
    dc.SelectObject(&hud);
    const int h = PaintObjects::TextHeight(dc);
    // A negative current bar is read as bar 0.
    const long bar = std::max(0L, currentBar);
    // Stays empty when the HUD is off or no study is selected, and the strip then shows no scale
    // texts.
    LegendScaleTexts texts;
    if (prefs.BOOL_CHART_SHOW_HUD) {
        DrawReadoutRows(context, *window, bar, h);
        if (const CP_IndSettings* selected = window->GetIndicator(window->GetSelectedSlot()))
            texts = ScaleTextsOf(context, selected->m_studyId);
    }

    CFont ruler;
    PaintObjects::PointFont(ruler, prefs.FONT_RULER_FG, dc);
    dc.SelectObject(&ruler);
    // Must come before TopRow, BottomRow, BoxesFit and Box, which all work from h2; with h2 at 0
    // the rows would have no height.
    strip.h2 = PaintObjects::TextHeight(dc);
    ClipTo(dc, strip.strip);
    dc.SetTextColor(prefs.COLOR_RULER_FG);
    CRect topRow = strip.TopRow();
    CRect bottomRow = strip.BottomRow();
    dc.DrawText(texts.top, topRow, DT_RIGHT);
    dc.DrawText(texts.bottom, bottomRow, DT_RIGHT);
    RulerLine(dc, prefs.COLOR_RULER_FG, bottomRow.left, bottomRow.right, bottomRow.top);

    // All boxes or none. In a strip 100 high with h2 of 12, the middle has 76 rows: six boxes need
    // 72 and fit, seven need 84 and do not.
    if (strip.BoxesFit(window->GetIndicatorCount()))
        DrawStudyBoxes(context, *window, windowIndex, strip);
    if (windowIndex != chart.GetIndicatorWindowCount() - 1)
        RulerLine(dc, prefs.COLOR_RULER_FG, strip.strip.left, strip.strip.right, strip.strip.top);
}

} // namespace painter
