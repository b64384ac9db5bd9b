/*
 * Passes records between threads through a vector under a lock. Push appends and reports when the
 * limit is reached, WaitUntil sleeps until records or a wake, and TakeAll swaps the whole vector
 * out and reports whether the reader had been told to stop.
 */
#include "marketdata/connection/KDSResponseQueue.h"

#include <algorithm>

namespace {

// Room a drained queue keeps for the next burst; a larger one is given back.
constexpr std::size_t kKeptCapacity = 4096;

} // namespace

void KDSResponseQueue::SetLimit(std::size_t limit)
{
    std::lock_guard lock(m_lock);
    m_limit = limit ? limit : 1;
}

std::size_t KDSResponseQueue::Limit() const
{
    std::lock_guard lock(m_lock);
    return m_limit;
}

bool KDSResponseQueue::Push(const KDSResponse& record)
{
    bool stop;
    {
        std::lock_guard lock(m_lock);
        m_records.push_back(record);
        m_peak = std::max(m_peak, m_records.size());
        // With a limit of 3 the third push says stop, and so does each later one until TakeAll.
        stop = m_records.size() >= m_limit;
        if (stop)
            m_readerStopped = true;
    }
    m_arrived.notify_one();
    return stop;
}

bool KDSResponseQueue::WaitUntil(Clock::time_point deadline)
{
    std::unique_lock lock(m_lock);
    const auto ready = [this] { return !m_records.empty() || m_woken; };
    if (deadline == Clock::time_point::max())
        m_arrived.wait(lock, ready);
    else
        m_arrived.wait_until(lock, deadline, ready);
    // One wake ends one wait; being a flag, it also holds for a Wake that came before the wait
    // began.
    m_woken = false;
    return !m_records.empty();
}

bool KDSResponseQueue::TakeAll(std::vector<KDSResponse>& batch)
{
    batch.clear();
    if (batch.capacity() > kKeptCapacity)
        std::vector<KDSResponse>().swap(batch);
    std::lock_guard lock(m_lock);
    // The emptied batch becomes the queue's next storage, so the two buffers trade places and keep
    // their capacity; an outsized one was freed above, outside the lock.
    batch.swap(m_records);
    const bool resume = m_readerStopped;
    m_readerStopped = false;
    return resume;
}

void KDSResponseQueue::Wake()
{
    {
        std::lock_guard lock(m_lock);
        m_woken = true;
    }
    m_arrived.notify_all();
}

std::size_t KDSResponseQueue::Depth() const
{
    std::lock_guard lock(m_lock);
    return m_records.size();
}

std::size_t KDSResponseQueue::PeakDepth() const
{
    std::lock_guard lock(m_lock);
    return m_peak;
}
