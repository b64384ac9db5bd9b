#include "platform/framework/MessagePump.h"

#include <QCoreApplication>

namespace {

QEvent::Type WakeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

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
    std::lock_guard<std::mutex> guard(m_lock);
    m_result = result;
    m_state = State::Done;
    m_changed.notify_all();
}

void SendState::Drop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_state == State::Pending || m_state == State::Running)
        m_state = State::Dropped;
    m_changed.notify_all();
}

std::optional<LRESULT> SendState::Wait(std::optional<std::chrono::milliseconds> timeout)
{
    std::unique_lock<std::mutex> guard(m_lock);
    auto settled = [this] { return m_state == State::Done || m_state == State::Dropped; };
    if (timeout) {
        if (!m_changed.wait_for(guard, *timeout, settled)) {
            if (m_state == State::Pending) {
                m_state = State::Abandoned;
                return std::nullopt;
            }
            // The handler has started: it may use what the sender lent it, so
            // the sender waits for it to finish.
            m_changed.wait(guard, settled);
        }
    } else {
        m_changed.wait(guard, settled);
    }
    if (m_state == State::Dropped)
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
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_waiting.size() >= PostedQueueLimit())
            return PostStatus::QueueFull;
        m_waiting.emplace_back(target, std::move(message), std::move(send));
        wake = !m_wakePosted;
        m_wakePosted = true;
    }
    if (wake)
        QCoreApplication::postEvent(this, new QEvent(WakeEventType()));
    return PostStatus::Posted;
}

bool MessagePump::event(QEvent* e)
{
    if (e->type() != WakeEventType())
        return QObject::event(e);
    Drain();
    return true;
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
    while (!m_current.empty()) {
        QueuedMessage queued = std::move(m_current.front());
        m_current.pop_front();
        DeliverQueuedMessage(queued);
    }
    if (--m_drainDepth == 0 && targetCount == 0)
        ReleasePumpIfUnused(this);
}
