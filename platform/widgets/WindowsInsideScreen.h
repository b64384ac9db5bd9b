// Every window inside its screen: a window or dialog about to show that is
// larger than its screen's work area (a small screen, or a large scale) is
// made as small as the work area, as far as its least size lets it, and
// moved inside it. One filter for the whole application, installed at start
// before any window is made.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

// The client rectangle moved, and cut where it must, so that the whole
// window (client and `frame`, the widths of its borders and title bar) lies
// in `available`; a window that lies inside already keeps its rectangle.
QRect FitWindowInto(const QRect& client, const QMargins& frame, const QRect& available);

class WindowsInsideScreen : public QObject {
public:
    // Fits the window into the work area of its screen now; a dialog about
    // to show (`showing`) is only made smaller, as it is placed over its
    // owner as it shows.
    static void Fit(QWidget& window, bool showing);
    // The window at the size it asks for now (a part of it was shown or
    // hidden), as far as its screen has room, inside the screen.
    static void FitToItsSize(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void Place(QWidget& window, QSize wanted, bool showing);
};

// Installs the filter on the application once; later calls do nothing.
void InstallWindowsInsideScreen();
