// The in-place edit box opened over a list cell. Tab, Enter, Escape (which
// puts the initial text back) and, depending on how it was opened, the arrow
// and page keys end editing; whatever ends it, losing the focus reports the
// text and the key that ended it, and the editor then closes itself.
#pragma once

#include "platform/core/WinTypes.h"

#include <QLineEdit>

#include <string>

// The first key an editor is opened with; 1 means a mouse click.
constexpr UINT INEDIT_FIRST_CLICK = 1;

// The control id of the in-place editors.
constexpr int IDC_INPLACE_EDITOR = 1243;

class CInEdit : public QLineEdit {
    Q_OBJECT
public:
    // `list` is the window the editor sits in (a list's viewport); the rectangle
    // is in its coordinates. The editor shows and takes the focus at once.
    CInEdit(QWidget* list, const QRect& rect, Qt::Alignment align, int id, int item, int subItem,
            const std::string& initial, UINT firstKey);

    int Item() const { return m_item; }
    int SubItem() const { return m_subItem; }
    UINT LastKey() const { return m_lastKey; }
    bool ExitsOnArrows() const { return m_exitOnArrows; }
    const std::string& InitialText() const { return m_initial; }

signals:
    // Editing ended (sent once, when the editor loses the focus).
    void EndLabelEdit(int item, int subItem, const QString& text, unsigned lastKey);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Finish(UINT key);
    void EndEdit();
    void GrowToText();

    int m_item;
    int m_subItem;
    std::string m_initial;
    UINT m_lastKey = 0;
    bool m_exitOnArrows;
    bool m_ended = false;
    QWidget* m_list;
};

// The virtual-key code of a Qt key (0 for keys without one here).
UINT InEditVirtualKey(int qtKey);
