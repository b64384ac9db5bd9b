// The data server's clock (New York time): set by each good logon answer and
// advanced a minute at a time by the connection's minute timer; read by any
// thread (charts, studies, the book, the account and the response worker take
// it as the market's current time).
//
//   auto wait = clock.Restart(minute);   // after a logon answer: seconds dropped
//   ... after `wait`, then every minute: if (clock.Tick().GetMinute() % 8 == 0) keep-alive
#pragma once

#include "platform/core/OleDateTime.h"

#include <chrono>
#include <mutex>

class KDSServerClock {
public:
    explicit KDSServerClock(const COleDateTime& initial) : m_time(initial) {}

    COleDateTime Get() const;
    void Set(const COleDateTime& time);
    // Whether Set has given it a time (the initial one is only a stand-in).
    bool IsSet() const;

    // Aligns the clock to its minute (the seconds dropped) and returns how
    // long until the next minute begins, `minute` being one minute of the
    // loop's clock (tests shorten it).
    std::chrono::milliseconds Restart(std::chrono::milliseconds minute);
    // One minute on; returns the new time.
    COleDateTime Tick();

private:
    mutable std::mutex m_lock;
    COleDateTime m_time;
    bool m_set = false;
};

// Whether the keep-alive goes out at this minute of the server clock.
inline bool IsKeepAliveMinute(int minute, bool forgetful)
{
    return forgetful || minute % 8 == 0;
}

// Minutes between two keep-alives.
inline int KeepAliveEveryMinutes(bool forgetful)
{
    return forgetful ? 1 : 8;
}
