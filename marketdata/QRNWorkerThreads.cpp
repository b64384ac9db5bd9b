#include "marketdata/QRNWorkerThreads.h"

COleDateTime QRNWorkerThreads::GetServerTime() const
{
    std::lock_guard lock(m_clockLock);
    return m_serverTime;
}

void QRNWorkerThreads::SetServerTime(const COleDateTime& time)
{
    std::lock_guard lock(m_clockLock);
    m_serverTime = time;
}
