// An event that threads wait on: set wakes the waiters; an auto-reset event
// lets exactly one waiter through per set and clears itself, a manual-reset
// event stays set until reset. Every wait has a time-out or ends on set.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class SyncEvent {
public:
    enum class Reset { Auto, Manual };

    explicit SyncEvent(Reset mode = Reset::Auto, bool initiallySet = false)
        : m_manual(mode == Reset::Manual), m_set(initiallySet)
    {
    }

    void Set()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_set = true;
        }
        if (m_manual)
            m_changed.notify_all();
        else
            m_changed.notify_one();
    }

    void ResetEvent()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_set = false;
    }

    bool IsSet() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_set;
    }

    // True when the event was set within `timeout`.
    bool Wait(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_changed.wait_for(guard, timeout, [this] { return m_set; }))
            return false;
        if (!m_manual)
            m_set = false;
        return true;
    }

    void Wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_set; });
        if (!m_manual)
            m_set = false;
    }

private:
    const bool m_manual;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set;
};
