/*
 * Picks the window a box belongs to, trying the caller's choice, the active modal widget, the
 * active window and a visible main window in that order.
 */
#include "platform/widgets/BoxOwner.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The first shown main window, which is the program's frame.
QWidget* ShownMainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

QWidget* BoxOwner(QWidget* owner)
{
    if (owner)
        return owner;
    // Asked before the active window, because an open modal blocks other windows.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return ShownMainWindow();
}
