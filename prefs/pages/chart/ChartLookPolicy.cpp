/*
 * Gives the chart page keyed access to the look settings of the active chart. Acquire finds the
 * chart and wraps it in a ChartLookTarget, whose Slot calls ChartLookSlot. That function first
 * tries the fields kept by the chart itself, then replaces kCurrentTimeFrame by a real element and
 * asks the chart's settings.
 */
#include "prefs/pages/chart/ChartLookPolicy.h"

#include "chart/Chart.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace prefs {

namespace {

// The slot index 0 to 4 of a key ending in 1 to 5 after the stem; -1 otherwise.
int SlotOf(std::string_view key, std::string_view stem)
{
    // With the stem "VAL_CHART_CUST_TYPE_" the key ending in 3 gives 2; endings such as 0, 6 or 12
    // give -1.
    if (key.size() != stem.size() + 1 || key.substr(0, stem.size()) != stem)
        return -1;
    const char digit = key.back();
    return digit >= '1' && digit <= '5' ? digit - '1' : -1;
}

// The slots capture the chart by reference and must not be used after the chart is gone.
std::optional<FieldSlot> ChartOwnSlot(CChart& chart, const FieldRef& ref)
{
    if (const int n = SlotOf(ref.key, "VAL_CHART_CUST_TYPE_"); n >= 0) {
        FieldSlot slot;
        slot.type = FieldType::Int;
        slot.get = [&chart, n](void* out) {
            const int minutes = chart.GetCustomMinutes()[n];
            std::memcpy(out, &minutes, sizeof minutes);
        };
        slot.set = [&chart, n](const void* in) {
            int minutes;
            std::memcpy(&minutes, in, sizeof minutes);
            // Writing goes through the chart's setter rather than into the array that get reads.
            chart.SetCustomMinutes(n, minutes);
        };
        return slot;
    }
    if (const int n = SlotOf(ref.key, "BOOL_CHART_SHOWTYPE_"); n >= 0) {
        FieldSlot slot;
        slot.type = FieldType::Byte;
        slot.get = [&chart, n](void* out) {
            // The flag leaves as exactly 0 or 1; on the way back any byte but 0 counts as shown.
            const std::uint8_t shown = chart.GetShowTypes()[n] ? 1 : 0;
            std::memcpy(out, &shown, sizeof shown);
        };
        slot.set = [&chart, n](const void* in) {
            std::uint8_t shown;
            std::memcpy(&shown, in, sizeof shown);
            chart.SetShowType(n, shown != 0);
        };
        return slot;
    }
    return std::nullopt;
}

// Shares ownership of the chart, which keeps the slots it hands out valid while the target lives.
// The book is a plain reference and has to outlive the target.
class ChartLookTarget : public Target {
public:
    ChartLookTarget(std::shared_ptr<CChart> chart, PrefsBook& book) : m_chart(std::move(chart)), m_book(book) {}

    std::optional<FieldSlot> Slot(const FieldRef& ref) override { return ChartLookSlot(*m_chart, ref); }
    void Drop(int id) override { m_chart->MutablePrefs().InvalidateOverlay(id, true); }
    void Redraw(prefs::Redraw how) override
    {
        // ChartViews repaints the chart held here, while ActiveChart asks the book for the chart
        // active at that moment; other values repaint nothing.
        if (how == Redraw::ChartViews)
            m_chart->RedrawViews();
        else if (how == Redraw::ActiveChart)
            m_book.RedrawChart(m_book.ActiveChartId());
    }
    void MarkModified() override { m_book.SetModified(); }

private:
    std::shared_ptr<CChart> m_chart;
    PrefsBook& m_book;
};

} // namespace

FieldRef TimeFrameKey(const char* key) { return Key(key, kCurrentTimeFrame); }

std::optional<FieldSlot> ChartLookSlot(CChart& chart, const FieldRef& ref)
{
    if (ref.domain != KeyDomain::ChartPrefs)
        return std::nullopt;
    if (auto own = ChartOwnSlot(chart, ref))
        return own;
    FieldRef resolved = ref;
    // The clamp keeps the element within 0 to 7 whatever time frame the chart reports: -1 reads
    // element 0 and 9 reads element 7. An element named outright passes unchanged.
    if (ref.element == kCurrentTimeFrame)
        resolved.element = std::clamp(chart.GetTimeFrame(), 0, 7);
    return ChartPrefsSlot(chart.MutablePrefs(), resolved);
}

std::unique_ptr<Target> ChartLookPolicy::Acquire(Op)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return nullptr;
    std::shared_ptr<CChart> chart = ActiveChartOf(*book);
    if (!chart)
        return nullptr;
    return std::make_unique<ChartLookTarget>(std::move(chart), *book);
}

} // namespace prefs
