#include "chart/Chart.h"
#include "chart/ChartAreas.h"
#include "painter/ChartPainter.h"
#include "painter/ChartWriteBack.h"
#include "painter/ToolPassRenderer.h"
#include "platform/framework/KeyboardState.h"
#include "shell/QRNDoc.h"
#include "tests/painter/support/PaintFixture.h"

#include <algorithm>

using namespace qrn::test;

namespace {

class ChartPainterTest : public PaintFixture {};

struct StepLog {
    std::vector<int> steps;
    std::vector<int> bkModes;
    static void Observe(void* user, int step, CDC& dc)
    {
        auto* log = static_cast<StepLog*>(user);
        log->steps.push_back(step);
        log->bkModes.push_back(dc.GetBkMode());
    }
};

class CountingToolRenderer : public ToolPassRenderer {
public:
    void DrawToolFills(const ToolPassContext& context) override
    {
        fills.push_back(context.currentBar);
        context.dc.SetBkMode(TRANSPARENT);  // must not leak into the next step
    }
    void DrawTools(const ToolPassContext& context) override { outlines.push_back(context.currentBar); }
    std::vector<long> fills, outlines;
};

} // namespace

TEST_F(ChartPainterTest, UnknownChartPaintsNothing)
{
    AddDailyChart(SyntheticDailyBars(50));
    PaintSurface surface(400, 300, RGB(9, 9, 9));
    ChartPainter painter(&surface.Dc(), surface.Rect(), 999, false, host);
    painter.Draw(true, CPoint(-1000, -1000));
    EXPECT_FALSE(painter.HasChart());
    EXPECT_EQ(surface.CountPixels(surface.Rect(), RGB(9, 9, 9)), 400 * 300);
    EXPECT_TRUE(surface.Dc().Records().empty());
}

TEST_F(ChartPainterTest, HeldRedrawPaintsNothing)
{
    auto chart = AddDailyChart(SyntheticDailyBars(50));
    chart->SetHoldRedraw(true);
    PaintSurface surface(400, 300, RGB(9, 9, 9));
    Paint(*chart, surface);
    EXPECT_EQ(surface.CountPixels(surface.Rect(), RGB(9, 9, 9)), 400 * 300);
}

TEST_F(ChartPainterTest, NoBookPaintsNothing)
{
    auto chart = AddDailyChart(SyntheticDailyBars(50));
    host.book = nullptr;
    PaintSurface surface(400, 300, RGB(9, 9, 9));
    Paint(*chart, surface);
    EXPECT_EQ(surface.CountPixels(surface.Rect(), RGB(9, 9, 9)), 400 * 300);
}

TEST_F(ChartPainterTest, StepsRunOnceInOrderWithStateRestoredBetween)
{
    auto chart = AddDailyChart(SyntheticDailyBars(80));
    CountingToolRenderer tools;
    host.toolRenderer = &tools;
    PaintSurface surface(600, 400);
    ChartPainter painter(&surface.Dc(), surface.Rect(), chart->GetChartId(), false, host);
    StepLog log;
    painter.SetStepObserver(&StepLog::Observe, &log);
    painter.Draw(true, CPoint(-1000, -1000));

    std::vector<int> expected(ChartPainter::kStepCount);
    for (int i = 0; i < ChartPainter::kStepCount; ++i)
        expected[i] = i;
    EXPECT_EQ(log.steps, expected);
    EXPECT_STREQ(ChartPainter::StepName(1), "DrawToolFills");
    EXPECT_STREQ(ChartPainter::StepName(13), "DrawTools");
    // The tool pass set TRANSPARENT; the next step starts in the default OPAQUE mode again.
    EXPECT_EQ(log.bkModes[2], OPAQUE);
    EXPECT_EQ(tools.fills, std::vector<long>{79});
    EXPECT_EQ(tools.outlines, std::vector<long>{79});
    // Every SaveDC had its RestoreDC.
    const auto& records = surface.Dc().Records();
    const auto saves = std::count_if(records.begin(), records.end(), [](const DcRecord& r) { return r.op == "SaveDC"; });
    const auto restores =
        std::count_if(records.begin(), records.end(), [](const DcRecord& r) { return r.op == "RestoreDC"; });
    EXPECT_EQ(saves, restores);
}

TEST_F(ChartPainterTest, CurrentBarFollowsTheBooksClock)
{
    const auto bars = SyntheticDailyBars(200);
    auto chart = AddDailyChart(bars);
    doc->SetPlayToDate(bars[150].GetDate());
    PaintSurface surface(600, 400);
    ChartPainter painter(&surface.Dc(), surface.Rect(), chart->GetChartId(), false, host);
    painter.Draw(true, CPoint(-1000, -1000));
    EXPECT_EQ(painter.CurrentBar(), 150);
}

