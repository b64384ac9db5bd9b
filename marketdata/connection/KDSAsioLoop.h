// The one event loop of the data-server connection: a Boost.Asio context
// run by a thread of its own, with the connection's transport and timers on
// it. Work reaches it by Post (queued) or Call (run there, the caller
// waiting for it; the loop itself never waits, so a call returns as soon as
// the loop has done what it was doing).
//
//   KDSAsioLoop loop;
//   loop.Start();
//   loop.Call([&] { connection.Logon(user, digest); });
//   loop.Stop();   // joins the thread; Start may follow again
#pragma once

#include "marketdata/connection/KDSAsioTimers.h"
#include "marketdata/connection/KDSAsioTransport.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>

class KDSAsioLoop {
public:
    KDSAsioLoop();
    ~KDSAsioLoop();
    KDSAsioLoop(const KDSAsioLoop&) = delete;
    KDSAsioLoop& operator=(const KDSAsioLoop&) = delete;

    KDSAsioTransport& Transport() { return m_transport; }
    KDSAsioTimers& Timers() { return m_timers; }

    // Start and Stop are called by one thread at a time, never by the loop.
    void Start();
    // Lets closed links send their last requests for a short while, then
    // ends the thread; work posted meanwhile waits for the next Start.
    void Stop();
    bool Running() const { return m_running.load(); }
    bool OnLoopThread() const { return std::this_thread::get_id() == m_threadId.load(); }

    void Post(std::function<void()> work);
    // Runs `work` on the loop and returns when it has run (at once when
    // called on the loop's thread).
    void Call(const std::function<void()>& work);

    // CPU time the loop's thread has used, in seconds (0 when it does not run).
    double CpuSeconds() const;

private:
    boost::asio::io_context m_io;
    KDSAsioTimers m_timers;
    KDSAsioTransport m_transport;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_work;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<clockid_t> m_cpuClock{CLOCK_THREAD_CPUTIME_ID};
    std::atomic<bool> m_cpuClockSet{false};
};
