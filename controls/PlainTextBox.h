// A box of plain text that takes only text from the clipboard, the mouse's
// selection or a drop: a paste with nothing there, or with only a picture
// there, changes nothing (Qt's own paste reads the first of the clipboard's
// formats without asking whether it has one, and an empty clipboard ends the
// program). Every way a paste comes (Ctrl+V, the box's menu, the middle
// button, a drop, PasteText) goes through the same guard.
#pragma once

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

class PlainTextBox : public QPlainTextEdit {
public:
    explicit PlainTextBox(QWidget* parent = nullptr);

    // The text the data brings; empty for none (no data, no text format, or
    // an empty text).
    static QString TextOf(const QMimeData* source);

    // Pastes the clipboard's text over the selection; false, with the box
    // unchanged, when the clipboard holds no text.
    bool PasteText();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
