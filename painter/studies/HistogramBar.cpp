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
    COLORREF outline = 0;
};

HistogramBars::HistogramBars(CDC& dc) : m_dc(dc), m_background(dc.GetBkColor()) {}

// Fills leave their colour as the background colour: the one before them comes back.
HistogramBars::~HistogramBars()
{
    m_dc.SetBkColor(m_background);
}

HistogramBars::Style& HistogramBars::StyleOf(COLORREF fill)
{
    for (auto& style : m_styles)
        if (style->fill == fill)
            return *style;
    auto style = std::make_unique<Style>();
    style->fill = fill;
    style->outline = HistogramOutline(fill);
    m_styles.push_back(std::move(style));
    return *m_styles.back();
}

// The pixels of a rectangle drawn with a one-pixel pen of the outline colour
// and a brush of the fill: the outline ring on the rectangle's edges, the
// fill inside it; drawn as two fills, far faster than a stroked rectangle.
void HistogramBars::Draw(int left, int right, int rowA, int rowB, COLORREF fill)
{
    const Style& style = StyleOf(fill);
    const CRect box(left, std::min(rowA, rowB), right, std::max(rowA, rowB));
    if (box.IsRectEmpty())
        return;
    m_dc.FillSolidRect(box, style.outline);
    const CRect inner(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    if (!inner.IsRectEmpty())
        m_dc.FillSolidRect(inner, fill);
}

} // namespace painter
