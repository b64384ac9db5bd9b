/*
 * Checks the chart's ToolMapping, through which drawing tools turn times, prices and pane codes
 * into screen positions and scales. The tests ask it for the reference value of a time, for the
 * bar to snap to and for the scale of an indicator pane, and move one tool point to the screen and
 * back. The answers depend on the chart's frame, the active book and its play-to date, so several
 * tests change one of these and ask again.
 */
#include "chart/IndicatorWindow.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"

#include <cmath>
#include "tests/chart/ChartInteractionSupport.h"
#include "tools/ToolFactory.h"
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

using ChartToolMapping = InteractionFixture;

TEST_F(ChartToolMapping, ScaleValueIsTheOpenBeforeTheReferenceInTheFramesSeries)
{
    ToolMapping* map = chart->GetToolMapping();
    double scale = 0;
    ASSERT_TRUE(map->GetScaleValue(qrn::test::DisplayedBarAt(*chart, 5).GetDate(), scale));
    // Bar 5 as reference gives the open of bar 4, so the scale does not depend on the reference
    // bar itself.
    EXPECT_DOUBLE_EQ(scale, chart->Daily()[4].GetOpenValue());
    // At the first bar there is no bar before: the look-up's -1 serves as a
    // fixed scale, so the tool still maps.
    ASSERT_TRUE(map->GetScaleValue(FirstBarTime(), scale));
    EXPECT_DOUBLE_EQ(scale, -1.0);
    // Frame 0 looks in the intraday series, which is empty, and so the look-up fails instead of
    // falling back on daily bars.
    chart->MutablePrefs().VAL_CHART_TYPE = 0;
    EXPECT_FALSE(map->GetScaleValue(qrn::test::DisplayedBarAt(*chart, 5).GetDate(), scale)) << "no intraday bars";
}

TEST_F(ChartToolMapping, AnchorsRoundTripThroughTheChart)
{
    auto tool = CreateDrawingTool(TOOL_LINE, chart.get());
    chart->AttachTool(tool.get());
    // Snapping is switched off, or the point could be pulled to a price of the bar and y would no
    // longer be 143.
    tool->SetFlags(tool->GetFlags() & ~TOOL_FLAG_SNAP);
    tool->SetReferenceTime(qrn::test::DisplayedBarAt(*chart, 60).GetDate());
    tool->MovePoint(-1, 400, 143, true);
    CPoint p;
    ASSERT_TRUE(tool->AnchorToScreen(0, p));
    EXPECT_NEAR(p.x, 400, 3);
    EXPECT_NEAR(p.y, 143, 1);
    // The point holds its price relative to the open before its reference. The reference is bar
    // 60, so the open of bar 59 must be passed in to get 70 back.
    EXPECT_NEAR(tool->GetPoint(0).GetPrice(qrn::test::DailyBarAt(*chart, 59).GetOpenValue()), 70.0, 0.01);
}

TEST_F(ChartToolMapping, SnapOnlyWithinTheBarsUpToThePlayToDate)
{
    ToolMapping* map = chart->GetToolMapping();
    ToolMapping::SnapBar bar;
    const COleDateTime t = chart->Bars()[30].GetDate();
    ASSERT_EQ(map->FindSnapBar(t, bar), ToolMapping::SnapResult::Found);
    EXPECT_EQ(bar.x, chart->TimeToPoint(t));
    EXPECT_DOUBLE_EQ(bar.close, chart->Bars()[30].GetCloseValue());
    // Three hours past a bar is still inside the range but meets no bar, so the result is NoBar;
    // times outside the range give NotAllowed.
    EXPECT_EQ(map->FindSnapBar(t + COleDateTimeSpan(0, 3, 0, 0), bar), ToolMapping::SnapResult::NoBar);
    EXPECT_EQ(map->FindSnapBar(FirstBarTime() - COleDateTimeSpan(1.0), bar), ToolMapping::SnapResult::NotAllowed);
    // Bar 30 was found above. With the play-to date at bar 20 it lies in the future and is
    // refused.
    doc->SetPlayToDate(qrn::test::DisplayedBarAt(*chart, 20).GetDate());
    EXPECT_EQ(map->FindSnapBar(t, bar), ToolMapping::SnapResult::NotAllowed);
    // Without a book there is no play-to date to compare with, so even the first bar is refused.
    FakeChartHost::SetActiveDocument(nullptr);
    EXPECT_EQ(map->FindSnapBar(FirstBarTime(), bar), ToolMapping::SnapResult::NotAllowed);
    FakeChartHost::SetActiveDocument(doc.get());
}

