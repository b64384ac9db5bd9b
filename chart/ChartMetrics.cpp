// Text metrics the chart measures itself.
#include "chart/Chart.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

int CChart::GetRulerTextHeight() const
{
    // The ruler font as a point font, measured in a memory context compatible
    // with the screen.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    if (!font.CreatePointFontIndirect(&m_prefs.FONT_RULER_FG, &dc))
        return 0;
    CFont* previous = dc.SelectObject(&font);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(previous);
    return metrics.tmHeight;
}
