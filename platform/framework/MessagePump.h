// The queue of posted and sent messages of one thread that owns message
// targets. Posting threads append under a lock; the owning thread takes the
// waiting messages in one batch when woken by a single Qt event, so a burst
// of posts costs one wake-up. Sent messages wait apart and go first; the
// owning thread also handles them while it waits for a send of its own.
#pragma once

#include "platform/framework/MessageTarget.h"

#include <QEvent>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

// Wakes a thread that waits for the answer to a message it sent: when the
// answer is ready, and when another thread sends a message to one of its own
// targets, which it handles while it waits (so two threads that send to each
// other never wait for each other forever).
class SendWaiter {
public:
    void Signal();
    // Waits until signalled or the deadline passes; clears the signal.
    void Wait(std::optional<std::chrono::steady_clock::time_point> deadline);

private:
    std::mutex m_lock;
    std::condition_variable m_signalled;
    bool m_set = false;
};

// State shared by a sending thread and the handler on the target's thread.
class SendState {
public:
    explicit SendState(std::shared_ptr<SendWaiter> sender);

    // Called by the target's thread before running the handler; false when
    // the sender has given up.
    bool Begin();
    void Finish(LRESULT result);
    // The message will never be handled (target gone).
    void Drop();
    // The sender gives up: true when the handler had not started (it never
    // will then); false when it runs or has finished.
    bool Abandon();
    bool Settled();
    // The handler's result; nullopt when it was dropped or abandoned.
    std::optional<LRESULT> Result();

private:
    enum class State { Pending, Running, Done, Dropped, Abandoned };
    std::mutex m_lock;
    State m_state = State::Pending;
    LRESULT m_result = 0;
    const std::shared_ptr<SendWaiter> m_sender;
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

    // Whether the owning thread is handling a batch or waiting for a sent
    // message's answer right now; a pump that is no longer needed is then
    // deleted later instead of at once.
    bool IsDraining() const { return m_drainDepth > 0; }

    // Owning thread: what wakes it while it waits for an answer.
    const std::shared_ptr<SendWaiter>& Waiter() const { return m_waiter; }
    // Owning thread: handles the messages other threads sent to its targets
    // and are waiting for (not the posted ones).
    void DeliverSent();
    // Owning thread: brackets a wait for an answer, keeping the pump alive.
    void BeginWait() { ++m_drainDepth; }
    void EndWait();

    // Targets of this thread that are registered with the pump.
    int targetCount = 0;

protected:
    bool event(QEvent* e) override;

private:
    bool IsWakeEvent(const QEvent* e);
    void Drain();

    std::mutex m_lock;
    std::deque<QueuedMessage> m_waiting; // posted; guarded by m_lock
    std::deque<QueuedMessage> m_sent;    // sent, handled first; guarded by m_lock
    bool m_wakePosted = false;           // guarded by m_lock
    std::deque<QueuedMessage> m_current; // owning thread only
    int m_drainDepth = 0;                // owning thread only
    const std::shared_ptr<SendWaiter> m_waiter = std::make_shared<SendWaiter>();
};

// Hands one queued message to its target when the target still exists (on
// the owning thread); defined with the target registry.
void DeliverQueuedMessage(QueuedMessage& queued);

// Deletes (later) a pump that lost its last target while it was busy.
void ReleasePumpIfUnused(MessagePump* pump);
