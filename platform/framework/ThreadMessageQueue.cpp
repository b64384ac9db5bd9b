/*
 * Carries messages from posting threads to a reading thread, first in, first out, within a
 * capacity that only the quit request may exceed. Post and PostQuit append under the queue's lock
 * and wake one waiter; Get waits for a message or for closing, and Peek takes one without waiting.
 * A process-wide directory maps numbers to live queues, so PostThreadMessage can post without a
 * pointer. Locks are taken directory first, then queue; taking them in reverse could deadlock.
 */
#include "platform/framework/ThreadMessageQueue.h"

#include <atomic>
#include <unordered_map>

namespace {

// Queue numbers to live queues, so a post by number never reaches a queue
// that is gone.
struct QueueDirectory {
    std::mutex lock;
    std::unordered_map<DWORD, ThreadMessageQueue*> queues;
    DWORD next = 1;
};

QueueDirectory& Directory()
{
    static QueueDirectory* directory = new QueueDirectory(); // lives to the end of the process
    return *directory;
}

DWORD AddToDirectory(ThreadMessageQueue* queue)
{
    QueueDirectory& d = Directory();
    std::lock_guard<std::mutex> guard(d.lock);
    const DWORD id = d.next++;
    d.queues.emplace(id, queue);
    return id;
}

} // namespace

// A capacity of 0 becomes 1, since a queue without room would refuse every ordinary post.
ThreadMessageQueue::ThreadMessageQueue(std::size_t capacity)
    : m_id(AddToDirectory(this)), m_capacity(capacity == 0 ? 1 : capacity)
{
}

ThreadMessageQueue::~ThreadMessageQueue()
{
    {
        // Leaving the directory first stops new posts by number, and taking its lock waits for one
        // already in progress. Users that hold a pointer must have finished before destruction.
        QueueDirectory& d = Directory();
        std::lock_guard<std::mutex> guard(d.lock);
        d.queues.erase(m_id);
    }
    Close();
}

QueuePostStatus ThreadMessageQueue::Post(UINT id, WPARAM wParam, LPARAM lParam, MessagePayload payload)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closed)
            return QueuePostStatus::Closed;
        if (m_messages.size() >= m_capacity)
            return QueuePostStatus::Full;
        // The payload is moved only once the message is accepted; after a refusal it is destroyed
        // with the parameter.
        m_messages.push_back(Message{id, wParam, lParam, std::move(payload)});
    }
    m_arrived.notify_one();
    return QueuePostStatus::Posted;
}

QueuePostStatus ThreadMessageQueue::PostQuit(int exitCode)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closed)
            return QueuePostStatus::Closed;
        // The request to end is never refused for lack of room.
        m_messages.push_back(Message{WM_QUIT, static_cast<WPARAM>(exitCode), 0, {}});
    }
    m_arrived.notify_one();
    return QueuePostStatus::Posted;
}

GetStatus ThreadMessageQueue::Get(Message& out, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_arrived.wait_for(guard, timeout, [this] { return !m_messages.empty() || m_closed; }))
        return GetStatus::Timeout;
    // The wait ended with nothing queued, so the queue is closed and `out` is left unchanged. For
    // a Quit that comes from WM_QUIT below, `out.wParam` holds the exit code instead.
    if (m_messages.empty())
        return GetStatus::Quit; // closed
    out = std::move(m_messages.front());
    m_messages.pop_front();
    return out.id == WM_QUIT ? GetStatus::Quit : GetStatus::Message;
}

// WM_QUIT is handed over like other messages, with true as the result, so the caller has to check
// the id itself.
bool ThreadMessageQueue::Peek(Message& out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_messages.empty())
        return false;
    out = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

void ThreadMessageQueue::Close()
{
    std::deque<Message> dropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closed = true;
        // Emptied in the same locked step that closes the queue, so a later Get reports Quit at
        // once rather than delivering messages left from before.
        dropped.swap(m_messages);
    }
    m_arrived.notify_all();
    // `dropped` frees the records outside the lock.
}

bool ThreadMessageQueue::IsClosed() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_closed;
}

std::size_t ThreadMessageQueue::Size() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages.size();
}

QueuePostStatus PostThreadMessage(DWORD queueId, UINT id, WPARAM wParam, LPARAM lParam,
                                  MessagePayload payload)
{
    QueueDirectory& d = Directory();
    // Held while posting, so the queue cannot be destroyed meanwhile; posting
    // never waits for anything but the queue's own short lock.
    std::lock_guard<std::mutex> guard(d.lock);
    auto found = d.queues.find(queueId);
    if (found == d.queues.end())
        return QueuePostStatus::Closed;
    return found->second->Post(id, wParam, lParam, std::move(payload));
}
