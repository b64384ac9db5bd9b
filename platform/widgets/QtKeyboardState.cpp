#include "platform/widgets/QtKeyboardState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The virtual key of a letter or digit key (the same numbers as Qt's keys);
// 0 for the others.
int LetterOrDigitKey(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    return 0;
}

// What names one physical key from its press to its release: the scan code
// when the platform gives one, else the key.
quint32 PhysicalKeyOf(const QKeyEvent& key)
{
    return key.nativeScanCode() != 0 ? key.nativeScanCode() : static_cast<quint32>(key.key());
}

bool IsX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

QtKeyboardState::QtKeyboardState(bool capsLockOn) : m_capsLock(capsLockOn), m_x11(IsX11())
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
    // The modifiers as of the input event being handled, not as the keyboard
    // holds them now: a program that reads a key late (busy for a moment)
    // must still see the Ctrl or Shift that was down when it was pressed.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT: return modifiers.testFlag(Qt::ShiftModifier);
    case VK_CONTROL: return modifiers.testFlag(Qt::ControlModifier);
    case VK_MENU: return modifiers.testFlag(Qt::AltModifier);
    case VK_LBUTTON: return buttons.testFlag(Qt::LeftButton);
    case VK_RBUTTON: return buttons.testFlag(Qt::RightButton);
    case VK_MBUTTON: return buttons.testFlag(Qt::MiddleButton);
    default: break;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& held : m_held)
        if (held.second == virtualKey)
            return true;
    return false;
}

bool QtKeyboardState::IsToggled(int virtualKey) const
{
    if (virtualKey == VK_CAPITAL)
        return m_capsLock;
    if (virtualKey == VK_INSERT)
        return m_insert;
    return false;
}

bool QtKeyboardState::CapsLockAfter(const QKeyEvent& event, bool x11, bool before)
{
    const bool lockedBefore = x11 ? (event.nativeModifiers() & kX11LockMask) != 0 : before;
    if (event.key() != Qt::Key_CapsLock)
        return lockedBefore;
    // An X11 state is the one before the event; the press switches the lock
    // (releasing a lock that is being switched off still shows it on).
    if (event.type() == QEvent::KeyPress && !event.isAutoRepeat())
        return !lockedBefore;
    return before;
}

void QtKeyboardState::FollowHeldKeys(const QKeyEvent& key)
{
    if (key.isAutoRepeat())
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (key.type() == QEvent::KeyRelease) {
        m_held.erase(PhysicalKeyOf(key));
        return;
    }
    if (const int virtualKey = LetterOrDigitKey(key.key()))
        m_held[PhysicalKeyOf(key)] = virtualKey;
}

void QtKeyboardState::FollowToggles(const QKeyEvent& key)
{
    m_capsLock = CapsLockAfter(key, m_x11, m_capsLock);
    if (key.type() == QEvent::KeyPress && !key.isAutoRepeat() && key.key() == Qt::Key_Insert)
        m_insert = !m_insert;
}

bool QtKeyboardState::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Only the events from the window system count, and each once: the
        // window gets them first, before the widgets they travel through.
        if (event->spontaneous()) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            FollowHeldKeys(key);
            if (watched && watched->isWindowType())
                FollowToggles(key);
        }
        break;
    case QEvent::ApplicationDeactivate: {
        // Keys released in another program never come here.
        std::lock_guard<std::mutex> guard(m_lock);
        m_held.clear();
        break;
    }
    default: break;
    }
    return false;
}
