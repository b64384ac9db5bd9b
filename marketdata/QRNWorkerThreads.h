// The data-server client: its connection status and its clock.
#pragma once

#include "platform/core/OleDateTime.h"

#include <atomic>
#include <mutex>

// Connection states the rest of the program reads.
enum KDSStatus : int {
    KDS_STATUS_OFFLINE = 0,
    KDS_STATUS_LOGGED_ON = 102,
    KDS_STATUS_LOGGED_ON_UPDATE = 103,
};

class QRNWorkerThreads {
public:
    QRNWorkerThreads() = default;
    virtual ~QRNWorkerThreads() = default;
    QRNWorkerThreads(const QRNWorkerThreads&) = delete;
    QRNWorkerThreads& operator=(const QRNWorkerThreads&) = delete;

    int GetStatus() const { return m_status.load(); }
    void SetStatus(int status) { m_status.store(status); }
    bool IsLoggedOn() const
    {
        const int s = GetStatus();
        return s == KDS_STATUS_LOGGED_ON || s == KDS_STATUS_LOGGED_ON_UPDATE;
    }

    // The server clock in New York time: set by the log-on answer, advanced every minute.
    COleDateTime GetServerTime() const;
    void SetServerTime(const COleDateTime& time);

private:
    std::atomic<int> m_status{KDS_STATUS_OFFLINE};
    mutable std::mutex m_clockLock;
    COleDateTime m_serverTime;
};
