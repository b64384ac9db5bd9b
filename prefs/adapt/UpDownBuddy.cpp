/*
 * Puts two arrow buttons beside a line edit and steps its number. The number is kept nowhere but
 * in the edit: each click reads the text, adds or takes one, holds the result in the range and
 * writes it back.
 */
#include "prefs/adapt/UpDownBuddy.h"

#include "prefs/adapt/FieldText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace prefs {

// The limits are put in order here and in SetRange because std::clamp needs the lower one first.
UpDownBuddy::UpDownBuddy(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_min(std::min(minimum, maximum)), m_max(std::max(minimum, maximum))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { StepUp(); });
    connect(down, &QToolButton::clicked, this, [this] { StepDown(); });
    if (m_buddy) {
        // The event filter hears only later changes, so the edit's present state is copied once.
        setEnabled(m_buddy->isEnabled());
        m_buddy->installEventFilter(this);
    }
}

bool UpDownBuddy::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::EnabledChange)
        setEnabled(m_buddy->isEnabled());
    return QWidget::eventFilter(watched, event);
}

void UpDownBuddy::SetRange(int minimum, int maximum)
{
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
}

void UpDownBuddy::Step(int delta)
{
    if (!m_buddy || !isEnabled())
        return;
    const long long current = LeadingInt(m_buddy->text().toStdString());
    // Adding in long long keeps INT_MAX + 1 from overflowing. With the range 0 to 100, an empty
    // edit steps up to 1 and 250 drops to 100.
    const long long next = std::clamp<long long>(current + delta, m_min, m_max);
    m_buddy->setText(QString::number(next));
}

} // namespace prefs
