/*
 * Edits and default buttons reach a chart by different routes. A field edit goes through a target
 * bound to the held chart, while the default buttons ask the book for its active chart. Reset
 * joins the two by making the active chart the held one. The book is fetched through its source
 * for each operation, and a null source or book ends the default buttons' work before anything
 * changes.
 */
#include "prefs/ChartOverlayPolicy.h"

#include "chart/Chart.h"

namespace prefs {

namespace {

class ChartOverlayTarget : public Target {
public:
    ChartOverlayTarget(std::shared_ptr<CChart> chart, BookSource book) : m_chart(std::move(chart)), m_book(std::move(book)) {}

    std::optional<FieldSlot> Slot(const FieldRef& ref) override { return ChartPrefsSlot(m_chart->MutablePrefs(), ref); }
    void Drop(int id) override { m_chart->MutablePrefs().InvalidateOverlay(id, true); }
    void Redraw(prefs::Redraw how) override
    {
        if (how == Redraw::None)
            return;
        if (how == Redraw::ChartViews) {
            m_chart->RedrawViews();
            return;
        }
        // Other redraw kinds go by the active chart's id, which need not be the chart this target
        // holds.
        if (PrefsBook* book = m_book ? m_book() : nullptr)
            book->RedrawChart(book->ActiveChartId());
    }
    void MarkModified() override
    {
        if (PrefsBook* book = m_book ? m_book() : nullptr)
            book->SetModified();
    }

private:
    std::shared_ptr<CChart> m_chart;
    BookSource m_book;
};

} // namespace

ChartOverlayPolicy::ChartOverlayPolicy(BookSource book, int section, std::vector<int> overlayIds)
    : m_book(std::move(book)), m_section(section), m_overlayIds(std::move(overlayIds))
{
}

void ChartOverlayPolicy::Hold(std::shared_ptr<CChart> chart)
{
    if (chart)
        m_chart = std::move(chart);
}

std::unique_ptr<Target> ChartOverlayPolicy::Acquire(Op)
{
    if (!m_chart)
        return nullptr;
    // The target shares ownership, so its chart outlives a later Hold that replaces m_chart.
    return std::make_unique<ChartOverlayTarget>(m_chart, m_book);
}

void ChartOverlayPolicy::Reset(bool loadUser, const Reload& reload)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    const std::shared_ptr<CChart> active = ActiveChartOf(*book);
    if (!active)
        return;
    // Every step on the active chart, which the page then holds.
    active->MutablePrefs().ResetSettings(loadUser, m_section, true);
    for (int id : m_overlayIds)
        active->MutablePrefs().InvalidateOverlay(id, true);
    // Held before the reload, because a target acquired from here on works on m_chart and would
    // otherwise reach the previous chart.
    Hold(active);
    if (reload)
        reload();
    book->RedrawChart(book->ActiveChartId());
}

void ChartOverlayPolicy::SaveAsMyDefaults()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    if (const std::shared_ptr<CChart> active = ActiveChartOf(*book))
        active->Prefs().SaveSettings(m_section, true);
}

void ChartOverlayPolicy::ApplyToAll()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    const std::shared_ptr<CChart> active = ActiveChartOf(*book);
    if (!active)
        return;
    // Saving must precede the loop: each chart there loads the user's defaults, and would get the
    // earlier ones if the order were turned round.
    active->Prefs().SaveSettings(m_section, true);
    ForEachChart(*book, [&](int id, CChart& chart) {
        chart.MutablePrefs().ResetSettings(true, m_section, true);
        // Series computed with the old settings would otherwise stay on screen.
        for (int overlay : m_overlayIds)
            chart.MutablePrefs().InvalidateOverlay(overlay, true);
        book->RedrawChart(id);
    });
}

} // namespace prefs
