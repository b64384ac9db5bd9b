/*
 * Holds the process-wide pointer to the active host in an atomic, without owning it, and reads the
 * book's time from the active simulation clock.
 */
#include "account/AccountHost.h"

#include "account/SimulationClock.h"

#include <atomic>

namespace {
std::atomic<AccountHost*> g_host{nullptr};
} // namespace

AccountHost* GetAccountHost()
{
    return g_host.load();
}

void SetAccountHost(AccountHost* host)
{
    g_host.store(host);
}

bool GetActiveSimulationTime(COleDateTime& now)
{
    if (const SimulationClock* clock = SimulationClock::Active()) {
        now = clock->GetSimulationTime().NewYork();
        return true;
    }
    return false;
}
