#include "prefs/pages/overlays/OverlayPolicy.h"

#include "chart/Chart.h"
#include "studies/ChartPrefsTables.h"

#include <utility>

namespace prefs {

namespace {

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
    // Their names resolve to their rows as every key does (prefs/Fields.h).
    if (ref.domain != KeyDomain::ChartPrefs || chartprefs::FindSettingField(ref.key.c_str()))
        return std::nullopt;
    return ChartPrefsSlot(data, ref);
}

OverlayPolicy::OverlayPolicy(BookSource book, int section, std::vector<int> overlayIds)
    : ChartOverlayPolicy(book, section, overlayIds), m_book(std::move(book)), m_overlayIds(std::move(overlayIds))
{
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
