// Every drawing-tool page built from a table, driven through the same cases:
// the line row, the fill, the font group, the flag boxes, the factory style
// of the kind, Help, and Apply To All over a map with an empty handle.
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/TablePage.h"
#include "prefs/ToolPages.h"
#include "prefs/pages/tools/ToolPageFactory.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/UserDecimals.h"
#include "tools/ToolType.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace prefs {
namespace {

using namespace qrn::test;

// The same cases run against many tool pages, one row of kCases for each: a tool kind, the control
// ids on its page and the values its factory defaults must give. The fixture finds the page by
// kind, creates it over a fake book of two charts and keeps a table view of it. Tests then place a
// tool of that kind, work the controls and compare the tool with the row. An id of 0 makes the
// fill or font test skip. Flag boxes are not listed in the rows but read from the page's own
// table, so a box added there is covered at once.
struct PageCase {
    int kind;
    int lineColor;
    int lineStyle;
    int lineWidth;
    int fill;          // the fill colour combo; 0 without one
    int fontSize;      // the font group's size combo; 0 without a font group
    int fontColor;
    int italic;
    // The complete flag word after factory defaults, including bits that have no box on the page.
    std::uint32_t factoryFlags;
    // Compared only where fill is not 0; in other rows the value is not read.
    COLORREF factoryFill;
};

// A COLORREF keeps red in its lowest byte, so 0xE16941 is red 0x41, green 0x69, blue 0xE1.
constexpr COLORREF kLineBlue = 0xE16941;
constexpr COLORREF kDarkFill = 0x002323;

// The factory flags and fills of each kind, and the ids of its page.
const PageCase kCases[] = {
    {TOOL_CROSSHAIR, 1156, 1157, 1176, 0, 1158, 1162, 1087, 0x81881, kDarkFill},
    {TOOL_MULTILINE, 1166, 1167, 1325, 0, 1158, 1162, 1085, 0xA0000, kDarkFill},
    {TOOL_HEADSHOULDER, 1176, 1177, 1325, 0, 1158, 1162, 1085, 0x80003, kDarkFill},
    {TOOL_CHANNEL, 1190, 1191, 1325, 1161, 1158, 1162, 1085, 0x1, kDarkFill},
    {TOOL_PERCENTRULER, 1192, 1193, 1325, 1161, 1158, 1163, 1085, 0x1, kDarkFill},
    {TOOL_TRENDCHANNEL, 1188, 1189, 1325, 1158, 0, 0, 0, 0x80001, kDarkFill},
    {TOOL_WEDGE, 1180, 1181, 1325, 1182, 0, 0, 0, 0x80001, kDarkFill},
    {TOOL_MULTIFAN, 1182, 1183, 1325, 0, 1158, 1162, 1085, 0x80001, kDarkFill},
    {TOOL_ELLIOTWAVE, 1168, 1169, 1325, 0, 1158, 1162, 1085, 0xA0003, kDarkFill},
    {TOOL_DART, 1178, 1179, 1325, 1181, 0, 0, 0, 0x80001, kLineBlue},
    {TOOL_GANNFAN, 1184, 1185, 1325, 1829, 1158, 1162, 1085, 0x1, kDarkFill},
    {TOOL_FIBRULER, 1194, 1195, 1325, 1161, 1158, 1162, 1482, 0x401, kDarkFill},
    {TOOL_FIBARC, 1156, 1157, 1325, 0, 1158, 1162, 1085, 0x80001, kDarkFill},
    {TOOL_FIBTIMEZONE, 1156, 1157, 1325, 0, 1158, 1162, 1085, 0x1, kDarkFill},
    {TOOL_DAYCALC, 1172, 1173, 1325, 0, 1158, 1162, 1085, 0x8E001, kDarkFill},
    {TOOL_ARC, 1170, 1171, 1325, 0, 0, 0, 0, 0x1, kDarkFill},
    {TOOL_ARROW, 1164, 1165, 1325, 1167, 0, 0, 0, 0x80001, kLineBlue},
    {TOOL_RECTANGLE, 1197, 1198, 1325, 1199, 0, 0, 0, 0x1, kDarkFill},
    {TOOL_CIRCLE, 1199, 1200, 1325, 1201, 0, 0, 0, 0x1, kDarkFill},
};

// GoogleTest calls this while registering the tests, before any fixture exists. The names must be
// unique and valid as test names, so each kind in the table needs a page row with its own class
// name.
std::string CaseName(const ::testing::TestParamInfo<PageCase>& info)
{
    return ToolPageOfKind(info.param.kind)->className;
}

class ToolPageFamily : public PrefsFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        active = book.AddChart(1);
        other = book.AddChart(2);
        row = ToolPageOfKind(GetParam().kind);
        hosted = MakeToolPrefsPage(row->prefsPage, book.Source());
        ASSERT_NE(hosted, nullptr);
        // The factory hands back the general page type; the cast proves the page is table-driven
        // and gives access to its table and controls. This pointer owns nothing, hosted does.
        page = dynamic_cast<TablePage*>(hosted.get());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(hosted->Create(row->templateId, nullptr));
    }
    void TearDown() override
    {
        // The page goes before the base fixture is torn down; left to the destructor it would
        // outlive that step.
        hosted.reset();
        PrefsFixture::TearDown();
    }

    // Adds a new tool on every call, so a test calls it once and keeps the pointer.
    DrawingTool* Selected() { return book.AddTool(*active, GetParam().kind, true); }
    // The flag boxes of the page's table.
    std::vector<const ControlSpec*> FlagBoxes() const
    {
        std::vector<const ControlSpec*> boxes;
        for (const ControlSpec& spec : page->Spec().controls) {
            // Both conditions count: a flipping box bound to another field is no flag box. The
            // pointers collected lead into the page's table and are good only while the page
            // lives.
            if (spec.kind == ControlKind::CheckFlip && spec.field.key == "TOOL_FLAGS")
                boxes.push_back(&spec);
        }
        return boxes;
    }

    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    const ToolPageRow* row = nullptr;
    std::unique_ptr<HostedPage> hosted;
    TablePage* page = nullptr;
};

