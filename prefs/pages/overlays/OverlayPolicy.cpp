#include "prefs/pages/overlays/OverlayPolicy.h"

#include "chart/Chart.h"

#include <utility>

namespace prefs {

namespace {

// The held chart's target, with the keyless settings added.
class KeylessTarget : public Target {
public:
    KeylessTarget(std::unique_ptr<Target> inner, std::shared_ptr<CChart> chart)
        : m_inner(std::move(inner)), m_chart(std::move(chart))
    {
    }

    std::optional<FieldSlot> Slot(const FieldRef& ref) override
    {
        if (auto slot = KeylessOverlaySlot(m_chart->MutablePrefs(), ref))
            return slot;
        return m_inner->Slot(ref);
    }
    void Drop(int id) override { m_inner->Drop(id); }
    void Redraw(prefs::Redraw how) override { m_inner->Redraw(how); }
    void MarkModified() override { m_inner->MarkModified(); }

private:
    std::unique_ptr<Target> m_inner;
    std::shared_ptr<CChart> m_chart;
};

struct KeylessValues {
    bool zigZagTarget;
    bool intradayPivots;
};

KeylessValues KeylessOf(const ChartPrefsData& data) { return {data.showZigZagRetraceTarget, data.showPivotsIntraday}; }

void Restore(ChartPrefsData& data, const KeylessValues& values)
{
    data.showZigZagRetraceTarget = values.zigZagTarget;
    data.showPivotsIntraday = values.intradayPivots;
}

} // namespace

std::optional<FieldSlot> KeylessOverlaySlot(ChartPrefsData& data, const FieldRef& ref)
{
    if (ref.domain != KeyDomain::ChartPrefs)
        return std::nullopt;
    FieldSlot slot;
    slot.type = FieldType::Byte;
    if (ref.key == "BOOL_OVERLAY_SHOW_ZZ_TARGET")
        slot.data = &data.showZigZagRetraceTarget;
    else if (ref.key == "BOOL_OVERLAY_SHOW_PVT_INTRADAY")
        slot.data = &data.showPivotsIntraday;
    else
        return std::nullopt;
    return slot;
}

OverlayPolicy::OverlayPolicy(BookSource book, int section, std::vector<int> overlayIds)
    : ChartOverlayPolicy(book, section, overlayIds), m_book(std::move(book)), m_overlayIds(std::move(overlayIds))
{
}

std::unique_ptr<Target> OverlayPolicy::Acquire(Op op)
{
    std::unique_ptr<Target> inner = ChartOverlayPolicy::Acquire(op);
    if (!inner)
        return nullptr;
    return std::make_unique<KeylessTarget>(std::move(inner), Held());
}

void OverlayPolicy::ApplyToAll()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    const std::shared_ptr<CChart> active = ActiveChartOf(*book);
    if (!active)
        return;
    active->Prefs().SaveSettings(Section(), true);
    ForEachChart(*book, [&](int id, CChart& chart) {
        // A setting without a key cannot travel through the saved defaults:
        // each chart keeps its own.
        const KeylessValues own = KeylessOf(chart.Prefs());
        chart.MutablePrefs().ResetSettings(true, Section(), true);
        Restore(chart.MutablePrefs(), own);
        // Series computed with the old settings would otherwise stay on screen.
        for (int overlay : m_overlayIds)
            chart.MutablePrefs().InvalidateOverlay(overlay, true);
        book->RedrawChart(id);
    });
}

} // namespace prefs
