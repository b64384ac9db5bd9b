// Buy and sell arrows of the studies and overlays: stacking, the current
// bar, switched-off studies, the Red Light Green Light limit and the pen.
#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "painter/PaintContext.h"
#include "painter/PaintSteps.h"
#include "studies/ChartBar.h"
#include "studies/IndSettings.h"
#include "studies/StudyId.h"
#include "tests/painter/support/PaintFixture.h"

#include <functional>

using namespace qrn::test;

namespace {

// These numbers are stored as the study's id and also give its signal bit through Bit(), so both
// uses must agree.
constexpr int kRsi = 16;
constexpr int kCci = 2;

// Puts marks on chosen bars by hand and reads the arrows back as polygon records. Prices for the
// expected rows come from the fixture's own copy of the bars, so that copy must match what the
// chart shows.
class SignalMarkersTest : public PaintFixture {
protected:
    void SetUp() override
    {
        PaintFixture::SetUp();
        bars = SyntheticDailyBars(80);
        chart = AddDailyChart(bars, 10);
        // With no windows left, the first study added opens window 0. The marks name their place
        // by window row and study column, so the tests can count both from zero.
        chart->RemoveAllIndicatorWindows();
        chart->MutablePrefs().BOOL_CHART_SHOW_BUY_SELL = true;
    }

    // Adds a study either in a window of its own or behind the studies of the last window; the
    // second way needs a window to exist already. Both arrow settings are switched on whatever the
    // kind, and the returned pointer lets a test switch one off again.
    CP_IndSettings* AddStudy(int kind, bool newWindow)
    {
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        study->m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 1;
        study->m_settings.VAL_INDICATOR_SHOW_ARROWS_CCI = 1;
        if (newWindow)
            chart->AddIndicatorWindow(study);
        else
            chart->GetIndicatorWindow(chart->GetIndicatorWindowCount() - 1)->AddIndicator(study);
        return study;
    }

    static int Bit(int kind) { return static_cast<int>(GetStudySignalBit(kind)); }

    // Lays the chart out with one whole paint, marks the bars, then runs the
    // arrows' step alone (the studies' and overlays' own steps mark the bars afresh).
    // `texts`: boxes of texts already written on the price pane.
    std::vector<DcRecord> Arrows(const std::function<void(SignalStore&)>& mark, long currentBar = -1,
                                 const std::vector<CRect>& texts = {}, PaintSurface* shown = nullptr)
    {
        PaintSurface layout(600, 400);
        Paint(*chart, layout);
        mark(chart->MutableChartBars());
        // Used when the caller passes no surface of its own; a caller that wants to count pixels
        // afterwards passes one in.
        PaintSurface own(600, 400);
        PaintSurface& surface = shown ? *shown : own;
        PaintContext context(surface.Dc(), *chart, host);
        {
            const auto displayed = chart->Bars();
            context.geometry = PaintGeometry::Read(*chart);
            context.hasBook = true;
            // A negative value stands for the newest bar, index 79 of the 80.
            context.currentBar = currentBar < 0 ? static_cast<long>(bars.size()) - 1 : currentBar;
            context.values.paneTexts = texts;
            painter::DrawSignalMarkers(context);
        }
        // Each arrow is one polygon, so the number of records is the number of arrows, in drawing
        // order.
        return surface.Dc().RecordsOf("Polygon");
    }

    int LowRow(int bar) { return chart->PriceToPoint(bars[bar].GetLowValue()); }

