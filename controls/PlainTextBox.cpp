#include "controls/PlainTextBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

QString PlainTextBox::TextOf(const QMimeData* source)
{
    return source && source->hasText() ? source->text() : QString();
}

bool PlainTextBox::PasteText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* source = clipboard ? clipboard->mimeData() : nullptr;
    if (!canInsertFromMimeData(source))
        return false;
    insertFromMimeData(source);
    return true;
}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return !isReadOnly() && !TextOf(source).isEmpty();
}

void PlainTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!canInsertFromMimeData(source))
        return;
    insertPlainText(TextOf(source));
    ensureCursorVisible();
}