TEST_F(ChartPainterTest, ReanchoringPutsTheClockBarAtTheRightMargin)
{
    const auto bars = SyntheticDailyBars(200);
    auto chart = AddDailyChart(bars, 5);
    chart->MutablePrefs().FLT_CHART_MARGINS[0] = 10.0f;
    chart->MutablePrefs().FLT_CHART_MARGINS[1] = 10.0f;
    chart->MutablePrefs().FLT_CHART_MARGINS[2] = 15.0f;
    doc->SetPlayToDate(bars[150].GetDate());
    chart->SetScrollToEnd(true);
    PaintSurface surface(800, 600);
    ChartPainter painter(&surface.Dc(), surface.Rect(), chart->GetChartId(), false, host);
    painter.Draw(true, CPoint(-1000, -1000));

    const CRect pane = chart->GetArea(5);
    const CRect plot = painter.PlotRect();
    EXPECT_EQ(plot.top, pane.top + pane.Height() / 10);
    EXPECT_EQ(plot.bottom, pane.bottom - pane.Height() / 10);
    const int margin = plot.Width() * 15 / 100;
    EXPECT_EQ(chart->GetScroll().x, -margin + 50 * 5);
    EXPECT_FALSE(chart->WantsScrollToEnd());
    // Bar 150's slot begins `margin` px left of the pane's right edge.
    const int slotRight = pane.right + chart->GetScroll().x - (199 - 150) * 5;
    EXPECT_EQ(slotRight - 5, pane.right - margin);
}

