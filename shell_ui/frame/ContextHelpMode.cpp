/*
 * Runs the help mode as an event filter on the whole application. Enter sets the cursor and
 * installs the filter, and eventFilter hands each press on a widget to OnPress, which finds the
 * help context, leaves the mode and then calls the callback. The filter can outlive the mode for a
 * moment: the release that belongs to a taken press must still be swallowed, and eventFilter
 * removes the filter after that.
 */
#include "shell_ui/frame/ContextHelpMode.h"

#include "platform/widgets/CommandActions.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>

namespace frame {

// A command id of 0 counts as no command and falls back to the main window: 0x20000 + 1128 =
// 0x20468. Command 100 would give 0x10064.
DWORD HelpContextAt(QWidget* widget, QPoint local)
{
    const QAction* action = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(widget))
        action = menu->actionAt(local);
    else if (auto* button = qobject_cast<QToolButton*>(widget))
        action = button->defaultAction();
    if (const UINT command = CommandActions::CommandIdOf(action))
        return kHelpBaseCommand + command;
    return kHelpBaseResource + kMainFrameResource;
}

ContextHelpMode::ContextHelpMode(std::function<void(DWORD)> askHelp, QObject* parent)
    : QObject(parent), m_askHelp(std::move(askHelp))
{
}

ContextHelpMode::~ContextHelpMode()
{
    Leave();
}

void ContextHelpMode::Enter()
{
    // Qt stacks override cursors, so a second one set here would remain after the single restore
    // in Leave.
    if (m_active)
        return;
    m_active = true;
    m_swallowRelease = false;
    QGuiApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void ContextHelpMode::Leave()
{
    if (!m_active)
        return;
    m_active = false;
    QGuiApplication::restoreOverrideCursor();
    if (!m_swallowRelease)
        qApp->removeEventFilter(this);
}

bool ContextHelpMode::OnPress(QWidget* widget, QPoint local, Qt::MouseButton button)
{
    // The menu bar opens its menus as usual: their items are asked about.
    if (qobject_cast<QMenuBar*>(widget))
        return false;
    // Neither the press nor its release is the widget's (a right button's
    // release would open a menu).
    m_swallowRelease = true;
    m_pressed = widget;
    if (button != Qt::LeftButton) {
        Leave();
        return true;
    }
    const DWORD context = HelpContextAt(widget, local);
    // The mode ends before the callback runs, so a window opened by it gets the normal cursor and
    // its own clicks.
    Leave();
    // An open menu closes, as it does when an item is chosen.
    constexpr int kMostNestedMenus = 8;
    for (int i = 0; i < kMostNestedMenus && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    if (m_askHelp)
        m_askHelp(context);
    return true;
}

bool ContextHelpMode::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationDeactivate) {
        Leave();
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!m_active)
            return false;
        {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool taken = OnPress(widget, mouse->position().toPoint(), mouse->button());
            if (taken)
                event->accept();
            return taken;
        }
    case QEvent::MouseButtonRelease:
        if (m_swallowRelease && watched == m_pressed) {
            m_swallowRelease = false;
            if (!m_active)
                qApp->removeEventFilter(this);
            return true;
        }
        return false;
    // Accepting the override keeps Qt from running an Escape shortcut. The key then arrives as a
    // KeyPress, which ends the mode.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (m_active && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape ends the mode and nothing else.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                Leave();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace frame
