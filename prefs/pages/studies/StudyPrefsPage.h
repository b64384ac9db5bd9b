// A study page: the table of one study kind's controls run by the page
// engine on the study the indicator list hands it. The page holds that study
// by its checked handle; a load with no study keeps the one held.
#pragma once

#include "prefs/StudyPolicy.h"
#include "prefs/TablePage.h"
#include "prefs/pages/studies/StudyPageRows.h"

#include <functional>
#include <memory>

namespace prefs {

class StudyPrefsPage : public TablePage {
public:
    StudyPrefsPage(const StudyPageRow& row, ControlList controls, BookSource book);

    const StudyPageRow& Row() const { return m_row; }
    StudyPolicy& Study() { return *m_study; }

    // Sized to its design before the window is made, so a smaller frame
    // scrolls it.
    bool Create(int templateId, QWidget* parent) override;

    // Holds the study of the chart and fills the controls from it; a null
    // study changes nothing.
    void LoadStudy(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study);

private:
    const StudyPageRow& m_row;
    StudyPolicy* m_study;  // owned by the engine
};

// A page of the indicator list and how a study is loaded into it.
struct StudyPageEntry {
    std::unique_ptr<HostedPage> page;
    std::function<void(const std::shared_ptr<CChart>&, const CP_IndSettings*)> load;
};

// The page of a study kind 0 to 25 (25: the ribbon page in its study role).
StudyPageEntry MakeStudyPage(int kind, const BookSource& book);

// The table of a study kind 0 to 24 (empty for other kinds).
PageSpec StudyPageSpec(int kind);

} // namespace prefs