// Played back, a pane that narrows (a smaller window) keeps its right edge,
// so the bar the book is played to, far left in the wider pane, would leave
// the view with every bar before it: the paint places the chart again as a
// play to that bar does. A pane that narrows while that bar stays in view,
// or that widens, keeps the user's scroll.
TEST_F(ChartPainterTest, ANarrowerPaneKeepsTheBarPlayedToInView)
{
    const auto bars = SyntheticDailyBars(200);
    struct Case {
        const char* what;
        int barsFromTheRightEdge;  // of the bar played to, in the wide pane
        int narrower;              // the second paint's width
        bool placedAgain;
    };
    const Case cases[] = {
        {"far left, then narrower", 130, 300, true},
        {"near the right, then narrower", 20, 300, false},
        {"far left, then wider", 130, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = AddDailyChart(bars, 5);
        doc->SetPlayToDate(bars[150].GetDate());
        chart->SetScrollToEnd(false);
        PaintSurface wide(800, 400);
        Paint(*chart, wide);
        // The user's scroll: bar 150 `barsFromTheRightEdge` bars left of the pane's right edge.
        const int scroll = (199 - 150 - c.barsFromTheRightEdge) * 5;
        painter::SetHorizontalScroll(*chart, scroll);
        Paint(*chart, wide);
        PaintSurface second(c.narrower, 400);
        Paint(*chart, second);
        const CRect pane = chart->GetArea(AREA_PRICE_PANE);
        const long slotRight = pane.right + chart->GetScroll().x - (199 - 150) * 5;
        if (c.placedAgain) {
            EXPECT_NE(chart->GetScroll().x, scroll);
            EXPECT_GT(slotRight, pane.left + pane.Width() / 2) << "the bar played to is in view";
            EXPECT_LE(slotRight - 5, pane.right);
        } else {
            EXPECT_EQ(chart->GetScroll().x, scroll) << "the user's scroll was kept";
        }
    }
}

TEST_F(ChartPainterTest, WaitingScreenCountsPendingRecords)
{
    struct Case {
        int mode;
        int pending;
        const char* headline;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {0, 0, "Retrieving requested data.", "Please wait...", nullptr},
        {1, 0, "Retrieving data from FXCM.", "Please wait...", nullptr},
        {0, 250, "Retrieving requested data.", "Received 250 historical records.", "[ Mon, 2011-Jan-03 ]"},
    };
    for (const Case& c : cases) {
        SetAppMode(c.mode);
        auto chart = AddDailyChart({});
        chart->SetDataLoaded(false);
        COleDateTime t(2010, 1, 1, 0, 0, 0);
        for (int i = 0; i < c.pending; ++i) {
            PriceBar bar;
            bar.SetDateTime(COleDateTime(2011, 1, 3, 0, 0, 0) - COleDateTimeSpan(c.pending - 1 - i, 0, 0, 0));
            chart->PendingDaily()[bar.GetTimeValue()] = bar;
        }
        PaintSurface surface(600, 400);
        Paint(*chart, surface);
        const CRecordingDC& dc = surface.Dc();
        const DcRecord* headline = dc.FindText(c.headline);
        ASSERT_NE(headline, nullptr) << c.headline;
        const DcRecord* line1 = dc.FindText(c.line1);
        ASSERT_NE(line1, nullptr) << c.line1;
        const CRect pane = chart->GetArea(5);
        const int middle = pane.top + (chart->GetArea(12).bottom - pane.top) / 2;
        EXPECT_EQ(headline->rect.bottom, middle);
        EXPECT_EQ(line1->rect.top, middle);
        if (c.line2) {
            const DcRecord* line2 = dc.FindText(c.line2);
            ASSERT_NE(line2, nullptr) << c.line2;
            EXPECT_GT(line2->rect.top, line1->rect.top);
        }
        // The caption is drawn on the waiting screen too.
        EXPECT_NE(dc.FindText("Retrieving Data for AAPL....."), nullptr);
    }
}

// A chart that stopped waiting (its history request had no answer) without
// a single bar says that no data came, where the waiting screen writes its
// headline, and its caption shows no change; a chart still waiting shows the
// waiting screen, and a chart with bars, or with bars about to be shown (its
// series filled or records received), neither. The caption's change figure
// is there exactly when the chart shows bars.
TEST_F(ChartPainterTest, AChartWithoutBarsSaysNoDataCameAndShowsNoChange)
{
    enum class Held { Nothing, Bars, Series, Pending };
    struct Case {
        const char* name;
        int mode;
        bool intraday;
        bool loaded;
        Held held;
        const char* message;  // the no-data headline, or null where none is drawn
        bool change;          // the caption shows a change figure
    };
    const Case cases[] = {
        {"stock given up", 0, false, true, Held::Nothing, "No data received for AAPL.", false},
        {"pair given up", 1, true, true, Held::Nothing, "No data received for EURUSD.", false},
        {"stock waiting", 0, false, false, Held::Nothing, nullptr, false},
        {"stock with bars", 0, false, true, Held::Bars, nullptr, true},
        {"pair with bars", 1, true, true, Held::Bars, nullptr, true},
        {"stock about to show its series", 0, false, true, Held::Series, nullptr, false},
        {"pair with records received", 1, true, true, Held::Pending, nullptr, false},
    };
    for (const Case& c : cases) {
        SetAppMode(c.mode);
        const std::vector<PriceBar> bars = c.intraday ? SyntheticIntradayBars(60, 15) : SyntheticDailyBars(60);
        auto chart = c.intraday ? AddIntradayChart(c.held == Held::Bars ? bars : std::vector<PriceBar>{})
                                : AddDailyChart(c.held == Held::Bars ? bars : std::vector<PriceBar>{});
        if (c.held == Held::Series) {
            const auto daily = chart->Daily();
            *daily = bars;
        }
        if (c.held == Held::Pending)
            chart->PendingIntraday()[bars.front().GetTimeValue()] = bars.front();
        if (!c.loaded)
            chart->SetDataLoaded(false);
        PaintSurface surface(600, 400);
        Paint(*chart, surface);
        const CRecordingDC& dc = surface.Dc();
        std::vector<std::string> messages, figures;
        const CRect title = chart->GetArea(1);
        for (const DcRecord& record : dc.RecordsOf("DrawText")) {
            if (record.text.rfind("No data received", 0) == 0)
                messages.push_back(record.text);
            const bool inCaption = record.rect.top >= title.top && record.rect.bottom <= title.bottom;
            if (inCaption && record.text.find('%') != std::string::npos)
                figures.push_back(record.text);
        }
        if (c.message) {
            ASSERT_EQ(messages, std::vector<std::string>{c.message}) << c.name;
            const DcRecord* message = dc.FindText(c.message);
            const CRect pane = chart->GetArea(5);
            EXPECT_EQ(message->rect.bottom, pane.top + (chart->GetArea(12).bottom - pane.top) / 2) << c.name;
            EXPECT_EQ(message->textColor, RGB(255, 255, 255)) << c.name;
        } else {
            EXPECT_TRUE(messages.empty()) << c.name << ": " << messages.front();
        }
        EXPECT_EQ(figures.size(), c.change ? 1u : 0u) << c.name << (figures.empty() ? "" : ": " + figures.front());
        EXPECT_EQ(dc.FindText("Retrieving requested data.") != nullptr, !c.loaded) << c.name;
    }
    SetAppMode(0);
}

TEST_F(ChartPainterTest, WithoutAHostRendererThePainterDrawsTheChartsTools)
{
    const auto bars = SyntheticDailyBars(80);
    auto chart = AddDailyChart(bars);
    constexpr COLORREF kToolColor = RGB(255, 0, 255);
    DrawingTool* line = AddTool(*chart, TOOL_LINE, {{40, 120.0}, {70, 160.0}}, kToolColor, 3);
    DrawingTool* otherClass = AddTool(*chart, TOOL_LINE, {{30, 110.0}, {60, 150.0}}, kToolColor, 3);
    otherClass->SetDailyTool(false);  // an intraday tool: not drawn on a daily chart
    PaintSurface surface(600, 400);
    Paint(*chart, surface);

    ASSERT_EQ(line->GetHandles().size(), 2u);
    EXPECT_TRUE(otherClass->GetHandles().empty());
    const CPoint a = line->GetHandles()[0];
    const CPoint b = line->GetHandles()[1];
    EXPECT_EQ(a.x, chart->TimeToPoint(bars[40].GetDate()));
    EXPECT_EQ(b.y, chart->PriceToPoint(160.0));
    EXPECT_EQ(surface.Pixel((a.x + b.x) / 2, (a.y + b.y) / 2), kToolColor);
}