TEST_P(ToolPageFamily, FactoryDefaultsGiveTheKindsStyleAndTheBoxesShowIt)
{
    const PageCase& c = GetParam();
    DrawingTool* tool = Selected();
    // Flags and pen start away from the factory values, so defaults that left them alone would
    // fail.
    tool->SetFlags(0);
    tool->SetForegroundPen(LOGPEN{PS_DOT, {5, 5}, RGB(1, 2, 3)});
    page->LoadFactoryDefaults();
    EXPECT_EQ(tool->GetFlags(), c.factoryFlags);
    EXPECT_EQ(page->Ctl<ColorPickerCB>(c.lineColor)->GetSelectedColor(), kLineBlue);
    EXPECT_EQ(page->Ctl<LineStyleCombo>(c.lineStyle)->currentText(), "Solid");
    EXPECT_EQ(page->Ctl<LineThickCombo>(c.lineWidth)->currentText(), "Fine");
    if (c.fill) {
        EXPECT_EQ(page->Ctl<ColorPickerCB>(c.fill)->GetSelectedColor(), c.factoryFill);
    }
    // Each box must show its own bit of the factory word: with 0x401, a box for 0x400 is checked
    // and one for 0x2 is not.
    for (const ControlSpec* box : FlagBoxes())
        EXPECT_EQ(page->Ctl<QCheckBox>(box->id)->isChecked(), (c.factoryFlags & box->bit) != 0) << box->caption;
    // The whole style arrives with a single repaint, not one per field.
    EXPECT_EQ(book.redraws, std::vector<int>{1});
}

TEST_P(ToolPageFamily, EveryFlagBoxFlipsItsBitWhateverItShows)
{
    DrawingTool* tool = Selected();
    tool->SetFlags(0);
    page->LoadSettings();
    const auto boxes = FlagBoxes();
    ASSERT_FALSE(boxes.empty());
    for (const ControlSpec* box : boxes) {
        auto* check = page->Ctl<QCheckBox>(box->id);
        check->setChecked(true);  // a stale box: the click unchecks it, the bit still goes on
        Click(check);
        // Equality with the one bit also shows that the click disturbed no other flag.
        EXPECT_EQ(tool->GetFlags(), box->bit) << box->caption;
        Click(check);
        EXPECT_EQ(tool->GetFlags(), 0u) << box->caption;
    }
    EXPECT_EQ(book.redraws.size(), 2 * boxes.size());
}

TEST_P(ToolPageFamily, TheLineRowWritesTheForegroundPen)
{
    const PageCase& c = GetParam();
    DrawingTool* tool = Selected();
    page->LoadSettings();
    auto* width = page->Ctl<LineThickCombo>(c.lineWidth);
    Choose(width, width->findText("Thick"));
    auto* style = page->Ctl<LineStyleCombo>(c.lineStyle);
    Choose(style, style->findText("Dash Dot"));
    auto* color = page->Ctl<ColorPickerCB>(c.lineColor);
    Choose(color, color->findText("Red"));
    // All three parts are checked after the last choice, so each choice must keep what the earlier
    // ones wrote. "Thick" is 4 in both directions and "Dash Dot" is PS_DASHDOT, 3.
    EXPECT_EQ(tool->GetForegroundPen().lopnWidth.x, 4);
    EXPECT_EQ(tool->GetForegroundPen().lopnWidth.y, 4);
    EXPECT_EQ(tool->GetForegroundPen().lopnStyle, 3u);
    EXPECT_EQ(tool->GetForegroundPen().lopnColor, color->GetSelectedColor());
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 1, 1}));
}

