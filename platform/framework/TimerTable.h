// Timers by number on one object: setting a number again restarts it with
// the new period, killing it stops it. Every timer fires on the thread that
// owns the table, which must run an event loop.
#pragma once

#include "platform/framework/WinMessages.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;

class TimerTable {
public:
    using Callback = std::function<void(UINT_PTR id)>;

    // The shortest period; shorter requests are raised to it.
    static constexpr UINT kMinimumPeriodMs = 10;

    explicit TimerTable(Callback onTimer);
    ~TimerTable();
    TimerTable(const TimerTable&) = delete;
    TimerTable& operator=(const TimerTable&) = delete;

    // Starts timer `id`, or restarts it with the new period when it runs.
    bool Set(UINT_PTR id, UINT periodMs);
    // Stops timer `id`; false when it was not running.
    bool Kill(UINT_PTR id);
    void KillAll();
    bool IsActive(UINT_PTR id) const;
    std::optional<UINT> Period(UINT_PTR id) const;

private:
    Callback m_onTimer;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> m_timers;
};
