// What single tool pages add to the frame: the ruler's level set, the label
// style lists, the N% ruler's level, the Gann fan's own target rule.
#include "controls/ColorPickerCB.h"
#include "prefs/pages/tools/ControlTabPrefsArrow.h"
#include "prefs/pages/tools/ControlTabPrefsElliot.h"
#include "prefs/pages/tools/ControlTabPrefsFan.h"
#include "prefs/pages/tools/ControlTabPrefsFibRuler.h"
#include "prefs/pages/tools/ControlTabPrefsGannFan.h"
#include "prefs/pages/tools/ControlTabPrefsMultiLine.h"
#include "prefs/pages/tools/ControlTabPrefsNPerc.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tools/DrawingTool_Rectangle.h"
#include "tools/ToolType.h"

#include <QCheckBox>

namespace prefs {
namespace {

using namespace qrn::test;

// Each test builds one preference page over a FakeBook holding two charts, puts tools on those
// charts and works the page's controls by numeric id, then checks what reached the tools: flags,
// font, colors, level or optional value. Where a test changes a tool directly and then reads a
// control, it calls LoadSettings in between, since the control shows what was last loaded.
class ToolKindPages : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        active = book.AddChart(1);
        other = book.AddChart(2);
    }
    // Several tests add their tool only after this returns, so a page has to find its target
    // through book.Source() when a control is used, not keep one from Create.
    template <class Page>
    std::unique_ptr<Page> Make()
    {
        auto page = std::make_unique<Page>(book.Source());
        EXPECT_TRUE(page->Create(0, nullptr));
        return page;
    }

    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
};

TEST_F(ToolKindPages, FibRulerLevelSetFollowsBit23)
{
    auto page = Make<ControlTabPrefsFibRuler>();
    DrawingTool* ruler = book.AddTool(*active, TOOL_FIBRULER, true);
    // 0x800401 is bits 23, 10 and 0. Bit 23 selects list entry 1; the two low bits are there to
    // show that changing the level set leaves other flags alone, so entry 0 gives 0x401.
    ruler->SetFlags(0x800401);
    page->LoadSettings();
    auto* set = page->Ctl<QComboBox>(1135);
    EXPECT_EQ(set->currentText(), "Division (76.4%)");
    Choose(set, 0);
    EXPECT_EQ(ruler->GetFlags(), 0x401u);
    Choose(set, 1);
    EXPECT_EQ(ruler->GetFlags(), 0x800401u);
    // 1085 is "Show Retracements" here, bit 7; italic is 1482.
    Click(page->Ctl<QCheckBox>(1085));
    EXPECT_EQ(ruler->GetFlags(), 0x800481u);
    Click(page->Ctl<QAbstractButton>(1482));
    // Italic lands in the tool's font, not in its flag word.
    EXPECT_EQ(ruler->GetFont().lfItalic, 1);
}

TEST_F(ToolKindPages, LabelStylesStoreTheirIndex)
{
    struct Case {
        int kind;
        std::function<std::unique_ptr<TablePage>()> make;
        int items;
    };
    // The lists differ in length, yet "(i)(ii)(iii)" has index 3 in each, so one expected value
    // serves all three.
    const Case cases[] = {
        {TOOL_MULTIFAN, [this] { return Make<ControlTabPrefsFan>(); }, 10},
        {TOOL_MULTILINE, [this] { return Make<ControlTabPrefsMultiLine>(); }, 10},
        {TOOL_ELLIOTWAVE, [this] { return Make<ControlTabPrefsElliot>(); }, 6},
    };
    for (const Case& c : cases) {
        auto page = c.make();
        DrawingTool* tool = book.AddTool(*active, c.kind, true);
        auto* styles = page->Ctl<QComboBox>(1008);
        ASSERT_EQ(styles->count(), c.items) << c.kind;
        Choose(styles, styles->findText("(i)(ii)(iii)"));
        EXPECT_EQ(tool->GetOptional(), 3);
        // The count is one past the last valid index: 10 for a list numbered 0 to 9.
        tool->SetOptional(c.items);  // from a book: no style shown, the value stays
        page->LoadSettings();
        EXPECT_EQ(styles->currentIndex(), -1);
        // Loading must not write the combo's -1 back to the tool, or opening the page would lose
        // the stored value.
        EXPECT_EQ(tool->GetOptional(), c.items);
        active->RemoveTool(tool);
    }
}