TEST_P(ToolPageFamily, TheFillChangesOnlyTheBackgroundColour)
{
    const PageCase& c = GetParam();
    if (!c.fill)
        GTEST_SKIP() << "no fill on this page";
    DrawingTool* tool = Selected();
    // Style and width get distinct values because the fill combo must change the colour alone;
    // rewriting the whole pen would lose them.
    tool->SetBackgroundPen(LOGPEN{PS_DASH, {3, 3}, RGB(1, 1, 1)});
    page->LoadSettings();
    auto* fill = page->Ctl<ColorPickerCB>(c.fill);
    EXPECT_EQ(fill->GetSelectedColor(), RGB(1, 1, 1));
    Choose(fill, fill->findText("Red"));
    EXPECT_EQ(tool->GetBackgroundPen().lopnColor, fill->GetSelectedColor());
    EXPECT_EQ(tool->GetBackgroundPen().lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(tool->GetBackgroundPen().lopnWidth.x, 3);
    EXPECT_NE(tool->GetForegroundPen().lopnColor, fill->GetSelectedColor());
}

TEST_P(ToolPageFamily, TheFontGroupEditsTheToolsFont)
{
    const PageCase& c = GetParam();
    if (!c.fontSize)
        GTEST_SKIP() << "no font on this page";
    DrawingTool* tool = Selected();
    LOGFONT font = tool->GetFont();
    // The height is in tenths of the size shown, so 85 appears as 8.5.
    font.lfHeight = 85;
    font.lfItalic = 0;
    tool->SetFont(font);
    page->LoadSettings();
    auto* size = page->Ctl<QComboBox>(c.fontSize);
    EXPECT_EQ(size->currentText(), UserText("8.5"));
    size->lineEdit()->clear();
    size->lineEdit()->insert("12.75");
    // 12.75 * 10 is 127.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(tool->GetFont().lfHeight, 127);
    Click(page->Ctl<QPushButton>(c.italic));
    EXPECT_EQ(tool->GetFont().lfItalic, 1);
    auto* color = page->Ctl<ColorPickerCB>(c.fontColor);
    Choose(color, color->findText("Red"));
    EXPECT_EQ(tool->GetFontColor(), color->GetSelectedColor());
}

TEST_P(ToolPageFamily, HelpOpensTheKindsContext)
{
    Click(page->Ctl<QPushButton>(1210));
    // The help context is the tool kind plus 102.
    EXPECT_EQ(help.Contexts(), std::vector<DWORD>{static_cast<DWORD>(102 + GetParam().kind)});
}

TEST_P(ToolPageFamily, NothingChangesWithoutATarget)
{
    // A tool of the right kind stands on the active chart but is not selected, so a page that fell
    // back on any matching tool would be caught.
    DrawingTool* unselected = book.AddTool(*active, GetParam().kind, false);
    const std::uint32_t flags = unselected->GetFlags();
    for (const ControlSpec* box : FlagBoxes())
        Click(page->Ctl<QCheckBox>(box->id));
    page->LoadFactoryDefaults();
    page->ApplyToAll();
    EXPECT_EQ(unselected->GetFlags(), flags);
    EXPECT_TRUE(book.redraws.empty());
}

TEST_P(ToolPageFamily, ApplyToAllCarriesTheStyleAndSkipsAnEmptyHandle)
{
    DrawingTool* target = Selected();
    DrawingTool* elsewhere = book.AddTool(*other, GetParam().kind, false);
    // An empty handle in the chart map; Apply To All must step over it and still finish the real
    // charts.
    book.charts[5] = nullptr;
    target->SetForegroundPen(LOGPEN{PS_DASH, {4, 4}, RGB(9, 9, 9)});
    target->SetFlags(0x80);
    target->SetOptional(2);
    page->ApplyToAll();
    EXPECT_EQ(elsewhere->GetForegroundPen().lopnColor, RGB(9, 9, 9));
    // The flag word is replaced, not merged: the target's 0x80 is all that remains.
    EXPECT_EQ(elsewhere->GetFlags(), 0x80u);
    EXPECT_EQ(elsewhere->GetOptional(), 2);
    // Each real chart repaints once, the target's own included, and id 5 does not appear.
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 2}));
}

// A further page joins all of these tests by adding a row to kCases.
INSTANTIATE_TEST_SUITE_P(TablePages, ToolPageFamily, ::testing::ValuesIn(kCases), CaseName);

} // namespace
} // namespace prefs
