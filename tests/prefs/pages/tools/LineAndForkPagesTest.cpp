// The line page's extension pairs and the pitchfork page's levels, with
// their settings beside the tools' style records.
#include "foundation/PreferenceStore.h"
#include "prefs/pages/tools/ControlTabPrefsFork.h"
#include "prefs/pages/tools/ControlTabPrefsLine.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/tools/LinearToolMap.h"
#include "tools/DrawingTool_Line.h"
#include "tools/DrawingTool_PitchFork.h"

#include <QCheckBox>

namespace prefs {
namespace {

using namespace qrn::test;

// A page built over a fake book of two charts is worked through its controls, and the outcome is
// read back from the tools, the stored preferences and the book's list of repainted chart ids. The
// page's target is the selected tool on chart 1, so tests select and deselect tools to steer it,
// while chart 2 holds tools that Apply To All has to reach. The line tests hold pair count,
// spacings and anchor points in agreement. The pitchfork tests follow a mask of level bits and the
// number controls that depend on the level boxes.
class LinePage : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        active = book.AddChart(1);
        other = book.AddChart(2);
        page = std::make_unique<ControlTabPrefsLine>(book.Source());
        ASSERT_TRUE(page->Create(0, nullptr));
    }
    // A line with both anchors on a simple mapping and count pairs.
    DrawingTool_Line* Line(CChart& chart, bool selected, int pairs)
    {
        auto* line = static_cast<DrawingTool_Line*>(book.AddTool(chart, TOOL_LINE, selected));
        line->SetMapping(&map);
        line->SetFlags(line->GetFlags() & ~TOOL_FLAG_SNAP);
        line->SetReference(COleDateTime(LinearToolMap::kDay0));
        line->SetOptional(0);
        // Each anchor takes two calls at the same pixel, first with false and then with true,
        // before the next anchor is placed.
        for (const CPoint p : {CPoint(100, 300), CPoint(300, 200)}) {
            line->MovePoint(-1, p.x, p.y, false);
            line->MovePoint(-1, p.x, p.y, true);
        }
        // Pairs come last, once both main anchors stand; a count of 0 leaves the bare two-anchor
        // line.
        if (pairs)
            line->AddExtensions(pairs);
        return line;
    }
    QComboBox* Count() { return page->Ctl<QComboBox>(1008); }

    FakeBook book;
    LinearToolMap map;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    std::unique_ptr<ControlTabPrefsLine> page;
};

TEST_F(LinePage, TheCountAddsAndRemovesPairsWithTheirAnchors)
{
    DrawingTool_Line* line = Line(*active, true, 2);
    page->LoadSettings();
    EXPECT_EQ(Count()->currentText(), "2");
    Choose(Count(), 5);
    EXPECT_EQ(line->GetExtensionCount(), 5);
    // Two main anchors plus four for each pair: 2 + 4 * 5 = 22 points.
    EXPECT_EQ(line->GetPointCount(), 2 + 4 * 5);
    Choose(Count(), 0);
    EXPECT_EQ(line->GetExtensionCount(), 0);
    EXPECT_EQ(line->GetPointCount(), 2);
    // One repaint of chart 1 for each of the two choices; loading the settings adds none.
    EXPECT_EQ(book.redraws, (std::vector<int>{1, 1}));
}

TEST_F(LinePage, FactoryDefaultsDropEveryPairAndShowLockAndSnap)
{
    DrawingTool_Line* line = Line(*active, true, 3);
    page->LoadFactoryDefaults();
    EXPECT_EQ(line->GetExtensionCount(), 0);
    EXPECT_EQ(line->GetPointCount(), 2);
    // Every slot is read, not just the three that were in use, so a spacing left behind a count of
    // 0 would fail here.
    for (int pair = 0; pair < DrawingTool_Line::kMaxExtensions; ++pair)
        EXPECT_EQ(line->GetExtensionSpacing(pair), 0);
    EXPECT_EQ(Count()->currentText(), "0");
    EXPECT_TRUE(page->Ctl<QCheckBox>(1355)->isChecked());
    EXPECT_TRUE(page->Ctl<QCheckBox>(1435)->isChecked());
    EXPECT_FALSE(page->Ctl<QCheckBox>(1540)->isChecked());
}

