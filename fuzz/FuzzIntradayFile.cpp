// The intraday data file of a forex chart. Decoding never fails past a good
// header, and every bar it gives lies in the calendar with its high and low
// enclosing its open (when it has one) and close.
#include "chart/Chart.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::map<DATE, PriceBar> bars;
    if (!CChart::DecodeIntradayFile(data, size, bars)) {
        QRN_FUZZ_ASSERT(bars.empty());
        return 0;
    }
    QRN_FUZZ_ASSERT(bars.size() <= size / 52);
    for (const auto& [time, bar] : bars) {
        QRN_FUZZ_ASSERT(time == bar.GetTimeValue() && COleDateTime::InRange(time));
        QRN_FUZZ_ASSERT(bar.GetHighValue() >= std::max(bar.GetOpenValue(), bar.GetCloseValue()));
        // A first record without an open keeps an open of 0, which is no price.
        const double lowest = bar.GetOpenValue() != 0.0 ? std::min(bar.GetOpenValue(), bar.GetCloseValue())
                                                        : bar.GetCloseValue();
        QRN_FUZZ_ASSERT(bar.GetLowValue() <= lowest);
    }
    return 0;
}
