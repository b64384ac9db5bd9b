// The time spent in each step of a paint, summed over the paints it watches.
#pragma once

#include "painter/ChartPainter.h"

#include <chrono>
#include <cstring>

namespace qrn::bench {

struct PaintStepTimes {
    std::chrono::steady_clock::time_point last;
    int step = -1;
    double ms[ChartPainter::kStepCount] = {};

    // The painter's step observer: the time since the previous step goes to that step.
    static void Observe(void* user, int step, CDC&)
    {
        auto* t = static_cast<PaintStepTimes*>(user);
        const auto now = std::chrono::steady_clock::now();
        if (t->step >= 0)
            t->ms[t->step] += std::chrono::duration<double, std::milli>(now - t->last).count();
        t->step = step;
        t->last = now;
    }
};

// The index of the named step, or -1.
inline int PaintStepIndex(const char* name)
{
    for (int i = 0; i < ChartPainter::kStepCount; ++i)
        if (std::strcmp(ChartPainter::StepName(i), name) == 0)
            return i;
    return -1;
}

} // namespace qrn::bench
