#include "platform/widgets/QtKeyboardState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

QtKeyboardState::QtKeyboardState(bool capsLockOn) : m_capsLock(capsLockOn)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

QtKeyboardState::~QtKeyboardState()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool QtKeyboardState::IsDown(int virtualKey) const
{
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT: return modifiers.testFlag(Qt::ShiftModifier);
    case VK_CONTROL: return modifiers.testFlag(Qt::ControlModifier);
    case VK_MENU: return modifiers.testFlag(Qt::AltModifier);
    case VK_LBUTTON: return buttons.testFlag(Qt::LeftButton);
    case VK_RBUTTON: return buttons.testFlag(Qt::RightButton);
    case VK_MBUTTON: return buttons.testFlag(Qt::MiddleButton);
    default: return false;
    }
}

bool QtKeyboardState::IsToggled(int virtualKey) const
{
    if (virtualKey == VK_CAPITAL)
        return m_capsLock;
    if (virtualKey == VK_INSERT)
        return m_insert;
    return false;
}

bool QtKeyboardState::eventFilter(QObject* watched, QEvent* event)
{
    // Each press reaches the filter once per receiver in the chain; only the
    // spontaneous one from the window system counts.
    if (event->type() == QEvent::KeyPress && event->spontaneous()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && watched && watched->isWindowType()) {
            if (key->key() == Qt::Key_CapsLock)
                m_capsLock = !m_capsLock;
            else if (key->key() == Qt::Key_Insert)
                m_insert = !m_insert;
        }
    }
    return false;
}
