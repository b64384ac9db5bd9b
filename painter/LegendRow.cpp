#include "painter/LegendRow.h"

#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "painter/TextFit.h"
#include "platform/gdi/DC.h"

#include <algorithm>

namespace painter {

LegendRow::LegendRow(PaintContext& context, int x, int y, int height, int right, Place place)
    : m_context(&context), m_x(x), m_y(y), m_height(height), m_right(right), m_place(place)
{
}

LegendRow::LegendRow(LegendRow&& other) noexcept
    : m_context(other.m_context), m_x(other.m_x), m_y(other.m_y), m_height(other.m_height), m_right(other.m_right),
      m_place(other.m_place), m_left(other.m_left), m_extent(other.m_extent), m_end(other.m_end),
      m_full(other.m_full),
      m_items(std::move(other.m_items))
{
    other.m_items.clear();
}

LegendRow::~LegendRow()
{
    if (m_items.empty())
        return;
    CDC& dc = m_context->dc;
    const CRect box(m_left, m_y, m_extent, m_y + m_height);
    if (m_place == Place::IndicatorWindow)  // one strip of background under the whole row, gaps included
        dc.FillSolidRect(box, m_context->chart.Prefs().COLOR_CHART_BACKGROUND);
    for (const Placed& item : m_items) {
        dc.SetTextColor(item.color);
        dc.TextOut(item.x, m_y, item.text);
    }
    if (m_place == Place::PricePane)
        m_context->values.paneTexts.push_back(box);
}

void LegendRow::Item(const std::string& text, COLORREF color, int gap)
{
    if (m_full)
        return;
    CDC& dc = m_context->dc;
    const bool first = m_items.empty();
    const int x = first ? m_x : m_end + gap;
    std::string shown = text;
    int end = x + dc.GetTextExtent(text).cx;
    if (end > m_right) {
        shown = FitText(dc, text, m_right - x);
        m_full = true;
        if (shown.empty())
            return;
        end = x + dc.GetTextExtent(shown).cx;
    }
    m_left = first ? x : std::min(m_left, x);
    m_extent = first ? end : std::max(m_extent, end);
    m_end = end;
    m_items.push_back({std::move(shown), color, x});
}

} // namespace painter
