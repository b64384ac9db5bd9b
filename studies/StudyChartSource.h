// What a study reads of the chart it is drawn on. The chart implements it; the
// studies sit below the chart and see it only through this.
#pragma once

#include "foundation/PriceBar.h"
#include "platform/core/OleDateTime.h"
#include "studies/SignalStore.h"

#include <cstdint>
#include <functional>
#include <vector>

class StudyChartSource {
public:
    // The displayed bars and the signal mark beside each of them.
    using DisplayedBarsReader = std::function<void(const std::vector<PriceBar>& bars, SignalStore& marks)>;

    virtual ~StudyChartSource() = default;

    // Runs read over the displayed bars and their marks, holding the bars' lock.
    virtual void ReadDisplayedBars(const DisplayedBarsReader& read) = 0;
    // The volume of one displayed bar; false outside the series.
    virtual bool ReadDisplayedVolume(int bar, std::int64_t& volume) const = 0;
    virtual int GetTimeFrame() const = 0;

    // What the intraday pivots read besides the displayed bars; copied without
    // the displayed bars' lock held.
    virtual void CopyOverlaySources(std::vector<PriceBar>& daily, std::vector<PriceBar>& liveTail) const = 0;
    virtual bool HasQuote() const = 0;
    virtual PriceBar GetLiveBar() const = 0;
    virtual COleDateTime GetMarketOpenTime() const = 0;

    // The data mode is forex (1).
    virtual bool IsForexDataMode() const = 0;
    virtual bool IsForexSymbol() const = 0;
    virtual int GetPriceDigits() const = 0;
    virtual int GetPipDigits() const = 0;
    // The symbol's pip spread (0 without an entry).
    virtual int GetPipSpread() const = 0;
};
