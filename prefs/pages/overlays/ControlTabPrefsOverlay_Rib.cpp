/*
 * Edits the ribbon settings of one of two owners, a chart's overlay or a ribbon study, through one
 * set of controls. The control table names overlay keys only. HoldChart or HoldStudy picks the
 * owner and the role, and the acquire, defaults and apply calls are then forwarded by that role.
 * In the study role the acquired target is wrapped, so that keys and the series number are
 * translated on their way through. A load has to come before an edit, because without a role
 * Acquire returns null.
 */
#include "prefs/pages/overlays/ControlTabPrefsOverlay_Rib.h"

#include "chart/Chart.h"
#include "prefs/adapt/Notify.h"

#include <QCheckBox>

namespace prefs {

namespace {

constexpr int kGeometric = 1085;
constexpr int kScaled = 1710;
constexpr int kOverlaySeries = 11;
constexpr int kStudySeries = 25;

const char* const kArithmetic = "BOOL_OVERLAY_RBN_ARITH_OR_GEO";

// The study's key for an overlay key of the table: "_OVERLAY_" becomes "_INDICATOR_".
FieldRef StudyKeyOf(const FieldRef& ref)
{
    // References outside the chart preferences pass through unchanged.
    if (ref.domain != KeyDomain::ChartPrefs)
        return ref;
    std::string key = ref.key;
    // The 9 is the length of "_OVERLAY_", so "BOOL_OVERLAY_RBN_SCALED" becomes
    // "BOOL_INDICATOR_RBN_SCALED". A key without that part keeps its text but still goes through
    // StudyKey.
    if (const auto at = key.find("_OVERLAY_"); at != std::string::npos)
        key.replace(at, 9, "_INDICATOR_");
    return StudyKey(key.c_str(), ref.element);
}

// The study's target behind the table's overlay names.
class StudyRoleTarget : public Target {
public:
    // Takes ownership of the inner target, which must not be null: the methods below use it
    // unchecked.
    explicit StudyRoleTarget(std::unique_ptr<Target> inner) : m_inner(std::move(inner)) {}
    std::optional<FieldSlot> Slot(const FieldRef& ref) override { return m_inner->Slot(StudyKeyOf(ref)); }
    // The ribbon overlay's series 11 stands for the study's series 25; other ids pass as they are.
    void Drop(int id) override { m_inner->Drop(id == kOverlaySeries ? kStudySeries : id); }
    void Redraw(prefs::Redraw how) override { m_inner->Redraw(how); }
    void MarkModified() override { m_inner->MarkModified(); }

private:
    std::unique_ptr<Target> m_inner;
};

ControlSpec PenColorOf(int id, const char* pen)
{
    ControlSpec spec;
    spec.id = id;
    spec.kind = ControlKind::PenColor;
    spec.field = Key(pen);
    return spec;
}

ControlList RibbonControls()
{
    // Used by the two number edits only: a new length or increment drops the ribbon series and
    // redraws the active chart.
    const Effect drop{{kOverlaySeries}, Redraw::ActiveChart};
    // Carries no field, because its check state is the inverse of the stored value; AfterLoad and
    // OnGeometric do the conversion.
    ControlSpec geometric;
    geometric.id = kGeometric;
    geometric.kind = ControlKind::CheckRead;
    geometric.caption = "Geometric";
    ControlList style = PenRow(0, 1218, 1325, Key("LOGPEN_OVERLAY_RBN_FAST"), "Lines Style");
    // The row's own colour control is removed, since the fast and slow colours have controls of
    // their own (1709 and 1220) in the first group. What stays of the row edits the fast pen.
    std::erase_if(style, [](const ControlSpec& spec) { return spec.kind == ControlKind::PenColor; });
    return Controls({{LabelText("Base Length"), IntEdit(1707, Key("VAL_OVERLAY_RBN_BASE"), Rule::Period, drop),
                      geometric, LabelText("Fast Color"), PenColorOf(1709, "LOGPEN_OVERLAY_RBN_FAST"),
                      LabelText("Increment/Multiplier"),
                      IntEdit(1708, Key("VAL_OVERLAY_RBN_INCR_MULT"), Rule::Period, drop), LabelText("Slow Color"),
                      PenColorOf(1220, "LOGPEN_OVERLAY_RBN_SLOW")},
                     style,
                     {CheckRead(kScaled, Key("BOOL_OVERLAY_RBN_SCALED"), 0, "Scaled")}});
}

} // namespace

RibbonPolicy::RibbonPolicy(BookSource book)
    : m_book(book), m_overlay(book, 17, {kOverlaySeries}), m_study(book, ControlTabPrefsOverlay_Rib::kStudyKind,
                                                                     kStudySeries)
{
}

void RibbonPolicy::HoldChart(std::shared_ptr<CChart> chart)
{
    if (!chart)
        return;
    m_overlay.Hold(std::move(chart));
    m_study.Hold(nullptr, nullptr);
    m_role = Role::Overlay;
}

void RibbonPolicy::HoldStudy(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study)
{
    if (!study)
        return;
    m_study.Hold(chart, study);
    m_role = Role::Study;
}

// Returns null when no role has been set or when the policy in use has no target to give, so
// callers must test the result.
std::unique_ptr<Target> RibbonPolicy::Acquire(Op op)
{
    switch (m_role) {
    case Role::Overlay: return m_overlay.Acquire(op);
    case Role::Study: {
        std::unique_ptr<Target> inner = m_study.Acquire(op);
        // Wrapped only when there is a target, as StudyRoleTarget relies on a non-null one.
        return inner ? std::make_unique<StudyRoleTarget>(std::move(inner)) : nullptr;
    }
    case Role::None: break;
    }
    return nullptr;
}

void RibbonPolicy::LoadFactoryDefaults(const Reload& reload)
{
    if (m_role == Role::Overlay)
        m_overlay.LoadFactoryDefaults(reload);
    else if (m_role == Role::Study)
        m_study.LoadFactoryDefaults(reload);
}

void RibbonPolicy::LoadMyDefaults(const Reload& reload)
{
    if (m_role == Role::Overlay)
        m_overlay.LoadMyDefaults(reload);
    else if (m_role == Role::Study)
        m_study.LoadMyDefaults(reload);
}

void RibbonPolicy::SaveAsMyDefaults()
{
    if (m_role == Role::Overlay)
        m_overlay.SaveAsMyDefaults();
    else if (m_role == Role::Study)
        m_study.SaveAsMyDefaults();
}

void RibbonPolicy::ApplyToAll()
{
    if (m_role == Role::Overlay)
        m_overlay.ApplyToAll();
    else if (m_role == Role::Study)
        m_study.ApplyToAll();
}

ControlTabPrefsOverlay_Rib::ControlTabPrefsOverlay_Rib(BookSource book)
    : OverlayPage(OVERLAY_RIB, RibbonControls(), book, {1707, 1708, 1709, 1220, 1218, 1325, kGeometric, kScaled},
                  std::make_unique<RibbonPolicy>(book))
{
    // The cast holds because the base was given a RibbonPolicy just above; a change of that
    // policy's type must be matched here. The pointer does not own the policy.
    m_ribbon = static_cast<RibbonPolicy*>(&Policy());
}

bool ControlTabPrefsOverlay_Rib::OnInitDialog()
{
    OverlayPage::OnInitDialog();
    // Guards against a second call, which would bind the click handler again.
    if (!m_bound) {
        // Never shown: kept so that the settings go back and forth with the page.
        for (int id : {kGeometric, kScaled}) {
            Control(id)->hide();
            Control(id)->setEnabled(false);
        }
        OnClicked(Ctl<QAbstractButton>(kGeometric), [this] { OnGeometric(); });
        m_bound = true;
    }
    return true;
}

OverlayPolicy& ControlTabPrefsOverlay_Rib::Overlay() { return m_ribbon->OverlayRole(); }

void ControlTabPrefsOverlay_Rib::LoadChart(std::shared_ptr<CChart> chart)
{
    if (!chart)
        return;
    // The owner and role must be in place before LoadSettings runs, or the page would be filled
    // for the previous one.
    m_ribbon->HoldChart(std::move(chart));
    LoadSettings();
}

int ControlTabPrefsOverlay_Rib::LoadStudySettings(const std::shared_ptr<CChart>& chart, const CP_IndSettings* study)
{
    if (!study)
        return 0;
    m_ribbon->HoldStudy(chart, study);
    LoadSettings();
    return 1;
}

void ControlTabPrefsOverlay_Rib::AfterLoad(Target& target)
{
    // "Geometric" is checked for a geometric ribbon, which the setting calls
    // not arithmetic.
    if (auto* geometric = Ctl<QCheckBox>(kGeometric)) {
        // In the study role the target turns this key into "BOOL_INDICATOR_RBN_ARITH_OR_GEO". A
        // missing slot leaves the box unchecked.
        const auto slot = target.Slot(Key(kArithmetic));
        geometric->setChecked(slot && ReadInteger(*slot) == 0);
    }
}

void ControlTabPrefsOverlay_Rib::OnGeometric()
{
    if (IsLoading())
        return;
    const std::unique_ptr<Target> target = Policy().Acquire(Op::Handler);
    const auto slot = target ? target->Slot(Key(kArithmetic)) : std::nullopt;
    if (!slot)
        return;
    // Stored inverted, to match AfterLoad: checked writes 0, unchecked writes 1.
    WriteInteger(*slot, Ctl<QCheckBox>(kGeometric)->isChecked() ? 0 : 1);
    target->MarkModified();
    // The overlay's series number serves both roles, since StudyRoleTarget changes it from 11 to
    // 25 for a study.
    target->Drop(kOverlaySeries);
    target->Redraw(Redraw::ActiveChart);
}

} // namespace prefs
