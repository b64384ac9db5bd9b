// The timers of the data-server connection, one of each kind, on the
// connection's loop and its clock (tests run a simulated clock). Arming a
// timer again moves it; each fires at most once per arming, on the loop
// thread.
#pragma once

#include <chrono>

enum class KDSTimer : int {
    LookUp,     // the name look-up's time-out
    Connect,    // the connect's time-out
    Watch,      // the stall and silence checks (KDSWatchdog)
    Reconnect,  // the next attempt of a reconnect series
    Minute,     // the server clock's next minute
    Count
};

class KDSTimers {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnTimer(KDSTimer timer) = 0;
    };

    virtual ~KDSTimers() = default;

    void SetListener(Listener* listener) { m_listener = listener; }

    virtual TimePoint Now() const = 0;
    virtual void Arm(KDSTimer timer, TimePoint due) = 0;
    virtual void Disarm(KDSTimer timer) = 0;

protected:
    Listener* m_listener = nullptr;
};
