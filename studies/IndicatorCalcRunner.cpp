// Several studies of one chart computed side by side: RunStudies and the
// small pool of worker threads it hands studies to.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"

namespace indcalc {

namespace {

// Worker threads that run the tasks of one job at a time together with the
// thread that asked for it. Tasks are taken in order, one at a time, by
// whichever thread is free; the job ends when every task has ended.
class StudyPool {
public:
    static StudyPool& Instance()
    {
        static StudyPool pool;
        return pool;
    }

    // Runs task(0) to task(count - 1), each once; the first exception a task
    // throws is thrown again here after every task has ended.
    void Run(std::size_t count, const std::function<void(std::size_t)>& task)
    {
        std::lock_guard<std::mutex> oneJob(m_jobLock);
        std::unique_lock<std::mutex> hold(m_lock);
        StartWorkers();
        m_task = &task;
        m_count = count;
        m_next = 0;
        m_error = nullptr;
        ++m_job;
        m_wake.notify_all();
        TakeTasks(hold);
        m_done.wait(hold, [this] { return m_next >= m_count && m_busy == 0; });
        m_task = nullptr;
        m_count = 0;
        std::exception_ptr error = m_error;
        m_error = nullptr;
        hold.unlock();
        if (error)
            std::rethrow_exception(error);
    }

    bool HasWorkers()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return WorkerCount() > 0;
    }

private:
    StudyPool() = default;
    ~StudyPool()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_threads)
            worker.join();
    }
    StudyPool(const StudyPool&) = delete;
    StudyPool& operator=(const StudyPool&) = delete;

    // Up to three workers, leaving one processor to the rest of the program.
    static unsigned WorkerCount()
    {
        const unsigned processors = std::thread::hardware_concurrency();
        return processors <= 1 ? 0 : std::min(processors - 1, 3u);
    }

    void StartWorkers()
    {
        if (m_started)
            return;
        m_started = true;
        for (unsigned k = 0; k < WorkerCount(); ++k)
            m_threads.emplace_back([this] { Work(); });
    }

    // Runs tasks of the current job until none is left to take.
    void TakeTasks(std::unique_lock<std::mutex>& hold)
    {
        while (m_next < m_count) {
            const std::size_t k = m_next++;
            ++m_busy;
            const std::function<void(std::size_t)>* task = m_task;
            hold.unlock();
            std::exception_ptr error;
            try {
                (*task)(k);
            } catch (...) {
                error = std::current_exception();
            }
            hold.lock();
            if (error && !m_error)
                m_error = error;
            if (--m_busy == 0 && m_next >= m_count)
                m_done.notify_all();
        }
    }

    void Work()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        std::uint64_t seen = 0;
        for (;;) {
            m_wake.wait(hold, [&] { return m_stop || m_job != seen; });
            if (m_stop)
                return;
            seen = m_job;
            TakeTasks(hold);
        }
    }

    std::mutex m_jobLock; // one job at a time
    std::mutex m_lock;    // everything below
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    bool m_started = false;
    bool m_stop = false;
    std::uint64_t m_job = 0;
    const std::function<void(std::size_t)>* m_task = nullptr;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_busy = 0;
    std::exception_ptr m_error;
};

// What decides whether two runs may go side by side: a placed instance's
// signal cell (its window and slot), else the instance itself.
std::uintptr_t RunKey(const CP_IndSettings& ind)
{
    if (ind.IsPlaced())
        return static_cast<std::uintptr_t>(ind.m_window * ChartBar::kColumns + ind.m_slot);
    return reinterpret_cast<std::uintptr_t>(&ind);
}

// The runs split into groups of one key each, every group in the given order.
std::vector<std::vector<StudyRun>> GroupRuns(std::span<const StudyRun> runs)
{
    std::vector<std::uintptr_t> keys;
    std::vector<std::vector<StudyRun>> groups;
    for (const StudyRun& run : runs) {
        if (run.ind == nullptr)
            continue;
        const std::uintptr_t key = RunKey(*run.ind);
        std::size_t g = 0;
        while (g < keys.size() && keys[g] != key)
            ++g;
        if (g == keys.size()) {
            keys.push_back(key);
            groups.emplace_back();
        }
        groups[g].push_back(run);
    }
    return groups;
}

} // namespace

void RunStudies(std::span<const StudyRun> runs, const IndBars& in)
{
    const std::vector<std::vector<StudyRun>> groups = GroupRuns(runs);
    auto runGroup = [&](std::size_t g) {
        for (const StudyRun& run : groups[g])
            RunStudy(*run.ind, in, run.kind);
    };
    if (groups.size() <= 1 || !StudyPool::Instance().HasWorkers()) {
        for (std::size_t g = 0; g < groups.size(); ++g)
            runGroup(g);
        return;
    }
    StudyPool::Instance().Run(groups.size(), runGroup);
}

} // namespace indcalc
