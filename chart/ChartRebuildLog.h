// The rebuilds of a chart's bars, each with the time it started from, so
// that a reader who looked at the bars before (the account's fill engine)
// learns which of them may have changed since: a correction of history, a
// bar arriving late, the forming bar growing.
#pragma once

#include "platform/core/OleDateTime.h"

#include <cstdint>
#include <deque>
#include <mutex>

class ChartRebuildLog {
public:
    ChartRebuildLog();
    ChartRebuildLog(const ChartRebuildLog&) = delete;
    ChartRebuildLog& operator=(const ChartRebuildLog&) = delete;

    void Note(const COleDateTime& from);
    // Moves on with every rebuild; unlike that of any other chart.
    std::uint64_t Stamp() const;
    // The earliest time the rebuilds after the stamp started from; false
    // when that is no longer known (a stamp of another chart, or too old).
    bool EarliestSince(std::uint64_t stamp, COleDateTime& from) const;

private:
    struct Rebuild {
        std::uint64_t stamp;
        COleDateTime from;
    };
    static constexpr std::size_t kKept = 64;

    mutable std::mutex m_lock;
    const std::uint64_t m_base;
    std::uint64_t m_count = 0;
    std::deque<Rebuild> m_recent;
};
