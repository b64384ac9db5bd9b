// Shared helpers of the message tests: a record that counts its copies alive
// and freed, and a loop that runs events until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <functional>

struct CountedRecord {
    static std::atomic<int> alive;
    static std::atomic<int> freed;
    explicit CountedRecord(int v = 0) : value(v) { ++alive; }
    ~CountedRecord()
    {
        --alive;
        ++freed;
    }
    CountedRecord(const CountedRecord&) = delete;
    CountedRecord& operator=(const CountedRecord&) = delete;
    static void Reset()
    {
        alive = 0;
        freed = 0;
    }
    int value;
};

// Runs the calling thread's events until `done` holds or `timeoutMs` passes.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
