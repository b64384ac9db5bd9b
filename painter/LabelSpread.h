// Labels that share a strip (the price axis, the end of the price pane) set
// apart so that none covers another: each keeps its place when it can, and
// those that would overlap move as little as they can, in their order.
#pragma once

#include <vector>

namespace painter {

struct LabelSpan {
    int top;     // where the label would stand
    int height;
};

// The tops of the labels (in the order given) such that no two overlap and
// every label lies within [low, high) as far as the strip is tall enough:
// labels keep their order by wanted top (ties in the order given) and the
// sum of the squared moves is the least such placing allows.
std::vector<int> SpreadLabels(const std::vector<LabelSpan>& labels, int low, int high);

} // namespace painter
