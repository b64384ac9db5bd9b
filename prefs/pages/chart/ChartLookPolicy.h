// The chart page's policy: every operation looks up the active chart of the
// active book anew. Settings kept per time frame are named with the element
// kCurrentTimeFrame and resolve to the element of the chart's current time
// frame; the intraday slots' minutes and show-tab flags ("VAL_CHART_CUST_TYPE_1"
// to "_5", "BOOL_CHART_SHOWTYPE_1" to "_5") resolve to the chart's own fields.
// The default buttons and Apply To All are the page's own (ControlTabPrefsChart).
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TargetPolicy.h"

namespace prefs {

constexpr int kCurrentTimeFrame = -1;

// A chart-look key of the current time frame's element.
FieldRef TimeFrameKey(const char* key);

class ChartLookPolicy : public TargetPolicy {
public:
    explicit ChartLookPolicy(BookSource book) : m_book(std::move(book)) {}

    std::unique_ptr<Target> Acquire(Op op) override;
    // The chart page runs its buttons itself.
    void LoadFactoryDefaults(const Reload&) override {}
    void LoadMyDefaults(const Reload&) override {}
    void SaveAsMyDefaults() override {}
    void ApplyToAll() override {}

private:
    BookSource m_book;
};

// The slot of a chart-look key of the chart, the current time frame's element
// for kCurrentTimeFrame.
std::optional<FieldSlot> ChartLookSlot(CChart& chart, const FieldRef& ref);

} // namespace prefs
