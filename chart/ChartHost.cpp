#include "chart/ChartHost.h"

#include <atomic>

namespace {
std::atomic<ChartHost*> g_activeHost{nullptr};
}

ChartHost* ChartHost::Active()
{
    return g_activeHost.load();
}

void ChartHost::SetActive(ChartHost* host)
{
    g_activeHost.store(host);
}

int ChartHost::DataMode()
{
    const ChartHost* host = g_activeHost.load();
    return host ? host->GetAppMode() : 0;
}
