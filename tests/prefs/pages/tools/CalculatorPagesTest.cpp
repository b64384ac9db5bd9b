// The dollar calculator and risk/reward pages on a laid-out chart: typed
// prices move anchors where the chart can place them, loading stores
// nothing, quantities stay at least 1, the measures and colours.
#include "controls/ColorPickerCB.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "prefs/pages/tools/ControlTabPrefsDollar.h"
#include "prefs/pages/tools/ControlTabPrefsRisk.h"
#include "tests/chart/ChartInteractionSupport.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/UserDecimals.h"
#include "tools/DrawingTool_Line.h"
#include "tools/ToolFactory.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include "tests/support/SeriesCopies.h"

namespace prefs {
namespace {

using namespace qrn::test;

// Fixture that puts the interaction chart into a fake book as its active chart, so a page made
// from the book's source finds the tool that Drawn places there. A typical test makes the page,
// draws the tool, calls LoadSettings to fill the boxes, then types into a box and reads the tool
// back. Page and tool share no other link, so the book has to know the chart before either is
// used.
class CalculatorPages : public InteractionFixture {
protected:
    void SetUp() override
    {
        InteractionFixture::SetUp();
        book.charts[chart->GetChartId()] = chart;
        book.activeId = chart->GetChartId();
        // Two digits are what turn 1.234567 into "1.23" and 0.5 into "0.50" in the loading test.
        chart->SetPriceDigits(2);
    }
    void TearDown() override
    {
        // DollarMeasuresByMode installs a mode source; it is emptied here, not in the test body,
        // so that a mode does not leak into the next test even when a body ends early.
        SetAppModeSource({});
        InteractionFixture::TearDown();
    }

    // A tool of the kind drawn on the chart with two clicks, selected.
    DrawingTool_Line* Drawn(int kind)
    {
        DrawingTool* tool = book.AddTool(*chart, kind, true);
        chart->AttachTool(tool);
        // With the snap flag off, the anchors are meant to stay at the clicked pixels, which the
        // tests later compare.
        tool->SetFlags(tool->GetFlags() & ~TOOL_FLAG_SNAP);
        tool->SetReferenceTime(qrn::test::DisplayedBarAt(*chart, 60).GetDate());
        // Each position is sent twice, first with a last argument of false and then with true,
        // which places it. Two such rounds are enough for the risk/reward tool too, although it
        // ends with 4 points.
        for (const CPoint p : {CPoint(400, 300), CPoint(500, 250)}) {
            tool->MovePoint(-1, p.x, p.y, false);
            tool->MovePoint(-1, p.x, p.y, true);
        }
        // The cast is unchecked, so kind must be one that the book creates as a DrawingTool_Line;
        // the tests pass TOOL_DOLLARCALC and TOOL_RISKREWARD.
        return static_cast<DrawingTool_Line*>(tool);
    }
    // Pixel position of an anchor, used to compare before and after an edit. A failed conversion
    // marks the test as failed but still returns a point, because the caller goes on.
    CPoint Screen(const DrawingTool& tool, int anchor)
    {
        CPoint pt(-1, -1);
        EXPECT_TRUE(tool.AnchorToScreen(anchor, pt));
        return pt;
    }
    // Builds a page on the book and creates it without a parent. The check is an EXPECT because
    // the ASSERT macros cannot be used in a function that returns a value.
    template <class Page>
    std::unique_ptr<Page> Make()
    {
        auto page = std::make_unique<Page>(book.Source());
        EXPECT_TRUE(page->Create(0, nullptr));
        return page;
    }
    QLineEdit* Edit(TablePage& page, int id) { return page.Ctl<QLineEdit>(id); }
    // Counts the information beeps recorded since the fixture was set up. Callers take the number
    // before an action and compare afterwards, so earlier beeps do not matter.
    std::size_t Beeps() const
    {
        std::size_t n = 0;
        // The comparison yields 0 or 1, so adding it counts the matching sounds.
        for (const auto& played : sound.Sounds())
            n += played.kind == RecordingSound::Played::Kind::Beep && played.id == MB_ICONINFORMATION;
        return n;
    }

