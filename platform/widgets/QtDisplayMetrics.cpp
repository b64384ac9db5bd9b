/*
 * Answers desktop queries made with Windows indices from Qt's primary screen, palette and style.
 * Without a screen the resolution is 96; without a QApplication, or for an index with no Qt match
 * here, DefaultDisplayMetrics supplies the value. SystemMetric takes its scaling from LogPixelsX,
 * for heights as well as widths. Nothing is cached, so a changed palette, style or screen shows at
 * the next call.
 */
#include "platform/widgets/QtDisplayMetrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace {

COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// MulDiv rounds to the nearest whole number: a standard 16 becomes 20 at 120 dpi and 24 at 144. A
// dpi of 96 returns the standard value unscaled.
int ScaledStandard(int index, int dpi)
{
    return MulDiv(DefaultDisplayMetrics::StandardMetric(index), dpi, 96);
}

} // namespace

int QtDisplayMetrics::LogPixelsX() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Rounded rather than cut, so a screen reporting 95.9 counts as 96.
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
}

int QtDisplayMetrics::LogPixelsY() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

COLORREF QtDisplayMetrics::SysColor(int index) const
{
    // The palette needs a QApplication; with a plainer application object, or none, the standard
    // colours serve.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return DefaultDisplayMetrics::StandardColor(index);
    const QPalette palette = QApplication::palette();
    switch (index) {
    case COLOR_WINDOW: return FromQColor(palette.color(QPalette::Active, QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(palette.color(QPalette::Active, QPalette::Text));
    case COLOR_BTNFACE: return FromQColor(palette.color(QPalette::Active, QPalette::Button));
    case COLOR_BTNTEXT: return FromQColor(palette.color(QPalette::Active, QPalette::ButtonText));
    case COLOR_BTNSHADOW: return FromQColor(palette.color(QPalette::Active, QPalette::Mid));
    case COLOR_BTNHIGHLIGHT: return FromQColor(palette.color(QPalette::Active, QPalette::Light));
    case COLOR_3DDKSHADOW: return FromQColor(palette.color(QPalette::Active, QPalette::Shadow));
    case COLOR_3DLIGHT: return FromQColor(palette.color(QPalette::Active, QPalette::Midlight));
    case COLOR_HIGHLIGHT: return FromQColor(palette.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(palette.color(QPalette::Active, QPalette::HighlightedText));
    // The one colour taken from the Disabled group; the others are read as Active, so they do not
    // depend on which window has the focus.
    case COLOR_GRAYTEXT: return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOBK: return FromQColor(palette.color(QPalette::Active, QPalette::ToolTipBase));
    case COLOR_INFOTEXT: return FromQColor(palette.color(QPalette::Active, QPalette::ToolTipText));
    case COLOR_MENU:
    case COLOR_MENUBAR: return FromQColor(palette.color(QPalette::Active, QPalette::Window));
    case COLOR_MENUTEXT: return FromQColor(palette.color(QPalette::Active, QPalette::WindowText));
    case COLOR_HOTLIGHT: return FromQColor(palette.color(QPalette::Active, QPalette::Link));
    default: return DefaultDisplayMetrics::StandardColor(index);
    }
}

int QtDisplayMetrics::SystemMetric(int index) const
{
    const int dpi = LogPixelsX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    switch (index) {
    // The fallback passes 96 and not dpi, so the standard screen size is left as it is.
    case SM_CXSCREEN: return screen ? screen->geometry().width() : ScaledStandard(index, 96);
    case SM_CYSCREEN: return screen ? screen->geometry().height() : ScaledStandard(index, 96);
    case SM_CXFULLSCREEN: return screen ? screen->availableGeometry().width() : ScaledStandard(index, 96);
    case SM_CYFULLSCREEN: return screen ? screen->availableGeometry().height() : ScaledStandard(index, 96);
    // The left and top edges can be negative, when a screen lies left of or above the primary one.
    case SM_XVIRTUALSCREEN: return screen ? screen->virtualGeometry().left() : 0;
    case SM_YVIRTUALSCREEN: return screen ? screen->virtualGeometry().top() : 0;
    case SM_CXVIRTUALSCREEN: return screen ? screen->virtualGeometry().width() : ScaledStandard(index, 96);
    case SM_CYVIRTUALSCREEN: return screen ? screen->virtualGeometry().height() : ScaledStandard(index, 96);
    case SM_CMONITORS: return std::max<int>(1, static_cast<int>(QGuiApplication::screens().size()));
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        // One extent serves for the bar's thickness and for its arrow buttons, in both directions.
        return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : ScaledStandard(index, dpi);
    case SM_CXICON:
    case SM_CYICON:
        return style ? style->pixelMetric(QStyle::PM_LargeIconSize) : ScaledStandard(index, dpi);
    case SM_CXSMICON:
    case SM_CYSMICON:
        return style ? style->pixelMetric(QStyle::PM_SmallIconSize) : ScaledStandard(index, dpi);
    default:
        return ScaledStandard(index, dpi);
    }
}
