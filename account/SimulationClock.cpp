/*
 * Keeps the active clock in one atomic pointer that does not own it.
 */
#include "account/SimulationClock.h"

#include <atomic>

namespace {
std::atomic<const SimulationClock*> g_activeClock{nullptr};
}

const SimulationClock* SimulationClock::Active()
{
    return g_activeClock.load();
}

void SimulationClock::SetActive(const SimulationClock* clock)
{
    g_activeClock.store(clock);
}
