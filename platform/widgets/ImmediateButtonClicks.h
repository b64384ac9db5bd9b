// Answers a message box at once when one of its buttons is chosen by its
// letter (Alt and the letter, or the letter alone): Qt would show the button
// pressed for a tenth of a second first and only then act, a wait the user
// notices, most of all where the answer ends the program.
#pragma once

#include <QObject>

class QMessageBox;

class ImmediateButtonClicks : public QObject {
public:
    // Watches the box and its buttons (add the buttons first); the box owns
    // the watcher.
    static void Install(QMessageBox& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ImmediateButtonClicks(QMessageBox& box);

    QMessageBox& m_box;
};
