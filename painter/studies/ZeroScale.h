// The zero-centred scale of the oscillators that swing around zero: plus and
// minus the largest absolute value in view, with the zero row one row below
// the row of the value 0.
#pragma once

#include "painter/studies/StudyPane.h"

#include <cmath>
#include <optional>

namespace painter {

struct ZeroScale {
    double e = 1.0;    // the half-height in values (1 when the peak was 0)
    double y0 = 0.0;   // the zero row, a double
    double top = 0.0;  // the window's top row
    int h = 0;         // the window's height less 1

    // Writes the texts "%0.2f" and "(%0.2f)" of the peak (or those of `format`
    // and `bottomFormat`), stores the display scale (peak, -peak) and fixes the scale.
    static ZeroScale Start(StudyPane& pane, double peak, int labelEntry, const char* format = "%0.2f",
                           const char* bottomFormat = "(%0.2f)", double textFactor = 1.0)
    {
        pane.SetLabels(labelEntry, FormatText(format, textFactor * peak), labelEntry + 1,
                       FormatText(bottomFormat, textFactor * peak));
        pane.StoreScale(peak, -peak);
        return Fixed(pane, peak);
    }
    static ZeroScale Fixed(const StudyPane& pane, double peak)
    {
        ZeroScale scale;
        scale.e = peak == 0.0 || !std::isfinite(peak) ? 1.0 : peak;
        scale.h = pane.H;
        scale.top = pane.window.top;
        scale.y0 = scale.top + scale.h / 2.0 + 1.0;
        return scale;
    }
    // The row of a value as a double: the value +E on the top row, -E on the bottom row.
    double Y(double v) const { return top + (e - v) * h / (2.0 * e); }
    // The zero row's whole number.
    int ZeroRow() const { return static_cast<int>(std::trunc(y0)); }
    static std::optional<int> Trunc(double y) { return StudyPane::RowOf(y); }
};

// The stroke along the zero row across a slot, in the pen given.
inline void ZeroStroke(CDC& dc, CPen& pen, long slotRight, int T, int row)
{
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(static_cast<int>(slotRight - T), row);
    dc.LineTo(static_cast<int>(slotRight), row);
    dc.SelectObject(old);
}

} // namespace painter
