// A box of plain text that takes only text from the clipboard, the mouse's
// selection or a drop: a paste with nothing there, or with only a picture
// there, changes nothing (platform/widgets/PastedText.h says why). Every way
// a paste comes (Ctrl+V, the box's menu, the middle button, a drop,
// PasteText) goes through the same guard.
#pragma once

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

class PlainTextBox : public QPlainTextEdit {
public:
    explicit PlainTextBox(QWidget* parent = nullptr);

    // Pastes the clipboard's text over the selection; false, with the box
    // unchanged, when the clipboard holds no text.
    bool PasteText();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Inserts the text over the selection; false when there is none to
    // insert or the box is read-only.
    bool InsertPasted(const QString& text);
};
