// The chart page of the Preferences tab as the whole-program tests find it in
// a new user's main window (places from the window's top left): the tab, the
// "Price Bar Type" list box and the entry it shows, and an entry picked there.
#pragma once

#include "tests/whole/WholeProgram.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QThread>

namespace qrn::test {

// Entries of "Price Bar Type": OHLC, HLC, Close, Open, Candle Stick, None.
inline constexpr int kOhlc = 0;
inline constexpr int kCandleStick = 4;

inline constexpr QPoint kPrefsTab(230, 68);          // the control panel's Preferences tab
inline constexpr QPoint kPriceBarTypeBox(148, 201);  // the chart page's "Price Bar Type"
inline const QRect kBarTypeText(100, 193, 70, 17);   // the entry it shows

// Places inside `rect` where one picture has a letter's dark pixel and the
// other has none: what a box shows, whatever its background's shade.
inline int CountChangedLetterPixels(const QImage& image, const QImage& other, const QRect& rect)
{
    int changed = 0;
    const QRect area = rect & image.rect() & other.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((qGray(image.pixel(x, y)) < 128) != (qGray(other.pixel(x, y)) < 128))
                ++changed;
    return changed;
}

// A click at a place of the screen that also works where the pointer
// already is.
inline bool PointAndClick(WholeProgram& program, QPoint at)
{
    const bool done =
        program.Display().XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}).has_value();
    QThread::msleep(300);
    return done;
}

// An entry of "Price Bar Type" picked from its opened list with the keys, in
// the main window whose top left is `origin`.
inline bool PickBarType(WholeProgram& program, QPoint origin, int entry)
{
    if (!PointAndClick(program, origin + kPriceBarTypeBox))
        return false;
    program.SettledScreenshot();
    if (!program.Key("Home"))
        return false;
    for (int i = 0; i < entry; ++i)
        if (!program.Key("Down"))
            return false;
    return program.Key("Return");
}

} // namespace qrn::test
