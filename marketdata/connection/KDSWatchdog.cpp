/*
 * Keeps the waits of one connection as start times with flags that say which of them run. The
 * event methods only note what happened; NextCheck works out the earliest deadline and Check tests
 * the same deadlines under the same conditions, so a timer armed from the first finds its verdict
 * in the second.
 */
#include "marketdata/connection/KDSWatchdog.h"

#include <algorithm>

void KDSWatchdog::Start(TimePoint now)
{
    m_paused = false;
    m_probing = false;
    m_probed = false;
    m_lastReceived = now;
    m_holding = false;
    m_owing = false;
}

void KDSWatchdog::OnBytes(TimePoint now, std::size_t held, bool completed)
{
    m_lastReceived = now;
    m_probed = false;
    if (held == 0) {
        // Later bytes of the same record do not move its start, so a slow trickle still runs into
        // the stall limit. When a record is finished and part of the next is held, the wait begins
        // anew for that next one.
        m_holding = false;
    } else if (!m_holding || completed) {
        m_holding = true;
        m_recordBegun = now;
    }
}

void KDSWatchdog::OnAnswerOwed(TimePoint now)
{
    if (m_owing)
        return;
    m_owing = true;
    m_owedSince = now;
}

void KDSWatchdog::OnRecord()
{
    m_owing = false;
}

void KDSWatchdog::Pause(bool paused, TimePoint now)
{
    // A repeated Pause(false) must not restart the waits, or the deadlines would keep moving away.
    if (m_paused == paused)
        return;
    m_paused = paused;
    if (!paused) {
        // The server gets its whole time again from the moment we read again.
        m_lastReceived = now;
        if (m_holding)
            m_recordBegun = now;
        if (m_owing)
            m_owedSince = now;
    }
}

KDSWatchdog::TimePoint KDSWatchdog::NextCheck() const
{
    if (m_paused)
        return TimePoint::max();
    TimePoint next = TimePoint::max();
    if (m_holding)
        next = std::min(next, m_recordBegun + m_limits.stall);
    if (m_owing)
        next = std::min(next, m_owedSince + m_limits.stall);
    else if (m_probing && !m_probed)
        next = std::min(next, m_lastReceived + m_limits.idle);
    return next;
}

KDSWatchdog::Verdict KDSWatchdog::Check(TimePoint now)
{
    if (m_paused)
        return Verdict::None;
    if (m_holding && now >= m_recordBegun + m_limits.stall)
        return Verdict::StalledInRecord;
    // Part of a record came while the answer was owed: the server sends, too
    // slowly or not to the end of the record.
    if (m_owing && now >= m_owedSince + m_limits.stall)
        return m_holding ? Verdict::StalledInRecord : Verdict::StalledOwing;
    if (!m_owing && m_probing && !m_probed && now >= m_lastReceived + m_limits.idle) {
        // With the default limits, silence since 10:00:00 gives a probe at 10:08:30. The flag then
        // holds until bytes arrive; without it NextCheck would go on returning a time already
        // past.
        m_probed = true;
        return Verdict::Probe;
    }
    return Verdict::None;
}
