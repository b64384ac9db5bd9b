/*
 * Lends the shared custom colours to Qt's dialog, runs it, and takes them back before looking at
 * the answer. COLORREF and QColor are converted channel by channel, without alpha.
 */
#include "platform/widgets/QtColorDialog.h"

#include "platform/widgets/BoxOwner.h"

#include <QColorDialog>

std::optional<COLORREF> QtColorDialog::Choose(COLORREF initial, QWidget* owner)
{
    auto& custom = CustomColors();
    for (int i = 0; i < static_cast<int>(custom.size()); ++i)
        QColorDialog::setCustomColor(i, QColor(GetRValue(custom[i]), GetGValue(custom[i]), GetBValue(custom[i])));
    QColorDialog dialog(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), BoxOwner(owner));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Copied back even after a cancel, so custom colours edited in a cancelled dialog are kept.
    for (int i = 0; i < static_cast<int>(custom.size()); ++i) {
        const QColor c = QColorDialog::customColor(i);
        custom[i] = RGB(c.red(), c.green(), c.blue());
    }
    if (!accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    return RGB(chosen.red(), chosen.green(), chosen.blue());
}
