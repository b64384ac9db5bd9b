/*
 * Supplies the screen resolution, system colours and system metrics, the last two from fixed
 * tables that can be overridden index by index. A lookup tries the override map first and falls
 * back to the table; one mutex guards the maps and the resolution, so values may be changed while
 * other threads read. The free functions at the end pass their questions to the display object
 * that Services returns.
 */
#include "platform/framework/DisplayMetrics.h"

#include "platform/framework/Services.h"

COLORREF DefaultDisplayMetrics::StandardColor(int index)
{
    // A plain table with no locking or member access, which lets SysColor call it while holding
    // the lock.
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_ACTIVEBORDER: return RGB(180, 180, 180);
    case COLOR_INACTIVEBORDER: return RGB(244, 247, 252);
    case COLOR_APPWORKSPACE: return RGB(171, 171, 171);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(185, 209, 234);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(215, 228, 242);
    case COLOR_MENUHILIGHT: return RGB(51, 153, 255);
    case COLOR_MENUBAR: return RGB(240, 240, 240);
    // Unknown indexes come back as black, which a caller cannot tell from entries that are black,
    // such as COLOR_MENUTEXT.
    default: return RGB(0, 0, 0);
    }
}

int DefaultDisplayMetrics::StandardMetric(int index)
{
    switch (index) {
    // The table describes one monitor of 1920 by 1080 at the origin, so the virtual screen equals
    // the real one.
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXVIRTUALSCREEN: return 1920;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return 1080;
    case SM_CYFULLSCREEN: return 1017;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CMONITORS: return 1;
    // An unknown index gives zero, the same answer as the virtual screen's origin.
    default: return 0;
    }
}

int DefaultDisplayMetrics::LogPixelsX() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dpi;
}

int DefaultDisplayMetrics::LogPixelsY() const
{
    // Delegates instead of locking: both directions share one resolution, and a thread cannot take
    // a std::mutex it already holds.
    return LogPixelsX();
}

COLORREF DefaultDisplayMetrics::SysColor(int index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_colours.find(index);
    // The test is for presence, not value, so an override of 0 (black) counts.
    return found != m_colours.end() ? found->second : StandardColor(index);
}

int DefaultDisplayMetrics::SystemMetric(int index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_metrics.find(index);
    return found != m_metrics.end() ? found->second : StandardMetric(index);
}

void DefaultDisplayMetrics::SetDpi(int dpi)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Zero or negative input selects 96, so no such resolution is ever stored here.
    m_dpi = dpi > 0 ? dpi : 96;
}

void DefaultDisplayMetrics::SetSysColor(int index, COLORREF colour)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_colours[index] = colour;
}

void DefaultDisplayMetrics::SetSystemMetric(int index, int value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A later call for the same index replaces the earlier value.
    m_metrics[index] = value;
}

COLORREF SystemColor(int index)
{
    return Services::Display().SysColor(index);
}

int GetSystemMetrics(int index)
{
    return Services::Display().SystemMetric(index);
}

int ScreenLogPixels(bool vertical)
{
    const IDisplayMetrics& d = Services::Display();
    // DefaultDisplayMetrics gives the same answer for both directions; another implementation may
    // not.
    return vertical ? d.LogPixelsY() : d.LogPixelsX();
}