TEST_F(LinePage, MyDefaultsCarryCountAndOffsetsAndLeaveTheMainAnchors)
{
    DrawingTool_Line* first = Line(*active, true, 3);
    page->SaveAsMyDefaults();
    std::array<int32_t, 8> saved{};
    GetPref("TOOL_Line_EXTS", saved.data(), sizeof(int32_t), PREF_INT_ARRAY, 8);
    EXPECT_EQ(saved, first->GetExtensionSpacings());

    // With the first line deselected the load reaches only the second, and the first keeps its
    // spacings as the expected values.
    first->SetSelected(false);
    DrawingTool_Line* second = Line(*active, true, 1);
    // Copies taken before the load, which grows the point list from 2 + 4 = 6 to 2 + 12 = 14
    // entries.
    const DrawingToolPoint a = second->GetPoint(0);
    const DrawingToolPoint b = second->GetPoint(1);
    page->LoadMyDefaults();
    EXPECT_EQ(second->GetExtensionCount(), 3);
    EXPECT_EQ(second->GetPointCount(), 2 + 4 * 3);
    EXPECT_EQ(second->GetExtensionSpacings(), first->GetExtensionSpacings());
    EXPECT_EQ(second->GetPoint(0), a);
    EXPECT_EQ(second->GetPoint(1), b);
}

// The pairs stand at the loaded spacings at once, not only after the next
// move of the line.
TEST_F(LinePage, MyDefaultsPutThePairsAtTheSavedSpacings)
{
    DrawingTool_Line* first = Line(*active, true, 3);
    first->MovePoint(6, 200, 330, false);  // the outer pair dragged further out
    // Guards the test itself: without a spacing changed by the drag, a load that only added pairs
    // at their usual places could pass.
    ASSERT_GT(first->GetExtensionSpacing(2), 15);
    page->SaveAsMyDefaults();
    first->SetSelected(false);
    DrawingTool_Line* second = Line(*active, true, 1);
    page->LoadMyDefaults();
    ASSERT_EQ(second->GetExtensionSpacings(), first->GetExtensionSpacings());
    // Both lines were built from the same two pixels, so equal spacings must give equal points and
    // handles.
    EXPECT_EQ(second->Points(), first->Points());
    EXPECT_EQ(second->GetHandles(), first->GetHandles());

    DrawingTool_Line* elsewhere = Line(*other, false, 0);
    // The selection moves back to the dragged line, which makes it the source that Apply To All
    // copies from.
    first->SetSelected(true);
    second->SetSelected(false);
    page->ApplyToAll();
    EXPECT_EQ(elsewhere->Points(), first->Points());
}

TEST_F(LinePage, ApplyToAllBringsEachLineToTheCountThroughItsOwnPairs)
{
    DrawingTool_Line* target = Line(*active, true, 1);
    DrawingTool_Line* more = Line(*other, false, 4);
    DrawingTool_Line* fewer = Line(*other, false, 0);
    // A chart id with an empty handle, which Apply To All has to pass over without touching it.
    book.charts[3] = nullptr;
    page->ApplyToAll();
    // One line shrinks from four pairs to one and the other grows from none to one; both must end
    // at six points.
    for (DrawingTool_Line* line : {more, fewer}) {
        EXPECT_EQ(line->GetExtensionCount(), 1);
        EXPECT_EQ(line->GetPointCount(), 2 + 4);  // no orphaned anchors
        EXPECT_EQ(line->GetExtensionSpacings(), target->GetExtensionSpacings());
    }
}