    FakeBook book;
};

TEST_F(CalculatorPages, ATypedDollarPriceMovesItsAnchorAtItsOwnTime)
{
    auto page = Make<ControlTabPrefsDollar>();
    DrawingTool_Line* tool = Drawn(TOOL_DOLLARCALC);
    const CPoint before = Screen(*tool, 0);
    // The time is kept as dayOffset and compared exactly later, because the pixel x alone is
    // checked just to within one bar.
    const double dayBefore = tool->GetPoint(0).dayOffset;
    page->LoadSettings();
    TypeText(Edit(*page, 1443), "62.5");
    EXPECT_EQ(tool->GetPrice1(), 62.5);
    EXPECT_TRUE(tool->HasManualPrices());
    EXPECT_EQ(tool->GetPoint(0).dayOffset, dayBefore);
    EXPECT_NEAR(Screen(*tool, 0).x, before.x, Spacing());  // at its bar
    // One pixel of slack covers the rounding between price and screen position.
    EXPECT_NEAR(Screen(*tool, 0).y, chart->PriceToPoint(62.5), 1);
    EXPECT_FALSE(book.redraws.empty());
}

TEST_F(CalculatorPages, LoadingShowsPricesWithTheChartsDigitsAndStoresNothing)
{
    auto page = Make<ControlTabPrefsDollar>();
    DrawingTool_Line* tool = Drawn(TOOL_DOLLARCALC);
    // More decimals than the box can show: if filling the box wrote its text back, the price would
    // become 1.23 and the exact comparison below would fail.
    tool->SetPrice1(1.234567);
    tool->SetPrice2(0.5);
    tool->SetManualPrices(false);
    // 0 is under the minimum that typing enforces. Loading must show it as "0" and leave it, since
    // the limit belongs to the user's edit and not to the display.
    tool->SetOptional(0);
    const CPoint anchor = Screen(*tool, 0);
    page->LoadSettings();
    EXPECT_EQ(Edit(*page, 1443)->text(), UserText("1.23"));
    EXPECT_EQ(Edit(*page, 1444)->text(), UserText("0.50"));
    EXPECT_EQ(Edit(*page, 1203)->text(), "0");
    EXPECT_EQ(tool->GetPrice1(), 1.234567);
    EXPECT_EQ(tool->GetPrice2(), 0.5);
    EXPECT_EQ(tool->GetOptional(), 0);
    EXPECT_FALSE(tool->HasManualPrices());
    EXPECT_EQ(Screen(*tool, 0), anchor);
    EXPECT_TRUE(book.redraws.empty());
}

TEST_F(CalculatorPages, QuantityBelowOneBecomesOne)
{
    auto page = Make<ControlTabPrefsDollar>();
    DrawingTool_Line* tool = Drawn(TOOL_DOLLARCALC);
    page->LoadSettings();
    // Empty text, zero and a negative number all end as 1, both in the box and in the tool, so the
    // two cannot disagree.
    for (const char* typed : {"", "0", "-4"}) {
        TypeText(Edit(*page, 1203), typed);
        EXPECT_EQ(Edit(*page, 1203)->text(), "1") << typed;
        EXPECT_EQ(tool->GetOptional(), 1) << typed;
    }
    TypeText(Edit(*page, 1203), "250");
    EXPECT_EQ(tool->GetOptional(), 250);
}

TEST_F(CalculatorPages, NoMoveWhereTheChartCannotPlaceTheAnchor)
{
    auto page = Make<ControlTabPrefsDollar>();
    DrawingTool_Line* tool = Drawn(TOOL_DOLLARCALC);
    // Box 1444 belongs to price 2, which for the dollar calculator goes with anchor 1.
    const DrawingToolPoint before = tool->GetPoint(1);
    page->LoadSettings();

    // Log scale and a price of 0: the price is stored, the anchor stays.
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = true;
    // Empty text is stored as a price of 0, which has no position on a logarithmic scale.
    TypeText(Edit(*page, 1444), "");
    EXPECT_EQ(tool->GetPrice2(), 0.0);
    EXPECT_EQ(tool->GetPoint(1), before);
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = false;

    // Bars narrower than a pixel: the chart has no x for the time.
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 0;
    // 55 is an ordinary price on the linear scale, so what prevents the move here is the missing x
    // and not the price.
    TypeText(Edit(*page, 1444), "55");
    EXPECT_EQ(tool->GetPrice2(), 55.0);
    EXPECT_EQ(tool->GetPoint(1).dayOffset, before.dayOffset);
}

TEST_F(CalculatorPages, APriceTypedForThePendingToolOnlyStoresIt)
{
    auto page = Make<ControlTabPrefsDollar>();
    // The pending tool is on no chart and has no points yet, so there is no anchor to move.
    std::unique_ptr<DrawingTool> pending = CreateDrawingTool(TOOL_DOLLARCALC, nullptr);
    book.pending = pending.get();
    // All the typed decimals count: 1.305 is stored although the chart shows two digits.
    TypeText(Edit(*page, 1443), "1.3050");
    auto* line = static_cast<DrawingTool_Line*>(pending.get());
    EXPECT_EQ(line->GetPrice1(), 1.305);
    EXPECT_EQ(line->GetPointCount(), 0);
    // The book holds a bare pointer, and the tool is destroyed before the page at the end of the
    // test, so the pointer is cleared first.
    book.pending = nullptr;
}

TEST_F(CalculatorPages, DollarMeasuresByMode)
{
    for (int mode : {0, 1}) {
        // The mode is set before the page is made, so that each round's page is built under its
        // own mode.
        SetAppModeSource([mode] { return mode; });
        auto page = Make<ControlTabPrefsDollar>();
        // Qt reports a child as visible once its window is shown, so the visibility check needs
        // this.
        page->show();
        DrawingTool_Line* tool = Drawn(TOOL_DOLLARCALC);
        EXPECT_EQ(page->Control(1629)->isVisible(), mode == 1);
        page->LoadFactoryDefaults();
        // The factory quantity follows the mode: 100 in mode 0 and 1 in mode 1.
        EXPECT_EQ(tool->GetOptional(), mode == 1 ? 1 : 100);
        EXPECT_EQ(page->Ctl<QRadioButton>(1507)->isChecked(), mode == 0) << "% Value";
        EXPECT_EQ(page->Ctl<QRadioButton>(1506)->isChecked(), mode == 1) << "$ Value";
        // With both flags set, the mode decides which button wins: 1629 in mode 1, 1507 in mode 0.
        tool->SetFlags(tool->GetFlags() | TOOL_FLAG_PIPS | TOOL_FLAG_PERCENT);
        page->LoadSettings();
        EXPECT_EQ(page->Ctl<QRadioButton>(1629)->isChecked(), mode == 1);
        EXPECT_EQ(page->Ctl<QRadioButton>(1507)->isChecked(), mode == 0);
        qrn::test::Click(page->Ctl<QRadioButton>(1506));
        // "$ Value" has no flag of its own; it is the state in which both others are clear.
        EXPECT_EQ(tool->GetFlags() & (TOOL_FLAG_PIPS | TOOL_FLAG_PERCENT), 0u);
        EXPECT_FALSE(page->Ctl<QRadioButton>(1507)->isChecked());
        // Removed so that the next round starts with its own tool as the selected one.
        chart->RemoveTool(tool);
    }
}

TEST_F(CalculatorPages, RiskPricesBelongToTheirAnchorsAndBelowOneIsAPrice)
{
    auto page = Make<ControlTabPrefsRisk>();
    DrawingTool_Line* tool = Drawn(TOOL_RISKREWARD);
    // The later anchor indexes depend on there being 4 points, so the test stops here otherwise.
    ASSERT_EQ(tool->GetPointCount(), 4);
    const CPoint first = Screen(*tool, 0);
    page->LoadSettings();
    // "Point 2 Price" moves anchor 0, within its neighbours' levels.
    const double price = chart->PointToPrice(first.x, first.y - 20);
    TypeText(Edit(*page, 1444), QString::number(price, 'f', 4));
    // The price was typed with 4 decimals, hence the tolerance of 1e-4.
    EXPECT_NEAR(tool->GetPrice2(), price, 1e-4);
    EXPECT_NEAR(Screen(*tool, 0).y, first.y - 20, 1);
    EXPECT_NEAR(Screen(*tool, 0).x, first.x, Spacing());

    TypeText(Edit(*page, 1446), "0.85");  // a price below 1 is a price
    EXPECT_EQ(tool->GetPrice4(), 0.85);
    TypeText(Edit(*page, 1445), "-2");    // 0 or less is refused in the outer boxes
    EXPECT_NE(tool->GetPrice3(), -2.0);

    // The same rule on loading: a stored 0.85 is shown and kept, not taken for an unset price.
    tool->SetPrice3(0.85);
    page->LoadSettings();
    EXPECT_EQ(Edit(*page, 1445)->text(), UserText("0.85"));
    EXPECT_EQ(tool->GetPrice3(), 0.85);
}

// "Point 3 Price" and "Point 4 Price" typed key by key into the real edits:
// a price of 0 or less, finished by Enter or by leaving the box, is refused
// as the other number boxes refuse a value (the beep, the box showing the
// price it had), and neither the stored price nor the anchor moves; while it
// is typed it is left alone, so a price below 1 can be typed through "0.".
TEST_F(CalculatorPages, AnOuterRiskPriceOfZeroOrLessIsRefusedWithABeep)
{
    auto page = Make<ControlTabPrefsRisk>();
    DrawingTool_Line* tool = Drawn(TOOL_RISKREWARD);
    ASSERT_EQ(tool->GetPointCount(), 4);
    page->LoadSettings();
    page->show();
    page->activateWindow();
    // Focus changes reach the edits properly in an active window, and the cases finished by
    // leaving a box depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    enum class Finish { Enter, Leave };
    // One refused entry: the edit's id, the number of the stored price (3 or 4), the anchor that
    // goes with it, the text typed and how the entry ends. Price and anchor numbers differ, for
    // example price 4 goes with anchor 3.
    struct Case {
        int id;
        int price;
        int anchor;
        const char* typed;
        Finish finish;
    };
    const Case cases[] = {
        {1445, 3, 1, "0", Finish::Enter}, {1446, 4, 3, "-3", Finish::Enter}, {1445, 3, 1, "", Finish::Enter},
        {1446, 4, 3, "0", Finish::Leave}, {1445, 3, 1, "-0.5", Finish::Leave},
    };
    auto price = [&](int n) { return n == 3 ? tool->GetPrice3() : tool->GetPrice4(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.typed + (c.finish == Finish::Enter ? "\" Enter" : "\" left"));
        QLineEdit* edit = Edit(*page, c.id);
        // Text, price, anchor and beep count are read afresh for each case, so the cases do not
        // depend on one another.
        const QString shown = edit->text();
        const double stored = price(c.price);
        const CPoint anchor = Screen(*tool, c.anchor);
        const std::size_t beeps = Beeps();
        edit->setFocus();
        edit->selectAll();
        // Typing an empty string would send no key, so the selected text is deleted with Backspace
        // instead.
        if (*c.typed)
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        else
            QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << "left alone while typed";
        EXPECT_EQ(Beeps(), beeps);
        if (c.finish == Finish::Enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            Edit(*page, 1443)->setFocus();
        EXPECT_EQ(edit->text(), shown);
        // Exactly one beep: Enter must not cause a second refusal of the same entry.
        EXPECT_EQ(Beeps(), beeps + 1);
        EXPECT_EQ(price(c.price), stored);
        EXPECT_EQ(Screen(*tool, c.anchor), anchor);
    }

    // A price below 1 is a price: typed through "0." it is stored.
    QLineEdit* edit = Edit(*page, 1446);
    const std::size_t beeps = Beeps();
    edit->setFocus();
    edit->selectAll();
    // The text passes through "0" and "0.", both worth 0, so a check on each key would stop it
    // before the 5.
    QTest::keyClicks(edit, UserText("0.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(tool->GetPrice4(), 0.5);
    // The box keeps "0.5" as typed and is not rewritten to the chart's two digits.
    EXPECT_EQ(edit->text(), UserText("0.5"));
    EXPECT_EQ(Beeps(), beeps);
}

TEST_F(CalculatorPages, RiskColoursAreSavedApartAndKeptByTheDefaults)
{
    auto page = Make<ControlTabPrefsRisk>();
    DrawingTool_Line* tool = Drawn(TOOL_RISKREWARD);
    page->LoadSettings();
    auto* risk = page->Ctl<ColorPickerCB>(1206);
    Choose(risk, risk->findText("Blue"));
    EXPECT_EQ(tool->GetRiskColor(), risk->GetSelectedColor());
    page->SaveAsMyDefaults();
    COLORREF saved = 0;
    ASSERT_TRUE(GetPrefColor(saved, "TOOL_RiskReward_RISK_COLOR"));
    EXPECT_EQ(saved, risk->GetSelectedColor());
    // A tool made after saving starts with the saved colour, which shows that the preference is
    // read on creation.
    auto fresh = CreateDrawingTool(TOOL_RISKREWARD, nullptr);
    EXPECT_EQ(static_cast<DrawingTool_Line*>(fresh.get())->GetRiskColor(), saved);

    // A colour unlike the saved one, so that either defaults call would be noticed if it replaced
    // it.
    tool->SetRiskColor(RGB(1, 2, 3));
    page->LoadMyDefaults();
    page->LoadFactoryDefaults();
    EXPECT_EQ(tool->GetRiskColor(), RGB(1, 2, 3));
    EXPECT_TRUE(tool->HasFlag(TOOL_FLAG_PRICE_DIFFERENCE));
    EXPECT_TRUE(page->Ctl<QRadioButton>(1207)->isChecked());
    qrn::test::Click(page->Ctl<QRadioButton>(1208));
    EXPECT_FALSE(tool->HasFlag(TOOL_FLAG_PRICE_DIFFERENCE));
}

TEST_F(CalculatorPages, ApplyToAllCarriesQuantityMeasureAndColoursNotPrices)
{
    auto page = Make<ControlTabPrefsRisk>();
    DrawingTool_Line* target = Drawn(TOOL_RISKREWARD);
    auto other = std::make_shared<CChart>();
    book.charts[chart->GetChartId() + 100] = other;
    // An empty chart handle, which ApplyToAll has to step over.
    book.charts[chart->GetChartId() + 101] = nullptr;
    auto* receiver = static_cast<DrawingTool_Line*>(book.AddTool(*other, TOOL_RISKREWARD, false));
    target->SetOptional(7);
    target->SetRewardColor(RGB(4, 5, 6));
    target->SetPrice1(33.0);
    // The two prices differ, 33 against 44, so a copied price would show.
    receiver->SetPrice1(44.0);
    page->ApplyToAll();
    EXPECT_EQ(receiver->GetOptional(), 7);
    EXPECT_EQ(receiver->GetRewardColor(), RGB(4, 5, 6));
    EXPECT_EQ(receiver->GetPrice1(), 44.0);
}

} // namespace
} // namespace prefs
