/*
 * Runs an io_context on a thread of its own and hands it work from other threads. Post queues
 * work; Call queues it and blocks on a future until it has run. Stop drains closed links through
 * Call before it halts the context, so the loop must still be running at that point.
 */
#include "marketdata/connection/KDSAsioLoop.h"

#include <boost/asio/post.hpp>

#include <future>
#include <pthread.h>
#include <time.h>

namespace {

constexpr auto kDrainPoll = std::chrono::milliseconds(5);

} // namespace

KDSAsioLoop::KDSAsioLoop() : m_timers(m_io), m_transport(m_io) {}

KDSAsioLoop::~KDSAsioLoop()
{
    Stop();
    m_transport.AbandonLookUps();
}

void KDSAsioLoop::Start()
{
    if (m_running)
        return;
    // After a stop, run would return at once until restart clears that state.
    m_io.restart();
    // The guard keeps run from returning while nothing is queued.
    m_work.emplace(boost::asio::make_work_guard(m_io));
    m_running = true;
    m_thread = std::thread([this] {
        m_threadId = std::this_thread::get_id();
        if (clockid_t cpu; pthread_getcpuclockid(pthread_self(), &cpu) == 0) {
            m_cpuClock = cpu;
            m_cpuClockSet = true;
        }
        m_io.run();
        // A thread's CPU clock ends with the thread, so CpuSeconds is turned away from it first.
        m_cpuClockSet = false;
        m_threadId = std::thread::id();
    });
}

void KDSAsioLoop::Stop()
{
    if (!m_running)
        return;
    // Waits for at most about 205 ms (200 + 5), looking every 5 ms.
    const auto end = std::chrono::steady_clock::now() + KDSAsioTransport::kDrainTime + kDrainPoll;
    for (;;) {
        std::size_t draining = 0;
        Call([&] { draining = m_transport.Draining(); });
        if (draining == 0 || std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(kDrainPoll);
    }
    m_work.reset();
    m_io.stop();
    m_thread.join();
    m_running = false;
}

void KDSAsioLoop::Post(std::function<void()> work)
{
    boost::asio::post(m_io, std::move(work));
}

void KDSAsioLoop::Call(const std::function<void()>& work)
{
    if (OnLoopThread()) {
        work();
        return;
    }
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    boost::asio::post(m_io, [&] {
        work();
        done.set_value();
    });
    ran.wait();
}

double KDSAsioLoop::CpuSeconds() const
{
    timespec ts{};
    if (!m_cpuClockSet || clock_gettime(m_cpuClock, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
