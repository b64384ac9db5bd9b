#include "painter/studies/HistogramBar.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/ShellColors.h"

#include <algorithm>

namespace painter {

namespace {

constexpr WORD kDarkLimit = 100;
constexpr int kOutlineShift = 330;  // tenths of a per cent of the luminance range

} // namespace

COLORREF HistogramOutline(COLORREF fill)
{
    WORD hue = 0, luminance = 0, saturation = 0;
    ColorRGBToHLS(fill, &hue, &luminance, &saturation);
    return ColorAdjustLuma(fill, luminance < kDarkLimit ? kOutlineShift : -kOutlineShift, TRUE);
}

struct HistogramBars::Style {
    COLORREF fill = 0;
    CBrush brush;
    CPen pen;
};

HistogramBars::HistogramBars(CDC& dc) : m_dc(dc) {}
HistogramBars::~HistogramBars() = default;

HistogramBars::Style& HistogramBars::StyleOf(COLORREF fill)
{
    for (auto& style : m_styles)
        if (style->fill == fill)
            return *style;
    auto style = std::make_unique<Style>();
    style->fill = fill;
    style->brush.CreateSolidBrush(fill);
    style->pen.CreatePen(PS_SOLID, 1, HistogramOutline(fill));
    m_styles.push_back(std::move(style));
    return *m_styles.back();
}

void HistogramBars::Draw(int left, int right, int rowA, int rowB, COLORREF fill)
{
    Style& style = StyleOf(fill);
    CPen* oldPen = m_dc.SelectObject(&style.pen);
    CBrush* oldBrush = m_dc.SelectObject(&style.brush);
    m_dc.Rectangle(left, std::min(rowA, rowB), right, std::max(rowA, rowB));
    m_dc.SelectObject(oldBrush);
    m_dc.SelectObject(oldPen);
}

} // namespace painter