TEST_F(ToolKindPages, ArrowPointPosition)
{
    auto page = Make<ControlTabPrefsArrow>();
    DrawingTool* arrow = book.AddTool(*active, TOOL_ARROW, true);
    page->LoadFactoryDefaults();
    EXPECT_EQ(page->Ctl<QComboBox>(1008)->currentText(), "On end two");
    Choose(page->Ctl<QComboBox>(1008), 2);
    EXPECT_EQ(arrow->GetOptional(), 2);
    // 7 lies outside the list, so the combo shows nothing, as with the label styles.
    arrow->SetOptional(7);
    page->LoadSettings();
    EXPECT_EQ(page->Ctl<QComboBox>(1008)->currentIndex(), -1);
}

TEST_F(ToolKindPages, NoPercentRulerOperationMovesItsLevel)
{
    auto page = Make<ControlTabPrefsNPerc>();
    auto* ruler = static_cast<DrawingTool_Rectangle*>(book.AddTool(*active, TOOL_PERCENTRULER, true));
    // Unselected and on the other chart, so only ApplyToAll is expected to reach it.
    auto* elsewhere = static_cast<DrawingTool_Rectangle*>(book.AddTool(*other, TOOL_PERCENTRULER, false));
    ruler->SetLevel(61.8);
    book.AddTool(*active, TOOL_CHANNEL, true);  // a selected channel is never this page's target
    // Each whole-page operation runs once before the level is checked; one that carried the level
    // along would replace 61.8.
    page->LoadFactoryDefaults();
    page->SaveAsMyDefaults();
    page->LoadMyDefaults();
    Click(page->Ctl<QCheckBox>(1160));
    auto* labels = page->Ctl<ColorPickerCB>(1163);
    Choose(labels, labels->findText("Red"));
    page->ApplyToAll();
    EXPECT_EQ(ruler->GetFontColor(), labels->GetSelectedColor());
    EXPECT_DOUBLE_EQ(ruler->GetLevel(), 61.8);
    // ApplyToAll brings the font color here but not the level: 50.0 was never set by this test,
    // and 61.8 would mean it had been copied.
    EXPECT_DOUBLE_EQ(elsewhere->GetLevel(), 50.0);
    EXPECT_EQ(elsewhere->GetFontColor(), labels->GetSelectedColor());
}

TEST_F(ToolKindPages, GannFanLooksAtTheSelectedToolFirstAndReachesTheActiveChart)
{
    auto page = Make<ControlTabPrefsGannFan>();
    DrawingTool* earlier = book.AddTool(*active, TOOL_GANNFAN, false);
    DrawingTool* chosen = book.AddTool(*active, TOOL_GANNFAN, false);
    active->SelectTool(chosen);
    earlier->SetSelected(true);  // an earlier fan with its flag set loses to the chart's choice
    // Both start from zero, so the snap flag appearing on one of them shows which fan the click
    // reached.
    chosen->SetFlags(0);
    earlier->SetFlags(0);
    Click(page->Ctl<QCheckBox>(1435));
    EXPECT_EQ(chosen->GetFlags(), TOOL_FLAG_SNAP);
    EXPECT_EQ(earlier->GetFlags(), 0u);

    page->ApplyToAll();
    EXPECT_EQ(earlier->GetFlags(), TOOL_FLAG_SNAP);  // the active chart's other fans too
    EXPECT_EQ(chosen->GetFlags(), TOOL_FLAG_SNAP);
}

TEST_F(ToolKindPages, GannFanUnderConstructionIsTheHandlersTarget)
{
    auto page = Make<ControlTabPrefsGannFan>();
    std::unique_ptr<DrawingTool> building = CreateDrawingTool(TOOL_GANNFAN, active.get());
    // The fan under construction is not among the chart's tools; the book only holds a plain
    // pointer to it under its chart, and the test keeps ownership.
    book.building[active.get()] = building.get();
    building->SetFlags(0);
    Click(page->Ctl<QCheckBox>(1160));
    EXPECT_EQ(building->GetFlags(), TOOL_FLAG_SHOW_TEXT);
    // Locals are destroyed in reverse order, which would free the fan before the page, so the page
    // is released first.
    page.reset();
}

} // namespace
} // namespace prefs
