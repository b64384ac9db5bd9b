/*
 * Keeps one time value that threads share, each method holding the lock for its whole step so that
 * no reader sees a half-made change.
 */
#include "marketdata/connection/KDSServerClock.h"

COleDateTime KDSServerClock::Get() const
{
    std::lock_guard lock(m_lock);
    return m_time;
}

void KDSServerClock::Set(const COleDateTime& time)
{
    std::lock_guard lock(m_lock);
    m_time = time;
    m_set = true;
}

bool KDSServerClock::IsSet() const
{
    std::lock_guard lock(m_lock);
    return m_set;
}

std::chrono::milliseconds KDSServerClock::Restart(std::chrono::milliseconds minute)
{
    std::lock_guard lock(m_lock);
    // Taken before the seconds are dropped below, which would leave 0 here.
    const int seconds = m_time.GetSecond();
    if (m_time.GetStatus() == COleDateTime::valid)
        m_time = COleDateTime(m_time.GetYear(), m_time.GetMonth(), m_time.GetDay(), m_time.GetHour(),
                              m_time.GetMinute(), 0);
    // With a minute of 60000 ms and 45 seconds past, 60000 - 60000 * 45 / 60 leaves 15000 ms;
    // seconds below 0 count as 0.
    return minute - minute * (seconds > 0 ? seconds : 0) / 60;
}

COleDateTime KDSServerClock::Tick()
{
    std::lock_guard lock(m_lock);
    m_time += COleDateTimeSpan(0, 0, 1, 0);
    return m_time;
}
