// A joinable worker thread with its own message queue. The body runs once;
// a body that serves messages loops on GetMessage until it returns Quit.
// Stop posts WM_QUIT and raises the stop flag, then waits for the body to
// return; the destructor stops and joins, so a worker never outlives its
// owner.
#pragma once

#include "platform/framework/ThreadMessageQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class WorkerThread {
public:
    using Body = std::function<void(WorkerThread& self)>;

    explicit WorkerThread(std::string name = {},
                          std::size_t queueCapacity = ThreadMessageQueue::kDefaultCapacity);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts the body on a new thread; false when already started.
    bool Start(Body body);

    // True from Start until the body has returned.
    bool IsRunning() const;
    bool StopRequested() const { return m_stop.load(); }
    const std::string& Name() const { return m_name; }

    // The queue's number, for PostThreadMessage from anywhere.
    DWORD QueueId() const { return m_queue.Id(); }
    QueuePostStatus Post(UINT id, WPARAM wParam = 0, LPARAM lParam = 0, MessagePayload payload = {});

    // For the body: the next message, waiting at most `timeout`.
    GetStatus GetMessage(Message& out, std::chrono::milliseconds timeout);
    // For the body: sleeps up to `duration`, waking early on a stop request.
    // True when stop was requested.
    bool WaitForStop(std::chrono::milliseconds duration);

    // Asks the body to end. Then waits for it at most `timeout` (no limit
    // without one) and joins it; false when it did not end in time (it is
    // joined later by Stop or the destructor).
    bool Stop(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // Waits for the body to return, at most `timeout`, and joins it.
    bool Join(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

private:
    void RequestStop();

    const std::string m_name;
    ThreadMessageQueue m_queue;
    std::thread m_thread;
    std::mutex m_joinLock;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_started = false;  // guarded by m_lock
    bool m_finished = false; // guarded by m_lock
};
