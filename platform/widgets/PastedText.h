// What a paste takes: text alone. Qt's own paste into a multi-line text box
// reads the first of the clipboard's formats without asking whether it has
// one, and an empty clipboard (an X clipboard no program owns) ends the
// program; a paste into a one-line edit with nothing there removes the
// selected text. Every paste of the program asks here first.
#pragma once

#include <QClipboard>
#include <QString>

class QMimeData;

// The text the data brings; empty for none (no data, no text format, or an
// empty text).
QString PastedText(const QMimeData* source);

// The clipboard's text (or the mouse's selection's), as PastedText reads it.
QString ClipboardText(QClipboard::Mode mode = QClipboard::Clipboard);
