/*
 * Runs a one-line editor placed over a list cell, from the key that opened it to the report of its
 * result. Keys that end editing go through Finish, which records the key and gives the focus back
 * to the list; losing the focus leads to EndEdit, as does a click elsewhere. EndEdit reports once
 * and then closes the editor, which deletes itself. It must therefore be created with new and not
 * be used after the report.
 */
#include "controls/CInEdit.h"

#include "platform/framework/KeyboardState.h"
#include "platform/framework/TextCodec.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>

UINT InEditVirtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default:
        // For digits and capital letters the Qt key and the virtual key share the ASCII code, for
        // example 65 for A.
        if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
            return static_cast<UINT>(qtKey);
        return 0;
    }
}

CInEdit::CInEdit(QWidget* list, const QRect& rect, Qt::Alignment align, int id, int item, int subItem,
                 const std::string& initial, UINT firstKey)
    : QLineEdit(list), m_item(item), m_subItem(subItem), m_initial(initial),
      m_exitOnArrows(firstKey != INEDIT_FIRST_CLICK), m_list(list)
{
    setObjectName(QString::number(id));
    // Closing deletes the object, so the owner must not delete it as well.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(list->font());
    setAlignment(align | Qt::AlignVCenter);
    setGeometry(rect);
    setText(ToQString(initial));
    show();
    setFocus(Qt::OtherFocusReason);
    // The opening key decides the start state. For a cell holding "123", a click or Enter puts the
    // caret at the end, Backspace leaves "12", a navigation key selects everything, and a typed 5
    // replaces it all with "5".
    switch (firstKey) {
    case INEDIT_FIRST_CLICK:
    case VK_RETURN:
        end(false);
        break;
    case VK_BACK:
        end(false);
        backspace();
        break;
    case VK_TAB: case VK_SPACE: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        selectAll();
        break;
    default: {
        selectAll();
        const QChar typed = QChar(static_cast<char16_t>(firstKey));
        if (typed.isPrint())
            insert(QString(typed));
        break;
    }
    }
}

bool CInEdit::event(QEvent* e)
{
    // The editor wants every key, Tab included, and no Alt combinations.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Handled here because the base class would use Tab to move the focus before
            // keyPressEvent saw it.
            keyPressEvent(key);
            return true;
        }
    } else if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes the key arrive as an ordinary key press instead of
        // triggering a shortcut of the window.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void CInEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->modifiers() & Qt::AltModifier) {
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Finish(InEditVirtualKey(e->key()));
        return;
    case Qt::Key_Escape:
        // Must precede Finish, since EndEdit reports whatever text the box holds.
        setText(ToQString(m_initial));
        Finish(VK_ESCAPE);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // An editor opened by a mouse click keeps these keys for moving the caret, unless Ctrl is
        // held.
        if (m_exitOnArrows || (e->modifiers() & Qt::ControlModifier)) {
            Finish(InEditVirtualKey(e->key()));
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    default:
        QLineEdit::keyPressEvent(e);
        e->accept();
        if (!e->text().isEmpty())
            GrowToText();
        return;
    }
}

void CInEdit::Finish(UINT key)
{
    // Stored before the focus moves, because the focus loss can run EndEdit at once and that
    // reports this key. Ending without a key reports 0.
    m_lastKey = key;
    m_list->setFocus(Qt::OtherFocusReason);
    EndEdit(); // when the focus could not move (an inactive window), end all the same
}

void CInEdit::EndEdit()
{
    if (m_ended)
        return;
    // Set before the signal, so that a receiver that moves the focus cannot cause a second report.
    m_ended = true;
    emit EndLabelEdit(m_item, m_subItem, text(), m_lastKey);
    // Closing waits for the event loop, because this code may still be running inside one of the
    // editor's own event handlers.
    QTimer::singleShot(0, this, &QWidget::close);
}

void CInEdit::GrowToText()
{
    const int needed = QFontMetrics(font()).horizontalAdvance(text() + "  ");
    if (needed <= width())
        return;
    // Growth stops at the list's right edge. At x 50 in a list 120 wide, a needed width of 90
    // gives 120 - 50 = 70.
    const int limit = m_list->rect().right() + 1;
    const int right = std::min(x() + needed, limit);
    setGeometry(x(), y(), right - x(), height());
}

void CInEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // A popup such as the context menu takes the focus only for a while, so editing goes on.
    if (e->reason() != Qt::PopupFocusReason)
        EndEdit();
}
