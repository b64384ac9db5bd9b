// A horizontal trackbar as the pages use it: the program sets range and
// position without any notification; every move by the user (drag, keys,
// clicks on the groove) reports the new position through scrolled().
#pragma once

#include <QSlider>

namespace prefs {

class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetPosition(int position);
    int Position() const { return value(); }

signals:
    void scrolled(int position);

private:
    bool m_programSet = false;
};

} // namespace prefs
