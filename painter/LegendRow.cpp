#include "painter/LegendRow.h"

#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/TextFit.h"
#include "platform/gdi/DC.h"

#include <algorithm>

namespace painter {

LegendRow::LegendRow(PaintContext& context, int x, int y, int height, int right, bool paneTexts)
    : m_context(context), m_x(x), m_y(y), m_height(height), m_right(right), m_paneTexts(paneTexts)
{
}

void LegendRow::Item(const std::string& text, COLORREF color, int gap)
{
    if (m_full)
        return;
    CDC& dc = m_context.dc;
    const int x = m_first ? m_x : m_end + gap;
    std::string shown = text;
    if (x + dc.GetTextExtent(text).cx > m_right) {
        shown = FitText(dc, text, m_right - x);
        m_full = true;
        if (shown.empty())
            return;
    }
    const int end = x + dc.GetTextExtent(shown).cx;
    // The background from the end of the item before, so the row reads as one strip.
    const CRect box(m_first ? x : std::min(x, m_end), m_y, end, m_y + m_height);
    dc.FillSolidRect(box, m_context.chart.Prefs().COLOR_CHART_BACKGROUND);
    dc.SetTextColor(color);
    dc.TextOut(x, m_y, shown);
    if (m_paneTexts)
        m_context.values.paneTexts.push_back(box);
    m_end = end;
    m_first = false;
}

} // namespace painter