class ForkPage : public PrefsFixture {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        active = book.AddChart(1);
        other = book.AddChart(2);
        page = std::make_unique<ControlTabPrefsFork>(book.Source());
        ASSERT_TRUE(page->Create(0, nullptr));
    }
    DrawingTool_PitchFork* Fork(CChart& chart, bool selected)
    {
        return static_cast<DrawingTool_PitchFork*>(book.AddTool(chart, TOOL_PITCHFORK, selected));
    }
    // Levels count from 1, so level 1 is control 1424 and level 8 is control 1431; level n owns
    // bit n - 1 of the mask.
    QCheckBox* Level(int n) { return page->Ctl<QCheckBox>(1423 + n); }
    // Treats six controls as one group: they must be all enabled or all disabled, and a mixture
    // fails the expectation and returns false.
    bool NumbersEnabled()
    {
        bool all = true;
        bool none = true;
        for (int id : {1432, 1159, 1158, 1162, 1434, 1085}) {
            all = all && page->Control(id)->isEnabled();
            none = none && !page->Control(id)->isEnabled();
        }
        EXPECT_TRUE(all || none);
        return all;
    }

    FakeBook book;
    std::shared_ptr<CChart> active;
    std::shared_ptr<CChart> other;
    std::unique_ptr<ControlTabPrefsFork> page;
};

TEST_F(ForkPage, ALevelBoxTogglesItsBitAndTheNumberGroupFollowsTheBoxes)
{
    DrawingTool_PitchFork* fork = Fork(*active, true);
    page->LoadSettings();
    EXPECT_EQ(fork->GetExtensions(), 0);
    EXPECT_FALSE(NumbersEnabled());
    Click(Level(5));
    // Level 5 is bit 4, and 1 << 4 is 0x10.
    EXPECT_EQ(fork->GetExtensions(), 0x10);
    EXPECT_TRUE(NumbersEnabled());
    Click(Level(5));
    EXPECT_EQ(fork->GetExtensions(), 0);
    EXPECT_FALSE(NumbersEnabled());
}

TEST_F(ForkPage, WithoutAForkOnlyTheBoxAndTheGroupChange)
{
    DrawingTool_PitchFork* unselected = Fork(*active, false);
    Click(Level(2));
    EXPECT_EQ(unselected->GetExtensions(), 0);
    // The group follows the boxes on the page, not a tool's mask, which is still 0 here.
    EXPECT_TRUE(NumbersEnabled());
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(ForkPage, TheMaskTravelsWithTheButtons)
{
    DrawingTool_PitchFork* fork = Fork(*active, true);
    page->LoadMyDefaults();  // never saved: no level
    EXPECT_EQ(fork->GetExtensions(), 0);
    Click(Level(1));
    Click(Level(8));
    page->SaveAsMyDefaults();
    std::int32_t saved = 0;
    GetPref("TOOL_PITCHFORK_EXTS", &saved, sizeof saved, PREF_INT, -1);
    // Levels 1 and 8 are bits 0 and 7: 0x01 | 0x80 = 0x81.
    EXPECT_EQ(saved, 0x81);

    DrawingTool_PitchFork* elsewhere = Fork(*other, false);
    page->ApplyToAll();
    EXPECT_EQ(elsewhere->GetExtensions(), 0x81);

    page->LoadFactoryDefaults();
    EXPECT_EQ(fork->GetExtensions(), 0);
    EXPECT_FALSE(page->Ctl<QCheckBox>(1432)->isChecked());
    EXPECT_TRUE(page->Ctl<QCheckBox>(1435)->isChecked());
    EXPECT_FALSE(NumbersEnabled());

    // Factory defaults cleared the tool's mask but not the saved preference, so this load brings
    // 0x81 back.
    page->LoadMyDefaults();
    EXPECT_EQ(fork->GetExtensions(), 0x81);
    EXPECT_TRUE(Level(1)->isChecked());
    EXPECT_TRUE(Level(8)->isChecked());
}

} // namespace
} // namespace prefs
