// Re-entrant lock with a scoped holder: the thread that holds it may lock it
// again and must unlock it as often.
#pragma once

#include "platform/core/WinTypes.h"

#include <mutex>

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock()
    {
        m_mutex.lock();
        return TRUE;
    }
    BOOL Unlock()
    {
        m_mutex.unlock();
        return TRUE;
    }

    // For std::lock_guard, std::unique_lock and std::scoped_lock.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for its lifetime once locked.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection* section, BOOL initialLock = FALSE) : m_section(section)
    {
        if (initialLock)
            Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock()
    {
        if (m_section && !m_locked) {
            m_section->Lock();
            m_locked = true;
        }
        return m_locked ? TRUE : FALSE;
    }
    BOOL Unlock()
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
