#include "platform/framework/Clock.h"

IClock::TimePoint IClock::ServerNow() const
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_server)
            return *m_server;
    }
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
