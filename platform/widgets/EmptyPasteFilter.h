// The paste key (Ctrl+V, Shift+Insert) in a one-line edit (alone, or the edit
// of a spin box or an editable combo box) with no text on the clipboard does
// nothing: Qt's edit would paste the empty text over the selection and lose
// it. One filter for the whole application, installed at start before any
// window is made.
#pragma once

#include <QObject>

class QLineEdit;

class EmptyPasteFilter : public QObject {
public:
    // The editable one-line edit that takes the keys sent to the widget; null
    // for none.
    static QLineEdit* EditTakingKeys(QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the filter on the application once; later calls do nothing.
void InstallEmptyPasteFilter();
