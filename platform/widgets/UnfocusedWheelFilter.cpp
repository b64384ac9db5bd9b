#include "platform/widgets/UnfocusedWheelFilter.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>

bool UnfocusedWheelFilter::TurnsValue(const QWidget* widget)
{
    if (!widget || qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

bool UnfocusedWheelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!TurnsValue(widget))
        return false;
    if (event->type() == QEvent::Polish) {
        // Qt gives such controls the focus on a wheel turn, which would make
        // the next turn change them.
        if (widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (widget->hasFocus())
        return false;
    // Ignored and handled: Qt offers the turn to the parents.
    event->ignore();
    return true;
}

void InstallUnfocusedWheelFilter()
{
    static UnfocusedWheelFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new UnfocusedWheelFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}