TEST_F(ChartToolMapping, IndicatorScaleOfAWindowAndItsSlot)
{
    ToolMapping* map = chart->GetToolMapping();
    ToolMapping::IndicatorScale scale;
    const IndicatorWindow* window = chart->GetIndicatorWindow(0);
    // The pane code is four times the window's letter plus the slot: 'A' * 4 = 260 is slot 0 of
    // the first window, and 263 below is slot 3.
    ASSERT_TRUE(map->GetIndicatorScale('A' * 4, LastBarTime(), false, scale));
    EXPECT_EQ(scale.paneTop, window->m_rect.top);
    EXPECT_EQ(scale.height, window->m_rect.Height());
    EXPECT_FALSE(scale.negativeStudy);
    EXPECT_DOUBLE_EQ(scale.top, 5.0);
    EXPECT_DOUBLE_EQ(scale.bottom, 1.0);
    EXPECT_FALSE(map->GetIndicatorScale('C' * 4, LastBarTime(), false, scale)) << "no third window";
    EXPECT_TRUE(map->GetIndicatorScale('A' * 4 + 3, LastBarTime(), false, scale));
    EXPECT_TRUE(scale.negativeStudy) << "an empty slot has no study";
}

TEST_F(ChartToolMapping, IndicatorScaleIsTheOneTheStudyWasLastDrawnAt)
{
    ToolMapping* map = chart->GetToolMapping();
    CP_IndSettings* study = chart->GetIndicatorWindow(0)->GetIndicator(0);
    ASSERT_NE(study, nullptr);
    study->SetDisplayScale(study->m_studyId, 80.0, -20.0);
    // The whole call is dropped when one value is not finite, so 80 and -20 from the call before
    // must both remain.
    study->SetDisplayScale(study->m_studyId, std::nan(""), 1.0);  // ignored: not finite
    ToolMapping::IndicatorScale scale;
    ASSERT_TRUE(map->GetIndicatorScale('A' * 4, LastBarTime(), false, scale));
    EXPECT_DOUBLE_EQ(scale.top, 80.0);
    EXPECT_DOUBLE_EQ(scale.bottom, -20.0);
}

// A tool in a MACD window is placed against the line the window draws: the
// extra-smoothed MACD (series 37) with that calculation, else the standard one
// (series 38).
TEST_F(ChartToolMapping, ToolsInAMacdWindowFollowTheDrawnLine)
{
    CP_IndSettings* macd = CP_IndSettings::Create();
    macd->m_studyId = STUDY_MACD;
    macd->SetDefaults(STUDY_MACD);
    // Put in slot 1 of the first window, which is why the pane code below is 'A' * 4 + 1.
    chart->SetIndicator(0, 1, macd);
    ToolMapping* map = chart->GetToolMapping();
    const int lastBar = kBars - 1;
    struct Case {
        int calculation;
        unsigned drawn;
        unsigned other;
    } cases[] = {{0, 38, 37}, {1, 37, 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "calculation " << c.calculation);
        macd->m_settings.VAL_INDICATOR_CALC_MACD = c.calculation;
        // The setting is written directly, so the computed series must be dropped by hand or the
        // values of the former calculation could be read again.
        macd->InvalidateSeries(-1, true);
        ToolMapping::IndicatorScale scale;
        ASSERT_TRUE(map->GetIndicatorScale('A' * 4 + 1, LastBarTime(), false, scale));
        const double drawn = macd->GetValue(chart.get(), c.drawn, lastBar, -1, -1);
        const double other = macd->GetValue(chart.get(), c.other, lastBar, -1, -1);
        ASSERT_TRUE(std::isfinite(drawn));
        ASSERT_NE(drawn, other) << "the two lines must differ for the case to tell them apart";
        // The scale must match the line drawn with this calculation, and the two cases swap which
        // series that is.
        EXPECT_DOUBLE_EQ(scale.scaleValue, drawn);
    }
}

TEST_F(ChartToolMapping, ToolEditsAskTheBookToReloadThePage)
{
    chart->GetToolMapping()->UpdateViews();
    EXPECT_TRUE(hints.Has(HINT_SELECTION, -999));
}

} // namespace
