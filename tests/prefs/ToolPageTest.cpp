// The drawing-tool page frame on the Arc page, with real charts and tools.
#include "controls/ColorPickerCB.h"
#include "controls/LineCombos.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/ToolPages.h"
#include "prefs/pages/tools/ControlTabPrefsArc.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tools/ToolType.h"

#include <QCheckBox>
#include <QPushButton>

#include <type_traits>

namespace prefs {
namespace {

using namespace qrn::test;

// Runs the arc tool's settings page against a fake book with two charts and checks which drawing
// tool the page reads and which it changes. A test puts arcs on the charts, or hands the book a
// pending or half-built one, styles them with the small pen and font helpers, then works the
// page's controls or its button methods. What it compares afterwards is the tools themselves, the
// controls and the book's list of redrawn chart ids. The final test needs no page: it holds the
// table of tool pages against the host's table.
template <class T>
void SetFrg(DrawingTool* tool, T LOGPEN::*field, std::type_identity_t<T> value)
{
    // T is deduced from the member pointer alone, because type_identity_t keeps the value out of
    // deduction; a plain 9 can therefore be passed for lopnStyle and converts to that field's
    // type. Reading the whole pen first keeps its other fields.
    LOGPEN pen = tool->GetForegroundPen();
    pen.*field = value;
    tool->SetForegroundPen(pen);
}
void SetBkgColor(DrawingTool* tool, COLORREF color)
{
    LOGPEN pen = tool->GetBackgroundPen();
    pen.lopnColor = color;
    tool->SetBackgroundPen(pen);
}
void SetFontHeight(DrawingTool* tool, LONG height)
{
    LOGFONT font = tool->GetFont();
    font.lfHeight = height;
    tool->SetFont(font);
}

// Holds the book, two charts, the page and up to two loose arcs. The book gets raw pointers to the
// arcs, so the unique_ptrs here have to stay alive for as long as the page may ask the book for
// them.
class ArcPageTest : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        active = book.AddChart(1);
        other = book.AddChart(2);
        page = std::make_unique<ControlTabPrefsArc>(book.Source());
        ASSERT_TRUE(page->Create(1179, nullptr));
    }
    void TearDown() override
    {
        // The page goes first, while the book, charts and loose tools it can reach still exist;
        // the base fixture is torn down last, mirroring SetUp.
        page.reset();
        pendingTool.reset();
        buildingTool.reset();
        PrefsFixture::TearDown();
    }

    // The arc belongs to no chart, hence the null owner. Calling this again destroys the earlier
    // pending arc, so pointers from a previous call must not be used any more.
    DrawingTool* Pending()
    {
        pendingTool = CreateDrawingTool(TOOL_ARC, nullptr);
        book.pending = pendingTool.get();
        return book.pending;
    }
    DrawingTool* Building(CChart& chart)
    {
        // The book files the half-built arc under its chart's address. The fixture owns a single
        // one, so a test should call this at most once.
        buildingTool = CreateDrawingTool(TOOL_ARC, &chart);
        book.building[&chart] = buildingTool.get();
        return buildingTool.get();
    }

    ColorPickerCB* LineColor() { return page->Ctl<ColorPickerCB>(1170); }
    LineStyleCombo* LineStyle() { return page->Ctl<LineStyleCombo>(1171); }
    LineThickCombo* LineWidth() { return page->Ctl<LineThickCombo>(1325); }
    QCheckBox* Snap() { return page->Ctl<QCheckBox>(1435); }

    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    std::unique_ptr<ControlTabPrefsArc> page;
    std::unique_ptr<DrawingTool> pendingTool;
    std::unique_ptr<DrawingTool> buildingTool;
};

TEST_F(ArcPageTest, TheEarlierOfTwoSelectedArcsIsTheTarget)
{
    // A selected line comes before the arcs and an unselected arc after them, so the target must
    // be matched by both type and selection, not by position alone.
    book.AddTool(*active, TOOL_LINE, true);
    DrawingTool* first = book.AddTool(*active, TOOL_ARC, true);
    DrawingTool* second = book.AddTool(*active, TOOL_ARC, true);
    book.AddTool(*active, TOOL_ARC, false);
    SetFrg(first, &LOGPEN::lopnColor, RGB(255, 0, 0));
    SetFrg(second, &LOGPEN::lopnColor, RGB(0, 0, 255));
    page->LoadSettings();
    EXPECT_EQ(LineColor()->GetSelectedColor(), RGB(255, 0, 0));
    Choose(LineStyle(), 2);
    EXPECT_EQ(first->GetForegroundPen().lopnStyle, 2u);
    EXPECT_EQ(second->GetForegroundPen().lopnStyle, 0u);
    // One entry for the load and the style choice together: chart 1 is redrawn once.
    EXPECT_EQ(book.redraws, std::vector<int>{1});
}

