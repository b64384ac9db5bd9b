// Message targets: objects that receive posted and sent messages on the
// thread that created them, through a table of handlers by message number.
//
// A target is reached by its handle, never by pointer, so a message to a
// target that is gone is refused (post) or answered with 0 (send) instead of
// reaching freed memory. A record travelling with a message is owned by the
// message from the moment it is posted: the handler may take it; otherwise it
// is freed when the message has been handled, dropped because its target is
// gone, or refused because the queue is full.
#pragma once

#include "platform/framework/Message.h"
#include "platform/framework/TimerTable.h"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

struct TargetHandle {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TargetHandle&) const = default;
};

enum class PostStatus {
    Posted,
    NoTarget,  // no target with that handle (never existed or destroyed)
    QueueFull, // the receiving thread has too many messages waiting
};

const char* PostStatusText(PostStatus status);

class MessageTarget : public QObject {
public:
    using Handler = std::function<LRESULT(Message&)>;

    explicit MessageTarget(QObject* parent = nullptr);
    ~MessageTarget() override;

    TargetHandle Handle() const { return m_handle; }

    // Handlers are set and used on the target's own thread.
    void SetHandler(UINT id, Handler handler);
    void RemoveHandler(UINT id);
    bool HasHandler(UINT id) const;
    // Runs for messages with no handler of their own; without it they give 0.
    void SetDefaultHandler(Handler handler);

    // Runs the handler of the message now, on the calling (own) thread.
    LRESULT Dispatch(Message& message);

    // Timers that deliver WM_TIMER with the timer number in wParam.
    bool SetTimer(UINT_PTR id, UINT periodMs);
    bool KillTimer(UINT_PTR id);
    bool IsTimerActive(UINT_PTR id) const;

private:
    TargetHandle m_handle;
    std::unordered_map<UINT, Handler> m_handlers;
    Handler m_defaultHandler;
    TimerTable m_timers;
};

// Queues a message for the target's thread; messages from one thread arrive
// in the order they were posted. On any status but Posted the payload has
// been freed already.
PostStatus TryPostMessage(TargetHandle target, UINT id, WPARAM wParam = 0, LPARAM lParam = 0,
                          MessagePayload payload = {});
bool PostMessage(TargetHandle target, UINT id, WPARAM wParam = 0, LPARAM lParam = 0,
                 MessagePayload payload = {});

// Runs the handler on the target's thread and returns its result, waiting
// without limit when the target lives on another thread. While it waits, the
// calling thread handles the messages other threads send to its own targets
// (posted ones wait), so threads that send to each other cannot deadlock.
// 0 when there is no such target or it goes away before handling the message.
LRESULT SendMessage(TargetHandle target, UINT id, WPARAM wParam = 0, LPARAM lParam = 0,
                    MessagePayload payload = {});

// As SendMessage, but gives up after `timeout` when the handler has not
// started yet; nullopt then (the message is not handled later) and when
// there is no such target or it went away. A handler that has started is
// waited for, since it may use what the sender lent it.
std::optional<LRESULT> SendMessageTimeout(TargetHandle target, UINT id, WPARAM wParam,
                                          LPARAM lParam, std::chrono::milliseconds timeout,
                                          MessagePayload payload = {});

// True while a target with that handle exists.
bool IsTarget(TargetHandle target);

// Most messages that may wait for one thread (default 1,000,000).
void SetPostedQueueLimit(std::size_t limit);
std::size_t PostedQueueLimit();
