/*
 * Lets a preference page edit one study of a chart and finds that study again before each use.
 * Hold records a handle; Acquire, Reset, SaveAsMyDefaults and ApplyToAll resolve it by walking the
 * chart's windows, and do nothing when the study is not found. Acquire hands the page a target
 * that shares ownership of the chart while the operation lasts. Reset and ApplyToAll change the
 * settings first, then drop the series, then repaint.
 */
#include "prefs/StudyPolicy.h"

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "studies/IndSettings.h"

namespace prefs {

namespace {

constexpr int kSlotsPerWindow = 4;

class StudyTarget : public Target {
public:
    StudyTarget(std::shared_ptr<CChart> chart, CP_IndSettings& study, BookSource book)
        : m_chart(std::move(chart)), m_study(study), m_book(std::move(book))
    {
    }

    std::optional<FieldSlot> Slot(const FieldRef& ref) override { return StudySlot(m_study.m_settings, ref); }
    void Drop(int id) override { m_study.InvalidateSeries(id, true); }
    void Redraw(prefs::Redraw how) override
    {
        // ChartViews is handled like ActiveChart here: both ask the book to repaint its active
        // chart.
        if (how == Redraw::None)
            return;
        if (PrefsBook* book = m_book ? m_book() : nullptr)
            book->RedrawChart(book->ActiveChartId());
    }
    void MarkModified() override
    {
        if (PrefsBook* book = m_book ? m_book() : nullptr)
            book->SetModified();
    }

private:
    std::shared_ptr<CChart> m_chart;  // keeps the chart (and its study) for the operation
    CP_IndSettings& m_study;
    BookSource m_book;
};

} // namespace

void ForEachStudy(const CChart& chart, const std::function<void(CP_IndSettings&)>& fn)
{
    for (int w = 0; w < CChart::kMaxIndicatorWindows; ++w) {
        const IndicatorWindow* window = chart.GetIndicatorWindow(w);
        if (!window)
            continue;
        for (int s = 0; s < kSlotsPerWindow; ++s) {
            if (CP_IndSettings* study = window->GetIndicator(s))
                fn(*study);
        }
    }
}

StudyHandle::StudyHandle(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study)
    : m_chart(chart), m_study(study), m_kind(study ? study->m_studyId : -1)
{
}

// Compares addresses while walking the studies the chart holds now, so m_study is not followed; a
// study of another kind at the same address does not count.
CP_IndSettings* StudyHandle::Resolve(std::shared_ptr<CChart>* chartOut) const
{
    std::shared_ptr<CChart> chart = m_chart.lock();
    if (!chart || !m_study)
        return nullptr;
    CP_IndSettings* found = nullptr;
    ForEachStudy(*chart, [&](CP_IndSettings& study) {
        if (&study == m_study && study.m_studyId == m_kind)
            found = &study;
    });
    // Without chartOut the local reference ends with this call, so the result is usable only while
    // something else keeps the chart.
    if (found && chartOut)
        *chartOut = std::move(chart);
    return found;
}

StudyPolicy::StudyPolicy(BookSource book, int kind, int seriesId)
    : m_book(std::move(book)), m_kind(kind), m_seriesId(seriesId)
{
}

void StudyPolicy::Hold(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study)
{
    if (study)
        m_handle = StudyHandle(chart, study);
}

std::unique_ptr<Target> StudyPolicy::Acquire(Op)
{
    std::shared_ptr<CChart> chart;
    CP_IndSettings* study = m_handle.Resolve(&chart);
    if (!study)
        return nullptr;
    return std::make_unique<StudyTarget>(std::move(chart), *study, m_book);
}

void StudyPolicy::Reset(bool loadUser, const Reload& reload)
{
    CP_IndSettings* study = m_handle.Resolve();
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!study || !book)
        return;
    if (loadUser)
        study->LoadSettings(m_kind);
    else
        study->SetDefaults(m_kind);
    // The series worked out from the former settings must go before the repaint below; the page's
    // controls are refreshed in between.
    study->InvalidateSeries(m_seriesId, true);
    if (reload)
        reload();
    book->RedrawChart(book->ActiveChartId());
}

void StudyPolicy::SaveAsMyDefaults()
{
    CP_IndSettings* study = m_handle.Resolve();
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (study && book)
        study->SaveSettings(m_kind);
}

void StudyPolicy::ApplyToAll()
{
    CP_IndSettings* held = m_handle.Resolve();
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!held || !book)
        return;
    // Saved before the walk because each LoadSettings below reads these defaults back, the held
    // study's own included.
    held->SaveSettings(m_kind);
    ForEachChart(*book, [&](int id, CChart& chart) {
        ForEachStudy(chart, [&](CP_IndSettings& study) {
            if (study.m_studyId != m_kind)
                return;
            study.LoadSettings(m_kind);
            study.InvalidateSeries(m_seriesId, true);
        });
        book->RedrawChart(id);
    });
}

} // namespace prefs
