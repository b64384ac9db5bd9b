// The message queue of a worker thread: any thread posts, the worker takes
// messages in order with a blocking get that has a time-out. Bounded, so a
// worker that stalls cannot make its queue grow without limit. Records that
// travel with messages still waiting when the queue closes are freed.
#pragma once

#include "platform/framework/Message.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

enum class QueuePostStatus {
    Posted,
    Closed, // the queue no longer takes messages (its thread ended or is ending)
    Full,
};

enum class GetStatus {
    Message, // a message was taken
    Quit,    // WM_QUIT was taken, or the queue is closed and empty
    Timeout,
};

class ThreadMessageQueue {
public:
    static constexpr std::size_t kDefaultCapacity = 10'000;

    explicit ThreadMessageQueue(std::size_t capacity = kDefaultCapacity);
    ~ThreadMessageQueue();
    ThreadMessageQueue(const ThreadMessageQueue&) = delete;
    ThreadMessageQueue& operator=(const ThreadMessageQueue&) = delete;

    // The queue's process-wide number, for PostThreadMessage.
    DWORD Id() const { return m_id; }

    // On any status but Posted the payload has been freed already.
    QueuePostStatus Post(UINT id, WPARAM wParam = 0, LPARAM lParam = 0, MessagePayload payload = {});
    // Asks the receiver to end: WM_QUIT after the messages already waiting.
    QueuePostStatus PostQuit(int exitCode = 0);

    // Takes the oldest message, waiting at most `timeout`.
    GetStatus Get(Message& out, std::chrono::milliseconds timeout);
    // Takes the oldest message when there is one.
    bool Peek(Message& out);

    // Refuses further posts and frees what still waits.
    void Close();
    bool IsClosed() const;
    std::size_t Size() const;

private:
    const DWORD m_id;
    const std::size_t m_capacity;
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<Message> m_messages;
    bool m_closed = false;
};

// Posts to the queue with that number; Closed when there is none.
QueuePostStatus PostThreadMessage(DWORD queueId, UINT id, WPARAM wParam = 0, LPARAM lParam = 0,
                                  MessagePayload payload = {});
