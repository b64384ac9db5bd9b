/*
 * Extends the generic tool page with values reached through the risk/reward tool itself: two
 * colours, the measure flag and four anchor prices. The page asks for a slot by key, and the slot
 * reads or writes the tool. KeepColours wraps the default buttons so that the colours survive
 * them, while saving writes the colours under their own keys. After a load the price boxes are
 * rewritten with the active chart's digits, and they are left alone when no chart is active.
 */
#include "prefs/pages/tools/ControlTabPrefsRisk.h"

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "prefs/pages/tools/ToolPageParts.h"
#include "prefs/pages/tools/ToolPriceBoxes.h"
#include "tools/DrawingTool_Line.h"
#include "tools/ToolType.h"

#include <QLineEdit>

namespace prefs {

namespace {

// Price 1 belongs to anchor 2, price 2 to anchor 0, price 3 to anchor 1,
// price 4 to anchor 3. Prices of instruments quoted below 1 are valid; only
// prices of 0 or less are refused in the two outer boxes (Rule::Price).
constexpr PriceBox kRiskBoxes[] = {{1443, 1, 2}, {1444, 2, 0}, {1445, 3, 1}, {1446, 4, 3}};
constexpr int kPipDifference = 1208;
constexpr const char* kRiskKey = "TOOL_RiskReward_RISK_COLOR";
constexpr const char* kRewardKey = "TOOL_RiskReward_REWARD_COLOR";

DrawingTool_Line* LineOf(DrawingTool& tool) { return dynamic_cast<DrawingTool_Line*>(&tool); }

ToolPageExtras RiskExtras(const BookSource& book)
{
    ToolPageExtras extras;
    // The book source is captured by value, since the slot function outlives this call.
    extras.slot = [book](DrawingTool& tool, const FieldRef& ref) -> std::optional<FieldSlot> {
        DrawingTool_Line* line = LineOf(tool);
        if (!line)
            return std::nullopt;
        if (ref.key == "RISK_COLOR")
            return ColorAccessor([line] { return line->GetRiskColor(); }, [line](COLORREF c) { line->SetRiskColor(c); });
        if (ref.key == "REWARD_COLOR")
            return ColorAccessor([line] { return line->GetRewardColor(); },
                                 [line](COLORREF c) { line->SetRewardColor(c); });
        // Buttons 1207 and 1208 share this key as values 1 and 0; the write changes one flag bit
        // and keeps the others.
        if (ref.key == "PRICE_DIFFERENCE")
            return IntAccessor([line] { return line->HasFlag(TOOL_FLAG_PRICE_DIFFERENCE) ? 1 : 0; },
                               [line](int on) {
                                   line->SetFlags(on ? line->GetFlags() | TOOL_FLAG_PRICE_DIFFERENCE
                                                     : line->GetFlags() & ~TOOL_FLAG_PRICE_DIFFERENCE);
                               });
        // PRICE_3 matches the third entry and so edits anchor 1 through box 1445.
        for (const PriceBox& box : kRiskBoxes) {
            if (ref.key == "PRICE_" + std::to_string(box.price))
                return PriceBoxSlot(book, tool, box);
        }
        return std::nullopt;
    };
    extras.defaults = [](DrawingTool& tool, int button) {
        DrawingTool_Line* line = LineOf(tool);
        // Only saving needs work here; for the other buttons KeepColours has put the colours back.
        if (!line || button != 2)
            return;
        SetPrefColor(line->GetRiskColor(), kRiskKey);
        SetPrefColor(line->GetRewardColor(), kRewardKey);
    };
    // Both ends must be a DrawingTool_Line; otherwise nothing is copied.
    extras.applyToAll = [](const DrawingTool& from, DrawingTool& to) {
        const auto* source = dynamic_cast<const DrawingTool_Line*>(&from);
        if (DrawingTool_Line* line = LineOf(to); line && source) {
            line->SetRiskColor(source->GetRiskColor());
            line->SetRewardColor(source->GetRewardColor());
        }
    };
    return extras;
}

// "My Default" reads the style record only: the two colours stay.
ToolPageExtras KeepColours(ToolPageExtras extras)
{
    // One pair shared by both hooks: beforeDefaults fills it and defaults reads it, so they must
    // run in that order on the same tool.
    auto colours = std::make_shared<std::pair<COLORREF, COLORREF>>();
    extras.beforeDefaults = [colours](DrawingTool& tool, int) {
        if (DrawingTool_Line* line = LineOf(tool))
            *colours = {line->GetRiskColor(), line->GetRewardColor()};
    };
    // Copied before the member is replaced, so the new hook can still call the old one.
    auto after = extras.defaults;
    extras.defaults = [colours, after](DrawingTool& tool, int button) {
        // Button 2 saves and changes no colour, so there is nothing to put back.
        if (DrawingTool_Line* line = LineOf(tool); line && button != 2) {
            line->SetRiskColor(colours->first);
            line->SetRewardColor(colours->second);
        }
        after(tool, button);
    };
    return extras;
}

} // namespace

ControlList ControlTabPrefsRisk::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_RISKREWARD);
    return Adjoin(Beside(Controls({ToolHelp(row), ToolLineRow(1204, 1205),
                     {LabelText("Risk Color"), ColorCombo(1206, PageKey("RISK_COLOR")), LabelText("Reward Color"),
                      ColorCombo(1209, PageKey("REWARD_COLOR")), LabelText("Quantity"),
                      IntEdit(1203, ToolKey("TOOL_OPTIONAL"), Rule::AtLeast1Replace),
                      RadioButton(1207, PageKey("PRICE_DIFFERENCE"), 1, "Price Difference"),
                      RadioButton(kPipDifference, PageKey("PRICE_DIFFERENCE"), 0, "Pip Difference")},
                     ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap(), HeadingText("Details"),
                      LabelText("Point 1 Price"), RealEdit(1443, PageKey("PRICE_1"), Rule::None),
                      LabelText("Point 2 Price"), RealEdit(1444, PageKey("PRICE_2"), Rule::None),
                      LabelText("Point 3 Price"), RealEdit(1445, PageKey("PRICE_3"), Rule::Price),
                      LabelText("Point 4 Price"), RealEdit(1446, PageKey("PRICE_4"), Rule::Price)}}), 1160, {1434, 1085}),
                  {kPipDifference});
}

// The book is copied, not moved, because the base, the extras and m_book each need it.
ControlTabPrefsRisk::ControlTabPrefsRisk(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_RISKREWARD), Table(), book, KeepColours(RiskExtras(book))), m_book(book)
{
}

bool ControlTabPrefsRisk::Create(int templateId, QWidget* parent)
{
    if (!ToolPrefsPage::Create(templateId, parent))
        return false;
    // The pip choice is offered in app mode 1 alone; in other modes the button exists but is
    // hidden.
    if (QWidget* pips = Control(kPipDifference))
        pips->setVisible(GetSettingsAppMode() == 1);
    return true;
}

void ControlTabPrefsRisk::AfterLoad(Target& target)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    const std::shared_ptr<CChart> chart = book ? ActiveChartOf(*book) : nullptr;
    if (!chart)
        return;
    // Reads each price through the page's own slot and shows it with the chart's number of digits,
    // skipping a box or slot that is not there.
    for (const PriceBox& box : kRiskBoxes) {
        const auto slot = target.Slot(PageKey(("PRICE_" + std::to_string(box.price)).c_str()));
        if (auto* edit = Ctl<QLineEdit>(box.id); edit && slot)
            edit->setText(PriceText(ReadReal(*slot), chart->GetPriceDigits()));
    }
}

} // namespace prefs
