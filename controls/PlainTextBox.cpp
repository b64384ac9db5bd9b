/*
 * Brings the explicit paste call and Qt's own paste and drop handling to one routine, which alone
 * inserts text.
 */
#include "controls/PlainTextBox.h"

#include "platform/widgets/PastedText.h"

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextBox::PasteText()
{
    return InsertPasted(ClipboardText());
}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return !isReadOnly() && !PastedText(source).isEmpty();
}

void PlainTextBox::insertFromMimeData(const QMimeData* source)
{
    InsertPasted(PastedText(source));
}

bool PlainTextBox::InsertPasted(const QString& text)
{
    // The read-only flag is tested here because insertPlainText does not look at it.
    if (isReadOnly() || text.isEmpty())
        return false;
    insertPlainText(text);
    ensureCursorVisible();
    return true;
}
