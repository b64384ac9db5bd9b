/*
 * Counts the tries of a reconnect series and draws each wait at random up to a ceiling that
 * doubles per try. OnLost opens or continues a series, NextDelay draws and counts, and Forget or
 * spent attempts close it.
 */
#include "marketdata/connection/KDSReconnectPolicy.h"

#include <algorithm>
#include <limits>

namespace {

std::uint64_t SystemSeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

KDSReconnectPolicy::KDSReconnectPolicy(std::uint64_t seed) : m_random(seed ? seed : SystemSeed()) {}

void KDSReconnectPolicy::OnLost(bool healthy)
{
    if (!m_active || healthy)
        m_tries = 0;
    m_active = true;
}

KDSReconnectPolicy::Duration KDSReconnectPolicy::Ceiling() const
{
    // Doubling stops at the longest delay (and long before the count overflows).
    Duration ceiling = std::max(m_limits.first, Duration(1));
    // With first 1000 and longest 8000 the ceilings run 1000, 2000, 4000, 8000; first 3000 gives
    // 3000, 6000, then 12000 cut to 8000.
    for (int i = 0; i < m_tries && ceiling < m_limits.longest; ++i)
        ceiling *= 2;
    return std::min(ceiling, std::max(m_limits.longest, Duration(1)));
}

std::optional<KDSReconnectPolicy::Duration> KDSReconnectPolicy::NextDelay()
{
    if (!m_active || AttemptsSpent()) {
        m_active = false;
        return std::nullopt;
    }
    // The range is fixed before the count goes up, so the first try draws from the undoubled
    // delay.
    std::uniform_int_distribution<Duration::rep> draw(0, Ceiling().count());
    if (m_tries < std::numeric_limits<int>::max())
        ++m_tries;
    return Duration(draw(m_random));
}

bool KDSReconnectPolicy::AttemptsSpent() const
{
    return m_limits.attempts != kUntilLoggedOn && m_tries >= m_limits.attempts;
}

void KDSReconnectPolicy::Forget()
{
    m_active = false;
    m_tries = 0;
}
