/*
 * Sorts single-run timings so that two counters can be picked by index, without interpolation, and
 * reads the calling thread's CPU clock.
 */
#include "bench/support/Percentiles.h"

#include <algorithm>
#include <ctime>

namespace qrn::bench {

void ReportPercentiles(benchmark::State& state, std::vector<double>& ms, const std::string& prefix)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
    // Of 20 runs this is index 19, the slowest.
    state.counters[prefix + "p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace qrn::bench
