/*
 * Runs a study page on the page engine and pairs each page with the function that loads a study
 * into it. MakeStudyPage is the way in: it finds the row, makes the page and returns a load
 * function that calls back into that page. A load first has the policy hold the study and then
 * fills the controls from it.
 */
#include "prefs/pages/studies/StudyPrefsPage.h"

#include "prefs/pages/overlays/ControlTabPrefsOverlay_Rib.h"
#include "prefs/pages/studies/StudyPageTables.h"

namespace prefs {

namespace {

PageSpec SpecOf(const StudyPageRow& row, ControlList controls)
{
    return PageSpec{row.className, row.templateId, {}, std::move(controls), {}, true};
}

} // namespace

// The base takes ownership of the policy and is built before the members, so m_study can be
// fetched from it here. The cast holds because the policy passed is a StudyPolicy. The row is kept
// by reference and must outlive the page.
StudyPrefsPage::StudyPrefsPage(const StudyPageRow& row, ControlList controls, BookSource book)
    : TablePage(SpecOf(row, std::move(controls)), std::make_unique<StudyPolicy>(std::move(book), row.kind, row.kind)),
      m_row(row), m_study(static_cast<StudyPolicy*>(&Policy()))
{
}

bool StudyPrefsPage::Create(int templateId, QWidget* parent)
{
    if (!Window())
        resize(DluX(m_row.widthDlu), DluY(m_row.heightDlu));
    return TablePage::Create(templateId, parent);
}

void StudyPrefsPage::LoadStudy(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study)
{
    if (!study)
        return;
    // The study has to be held first, since LoadSettings fills the controls from the one held.
    m_study->Hold(chart, study);
    LoadSettings();
}

PageSpec StudyPageSpec(int kind)
{
    const StudyPageRow* row = StudyPageOfKind(kind);
    if (!row || kind == kRibbonKind)
        return {};
    return SpecOf(*row, StudyPageControls(kind));
}

StudyPageEntry MakeStudyPage(int kind, const BookSource& book)
{
    const StudyPageRow* row = StudyPageOfKind(kind);
    // The entry returned here has no page and an empty load function, so test it before calling
    // load.
    if (!row)
        return {};
    if (kind == kRibbonKind) {
        auto ribbon = std::make_unique<ControlTabPrefsOverlay_Rib>(book);
        // Taken before the move: the object stays where it is when its owner changes, so the
        // pointer remains good as long as the page lives. The load function must not be called
        // after that.
        ControlTabPrefsOverlay_Rib* raw = ribbon.get();
        return {std::move(ribbon), [raw](const std::shared_ptr<CChart>& chart, const CP_IndSettings* study) {
                    raw->LoadStudySettings(chart, study);
                }};
    }
    std::unique_ptr<StudyPrefsPage> page = MakeStudyPrefsPage(*row, book);
    StudyPrefsPage* raw = page.get();
    return {std::move(page), [raw](const std::shared_ptr<CChart>& chart, const CP_IndSettings* study) {
                raw->LoadStudy(chart, study);
            }};
}

} // namespace prefs
