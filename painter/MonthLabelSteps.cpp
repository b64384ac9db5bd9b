#include "painter/MonthLabelSteps.h"

#include <cstddef>
#include <iterator>

namespace painter {

namespace {

// Months between labels, fewest first: every month, every second, third or
// sixth month, every year, and every second, fifth, tenth, twentieth, fiftieth
// or hundredth year.
constexpr int kCalendarSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200};

bool EveryLabelHolds(const std::vector<MonthMark>& marks, int step)
{
    const MonthMark* labelled = nullptr;
    for (size_t i = 1; i < marks.size(); ++i) {
        if (!IsLabelledMonth(marks[i].month, step))
            continue;
        if (labelled && marks[i].x - labelled->x < labelled->width)
            return false;
        labelled = &marks[i];
    }
    return true;
}

} // namespace

bool IsLabelledMonth(int month, int step)
{
    return step <= 1 || month % step == 0;
}

int MonthLabelStep(const std::vector<MonthMark>& marks)
{
    for (const int step : kCalendarSteps)
        if (EveryLabelHolds(marks, step))
            return step;
    return kCalendarSteps[std::size(kCalendarSteps) - 1];
}

} // namespace painter
