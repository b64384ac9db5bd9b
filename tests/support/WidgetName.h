// A widget named for a test's failure message: its class, its object name and
// the caption a label or button shows.
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <string>

namespace qrn::test {

inline std::string WidgetName(const QWidget* w)
{
    std::string name = w->metaObject()->className();
    name += " '" + w->objectName().toStdString() + "'";
    if (const auto* label = qobject_cast<const QLabel*>(w))
        name += " \"" + label->text().toStdString() + "\"";
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        name += " \"" + button->text().toStdString() + "\"";
    return name;
}

} // namespace qrn::test
