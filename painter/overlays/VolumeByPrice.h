// The volume-by-price histogram (paint step 4).
#pragma once

#include <cstdint>
#include <vector>

struct PaintContext;

namespace painter::overlays {

class VolumeByPrice {
public:
    explicit VolumeByPrice(PaintContext& context);
    void Draw();

    // The gap between two bins for a row height.
    static int GapFor(int rowHeight);

private:
    // Sums the volume of the bars on the screen into the bins; false when there are no bins.
    bool Count();
    std::int64_t LargestBin() const;

    PaintContext& m_context;
    long m_bins = 0;
    std::vector<std::int64_t> m_up;    // bin 0 holds the lowest prices
    std::vector<std::int64_t> m_down;
};

} // namespace painter::overlays
