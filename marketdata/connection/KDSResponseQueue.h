// The hand-over of data responses from the connection's loop to the
// response worker, bounded by back-pressure: when the worker is behind by
// `limit` records, Push says so and the loop stops reading from the socket
// (the server's own buffers then hold the rest, and a well-behaved server
// simply waits); the worker's next take, which empties the queue, says the
// loop may read again. Nothing is ever dropped, and the client holds at most
// about twice the limit (the batch in the worker's hands and a full queue).
//
//   loop:   if (queue.Push(record)) transport.SetReading(false);
//   worker: if (queue.WaitUntil(next due) && queue.TakeAll(batch)) loop.Post(resume reading);
//
// The worker sleeps until records come, its own next moment (an answer
// falling due) or a wake: a queue with nothing to do wakes no one.
#pragma once

#include "marketdata/KDSResponse.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

class KDSResponseQueue {
public:
    explicit KDSResponseQueue(std::size_t limit) : m_limit(limit ? limit : 1) {}

    void SetLimit(std::size_t limit);
    std::size_t Limit() const;

    // Adds a record; true when the worker is now behind by the limit or more:
    // the reader should stop until TakeAll says otherwise.
    bool Push(const KDSResponse& record);
    using Clock = std::chrono::steady_clock;

    // Waits for records until `deadline` (Clock::time_point::max(): without
    // a time limit) or a wake; true when there are some.
    bool WaitUntil(Clock::time_point deadline);
    bool Wait(std::chrono::milliseconds wait) { return WaitUntil(Clock::now() + wait); }
    // Moves every record into `batch` (emptied first); true when the reader
    // had been told to stop and may read again.
    bool TakeAll(std::vector<KDSResponse>& batch);
    // Ends a wait at once, or the next one when none is under way (the
    // worker is being stopped, or has a sooner moment to wake at).
    void Wake();

    std::size_t Depth() const;
    // The most records ever waiting at once.
    std::size_t PeakDepth() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<KDSResponse> m_records;
    std::size_t m_limit;
    std::size_t m_peak = 0;
    bool m_readerStopped = false;
    bool m_woken = false;
};
