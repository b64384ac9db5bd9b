#include "platform/framework/MessageTarget.h"

#include "platform/framework/MessagePump.h"

#include <atomic>
#include <shared_mutex>
#include <thread>

namespace {

struct TargetEntry {
    MessageTarget* target = nullptr;
    MessagePump* pump = nullptr;
    std::thread::id thread;
};

// Every live target and the pump of each thread that owns targets. Posting
// threads hold the lock (shared) while they append to a pump, so a pump and
// its targets cannot go away under them.
class TargetRegistry {
public:
    TargetHandle Add(MessageTarget* target)
    {
        std::unique_lock<std::shared_mutex> guard(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        MessagePump*& pump = m_pumps[self];
        if (!pump)
            pump = new MessagePump();
        ++pump->targetCount;
        const TargetHandle handle{m_next++};
        m_targets.emplace(handle.value, TargetEntry{target, pump, self});
        return handle;
    }

    void Remove(TargetHandle handle)
    {
        MessagePump* unused = nullptr;
        {
            std::unique_lock<std::shared_mutex> guard(m_lock);
            auto found = m_targets.find(handle.value);
            if (found == m_targets.end())
                return;
            MessagePump* pump = found->second.pump;
            const std::thread::id owner = found->second.thread;
            m_targets.erase(found);
            if (--pump->targetCount == 0 && !pump->IsDraining()) {
                m_pumps.erase(owner);
                unused = pump;
            }
        }
        // The pump lives on this thread; deleting it frees what still waits.
        delete unused;
    }

    // After a batch: a pump left without targets while it was busy goes now.
    void ReleaseIfUnused(MessagePump* pump)
    {
        {
            std::unique_lock<std::shared_mutex> guard(m_lock);
            if (pump->targetCount != 0)
                return;
            auto found = m_pumps.find(std::this_thread::get_id());
            if (found != m_pumps.end() && found->second == pump)
                m_pumps.erase(found);
            pump->targetCount = -1; // never reused
        }
        pump->deleteLater();
    }

    PostStatus Enqueue(TargetHandle handle, Message& message, std::shared_ptr<SendState> send)
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        auto found = m_targets.find(handle.value);
        if (found == m_targets.end())
            return PostStatus::NoTarget;
        return found->second.pump->Enqueue(handle, message, std::move(send));
    }

    // The target when it lives on the calling thread; null otherwise.
    MessageTarget* LocalTarget(TargetHandle handle, bool* exists)
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        auto found = m_targets.find(handle.value);
        *exists = found != m_targets.end();
        if (!*exists || found->second.thread != std::this_thread::get_id())
            return nullptr;
        return found->second.target;
    }

    // The pump of the calling thread; null when it owns no targets. Only the
    // calling thread can delete it, so it stays valid while that thread uses it.
    MessagePump* CurrentPump()
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        auto found = m_pumps.find(std::this_thread::get_id());
        return found == m_pumps.end() ? nullptr : found->second;
    }

    bool Contains(TargetHandle handle)
    {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        return m_targets.count(handle.value) != 0;
    }

private:
    std::shared_mutex m_lock;
    std::unordered_map<std::uint64_t, TargetEntry> m_targets;
    std::unordered_map<std::thread::id, MessagePump*> m_pumps;
    std::uint64_t m_next = 1;
};

TargetRegistry& Registry()
{
    static TargetRegistry* registry = new TargetRegistry(); // lives to the end of the process
    return *registry;
}

std::atomic<std::size_t> g_queueLimit{1'000'000};

} // namespace

const char* PostStatusText(PostStatus status)
{
    switch (status) {
    case PostStatus::Posted:
        return "posted";
    case PostStatus::NoTarget:
        return "the receiver no longer exists";
    case PostStatus::QueueFull:
        return "the receiver's message queue is full";
    }
    return "unknown";
}

void DeliverQueuedMessage(QueuedMessage& queued)
{
    bool exists = false;
    MessageTarget* target = Registry().LocalTarget(queued.target, &exists);
    if (!target)
        return; // gone: the record is freed with the queued message
    if (queued.send) {
        std::shared_ptr<SendState> send = std::move(queued.send);
        if (!send->Begin())
            return; // the sender gave up waiting
        send->Finish(target->Dispatch(queued.message));
        return;
    }
    target->Dispatch(queued.message);
}

void ReleasePumpIfUnused(MessagePump* pump)
{
    Registry().ReleaseIfUnused(pump);
}

