/*
 * Tests page tables against the key tables without opening a page. CheckPageKeys asks the key
 * functions about each control that binds a setting and collects a line of text per broken rule;
 * AllPageSpecs gathers the tables to pass to it one by one.
 */
#include "prefs/KeyCheck.h"

#include "foundation/PreferenceStore.h"
#include "prefs/ToolPages.h"
#include "prefs/pages/orders/ControlTabPrefsOrders.h"
#include "prefs/pages/session/ControlTabPrefsTZone.h"
#include "prefs/pages/studies/StudyPrefsPage.h"
#include "prefs/pages/tools/ToolPageFactory.h"
#include "tools/ToolType.h"

namespace prefs {

std::vector<std::string> CheckPageKeys(const PageSpec& spec)
{
    std::vector<std::string> problems;
    for (const ControlSpec& control : spec.controls) {
        if (control.kind == ControlKind::Help || control.kind == ControlKind::Label)
            continue;
        // The page's own keys are resolved by its target, not by a key table.
        if (control.field.domain == KeyDomain::Page)
            continue;
        const std::string where = spec.className + " " + std::to_string(control.id) + ": ";
        if (!control.field.IsSet()) {
            problems.push_back(where + "binds no setting");
            continue;
        }
        // The remaining tests need a known type, so an unknown key ends the work on this control.
        // Those after it do not exclude each other, and one control can add two lines.
        const auto type = KeyType(control.field);
        if (!type) {
            problems.push_back(where + "unknown key " + control.field.key + "[" + std::to_string(control.field.element) + "]");
            continue;
        }
        if (!KindAccepts(control.kind, *type))
            problems.push_back(where + control.field.key + " holds a " + FieldTypeName(*type) +
                               ", which this control does not edit");
        const int storeType = KeyStoreType(control.field);
        // Tool keys answer PREF_TOOL and are exempt from needing a section name of their own.
        if (storeType != PREF_TOOL && PrefSectionName(storeType).empty())
            problems.push_back(where + control.field.key + " has no section in the preference store");
    }
    return problems;
}

std::vector<PageSpec> AllPageSpecs()
{
    std::vector<PageSpec> specs;
    for (PageSpec& spec : ToolPageSpecs())
        specs.push_back(std::move(spec));
    specs.push_back(ControlTabPrefsOrders::Spec());
    specs.push_back(ControlTabPrefsTZone::Spec());
    // The upper bound is exclusive: kRibbonKind itself gets no table here.
    for (int kind = 0; kind < kRibbonKind; ++kind)
        specs.push_back(StudyPageSpec(kind));
    return specs;
}

} // namespace prefs
