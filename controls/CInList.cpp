/*
 * Offers a fixed set of choices in a combo box placed over a list cell. The object is constructed
 * first and gets its parent, items and focus in Create. Picking an item, Enter, Escape or a loss
 * of focus all lead to EndEdit, which reports once and then closes and deletes the editor. Helpers
 * split a block of zero-terminated strings into choices and find the one that matches the cell's
 * text.
 */
#include "controls/CInList.h"

#include "controls/CInEdit.h"
#include "platform/framework/TextCodec.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    // The casts matter: tolower is undefined for negative char values. An empty prefix matches
    // every text.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

// Reads strings up to an empty one or the end of the block. The five bytes "A\0B\0\0" give "A" and
// "B". A last string without its zero runs to the end of the block, and a null block gives no
// choices.
std::vector<std::string> ParseChoiceList(const char* block, std::size_t size)
{
    std::vector<std::string> choices;
    if (!block)
        return choices;
    std::size_t at = 0;
    while (at < size && block[at] != '\0') {
        const void* nul = std::memchr(block + at, '\0', size - at);
        const std::size_t end = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - block) : size;
        choices.emplace_back(block + at, end - at);
        at = end + 1;
    }
    return choices;
}

int FindChoicePrefix(const std::vector<std::string>& choices, const std::string& text)
{
    const int n = static_cast<int>(choices.size());
    // Starts at the second choice and tries the first one last: three choices are tested as 1, 2,
    // 0. An empty list skips the loop, so there is no division by zero.
    for (int k = 1; k <= n; ++k) {
        const int i = k % n;
        if (StartsWithNoCase(choices[i], text))
            return i;
    }
    return -1;
}

CInList::CInList(int item, int subItem, const std::string& initial, std::vector<std::string> choices)
    : m_item(item), m_subItem(subItem), m_choices(std::move(choices)), m_initial(initial)
{
}

void CInList::Create(QWidget* list, const QRect& rect, int rowHeight, int listWidth)
{
    m_list = list;
    setParent(list);
    setObjectName(QString::number(IDC_INPLACE_EDITOR));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(list->font());
    std::vector<std::string> sorted = m_choices;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return QString::compare(ToQString(a), ToQString(b), Qt::CaseInsensitive) < 0;
    });
    for (const std::string& choice : sorted)
        addItem(ToQString(choice));
    // The search uses the sorted copy, whose order equals that of the items, so the index fits
    // both. With no match, -1 clears the selection that adding the first item made.
    setCurrentIndex(FindChoicePrefix(sorted, m_initial));
    setGeometry(rect.x(), rect.y(), rect.width(), rowHeight);
    view()->setMinimumWidth(listWidth);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] { BackToList(); });
    show();
    setFocus(Qt::OtherFocusReason);
}

bool CInList::event(QEvent* e)
{
    // Enter and Escape belong to the drop-down, not to the dialog's buttons.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            e->accept();
            return true;
        }
    }
    return QComboBox::event(e);
}

void CInList::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        // Set before BackToList, because EndEdit reads it when the focus leaves.
        m_cancelled = true;
        BackToList();
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BackToList();
        e->accept();
        return;
    default:
        QComboBox::keyPressEvent(e);
    }
}

void CInList::BackToList()
{
    if (m_list)
        m_list->setFocus(Qt::OtherFocusReason);
    EndEdit(); // when the focus could not move (an inactive window), end all the same
}

void CInList::EndEdit()
{
    if (m_ended)
        return;
    // Set before the signal, so a focus change during the report cannot lead to a second one.
    m_ended = true;
    // No value means cancelled, while an empty string means that nothing was selected.
    std::optional<QString> text;
    if (!m_cancelled)
        text = currentIndex() >= 0 ? currentText() : QString();
    emit EndLabelEdit(m_item, m_subItem, text);
    // Deferred to the event loop, as an event handler of this object may still be running.
    QTimer::singleShot(0, this, &QWidget::close);
}

void CInList::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // Opening the drop-down also takes the focus, and that must not end the edit.
    if (e->reason() != Qt::PopupFocusReason && !view()->isVisible())
        EndEdit();
}
