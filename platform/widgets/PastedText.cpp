/*
 * Guards each step to the clipboard's text, so a null clipboard or null data ends as an empty
 * string.
 */
#include "platform/widgets/PastedText.h"

#include <QGuiApplication>
#include <QMimeData>

QString PastedText(const QMimeData* source)
{
    return source && source->hasText() ? source->text() : QString();
}

QString ClipboardText(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? PastedText(clipboard->mimeData(mode)) : QString();
}
