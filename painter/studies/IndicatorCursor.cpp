// The price axis's cursor read-out over an indicator window: the value of
// the window's selected study at the mouse row, from the scale its drawer
// last drew the window at.
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "foundation/NumberText.h"
#include "painter/studies/StudyDrawers.h"
#include "painter/studies/StudyPane.h"
#include "studies/IndSettings.h"

#include <algorithm>
#include <cmath>

namespace painter {

namespace {

// Drops the fraction towards zero, so -1234.7 becomes -1234 before formatting.
std::string MagnitudeText(double v)
{
    constexpr double kLimit = 9.0e18;
    // Converting a double outside the 64-bit range to an integer is undefined, so the value is
    // clamped to 9.0e18, just below the limit of about 9.22e18. NaN and the infinities become 0.
    const double whole = std::isfinite(v) ? std::clamp(std::trunc(v), -kLimit, kLimit) : 0.0;
    return FormatMagnitude(static_cast<std::int64_t>(whole), true);
}

} // namespace

// Turns a value on the drawer's scale into text: fractions are multiplied by 100, while studies
// already on 0 to 100 only gain the sign. An unknown kind, such as -1, gives an empty text.
std::string IndicatorValueText(int kind, double v)
{
    switch (kind) {
    case STUDY_CCI: return FormatText(" %0.0f", v);
    case STUDY_DMI:
    case STUDY_HVOL:
    case STUDY_RSI:
    case STUDY_SRSI: return FormatText(" %0.2f%%", 100.0 * v);
    case STUDY_GTR: return FormatText(" %0.4f", v);
    case STUDY_KST: return FormatText(" %0.2f", 10.0 * v);
    case STUDY_MFI:
    case STUDY_WPR:
    case STUDY_FSTO:
    case STUDY_SSTO:
    case STUDY_ULT: return FormatText(" %0.2f%%", v);
    case STUDY_OBV:
    case STUDY_VOL: return MagnitudeText(v);
    case STUDY_PROFILE: return std::string();
    default: return kind >= 0 && kind < STUDY_PROFILE ? FormatText(" %0.2f", v) : std::string();
    }
}

std::string IndicatorCursorLabel(const CChart& chart, CPoint mouse)
{
    int window = chart.FindIndicatorWindowAtPoint(mouse.x, mouse.y);
    if (window < 0) {
        // Outside the windows themselves, the point may still lie on a legend, and that test then
        // fills in the window.
        int slot = -1;
        if (!chart.HitTestIndicatorLegend(mouse, slot, window))
            return std::string();
    }
    const IndicatorWindow* w = chart.GetIndicatorWindow(window);
    if (!w)
        return std::string();
    const CP_IndSettings* study = w->GetIndicator(w->GetSelectedSlot());
    const int kind = study ? study->m_studyId : -1;
    double value = 0.0;
    const int height = w->m_rect.Height();
    if (study && height > 0) {
        const CP_IndSettings::DisplayScale scale = study->GetDisplayScale(kind);
        // Linear from the top edge down: 50 rows into a window 200 high, a scale of 100 to 0 gives
        // 100 - 50 * 100 / 200 = 75. An inverted scale of 0 to 100 gives 25.
        value = scale.top - (mouse.y - w->m_rect.top) * (scale.top - scale.bottom) / height;
    }
    return IndicatorValueText(kind, value);
}

} // namespace painter
