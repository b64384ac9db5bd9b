/*
 * Swallows the paste key for the whole application when it is aimed at an editable one-line edit
 * and the clipboard has no text; other events pass on unchanged.
 */
#include "platform/widgets/EmptyPasteFilter.h"

#include "platform/widgets/PastedText.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

QLineEdit* EmptyPasteFilter::EditTakingKeys(QObject* widget)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit) {
        // A combo or spin box may receive the key itself, so its inner edit is looked up.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            edit = combo->isEditable() ? combo->lineEdit() : nullptr;
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            edit = spin->isReadOnly() ? nullptr : spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    return edit && !edit->isReadOnly() ? edit : nullptr;
}

bool EmptyPasteFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
        return false;
    if (!EditTakingKeys(watched) || !ClipboardText().isEmpty())
        return false;
    event->accept();
    // Returning true ends delivery before the edit sees the key, so its selection survives.
    return true;
}

void InstallEmptyPasteFilter()
{
    static EmptyPasteFilter* filter = nullptr;
    // Without an application the pointer stays null, and a later call can still install the
    // filter.
    if (filter || !qApp)
        return;
    filter = new EmptyPasteFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}
