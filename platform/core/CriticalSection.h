// Re-entrant lock with a scoped holder: the thread that holds it may lock it
// again and must unlock it as often.
#pragma once

#include "platform/core/ThreadAnnotations.h"
#include "platform/core/WinTypes.h"

#include <atomic>
#include <mutex>
#include <thread>

class QRN_CAPABILITY("mutex") CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock() QRN_ACQUIRE()
    {
        lock();
        return TRUE;
    }
    BOOL Unlock() QRN_RELEASE()
    {
        unlock();
        return TRUE;
    }

    // For std::lock_guard, std::unique_lock and std::scoped_lock.
    void lock() QRN_ACQUIRE()
    {
        m_mutex.lock();
        Acquired();
    }
    void unlock() QRN_RELEASE()
    {
        if (--m_depth == 0)
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool try_lock() QRN_TRY_ACQUIRE(true)
    {
        if (!m_mutex.try_lock())
            return false;
        Acquired();
        return true;
    }

    // True when the calling thread holds the lock (for lock-order rules).
    bool IsLockedByCurrentThread() const
    {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    void Acquired()
    {
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // written only by the holder
};

// Holds a critical section for its lifetime once locked. The one-argument
// form takes nothing until Lock(); the two-argument form is what the lock
// analysis follows (its flag is TRUE wherever the analysis runs).
class QRN_SCOPED_CAPABILITY CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* section) : m_section(section) {}
    CSingleLock(CCriticalSection* section, BOOL initialLock) QRN_ACQUIRE(section) : m_section(section)
    {
        if (initialLock)
            Lock();
    }
    // Holds a lock this thread has taken already (a successful try_lock).
    CSingleLock(CCriticalSection* section, std::adopt_lock_t) QRN_REQUIRES(section)
        : m_section(section), m_locked(section != nullptr)
    {
    }
    ~CSingleLock() QRN_RELEASE() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock() QRN_ACQUIRE() QRN_NO_THREAD_SAFETY_ANALYSIS
    {
        if (m_section && !m_locked) {
            m_section->Lock();
            m_locked = true;
        }
        return m_locked ? TRUE : FALSE;
    }
    BOOL Unlock() QRN_RELEASE() QRN_NO_THREAD_SAFETY_ANALYSIS
    {
        if (m_section && m_locked) {
            m_section->Unlock();
            m_locked = false;
        }
        return TRUE;
    }
    BOOL IsLocked() const { return m_locked ? TRUE : FALSE; }

private:
    CCriticalSection* m_section;
    bool m_locked = false;
};