TEST_F(ArcPageTest, LoadShowsTheToolUnderConstructionHandlersWriteThePendingTool)
{
    DrawingTool* building = Building(*active);
    // With both kinds of arc present, reading and writing part ways: the load takes the half-built
    // arc's green, while the colour choice below goes to the pending arc.
    DrawingTool* pending = Pending();
    SetFrg(building, &LOGPEN::lopnColor, RGB(0, 128, 0));
    SetFrg(pending, &LOGPEN::lopnColor, RGB(0, 0, 0));
    page->LoadSettings();
    EXPECT_EQ(LineColor()->GetSelectedColor(), RGB(0, 128, 0));

    const int red = LineColor()->findText("Red");
    ASSERT_GE(red, 0);
    Choose(LineColor(), red);
    EXPECT_EQ(pending->GetForegroundPen().lopnColor, LineColor()->GetSelectedColor());
    EXPECT_EQ(building->GetForegroundPen().lopnColor, RGB(0, 128, 0));
}

TEST_F(ArcPageTest, NothingWithoutABookOrAnActiveChartEvenWithAPendingArc)
{
    DrawingTool* pending = Pending();
    pending->SetFlags(0);
    for (int step = 0; step < 2; ++step) {
        // The first pass has an open book without an active chart. The second also closes the
        // book, and activeId stays -1.
        if (step == 0)
            book.activeId = -1;
        else
            book.open = false;
        // Flags start at 0, so a snap bit flipped on the pending arc would show in GetFlags.
        Click(Snap());
        page->LoadFactoryDefaults();
        page->ApplyToAll();
        EXPECT_EQ(pending->GetFlags(), 0u);
        EXPECT_TRUE(book.redraws.empty());
    }
}

TEST_F(ArcPageTest, SnapFlipsItsBitWhateverTheBoxShows)
{
    DrawingTool* arc = book.AddTool(*active, TOOL_ARC, true);
    arc->SetFlags(0x1);
    page->LoadSettings();
    EXPECT_FALSE(Snap()->isChecked());
    // In Qt setChecked emits no clicked signal, so this changes the box but not the tool. The next
    // click unchecks the box, yet the flags go from 0x1 to 0x80001; the one after returns them to
    // 0x1.
    Snap()->setChecked(true);  // a stale box
    Click(Snap());             // the box now shows unchecked, the bit still flips on
    EXPECT_EQ(arc->GetFlags(), 0x80001u);
    Click(Snap());
    EXPECT_EQ(arc->GetFlags(), 0x1u);
}

TEST_F(ArcPageTest, WidthGoesIntoBothCoordinates)
{
    DrawingTool* arc = book.AddTool(*active, TOOL_ARC, true);
    page->LoadSettings();
    Choose(LineWidth(), LineWidth()->findText("Medium"));
    EXPECT_EQ(arc->GetForegroundPen().lopnWidth.x, 3);
    EXPECT_EQ(arc->GetForegroundPen().lopnWidth.y, 3);
}

TEST_F(ArcPageTest, FactoryDefaultsShowTheArcsFactoryStyle)
{
    DrawingTool* arc = book.AddTool(*active, TOOL_ARC, true);
    // Colour, style, width and the snap flag all start away from the factory values, so each check
    // below needs a real reset.
    arc->SetForegroundPen(LOGPEN{PS_DOT, {5, 5}, RGB(1, 2, 3)});
    arc->SetFlags(arc->GetFlags() | TOOL_FLAG_SNAP);
    page->LoadSettings();
    page->LoadFactoryDefaults();
    // A COLORREF keeps red in the low byte: 0xE16941 is red 0x41 (65), green 0x69 (105), blue 0xE1
    // (225).
    EXPECT_EQ(arc->GetForegroundPen().lopnColor, 0xE16941u);
    EXPECT_EQ(LineColor()->GetSelectedColor(), 0xE16941u);
    EXPECT_EQ(LineStyle()->currentText(), "Solid");
    EXPECT_EQ(LineWidth()->currentText(), "Fine");
    EXPECT_FALSE(Snap()->isChecked());
    EXPECT_EQ(book.redraws, std::vector<int>{1});
}

TEST_F(ArcPageTest, SaveStoresTheUsersDefaultAndKeepsTheControls)
{
    DrawingTool* arc = book.AddTool(*active, TOOL_ARC, true);
    SetFrg(arc, &LOGPEN::lopnColor, RGB(10, 20, 30));
    // No LoadSettings ran before this, so the colour that gets saved has to come from the arc and
    // not from whatever the controls show.
    page->SaveAsMyDefaults();
    EXPECT_EQ(book.redraws, std::vector<int>{1});
    // Resets the arc behind the page's back; RGB(10, 20, 30) can then only return from the saved
    // defaults.
    arc->SetFactoryDefaults();
    page->LoadMyDefaults();
    EXPECT_EQ(arc->GetForegroundPen().lopnColor, RGB(10, 20, 30));
    EXPECT_EQ(LineColor()->GetSelectedColor(), RGB(10, 20, 30));
}

