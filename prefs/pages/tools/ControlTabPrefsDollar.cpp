/*
 * Builds the dollar calculator page and links its page keys to the tool. The table names the keys
 * DOLLAR_MEASURE, PRICE_1 and PRICE_2, and the slot function from DollarExtras turns each into an
 * accessor on the tool being edited. Create hides the Pips radio outside forex mode, and AfterLoad
 * rewrites the two prices with the digits of the active chart.
 */
#include "prefs/pages/tools/ControlTabPrefsDollar.h"

#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "prefs/pages/tools/ToolPageParts.h"
#include "prefs/pages/tools/ToolPriceBoxes.h"
#include "tools/DrawingTool_Line.h"
#include "tools/ToolType.h"

#include <QLineEdit>

namespace prefs {

namespace {

// The first number is the edit's id and the second the number in its key, so {1444, 2, 1} is edit
// 1444 under PRICE_2. Table repeats these ids and keys and must agree.
constexpr PriceBox kDollarBoxes[] = {{1443, 1, 0}, {1444, 2, 1}};
constexpr int kPips = 1629;

bool ForexMode() { return GetSettingsAppMode() == 1; }

// The measure radios: 0 "$ Value", 1 "% Value", 2 "Pips" (forex only; in
// stocks mode the two others follow bit 22 alone).
int Measure(const DrawingTool& tool)
{
    // Pips is tested first: with both flags set the result is 2 in forex mode and 1 otherwise.
    if (ForexMode() && tool.HasFlag(TOOL_FLAG_PIPS))
        return 2;
    return tool.HasFlag(TOOL_FLAG_PERCENT) ? 1 : 0;
}

void SetMeasure(DrawingTool& tool, int measure)
{
    // Both flags are cleared first, so at most one is set afterwards and measure 0 leaves neither.
    std::uint32_t flags = tool.GetFlags() & ~(TOOL_FLAG_PERCENT | TOOL_FLAG_PIPS);
    if (measure == 1)
        flags |= TOOL_FLAG_PERCENT;
    else if (measure == 2)
        flags |= TOOL_FLAG_PIPS;
    tool.SetFlags(flags);
}

ToolPageExtras DollarExtras(const BookSource& book)
{
    ToolPageExtras extras;
    // The book is captured by value because the function outlives this call. The measure accessor
    // keeps a pointer to the tool and must not outlive it.
    extras.slot = [book](DrawingTool& tool, const FieldRef& ref) -> std::optional<FieldSlot> {
        if (ref.key == "DOLLAR_MEASURE") {
            DrawingTool* t = &tool;
            return IntAccessor([t] { return Measure(*t); }, [t](int m) { SetMeasure(*t, m); });
        }
        for (const PriceBox& box : kDollarBoxes) {
            if (ref.key == "PRICE_" + std::to_string(box.price))
                return PriceBoxSlot(book, tool, box);
        }
        return std::nullopt;
    };
    return extras;
}

} // namespace

ControlList ControlTabPrefsDollar::Table()
{
    const ToolPageRow& row = *ToolPageOfKind(TOOL_DOLLARCALC);
    return Adjoin(Beside(Controls({ToolHelp(row), ToolLineRow(1201, 1202),
                     {LabelText("Quantity"), IntEdit(1203, ToolKey("TOOL_OPTIONAL"), Rule::AtLeast1Replace)},
                     ToolFontGroup(),
                     {ToolFlag(1160, TOOL_FLAG_SHOW_TEXT, "Show Text"), ToolSnap(),
                      RadioButton(1506, PageKey("DOLLAR_MEASURE"), 0, "$ Value"),
                      RadioButton(1507, PageKey("DOLLAR_MEASURE"), 1, "% Value"),
                      RadioButton(kPips, PageKey("DOLLAR_MEASURE"), 2, "Pips"), HeadingText("Details"),
                      LabelText("Point 1 Price"), RealEdit(1443, PageKey("PRICE_1"), Rule::None),
                      LabelText("Point 2 Price"), RealEdit(1444, PageKey("PRICE_2"), Rule::None)}}), 1160, {1434, 1085}),
                  {1507, kPips});
}

// The book is copied, not moved, because the base, the extras and m_book each need it.
ControlTabPrefsDollar::ControlTabPrefsDollar(BookSource book)
    : ToolPrefsPage(*ToolPageOfKind(TOOL_DOLLARCALC), Table(), book, DollarExtras(book)), m_book(book)
{
}

bool ControlTabPrefsDollar::Create(int templateId, QWidget* parent)
{
    if (!ToolPrefsPage::Create(templateId, parent))
        return false;
    // The radio exists only once the base Create has succeeded.
    if (QWidget* pips = Control(kPips))
        pips->setVisible(ForexMode());
    return true;
}

void ControlTabPrefsDollar::AfterLoad(Target& target)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    const std::shared_ptr<CChart> chart = book ? ActiveChartOf(*book) : nullptr;
    // Without an active chart there is no digit count, so the edits keep their text.
    if (!chart)
        return;
    for (const PriceBox& box : kDollarBoxes) {
        const auto slot = target.Slot(PageKey(("PRICE_" + std::to_string(box.price)).c_str()));
        if (auto* edit = Ctl<QLineEdit>(box.id); edit && slot)
            edit->setText(PriceText(ReadReal(*slot), chart->GetPriceDigits()));
    }
}

} // namespace prefs
