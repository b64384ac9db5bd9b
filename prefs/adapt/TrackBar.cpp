/*
 * Relays valueChanged as scrolled only while m_programSet is false; SetRange needs the flag as
 * much as SetPosition, because a new range can push the value to another position.
 */
#include "prefs/adapt/TrackBar.h"

namespace prefs {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (!m_programSet)
            emit scrolled(position);
    });
}

void TrackBar::SetRange(int minimum, int maximum)
{
    m_programSet = true;
    setRange(minimum, maximum);
    m_programSet = false;
}

void TrackBar::SetPosition(int position)
{
    m_programSet = true;
    setValue(position);
    m_programSet = false;
}

} // namespace prefs
