// An up-down control bound to an edit, as the Windows buddy pair: each step
// writes the new number into the edit, which then raises the edit's own change
// notification; the control itself notifies nobody. It follows the edit's
// enabling: while the edit is disabled (by a page's rule) the arrows are too,
// so no step changes a number the page does not offer.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace prefs {

class UpDownBuddy : public QWidget {
public:
    UpDownBuddy(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void StepUp() { Step(+1); }
    void StepDown() { Step(-1); }
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);

    QLineEdit* m_buddy;
    int m_min;
    int m_max;
};

} // namespace prefs
