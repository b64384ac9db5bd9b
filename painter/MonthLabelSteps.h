// Which month marks of the time axis carry a label. Each label runs from its
// mark to the next labelled mark; where the months are too narrow for their
// names, only every second, third or sixth month is labelled, or every year,
// or every second, fifth or tenth year, always on the same calendar months
// (January, April, July and October for every third month), so no name is
// ever cut.
#pragma once

#include <vector>

namespace painter {

struct MonthMark {
    int x;
    int month;  // months counted from January of year 0 (year * 12 + month - 1)
    int width;  // of its label, with the room the label keeps either side
};

// The fewest months between labelled marks for which every label holds in
// the room to the next labelled mark; the first mark (the pane's left edge,
// seldom a month's start) does not count.
int MonthLabelStep(const std::vector<MonthMark>& marks);

// Whether a mark of that month is labelled at that step.
bool IsLabelledMonth(int month, int step);

} // namespace painter
