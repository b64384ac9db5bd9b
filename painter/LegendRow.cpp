/*
 * Collects a legend row's items as they are added and draws them only when the row is destroyed.
 * The wait is needed because a row growing upwards shifts its earlier lines with each new one, and
 * because a line's background must be laid before its texts. Widths are measured as items come in,
 * so the same font must be selected then and at destruction, and the paint context must outlive
 * the row.
 */
#include "painter/LegendRow.h"

#include "chart/Chart.h"
#include "painter/PaintContext.h"
#include "platform/gdi/DC.h"

#include <algorithm>

namespace painter {

LegendRow::LegendRow(PaintContext& context, int x, int y, int height, int right, Place place)
    : m_context(&context), m_x(x), m_y(y), m_height(height), m_right(right), m_place(place)
{
}

LegendRow::LegendRow(LegendRow&& other) noexcept
    : m_context(other.m_context), m_x(other.m_x), m_y(other.m_y), m_height(other.m_height), m_right(other.m_right),
      m_place(other.m_place), m_line(other.m_line), m_end(other.m_end), m_lineEmpty(other.m_lineEmpty),
      m_full(other.m_full), m_items(std::move(other.m_items))
{
    // An empty list keeps the moved-from row's destructor from drawing anything.
    other.m_items.clear();
}

int LegendRow::LineTop(int line) const
{
    if (m_context->chart.Prefs().legendAtTop)
        return m_y + line * m_height;
    return m_y - (m_line - line) * m_height;
}

LegendRow::~LegendRow()
{
    if (m_items.empty())
        return;
    CDC& dc = m_context->dc;
    for (int line = 0; line <= m_line; ++line) {
        int left = 0;
        int right = 0;
        bool any = false;
        for (const Placed& item : m_items) {
            if (item.line != line)
                continue;
            left = any ? std::min(left, item.x) : item.x;
            right = any ? std::max(right, item.end) : item.end;
            any = true;
        }
        if (!any)
            continue;
        const CRect box(left, LineTop(line), right, LineTop(line) + m_height);
        // One strip of background under the whole line, gaps included.
        dc.FillSolidRect(box, m_context->chart.Prefs().COLOR_CHART_BACKGROUND);
        if (m_place == Place::PricePane)
            m_context->values.paneTexts.push_back(box);
    }
    for (const Placed& item : m_items) {
        dc.SetTextColor(item.color);
        dc.TextOut(item.x, LineTop(item.line), item.text);
    }
}

void LegendRow::Item(const std::string& text, COLORREF color, int gap)
{
    if (m_full)
        return;
    const int width = m_context->dc.GetTextExtent(text).cx;
    int x = m_lineEmpty ? m_x : m_end + gap;
    // Wraps only an item that fits a line of its own, so one that is too wide adds no empty line
    // to the count.
    if (x + width > m_right && !m_lineEmpty && m_place == Place::PricePane && m_x + width <= m_right) {
        ++m_line;  // on a line of its own under the row's last
        x = m_x;
    }
    if (x + width > m_right) {
        m_full = true;  // left out whole, with the items after it
        return;
    }
    m_end = x + width;
    m_lineEmpty = false;
    m_items.push_back({text, color, x, m_end, m_line});
}

} // namespace painter
