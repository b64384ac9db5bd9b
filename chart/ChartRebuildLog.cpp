/*
 * Numbers each rebuild under a lock and keeps the latest 64, so that a reader holding an earlier
 * stamp can get the minimum start time since.
 */
#include "chart/ChartRebuildLog.h"

#include <atomic>

namespace {

// Each log counts in its own range of stamps.
constexpr int kStampBits = 40;
std::atomic<std::uint64_t> g_logs{0};

} // namespace

// The first log gets base 1 << 40, so a stamp of 0 lies below its range.
ChartRebuildLog::ChartRebuildLog() : m_base((++g_logs) << kStampBits) {}

void ChartRebuildLog::Note(const COleDateTime& from)
{
    std::lock_guard lock(m_lock);
    ++m_count;
    m_recent.push_back({m_base + m_count, from});
    if (m_recent.size() > kKept)
        m_recent.pop_front();
}

std::uint64_t ChartRebuildLog::Stamp() const
{
    std::lock_guard lock(m_lock);
    return m_base + m_count;
}

bool ChartRebuildLog::EarliestSince(std::uint64_t stamp, COleDateTime& from) const
{
    std::lock_guard lock(m_lock);
    if (stamp < m_base || stamp > m_base + m_count)
        return false;
    // Nothing was rebuilt since, so from stays as the caller set it.
    if (stamp == m_base + m_count)
        return true;
    // The rebuild right after the stamp must still be kept.
    if (m_recent.empty() || m_recent.front().stamp > stamp + 1)
        return false;
    // After 70 rebuilds, 7 to 70 are kept: m_base + 6 gets here, m_base + 5 does not.
    bool have = false;
    for (const Rebuild& r : m_recent) {
        if (r.stamp <= stamp)
            continue;
        if (!have || r.from < from)
            from = r.from;
        have = true;
    }
    return true;
}
