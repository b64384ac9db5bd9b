/*
 * Puts left clicks on another tab, the Left and Right keys and wheel turns through one gate,
 * UserChange, which asks the owner and then runs QTabBar's own handler. Clicks on the current tab
 * or beside the tabs, and other keys, go straight to QTabBar.
 */
#include "shell_ui/panel/ControlTabBar.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

ControlTabBar::ControlTabBar(QWidget* parent) : QTabBar(parent) {}

bool ControlTabBar::AskSelChanging(const QPoint& pointer) const
{
    return !m_selChanging || m_selChanging(pointer);
}

int ControlTabBar::TabAtScreenPoint(const QPoint& global) const
{
    return tabAt(mapFromGlobal(global));
}

template <class Act>
void ControlTabBar::UserChange(const QPoint& pointer, Act act)
{
    const int before = currentIndex();
    if (!AskSelChanging(pointer))
        return;
    act();
    // QTabBar does not say whether it moved, so the index is compared: Right on the last of five
    // tabs leaves it at 4.
    if (currentIndex() == before && m_selKept)
        m_selKept();
}

void ControlTabBar::mousePressEvent(QMouseEvent* event)
{
    const int index = tabAt(event->position().toPoint());
    const bool changes = event->button() == Qt::LeftButton && index >= 0 && index != currentIndex();
    if (changes)
        UserChange(event->globalPosition().toPoint(), [&] { QTabBar::mousePressEvent(event); });
    else
        QTabBar::mousePressEvent(event);
}

void ControlTabBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Accepted before asking, so a refused key does not travel on to the parent.
        event->accept();
        UserChange(QCursor::pos(), [&] { QTabBar::keyPressEvent(event); });
        return;
    default: break;
    }
    QTabBar::keyPressEvent(event);
}

void ControlTabBar::wheelEvent(QWheelEvent* event)
{
    event->accept();
    UserChange(event->globalPosition().toPoint(), [&] { QTabBar::wheelEvent(event); });
}
