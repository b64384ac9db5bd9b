// A refresh (the state of toolbar buttons from their update handlers, the
// status panes) run a short while after something happened that may change
// what it shows: input, a change of focus or of the active window, a window
// shown or hidden, a timer of the program, a posted message or a queued
// call. A burst of events makes one refresh a period; while nothing happens
// nothing runs, and the program is not woken at all.
//
// The first refresh comes at once (when the event loop next runs). A state
// that changes without any such event (another thread's, say) asks for its
// refresh with Request.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QEvent;

class IdleRefresh : public QObject {
public:
    IdleRefresh(std::function<void()> refresh, int periodMs, QObject* parent = nullptr);
    ~IdleRefresh() override;

    // Whether this event, for this receiver, may change what a refresh shows.
    // Drawing, layout and the widgets' own timers (a caret's blink) do not;
    // neither does any refresh's own timer.
    static bool MayChangeState(const QObject* receiver, const QEvent& event);

    // A refresh follows, no sooner than a period after the last one.
    void Request();
    // Off: nothing runs until it is on again (which asks for a refresh).
    void SetEnabled(bool on);
    bool Pending() const { return m_timer.isActive(); }
    // How many refreshes ran.
    int Runs() const { return m_runs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    std::function<void()> m_refresh;
    int m_periodMs;
    QTimer m_timer;
    QElapsedTimer m_sinceRun;
    bool m_enabled = true;
    bool m_running = false;
    int m_runs = 0;
};
