// The wheel over a combo box, a spin box or a slider changes its value only
// while the control has the keyboard focus; otherwise the turn goes on to the
// control's parents (a scrolling page scrolls) and changes nothing. Such a
// control takes the focus from a click or the Tab key, not from the wheel.
// One filter for the whole application, installed at start before any
// window is made.
#pragma once

#include <QObject>

class QWidget;

class UnfocusedWheelFilter : public QObject {
public:
    // Whether the wheel would change the value of this kind of control (a
    // scroll bar only scrolls, and keeps the wheel).
    static bool TurnsValue(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the filter on the application once; later calls do nothing.
void InstallUnfocusedWheelFilter();
