// The queue of posted and sent messages of one thread that owns message
// targets. Posting threads append under a lock; the owning thread takes the
// waiting messages in one batch when woken by a single Qt event, so a burst
// of posts costs one wake-up.
#pragma once

#include "platform/framework/MessageTarget.h"

#include <QEvent>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

// State shared by a sending thread and the handler on the target's thread.
class SendState {
public:
    // Called by the target's thread before running the handler; false when
    // the sender has given up.
    bool Begin();
    void Finish(LRESULT result);
    // The message will never be handled (target gone).
    void Drop();
    // Waits for the result; nullopt when the target went away or the timeout
    // passed before the handler started.
    std::optional<LRESULT> Wait(std::optional<std::chrono::milliseconds> timeout);

private:
    enum class State { Pending, Running, Done, Dropped, Abandoned };
    std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = State::Pending;
    LRESULT m_result = 0;
};

struct QueuedMessage {
    QueuedMessage(TargetHandle t, Message&& m, std::shared_ptr<SendState> s)
        : target(t), message(std::move(m)), send(std::move(s)) {}
    QueuedMessage(QueuedMessage&&) noexcept = default;
    QueuedMessage& operator=(QueuedMessage&&) noexcept = default;
    ~QueuedMessage();

    TargetHandle target;
    Message message;
    std::shared_ptr<SendState> send; // set for sent messages until handled
};

class MessagePump : public QObject {
public:
    MessagePump();
    ~MessagePump() override;

    // Any thread. On success the message has been moved into the queue.
    PostStatus Enqueue(TargetHandle target, Message& message, std::shared_ptr<SendState> send);

    // Whether the owning thread is handling a batch right now; a pump that is
    // no longer needed is then deleted later instead of at once.
    bool IsDraining() const { return m_drainDepth > 0; }

    // Targets of this thread that are registered with the pump.
    int targetCount = 0;

protected:
    bool event(QEvent* e) override;

private:
    void Drain();

    std::mutex m_lock;
    std::deque<QueuedMessage> m_waiting; // guarded by m_lock
    bool m_wakePosted = false;           // guarded by m_lock
    std::deque<QueuedMessage> m_current; // owning thread only
    int m_drainDepth = 0;                // owning thread only
};

// Hands one queued message to its target when the target still exists (on
// the owning thread); defined with the target registry.
void DeliverQueuedMessage(QueuedMessage& queued);

// Deletes (later) a pump that lost its last target while it was busy.
void ReleasePumpIfUnused(MessagePump* pump);
