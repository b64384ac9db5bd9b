/*
 * Runs one body on one thread beside a message queue. A stop request both raises a flag and posts
 * WM_QUIT, so it reaches a body sleeping in WaitForStop as well as one waiting in GetMessage. When
 * the body returns, the queue is closed and m_finished set, which wakes Join. The one condition
 * variable serves both flags.
 */
#include "platform/framework/WorkerThread.h"

WorkerThread::WorkerThread(std::string name, std::size_t queueCapacity)
    : m_name(std::move(name)), m_queue(queueCapacity)
{
}

WorkerThread::~WorkerThread()
{
    Stop();
}

bool WorkerThread::Start(Body body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // m_started is never reset, so an object runs one body in its life; an empty body is refused
    // without using up that start.
    if (m_started || !body)
        return false;
    m_started = true;
    m_thread = std::thread([this, body = std::move(body)] {
        body(*this);
        // Closed before m_finished is set, so a caller that Join releases finds the queue closed.
        m_queue.Close(); // later posts fail; what still waits is freed
        std::lock_guard<std::mutex> done(m_lock);
        m_finished = true;
        m_changed.notify_all();
    });
    return true;
}

bool WorkerThread::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started && !m_finished;
}

QueuePostStatus WorkerThread::Post(UINT id, WPARAM wParam, LPARAM lParam, MessagePayload payload)
{
    return m_queue.Post(id, wParam, lParam, std::move(payload));
}

GetStatus WorkerThread::GetMessage(Message& out, std::chrono::milliseconds timeout)
{
    return m_queue.Get(out, timeout);
}

bool WorkerThread::WaitForStop(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, duration, [this] { return m_stop.load(); });
}

void WorkerThread::RequestStop()
{
    {
        // Though atomic, the flag is set under the lock: a waiter that had just tested it but was
        // not yet asleep would otherwise miss the notification.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_queue.PostQuit();
}

bool WorkerThread::Stop(std::optional<std::chrono::milliseconds> timeout)
{
    RequestStop();
    return Join(timeout);
}

bool WorkerThread::Join(std::optional<std::chrono::milliseconds> timeout)
{
    if (m_thread.get_id() == std::this_thread::get_id())
        return false; // the body cannot wait for itself
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_started)
            return true;
        auto finished = [this] { return m_finished; };
        if (timeout) {
            if (!m_changed.wait_for(guard, *timeout, finished))
                return false;
        } else {
            m_changed.wait(guard, finished);
        }
    }
    std::lock_guard<std::mutex> joining(m_joinLock);
    // Of two callers arriving here, the first joins and the second finds nothing left to join.
    if (m_thread.joinable())
        m_thread.join();
    return true;
}