MessageTarget::MessageTarget(QObject* parent)
    : QObject(parent),
      m_timers([this](UINT_PTR id) {
          Message timer{WM_TIMER, id, 0, {}};
          Dispatch(timer);
      })
{
    m_handle = Registry().Add(this);
}

MessageTarget::~MessageTarget()
{
    m_timers.KillAll();
    Registry().Remove(m_handle);
}

void MessageTarget::SetHandler(UINT id, Handler handler)
{
    if (handler)
        m_handlers[id] = std::move(handler);
    else
        m_handlers.erase(id);
}

void MessageTarget::RemoveHandler(UINT id)
{
    m_handlers.erase(id);
}

bool MessageTarget::HasHandler(UINT id) const
{
    return m_handlers.count(id) != 0;
}

void MessageTarget::SetDefaultHandler(Handler handler)
{
    m_defaultHandler = std::move(handler);
}

LRESULT MessageTarget::Dispatch(Message& message)
{
    // A copy, so a handler may replace or remove itself while it runs.
    Handler handler;
    if (auto found = m_handlers.find(message.id); found != m_handlers.end())
        handler = found->second;
    else
        handler = m_defaultHandler;
    return handler ? handler(message) : 0;
}

bool MessageTarget::SetTimer(UINT_PTR id, UINT periodMs)
{
    return m_timers.Set(id, periodMs);
}

bool MessageTarget::KillTimer(UINT_PTR id)
{
    return m_timers.Kill(id);
}

bool MessageTarget::IsTimerActive(UINT_PTR id) const
{
    return m_timers.IsActive(id);
}

PostStatus TryPostMessage(TargetHandle target, UINT id, WPARAM wParam, LPARAM lParam,
                          MessagePayload payload)
{
    Message message{id, wParam, lParam, std::move(payload)};
    if (!target)
        return PostStatus::NoTarget;
    return Registry().Enqueue(target, message, nullptr);
}

bool PostMessage(TargetHandle target, UINT id, WPARAM wParam, LPARAM lParam, MessagePayload payload)
{
    return TryPostMessage(target, id, wParam, lParam, std::move(payload)) == PostStatus::Posted;
}

namespace {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Waits for the answer to a sent message. Meanwhile the messages that other
// threads send to this thread's targets are handled (posted ones wait), so a
// handler elsewhere that sends back here is answered. At the deadline a send
// whose handler has not started is given up; one that runs is waited for,
// since it may use what the sender lent it.
std::optional<LRESULT> AwaitAnswer(SendState& state, MessagePump* own, SendWaiter& waiter,
                                   Deadline deadline)
{
    for (;;) {
        if (own)
            own->DeliverSent();
        if (state.Settled())
            break;
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            if (state.Abandon())
                break;
            deadline.reset();
            continue;
        }
        waiter.Wait(deadline);
    }
    return state.Result();
}

std::optional<LRESULT> Send(TargetHandle target, Message& message,
                            std::optional<std::chrono::milliseconds> timeout)
{
    if (!target)
        return std::nullopt;
    Deadline deadline;
    if (timeout)
        deadline = std::chrono::steady_clock::now() + *timeout;
    bool exists = false;
    if (MessageTarget* local = Registry().LocalTarget(target, &exists))
        return local->Dispatch(message);
    if (!exists)
        return std::nullopt;
    MessagePump* own = Registry().CurrentPump();
    auto waiter = own ? own->Waiter() : std::make_shared<SendWaiter>();
    auto state = std::make_shared<SendState>(waiter);
    if (Registry().Enqueue(target, message, state) != PostStatus::Posted)
        return std::nullopt;
    if (own)
        own->BeginWait();
    const std::optional<LRESULT> answer = AwaitAnswer(*state, own, *waiter, deadline);
    if (own)
        own->EndWait();
    return answer;
}

} // namespace

LRESULT SendMessage(TargetHandle target, UINT id, WPARAM wParam, LPARAM lParam, MessagePayload payload)
{
    Message message{id, wParam, lParam, std::move(payload)};
    return Send(target, message, std::nullopt).value_or(0);
}

std::optional<LRESULT> SendMessageTimeout(TargetHandle target, UINT id, WPARAM wParam, LPARAM lParam,
                                          std::chrono::milliseconds timeout, MessagePayload payload)
{
    Message message{id, wParam, lParam, std::move(payload)};
    return Send(target, message, timeout);
}

bool IsTarget(TargetHandle target)
{
    return target && Registry().Contains(target);
}

void SetPostedQueueLimit(std::size_t limit)
{
    g_queueLimit = limit;
}

std::size_t PostedQueueLimit()
{
    return g_queueLimit;
}
