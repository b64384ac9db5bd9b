/*
 * Filters the events of a message box and its buttons and turns a chosen letter into a direct
 * click(). Install hooks one filter object to the box and to each button it has by then. Shortcut
 * events are caught at the buttons, plain key presses at the box itself; what matches no enabled
 * button goes on to Qt.
 */
#include "platform/widgets/ImmediateButtonClicks.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcutEvent>

namespace {

// A key without Alt, Control or Meta: the letter alone.
bool IsPlainKey(const QKeyEvent& key)
{
    // Shift is let through, so y and Y both count.
    return !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) && key.key() != 0;
}

} // namespace

ImmediateButtonClicks::ImmediateButtonClicks(QMessageBox& box) : QObject(&box), m_box(box) {}

void ImmediateButtonClicks::Install(QMessageBox& box)
{
    auto* clicks = new ImmediateButtonClicks(box);
    box.installEventFilter(clicks);
    for (QAbstractButton* button : box.buttons())
        button->installEventFilter(clicks);
}

bool ImmediateButtonClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        // Alt and the button's letter; a letter two buttons share moves the
        // focus between them, as it always does.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && button->isEnabled() && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            button->click();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == &m_box) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!IsPlainKey(key))
            return false;
        for (QAbstractButton* button : m_box.buttons()) {
            const QKeySequence shortcut = button->shortcut();
            // Only the key is compared, not its modifiers: a button with Alt+Y answers to a bare
            // Y.
            if (button->isEnabled() && !shortcut.isEmpty() && shortcut[0].key() == key.key()) {
                button->click();
                return true;
            }
        }
    }
    return false;
}
