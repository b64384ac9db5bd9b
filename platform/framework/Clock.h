// The clock: the current time, and the market-data server's clock, which
// the data-server client sets and advances. Tests install a manual clock.
#pragma once

#include "platform/core/OleDateTime.h"

#include <chrono>
#include <mutex>
#include <optional>

class IClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~IClock() = default;
    virtual TimePoint Now() const = 0;

    // The server's clock: the value last set, or Now() before any was set.
    TimePoint ServerNow() const;
    void SetServerNow(TimePoint t);
    void ClearServerNow();

private:
    mutable std::mutex m_lock;
    std::optional<TimePoint> m_server;
};

class SystemClock : public IClock {
public:
    TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

class ManualClock : public IClock {
public:
    explicit ManualClock(TimePoint start = TimePoint{}) : m_now(start) {}
    TimePoint Now() const override;
    void Set(TimePoint t);
    void Advance(std::chrono::system_clock::duration d);

private:
    mutable std::mutex m_lock;
    TimePoint m_now;
};

// A clock reading as a date: in local time, or in UTC when `utc` is true.
// Whole seconds (the fraction is dropped).
COleDateTime OleTimeOf(IClock::TimePoint t, bool utc = false);
