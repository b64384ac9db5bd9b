// Deterministic bar series for the benchmarks: a random walk with volumes,
// one bar a minute or one bar a weekday.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/PriceBar.h"
#include "platform/core/OleDateTime.h"

namespace qrn::bench {

enum class BarStep { Minute, Weekday };

inline std::vector<PriceBar> MakeRandomWalkBars(int count, COleDateTime start, BarStep step)
{
    std::vector<PriceBar> bars;
    bars.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // The fixed seed repeats the walk on every call; zero would stay zero under xorshift.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state % 10000) / 10000.0;
    };
    double close = 100.0;
    COleDateTime t = start;
    // Each bar draws four times, for close, high, low and volume; another draw would change the
    // walk after it.
    for (int i = 0; i < count; ++i) {
        const double open = close;
        // The floor of 1 keeps low above zero, as next() stays below 1.
        close = std::max(1.0, close + (next() - 0.5) * 2.0);
        const double high = std::max(open, close) + next();
        const double low = std::min(open, close) - next();
        PriceBar bar;
        bar.SetDateTime(t).SetOpen(open).SetHigh(high).SetLow(low).SetClose(close).SetVolume(
            static_cast<std::int64_t>(1000 + next() * 100000));
        bars.push_back(bar);
        // A day is 1.0; after i = 4 the weekday step is three days, a weekend when start is a
        // Monday.
        if (step == BarStep::Minute)
            t.m_dt += 1.0 / 1440.0;
        else
            t.m_dt += (i % 5 == 4) ? 3.0 : 1.0;
    }
    return bars;
}

} // namespace qrn::bench
