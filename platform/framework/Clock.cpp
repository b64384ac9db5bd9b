/*
 * Keeps a settable server time beside each clock's own time, and turns readings into dates.
 * Mutexes guard the stored times, so they can be set and read from different threads.
 */
#include "platform/framework/Clock.h"

#include <ctime>

IClock::TimePoint IClock::ServerNow() const
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_server)
            return *m_server;
    }
    // Called with the lock released, since a clock's own Now() may take a lock of its own.
    return Now();
}

void IClock::SetServerNow(TimePoint t)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_server = t;
}

void IClock::ClearServerNow()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_server.reset();
}

IClock::TimePoint ManualClock::Now() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_now;
}

void ManualClock::Set(TimePoint t)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_now = t;
}

void ManualClock::Advance(std::chrono::system_clock::duration d)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_now += d;
}

COleDateTime OleTimeOf(IClock::TimePoint t, bool utc)
{
    // floor goes down before 1970 too: -1.5 s becomes -2, not -1.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
    std::tm parts{};
    if ((utc ? gmtime_r(&seconds, &parts) : localtime_r(&seconds, &parts)) == nullptr)
        return COleDateTime();
    // tm counts years from 1900 and months from 0.
    return COleDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                        parts.tm_sec);
}