    std::vector<PriceBar> bars;
    std::shared_ptr<CChart> chart;
};

TEST_F(SignalMarkersTest, SecondUpArrowOfABarStandsTwentyEightPixelsFurtherOutAtSpacingTen)
{
    AddStudy(kRsi, true);
    AddStudy(kCci, false);
    const auto arrows = Arrows([&](SignalStore& marks) {
        // Row 0 is the window both studies share; columns 0 and 1 are their places in it.
        marks[70].SetUp(Bit(kRsi), 0, 0);
        marks[70].SetUp(Bit(kCci), 0, 1);
    });
    ASSERT_EQ(arrows.size(), 2u);
    const int first = arrows[0].points.at(0).y;
    // Rows grow downwards, so an up arrow's tip stands 20 pixels below the bar's low. The second
    // one adds 28 and stands 48 below.
    EXPECT_EQ(first, LowRow(70) + 20);
    EXPECT_EQ(arrows[1].points.at(0).y - first, 28);
    // The tip sits on the slot's centre; the head is 2T wide.
    EXPECT_EQ(arrows[0].points.at(0).x, chart->TimeToPoint(bars[70].GetDate()));
    // Points 1 and 6 are the two outer corners of the head.
    EXPECT_EQ(arrows[0].points.at(1).x - arrows[0].points.at(6).x, 20);
}

TEST_F(SignalMarkersTest, SwitchedOffStudyDrawsNothingButStillShiftsLaterArrows)
{
    CP_IndSettings* rsi = AddStudy(kRsi, true);
    AddStudy(kCci, false);
    rsi->m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = 0;
    const auto arrows = Arrows([&](SignalStore& marks) {
        marks[70].SetDown(Bit(kRsi), 0, 0);
        marks[70].SetDown(Bit(kCci), 0, 1);
    });
    ASSERT_EQ(arrows.size(), 1u);
    // Down arrows stack upwards from the high. The switched-off study still takes the first place,
    // so the remaining arrow stands 20 + 28 = 48 pixels above the high.
    EXPECT_EQ(arrows[0].points.at(0).y, chart->PriceToPoint(bars[70].GetHighValue()) - 20 - 28);
    // The fill colour shows that the arrow left is the second study's.
    EXPECT_EQ(arrows[0].brush.lbColor, rsi->m_settings.COLOR_INDICATOR_ARROW_CCI);
}

TEST_F(SignalMarkersTest, BarsRightOfTheCurrentBarCarryNoArrows)
{
    AddStudy(kRsi, true);
    doc->SetPlayToDate(bars[70].GetDate());
    const auto arrows = Arrows(
        [&](SignalStore& marks) {
            for (int bar : {60, 70, 75})
                marks[bar].SetUp(Bit(kRsi), 0, 0);
        },
        70);
    ASSERT_EQ(arrows.size(), 2u);
    // The newest bar is drawn first: bar 70, then bar 60. Bar 75 lies right of the current bar and
    // gets nothing.
    EXPECT_EQ(arrows[0].points.at(0).y, LowRow(70) + 20);
    EXPECT_EQ(arrows[1].points.at(0).y, LowRow(60) + 20);
}

TEST_F(SignalMarkersTest, RedLightGreenLightLimitsItsOwnAndLaterOverlaysArrowsToTheNewestBars)
{
    ChartPrefsData& p = chart->MutablePrefs();
    p.VAL_OVERLAY_RLGL_SHOW_ARROW = 2;
    p.VAL_PAT_SHOW_ARROW = 2;
    p.BOOL_OVERLAY_RLGL_HIST = false;
    // Five bars counted back from the current one, 79, leave bars 75 to 79.
    p.VAL_OVERLAY_RLGL_NUMBARS = 5;
    p.COLOR_OVERLAY_RLGL_ARROW = RGB(0, 200, 0);
    p.COLOR_OVERLAY_PAT_ARROW = RGB(200, 0, 200);
    const auto arrows = Arrows([&](SignalStore& marks) {
        // Ten bars are marked, so the limit has something to cut off. Bar 72 carries both signals
        // and bar 78 does too, but only bar 78 is within the limit: 5 + 1 = 6 arrows.
        for (int bar = 70; bar < 80; ++bar)
            marks[bar].SetUp(kSignalRedLightGreenLight, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
        marks[72].SetUp(kSignalCandlePatterns, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
        marks[78].SetUp(kSignalCandlePatterns, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    });
    // Bars 79 to 75 get their Red Light Green Light arrow, bar 78 its pattern arrow too; bar 72 nothing.
    ASSERT_EQ(arrows.size(), 6u);
    int patterns = 0;
    for (const DcRecord& r : arrows)
        patterns += r.brush.lbColor == p.COLOR_OVERLAY_PAT_ARROW ? 1 : 0;
    EXPECT_EQ(patterns, 1);
}

TEST_F(SignalMarkersTest, ProportionalWidthFollowsTheBarSpacing)
{
    chart->MutablePrefs().VAL_CHART_TIC_WIDTHS[TIMEFRAME_DAILY] = 20;
    chart->MutablePrefs().BOOL_CHART_PROP_WIDTH[TIMEFRAME_DAILY] = true;
    chart->MutablePrefs().VAL_OVERLAY_ZZ_SHOW_ARROW = 2;
    const auto arrows = Arrows([&](SignalStore& marks) {
        marks[78].SetDown(kSignalZigZag, ChartBar::kPriceRow, ChartBar::kOverlayColumn);
    });
    ASSERT_EQ(arrows.size(), 1u);
    // Spacing 20 gives a pen of 4, the same width the price bars' pen table has at 18 and at 70.
    EXPECT_EQ(arrows[0].pen.lopnWidth.x, 4);
}

} // namespace

// An arrow whose place a legend item or an order's label takes is drawn
// around the text: not one of the text's pixels changes.
TEST_F(SignalMarkersTest, ArrowsLeaveTheTextsOnThePaneReadable)
{
    AddStudy(kRsi, true);
    const auto mark = [&](SignalStore& marks) { marks[70].SetUp(Bit(kRsi), 0, 0); };
    PaintSurface free(600, 400);
    const auto arrows = Arrows(mark, -1, {}, &free);
    ASSERT_EQ(arrows.size(), 1u);
    // A text box over the arrow's upper half.
    const CPoint tip = arrows[0].points.at(0);
    // The box is 60 pixels wide around a head of 20, so it spans the arrow's full width and covers
    // its rows from just above the tip to 8 below it.
    const CRect text(tip.x - 30, tip.y - 2, tip.x + 30, tip.y + 8);
    const COLORREF arrow = arrows[0].brush.lbColor;
    // Without arrow pixels in the box on the free surface, the zero count further down would prove
    // nothing.
    ASSERT_GT(free.CountPixels(text, arrow), 10) << "the arrow lies under the text's box";
    PaintSurface covered(600, 400);
    Arrows(mark, -1, {text}, &covered);
    EXPECT_EQ(covered.CountPixels(text, arrow), 0);
    // The 20 rows right under the box, where the rest of the arrow must still appear.
    const CRect below(text.left, text.bottom, text.right, text.bottom + 20);
    EXPECT_GT(covered.CountPixels(below, arrow), 10) << "the rest of the arrow is drawn";
}