TEST_F(ArcPageTest, ApplyToAllCopiesTheStyleToArcsOfOtherChartsOnly)
{
    DrawingTool* target = book.AddTool(*active, TOOL_ARC, true);
    DrawingTool* sameChart = book.AddTool(*active, TOOL_ARC, false);
    DrawingTool* elsewhere = book.AddTool(*other, TOOL_ARC, false);
    DrawingTool* lineElsewhere = book.AddTool(*other, TOOL_LINE, false);
    book.charts[7] = nullptr;  // an empty handle in the map is skipped
    target->SetForegroundPen(LOGPEN{PS_DASH, {4, 4}, RGB(9, 9, 9)});
    SetBkgColor(target, RGB(8, 8, 8));
    SetFontHeight(target, 140);
    target->SetFontColor(RGB(7, 7, 7));
    target->SetFlags(0x12345);
    target->SetOptional(2);
    // The one property that must not travel: Optional is copied, Optional2 stays with each arc.
    target->SetOptional2(99);
    const LOGPEN sameBefore = sameChart->GetForegroundPen();
    const LOGPEN lineBefore = lineElsewhere->GetForegroundPen();

    page->ApplyToAll();

    EXPECT_EQ(elsewhere->GetForegroundPen().lopnColor, RGB(9, 9, 9));
    EXPECT_EQ(elsewhere->GetForegroundPen().lopnWidth.y, 4);
    EXPECT_EQ(elsewhere->GetBackgroundPen().lopnColor, RGB(8, 8, 8));
    EXPECT_EQ(elsewhere->GetFont().lfHeight, 140);
    EXPECT_EQ(elsewhere->GetFontColor(), RGB(7, 7, 7));
    EXPECT_EQ(elsewhere->GetFlags(), 0x12345u);
    EXPECT_EQ(elsewhere->GetOptional(), 2);
    EXPECT_NE(elsewhere->GetOptional2(), 99);
    EXPECT_EQ(sameChart->GetForegroundPen().lopnColor, sameBefore.lopnColor);
    EXPECT_EQ(lineElsewhere->GetForegroundPen().lopnColor, lineBefore.lopnColor);
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 2}));  // grid mode: every chart of the map

    book.redraws.clear();
    // With a solo chart set, the same call asks for no redraw at all, not even for chart 1.
    book.soloId = 1;
    page->ApplyToAll();
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(ArcPageTest, ApplyToAllFromThePendingTool)
{
    DrawingTool* pending = Pending();
    // This arc is selected, but on the chart that is not active, so it does not count as the
    // target and the pending arc supplies the style.
    DrawingTool* elsewhere = book.AddTool(*other, TOOL_ARC, true);
    SetFrg(pending, &LOGPEN::lopnColor, RGB(3, 3, 3));
    page->ApplyToAll();
    EXPECT_EQ(elsewhere->GetForegroundPen().lopnColor, RGB(3, 3, 3));
}

TEST_F(ArcPageTest, HelpOpensContext120)
{
    Click(page->Ctl<QPushButton>(1210));
    EXPECT_EQ(help.Contexts(), std::vector<DWORD>{120});
}

TEST_F(ArcPageTest, AColourOutsideTheNamedOnesShowsAsCustom)
{
    DrawingTool* arc = book.AddTool(*active, TOOL_ARC, true);
    SetFrg(arc, &LOGPEN::lopnColor, RGB(1, 2, 3));
    // Zero width and style 9 match no entry of their lists; the combos fall back to "Fine" and
    // "Solid", while the unnamed colour is kept exactly and shown as custom.
    SetFrg(arc, &LOGPEN::lopnWidth, POINT{0, 0});
    SetFrg(arc, &LOGPEN::lopnStyle, 9);
    page->LoadSettings();
    EXPECT_EQ(LineColor()->currentText(), ColorPickerCB::kCustomText);
    EXPECT_EQ(LineColor()->GetSelectedColor(), RGB(1, 2, 3));
    EXPECT_EQ(LineWidth()->currentText(), "Fine");
    EXPECT_EQ(LineStyle()->currentText(), "Solid");
}

TEST(ToolPageRows, EveryKindHasItsRowAndTheHostAgrees)
{
    // Fatal on purpose, like the null check below, because the loop goes on to use the rows.
    ASSERT_EQ(ToolPageRows().size(), 26u);
    for (int kind = 0; kind < 26; ++kind) {
        const ToolPageRow* row = ToolPageOfKind(kind);
        ASSERT_NE(row, nullptr) << kind;
        // Help contexts run in step with the kinds, from 102 for kind 0 to 127 for kind 25.
        EXPECT_EQ(row->helpContext, 102 + kind);
        EXPECT_EQ(PageForSelection(kind), row->prefsPage);
        // prefsPage doubles as the index into the host's table, so reordering that table without
        // the rows breaks this. STREQ compares the text of the names, not their addresses.
        EXPECT_STREQ(HostPageRows()[static_cast<std::size_t>(row->prefsPage)].className, row->className);
        EXPECT_EQ(HostPageRows()[static_cast<std::size_t>(row->prefsPage)].templateId, row->templateId);
    }
    EXPECT_EQ(ToolPageOfKind(TOOL_ZOOM), nullptr);
}

} // namespace
} // namespace prefs
