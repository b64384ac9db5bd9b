/*
 * Connects one Qt signal of a control to a handler that takes no arguments. The control is also
 * the context object, so the connection ends when the control is destroyed.
 */
#include "prefs/adapt/Notify.h"

#include "controls/ColorPickerCB.h"
#include "prefs/adapt/TrackBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace prefs {

void OnEditChange(QLineEdit* edit, Notification handler)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [handler = std::move(handler)](const QString&) { handler(); });
}

void OnSelChange(QComboBox* combo, Notification handler)
{
    // The colour combo reports through its own SelChange; returning here keeps the handler from
    // being connected to activated as well.
    if (auto* colors = qobject_cast<ColorPickerCB*>(combo)) {
        QObject::connect(colors, &ColorPickerCB::SelChange, colors, std::move(handler));
        return;
    }
    // activated, unlike currentIndexChanged, stays silent when the program calls setCurrentIndex,
    // so filling a page raises no handler.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [handler = std::move(handler)](int) { handler(); });
}

void OnEditTyped(QComboBox* combo, Notification handler)
{
    // A combo that is not editable has no line edit, and then nothing is connected.
    if (QLineEdit* edit = combo->lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, combo, [handler = std::move(handler)](const QString&) { handler(); });
}

void OnClicked(QAbstractButton* button, Notification handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [handler = std::move(handler)](bool) { handler(); });
}

void OnScroll(TrackBar* bar, Notification handler)
{
    QObject::connect(bar, &TrackBar::scrolled, bar, [handler = std::move(handler)](int) { handler(); });
}

} // namespace prefs
