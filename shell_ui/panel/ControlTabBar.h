// The control panel's row of tabs. Before a user's change of the selected tab
// (a click, a key, the wheel) it asks its owner, which may refuse it; a
// change made by the program is not asked.
#pragma once

#include <QTabBar>

#include <functional>

class ControlTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit ControlTabBar(QWidget* parent = nullptr);

    // Asked before a user's change with where the mouse pointer is (screen
    // coordinates); true lets the change go ahead.
    std::function<bool(const QPoint& pointer)> m_selChanging;
    // Told when an allowed change did not happen after all (a key at the
    // last tab).
    std::function<void()> m_selKept;

    // True when the change may go ahead (no owner's answer: always).
    bool AskSelChanging(const QPoint& pointer) const;
    // The tab under a point of the screen; -1 over no tab.
    int TabAtScreenPoint(const QPoint& global) const;

private:
    // Runs a user's change: asks first, then lets the bar act.
    template <class Act>
    void UserChange(const QPoint& pointer, Act act);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
