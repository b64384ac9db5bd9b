// Screen resolution, system colours and system metrics, asked by the
// numbers the drawing code uses. The default answers are those of a
// standard desktop at 96 dots per inch; the Qt implementation asks the
// screen, the palette and the style.
#pragma once

#include "platform/core/WinTypes.h"
#include "platform/core/GdiDefs.h"

#include <map>
#include <mutex>

// System colours: the drawing layer names the common ones; the rest follow.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

class IDisplayMetrics {
public:
    virtual ~IDisplayMetrics() = default;
    virtual int LogPixelsX() const = 0;
    virtual int LogPixelsY() const = 0;
    virtual COLORREF SysColor(int index) const = 0;
    virtual int SystemMetric(int index) const = 0;
};

// The standard desktop's values; colours and metrics can be overridden,
// and the resolution set, for tests.
class DefaultDisplayMetrics : public IDisplayMetrics {
public:
    explicit DefaultDisplayMetrics(int dpi = 96) : m_dpi(dpi) {}

    int LogPixelsX() const override;
    int LogPixelsY() const override;
    COLORREF SysColor(int index) const override;
    int SystemMetric(int index) const override;

    void SetDpi(int dpi);
    void SetSysColor(int index, COLORREF colour);
    void SetSystemMetric(int index, int value);

    // The standard values at 96 dots per inch (0 for unknown indices).
    static COLORREF StandardColor(int index);
    static int StandardMetric(int index);

private:
    mutable std::mutex m_lock;
    int m_dpi;
    std::map<int, COLORREF> m_colours;
    std::map<int, int> m_metrics;
};

// The colour through the installed display service (the drawing layer's
// GetSysColor answers fixed classic values).
COLORREF SystemColor(int index);
int GetSystemMetrics(int index);
// The screen's dots per inch, across or down.
int ScreenLogPixels(bool vertical = false);
