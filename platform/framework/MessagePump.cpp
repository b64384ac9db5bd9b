#include "platform/framework/MessagePump.h"

#include <QCoreApplication>

namespace {

QEvent::Type WakeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

void SendWaiter::Signal()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_set = true;
    }
    m_signalled.notify_all();
}

void SendWaiter::Wait(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (deadline)
        m_signalled.wait_until(guard, *deadline, [this] { return m_set; });
    else
        m_signalled.wait(guard, [this] { return m_set; });
    m_set = false;
}

SendState::SendState(std::shared_ptr<SendWaiter> sender) : m_sender(std::move(sender)) {}

bool SendState::Begin()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_state != State::Pending)
        return false;
    m_state = State::Running;
    return true;
}

void SendState::Finish(LRESULT result)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_result = result;
        m_state = State::Done;
    }
    m_sender->Signal();
}

void SendState::Drop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_state == State::Pending || m_state == State::Running)
            m_state = State::Dropped;
    }
    m_sender->Signal();
}

bool SendState::Abandon()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_state != State::Pending)
        return false;
    m_state = State::Abandoned;
    return true;
}

bool SendState::Settled()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state == State::Done || m_state == State::Dropped || m_state == State::Abandoned;
}

std::optional<LRESULT> SendState::Result()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_state != State::Done)
        return std::nullopt;
    return m_result;
}

QueuedMessage::~QueuedMessage()
{
    if (send)
        send->Drop();
}

MessagePump::MessagePump() = default;

MessagePump::~MessagePump() = default;

PostStatus MessagePump::Enqueue(TargetHandle target, Message& message, std::shared_ptr<SendState> send)
{
    bool sent = false;
    std::unique_ptr<QEvent> wake;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_waiting.size() + m_sent.size() >= PostedQueueLimit())
            return PostStatus::QueueFull;
        sent = send != nullptr;
        (sent ? m_sent : m_waiting).emplace_back(target, std::move(message), std::move(send));
        if (!m_wakePosted) {
            wake = std::make_unique<QEvent>(WakeEventType()); // made under the lock: see IsWakeEvent
            m_wakePosted = true;
        }
    }
    if (sent)
        m_waiter->Signal(); // in case the owning thread waits for a send of its own
    if (wake)
        QCoreApplication::postEvent(this, wake.release());
    return PostStatus::Posted;
}

bool MessagePump::event(QEvent* e)
{
    if (!IsWakeEvent(e))
        return QObject::event(e);
    Drain();
    return true;
}

bool MessagePump::IsWakeEvent(const QEvent* e)
{
    // A wake event is made by a posting thread. Qt hands it over under a lock
    // of its own that the thread sanitizer cannot see (Qt's libraries are not
    // instrumented), so reading it here would look like a race when the owning
    // thread picks it up without first waiting in its event loop. The posting
    // thread makes it while it holds m_lock and posts it after releasing it;
    // the owning thread reads it only after taking m_lock, so that release
    // visibly comes before this read (and before Qt frees the event).
    std::lock_guard<std::mutex> guard(m_lock);
    return e->type() == WakeEventType();
}

void MessagePump::Drain()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_wakePosted = false;
        if (m_current.empty()) {
            m_current.swap(m_waiting);
        } else {
            for (auto& queued : m_waiting)
                m_current.push_back(std::move(queued));
            m_waiting.clear();
        }
    }
    // A handler may run a nested event loop that drains again; it goes on
    // with the same batch, so messages keep their order.
    ++m_drainDepth;
    DeliverSent();
    while (!m_current.empty()) {
        QueuedMessage queued = std::move(m_current.front());
        m_current.pop_front();
        DeliverQueuedMessage(queued);
    }
    if (--m_drainDepth == 0 && targetCount == 0)
        ReleasePumpIfUnused(this);
}

void MessagePump::DeliverSent()
{
    for (;;) {
        std::unique_lock<std::mutex> guard(m_lock);
        if (m_sent.empty())
            return;
        QueuedMessage queued = std::move(m_sent.front());
        m_sent.pop_front();
        guard.unlock();
        DeliverQueuedMessage(queued);
    }
}

void MessagePump::EndWait()
{
    if (--m_drainDepth == 0 && targetCount == 0)
        ReleasePumpIfUnused(this);
}
