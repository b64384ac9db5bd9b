#include "painter/LabelSpread.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace painter {

std::vector<int> SpreadLabels(const std::vector<LabelSpan>& labels, int low, int high)
{
    const size_t n = labels.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return labels[a].top < labels[b].top; });

    // Stacked in that order, label k stands at q + (the heights before it);
    // the stack's q values must not fall: pool adjacent blocks whose means
    // would (the least-squares fit of a non-falling sequence).
    struct Block {
        double sum;
        int count;
        double Mean() const { return sum / count; }
    };
    std::vector<Block> blocks;
    std::vector<int> before(n);
    int stacked = 0;
    for (size_t k = 0; k < n; ++k) {
        const LabelSpan& label = labels[order[k]];
        before[k] = stacked;
        stacked += std::max(0, label.height);
        blocks.push_back({static_cast<double>(label.top - before[k]), 1});
        while (blocks.size() > 1 && blocks[blocks.size() - 2].Mean() > blocks.back().Mean()) {
            const Block last = blocks.back();
            blocks.pop_back();
            blocks.back().sum += last.sum;
            blocks.back().count += last.count;
        }
    }
    // The whole stack inside the strip: its first label at low or below, its
    // end at high or above (the top wins where the strip is too short).
    const int lowest = low;
    const int highest = std::max(low, high - stacked);
    std::vector<int> tops(n);
    size_t k = 0;
    for (const Block& block : blocks) {
        const int q = std::clamp(static_cast<int>(std::lround(block.Mean())), lowest, highest);
        for (int j = 0; j < block.count; ++j, ++k)
            tops[order[k]] = q + before[k];
    }
    return tops;
}

} // namespace painter
