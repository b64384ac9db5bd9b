// The ribbon page, in two roles: the overlay list shows it for the chart's
// ribbon overlay (chart-preferences section 17, overlay series 11), the
// indicator list for a ribbon study (kind 25, series 25). Each owner keeps an
// object of its own; an object edits whichever it was loaded with last. The
// table names the overlay's keys; in the study role they stand for the study's
// ("VAL_OVERLAY_RBN_BASE" for "VAL_INDICATOR_RBN_BASE").
#pragma once

#include "prefs/StudyPolicy.h"
#include "prefs/pages/overlays/OverlayPage.h"

namespace prefs {

class RibbonPolicy : public TargetPolicy {
public:
    enum class Role { None, Overlay, Study };

    explicit RibbonPolicy(BookSource book);

    void HoldChart(std::shared_ptr<CChart> chart);
    void HoldStudy(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study);
    Role CurrentRole() const { return m_role; }
    OverlayPolicy& OverlayRole() { return m_overlay; }

    std::unique_ptr<Target> Acquire(Op op) override;
    void LoadFactoryDefaults(const Reload& reload) override;
    void LoadMyDefaults(const Reload& reload) override;
    void SaveAsMyDefaults() override;
    void ApplyToAll() override;

private:
    BookSource m_book;
    OverlayPolicy m_overlay;
    StudyPolicy m_study;
    Role m_role = Role::None;
};

class ControlTabPrefsOverlay_Rib : public OverlayPage {
public:
    static constexpr int kStudyKind = 25;

    explicit ControlTabPrefsOverlay_Rib(BookSource book);

    // The overlay role: the chart's ribbon overlay; an empty handle changes nothing.
    void LoadChart(std::shared_ptr<CChart> chart) override;
    // The study role: a ribbon study of the chart; 0 for a null study, which
    // changes nothing.
    int LoadStudySettings(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study);
    RibbonPolicy::Role Role() const { return m_ribbon->CurrentRole(); }
    bool OnInitDialog() override;

protected:
    void AfterLoad(Target& target) override;
    OverlayPolicy& Overlay() override;

private:
    void OnGeometric();

    RibbonPolicy* m_ribbon;
    bool m_bound = false;
};

} // namespace prefs
