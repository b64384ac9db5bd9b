// The figures every timing benchmark reports: the median and the 95th
// percentile of single runs, in milliseconds, as user counters.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace qrn::bench {

// Sets "<prefix>median_ms" and "<prefix>p95_ms" from the timings (sorted in
// place); nothing when there are none.
void ReportPercentiles(benchmark::State& state, std::vector<double>& ms, const std::string& prefix = "");

// The processor time of the calling thread in milliseconds: what a run costs
// on a machine that is not shared.
double ThreadCpuMs();

} // namespace qrn::bench
