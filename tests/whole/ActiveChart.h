// The charts of the main window as the whole-program tests find them on the
// screen: the chart view's place, the charts in view, the active chart's
// title bar and maximise box, its first period tab; and the debug log waited
// on.
#pragma once

#include "tests/whole/WholeProgram.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace qrn::test {

// The chart view: right of the control panel, between toolbars and status bar.
inline QRect Charts(const QRect& window)
{
    return QRect(window.left() + window.width() * 2 / 5, window.top() + 60, window.width() * 3 / 5 - 10,
                 window.height() - 100);
}

inline bool ActiveBlue(const QImage& shot, int x, int y)
{
    const QColor c = shot.pixelColor(x, y);
    return c.blue() > 150 && c.red() < 60 && c.green() < 60;
}

// The rows of the active chart's title bar, the one bar drawn in the
// active blue; empty when there is none.
inline std::pair<int, int> ActiveTitleRows(const QImage& shot, const QRect& charts)
{
    const int x = charts.center().x();
    for (int y = charts.top(); y < charts.bottom(); ++y) {
        if (!ActiveBlue(shot, x, y))
            continue;
        int bottom = y;
        while (bottom + 1 < charts.bottom() && ActiveBlue(shot, x, bottom + 1))
            ++bottom;
        return {y, bottom};
    }
    return {0, -1};
}

// The maximise box of the active chart: the caption button second from the
// right end of the chart's title bar.
inline QPoint ActiveMaximiseBox(const QImage& shot, const QRect& charts)
{
    const auto activeBlue = [&](int x, int y) { return ActiveBlue(shot, x, y); };
    const int x = charts.center().x();
    const auto [y, bottom] = ActiveTitleRows(shot, charts);
    if (bottom >= y) {
        int right = x;
        while (right + 1 < shot.width() && (activeBlue(right + 1, y) || activeBlue(right + 2, y) ||
                                            activeBlue(right + 8, y)))
            ++right;
        const int height = bottom - y + 1;
        return QPoint(right - height - height / 2, y + height / 2);
    }
    return {};
}

// Every chart in view carries the program's mark (a blue frame round three
// rising bars) in the corner below its price scale.
inline constexpr QRgb kMarkBlue = 0xFF286ED2;

// Runs of rows (or columns) of `area` holding at least one pixel of `colour`.
inline int Bands(const QImage& image, const QRect& area, QRgb colour, bool rows)
{
    int bands = 0;
    bool inBand = false;
    const int lines = rows ? area.height() : area.width();
    const int length = rows ? area.width() : area.height();
    for (int line = 0; line < lines; ++line) {
        bool seen = false;
        for (int along = 0; along < length && !seen; ++along) {
            const int x = area.left() + (rows ? along : line);
            const int y = area.top() + (rows ? line : along);
            seen = (image.pixel(x, y) | 0xFF000000) == colour;
        }
        if (seen && !inBand)
            ++bands;
        inBand = seen;
    }
    return bands;
}

// The number of charts in view: their marks lie one above another or side by side.
inline int ChartsInView(const QImage& image, const QRect& area)
{
    return std::max(Bands(image, area, kMarkBlue, true), Bands(image, area, kMarkBlue, false));
}

// Shows the active chart alone through its maximise box and clicks its
// first period tab below the time axis, "5"; the picture before the
// click, null when there is no active chart.
inline QImage ShowActiveChartAtFiveMinutes(WholeProgram& program, const QRect& window, const QRect& charts)
{
    const QPoint maximise = ActiveMaximiseBox(program.Display().Screenshot(), charts);
    if (maximise.isNull() || !program.Click(maximise.x(), maximise.y()))
        return {};
    QThread::msleep(500);
    const QImage daily = program.Display().Screenshot();
    return program.Click(charts.left() + 20, window.bottom() - 33) ? daily : QImage();
}

// Waits up to `timeout` for the debug log to hold what `seen` looks for;
// the log's text at the end.
inline QString LogWhen(WholeProgram& program, const std::function<bool(const QString&)>& seen,
                       std::chrono::milliseconds timeout)
{
    const std::string path = program.DataFolder() + "/logdebug.txt";
    QString text;
    for (std::chrono::milliseconds waited{0}; waited <= timeout; waited += std::chrono::milliseconds(250)) {
        text = ReadFileText(path);
        if (seen(text))
            break;
        QThread::msleep(250);
    }
    return text;
}

} // namespace qrn::test
