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

#include <chrono>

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

// Where the control panel's pages stand; where the opened list of "Price Bar
// Type" drops, over the box and reaching up or down from it as the entry it
// shows lies in the list: the parts of that column above and below the box
// (whose width follows its entry's).
inline const QRect kPanelPage(0, 85, 440, 440);
inline const QRect kAboveBarTypeBox(100, 80, 100, 110);
inline const QRect kBelowBarTypeBox(100, 214, 100, 126);
// Places there that differ from the closed box's page: surely more with the
// list open (it covers more than 10,000), surely fewer once it has closed.
inline constexpr int kListOpenPixels = 4000;
inline constexpr int kListClosedPixels = 1000;
// How long a step is given to show on the screen.
inline constexpr std::chrono::seconds kStepShown{30};

// The Preferences tab clicked, in the main window whose top left is
// `origin`, while another tab is shown: true once the chart page has taken
// the panel's place.
inline bool ShowChartPage(WholeProgram& program, QPoint origin)
{
    const QImage before = program.SettledScreenshot();
    const QRect page = kPanelPage.translated(origin);
    const auto shown = [&](const QImage& shot) { return CountChangedPixels(before, shot, page) > 2000; };
    return PointAndClick(program, origin + kPrefsTab) && !program.SettledScreenshotWhen(shown, kStepShown).isNull();
}

// An entry of "Price Bar Type" picked from its opened list with the keys, in
// the main window whose top left is `origin`: true once the list has opened,
// taken the keys and closed again.
inline bool PickBarType(WholeProgram& program, QPoint origin, int entry)
{
    const QRect above = kAboveBarTypeBox.translated(origin);
    const QRect below = kBelowBarTypeBox.translated(origin);
    const QImage closed = program.SettledScreenshot();
    const auto changed = [&](const QImage& shot) {
        return CountChangedPixels(closed, shot, above) + CountChangedPixels(closed, shot, below);
    };
    if (!PointAndClick(program, origin + kPriceBarTypeBox))
        return false;
    const auto open = [&](const QImage& shot) { return changed(shot) > kListOpenPixels; };
    const auto closedAgain = [&](const QImage& shot) { return changed(shot) < kListClosedPixels; };
    if (program.SettledScreenshotWhen(open, kStepShown).isNull())
        return false;
    if (!program.Key("Home"))
        return false;
    for (int i = 0; i < entry; ++i)
        if (!program.Key("Down"))
            return false;
    return program.Key("Return") && !program.SettledScreenshotWhen(closedAgain, kStepShown).isNull();
}

} // namespace qrn::test
