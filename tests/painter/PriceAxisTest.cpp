#include "chart/Chart.h"
#include "painter/PaintObjects.h"
#include "painter/PriceAxis.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/ShellColors.h"
#include "tests/painter/support/PaintFixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

constexpr COLORREF kGrid = RGB(40, 90, 40);
constexpr COLORREF kBackground = RGB(0, 0, 0);

class PriceAxisTest : public PaintFixture {
protected:
    // Bars whose highs and lows span 100 to 110 exactly.
    std::shared_ptr<CChart> RangeChart()
    {
        auto bars = SyntheticDailyBars(60);
        for (auto& b : bars)
            b.SetOpen(104).SetHigh(106).SetLow(103).SetClose(105);
        bars[50].SetHigh(110);
        bars[51].SetLow(100);
        auto chart = AddDailyChart(bars, 5);
        ChartPrefsData& p = chart->MutablePrefs();
        p.COLOR_CHART_GRID_LINES = kGrid;
        p.COLOR_CHART_BACKGROUND = kBackground;
        p.VAL_CHART_TIC_TYPE[TIMEFRAME_DAILY] = 5;  // no bars over the grid
        p.BOOL_CHART_H_SCALE_AUTO[TIMEFRAME_DAILY] = false;
        p.VAL_CHART_VERT_RULING[TIMEFRAME_DAILY] = 0.5;
        p.VAL_CHART_SHOW_LAST_LINE = 0;
        p.VAL_CHART_SHOW_CURSOR_LINE = 0;
        p.BOOL_OVERLAY_SHOW_RLGL = false;
        return chart;
    }
    // A five-digit EURUSD chart of these bars in forex mode, the pair's spread `spread` pips.
    std::shared_ptr<CChart> ForexChart(int spread, const std::vector<PriceBar>& bars = SyntheticIntradayBars(80, 15))
    {
        SetAppMode(1);
        app->SetPipSpread("EURUSD", spread);
        auto chart = AddIntradayChart(bars, 5, "EURUSD");
        chart->SetPriceDigits(5);
        return chart;
    }
};

} // namespace

TEST_F(PriceAxisTest, ManualRulingPutsGridRowsOnHalfPoints)
{
    auto chart = RangeChart();
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRect pane = chart->GetArea(5);
    for (double price = 100.0; price <= 110.0; price += 0.5) {
        // A grid row runs across the pane; the rows next to it hold only the time grid's crossings.
        const int row = chart->PriceToPoint(price);
        const int w = pane.Width();
        EXPECT_GT(surface.CountPixels(CRect(pane.left, row, pane.right, row + 1), kGrid), w * 9 / 10) << price;
        EXPECT_LT(surface.CountPixels(CRect(pane.left, row + 3, pane.right, row + 4), kGrid), w / 10) << price;
    }
    // Labels read "$ 100.50" and never overlap.
    std::vector<CRect> boxes;
    for (const DcRecord& r : surface.Dc().RecordsOf("DrawText"))
        if (r.text.rfind("$ ", 0) == 0 && r.rect.left == chart->GetArea(11).left + 5)
            boxes.push_back(r.rect);
    ASSERT_GT(boxes.size(), 3u);
    EXPECT_NE(surface.Dc().FindText("$ 105.00"), nullptr);
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GE(boxes[i].top, boxes[i - 1].bottom) << i;
}

TEST_F(PriceAxisTest, LastPriceBoxWithoutLine)
{
    auto chart = RangeChart();
    chart->MutablePrefs().VAL_CHART_SHOW_LAST_LINE = 2;
    chart->MutablePrefs().PEN_CHART_LAST_LINE = LOGPEN{PS_SOLID, {1, 0}, RGB(250, 120, 0)};
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const int row = chart->PriceToPoint(105.0);
    const DcRecord* label = surface.Dc().FindText("$ 105.00");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(surface.Pixel(chart->GetArea(11).right - 2, row), RGB(250, 120, 0));
    EXPECT_EQ(surface.CountPixels(CRect(chart->GetArea(5).left, row, chart->GetArea(5).right - 40, row + 1),
                                  RGB(250, 120, 0)),
              0);
}

TEST_F(PriceAxisTest, BidAndAskStandHalfTheSpreadAroundTheClose)
{
    const auto bars = SyntheticIntradayBars(80, 15);
    auto chart = ForexChart(3, bars);
    chart->MutablePrefs().VAL_CHART_SHOW_BIDASK_LINE = 1;
    chart->MutablePrefs().VAL_CHART_FXDISP_AS = 0;
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const double close = std::trunc(bars.back().GetCloseValue() * 1e5) / 1e5;
    const DcRecord* buy = surface.Dc().FindText("Buy");
    const DcRecord* sell = surface.Dc().FindText("Sell");
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(sell, nullptr);
    // The two boxes' prices: 1.5 pips either side of the displayed close.
    bool buyLabel = false, sellLabel = false;
    for (const std::string& text : surface.Dc().Texts()) {
        if (text.rfind("$ ", 0) != 0)
            continue;
        const double v = qrn::ClassicAtof(text.substr(2).c_str());
        buyLabel = buyLabel || std::fabs(v - (close + 0.00015)) < 1.1e-5;
        sellLabel = sellLabel || std::fabs(v - (close - 0.00015)) < 1.1e-5;
    }
    EXPECT_TRUE(buyLabel);
    EXPECT_TRUE(sellLabel);
    EXPECT_LT(buy->points.front().y, sell->points.front().y);
}

TEST_F(PriceAxisTest, OverlayTagsFromTheBottomWithTheSelectedOneShaded)
{
    auto chart = RangeChart();
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_BB = true;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_KLT = true;
    chart->SetSelectedOverlay(0);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const DcRecord* bb = surface.Dc().FindText("BB");
    const DcRecord* klt = surface.Dc().FindText("KLT");
    ASSERT_NE(bb, nullptr);
    ASSERT_NE(klt, nullptr);
    const CRect tags = chart->GetArea(31);
    EXPECT_EQ(bb->rect.bottom, tags.bottom);
    EXPECT_EQ(klt->rect.bottom, bb->rect.top);
    const COLORREF shade = gdi::ShadeColor(chart->Prefs().COLOR_RULER_BG, 24);
    EXPECT_EQ(surface.Pixel(bb->rect.left + 2, bb->rect.bottom - 2), shade);
    EXPECT_EQ(surface.Pixel(klt->rect.left + 2, klt->rect.bottom - 2), chart->Prefs().COLOR_RULER_BG);
}

// The cells' fit test counts the pivot cell whenever a pivot switch is on,
// even where the time frame draws no pivot cell: weekly pivots on a monthly
// chart whose pane holds the other cells exactly, but not one more.
TEST_F(PriceAxisTest, OverlayTagsFitCountsPivotsOfAnyTimeFrame)
{
    const char* const cells[] = {"ADV", "AL",  "MAC", "TDM", "BB", "DON",  "KLT",
                                 "MA",  "PSAR", "VOLBP", "ZZ", "RBN", "CNDL"};
    const int n = static_cast<int>(std::size(cells));
    auto withCells = [&](bool weeklyPivots) {
        auto chart = RangeChart();
        chart->RemoveAllIndicatorWindows();  // the price pane takes the height
        ChartPrefsData& p = chart->MutablePrefs();
        p.VAL_CHART_TYPE = TIMEFRAME_MONTHLY;
        p.VAL_CHART_TIC_WIDTHS[TIMEFRAME_MONTHLY] = 5;
        p.BOOL_OVERLAY_SHOW_ADV = p.BOOL_OVERLAY_SHOW_ALLIGATOR = p.BOOL_OVERLAY_SHOW_MAC = true;
        p.BOOL_OVERLAY_SHOW_RLGL = p.BOOL_OVERLAY_SHOW_BB = p.BOOL_OVERLAY_SHOW_DON = true;
        p.BOOL_OVERLAY_SHOW_KLT = p.BOOL_OVERLAY_SHOW_MA = p.BOOL_OVERLAY_SHOW_PSAR = true;
        p.BOOL_OVERLAY_SHOW_VOLBP = p.BOOL_OVERLAY_SHOW_ZZ = p.BOOL_OVERLAY_SHOW_RBN = true;
        p.BOOL_OVERLAY_SHOW_PAT = true;
        p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = weeklyPivots;
        return chart;
    };
    // The cell height and how much of the surface lies outside the price pane.
    auto probeChart = withCells(false);
    PaintSurface probe(800, 600);
    Paint(*probeChart, probe);
    const DcRecord* bb = probe.Dc().FindText("BB");
    ASSERT_NE(bb, nullptr);
    const int h = bb->rect.Height();
    const int outside = 600 - probeChart->GetArea(5).Height();
    const int height = outside + n * h + h / 2;  // room for the cells, not one more

    struct Case {
        bool weeklyPivots;
        bool cellsDrawn;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        auto chart = withCells(c.weeklyPivots);
        PaintSurface surface(800, height);
        Paint(*chart, surface);
        const CRect pane = chart->GetArea(5);
        ASSERT_GE(pane.Height(), n * h) << c.weeklyPivots;
        ASSERT_LT(pane.Height(), (n + 1) * h) << c.weeklyPivots;
        const CRect tags = chart->GetArea(31);
        ASSERT_FALSE(tags.IsRectEmpty()) << "the layout reserves the cells";
        int drawn = 0;
        for (const DcRecord& r : surface.Dc().RecordsOf("DrawText"))
            for (const char* cell : cells)
                drawn += r.text == cell && r.rect.left == tags.left ? 1 : 0;
        EXPECT_EQ(drawn, c.cellsDrawn ? n : 0) << c.weeklyPivots;
        EXPECT_EQ(surface.Dc().FindText("PVT"), nullptr) << c.weeklyPivots;
    }
}

TEST_F(PriceAxisTest, ButtonCaptionsInTheirBoxes)
{
    auto chart = RangeChart();
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const std::pair<const char*, int> captions[] = {{"Zoom out", 26}, {"Zoom in", 25}, {"Left", 24},
                                                    {"Right", 23},    {"Up", 27},      {"Tall", 29}};
    for (auto [text, area] : captions) {
        const DcRecord* r = surface.Dc().FindText(text);
        ASSERT_NE(r, nullptr) << text;
        EXPECT_EQ(r->rect, chart->GetArea(area)) << text;
    }
    const DcRecord* down = surface.Dc().FindText("Down");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->rect.bottom, chart->GetArea(21).top);
    EXPECT_NE(surface.Dc().FindText("Short"), nullptr);
}

// Whatever the pane's height, the price axis's button captions stand apart:
// "Up" above "Down" and "Tall" above "Short" with a gap between them, each
// whole in its box; where a pair cannot, it is left out.
TEST_F(PriceAxisTest, ButtonCaptionsStandApartInShortPanes)
{
    for (const int height : {110, 130, 150, 170, 190, 220, 260, 300, 600}) {
        SCOPED_TRACE(height);
        auto chart = RangeChart();
        PaintSurface surface(800, height);
        Paint(*chart, surface);
        CRecordingDC& dc = surface.Dc();
        CFont ruler;  // the captions' face
        PaintObjects::PointFont(ruler, chart->Prefs().FONT_RULER_FG, dc);
        dc.SelectObject(&ruler);
        for (const auto& [upper, lower] : {std::pair<const char*, const char*>{"Up", "Down"}, {"Tall", "Short"}}) {
            const DcRecord* top = dc.FindText(upper);
            const DcRecord* foot = dc.FindText(lower);
            EXPECT_EQ(top == nullptr, foot == nullptr) << upper << " and " << lower << " go together";
            if (!top || !foot)
                continue;
            // The ink of a line of text lies within its box's rows; the boxes keep 2 px apart.
            EXPECT_GE(foot->rect.top - top->rect.bottom, 2) << upper << " touches " << lower;
            for (const DcRecord* r : {top, foot})
                EXPECT_LE(dc.GetTextExtent(r->text).cx, r->rect.Width()) << r->text << " is wider than its box";
        }
        if (height >= 300) {
            EXPECT_NE(dc.FindText("Up"), nullptr) << "a usual pane shows its captions";
        }
    }
}

TEST_F(PriceAxisTest, CursorPriceBoxOverThePane)
{
    auto chart = RangeChart();
    chart->MutablePrefs().VAL_CHART_SHOW_CURSOR_LINE = 1;
    PaintSurface probe(800, 600);
    Paint(*chart, probe);
    const int row = chart->PriceToPoint(105.0);
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, CPoint(200, row));
    EXPECT_NE(surface.Dc().FindText("$ 105.00"), nullptr);
    // Over the axis: no box text.
    PaintSurface axis(800, 600);
    Paint(*chart, axis, true, CPoint(chart->GetArea(11).left + 3, row));
    int cursorTexts = 0;
    for (const DcRecord& r : axis.Dc().RecordsOf("DrawText"))
        cursorTexts += r.rect.left == chart->GetArea(11).left + 2 ? 1 : 0;
    EXPECT_EQ(cursorTexts, 0);
}

TEST_F(PriceAxisTest, DegenerateScalesDrawWithoutUndefinedConversions)
{
    auto bars = SyntheticDailyBars(30);
    for (auto& b : bars)
        b.SetOpen(0).SetHigh(0).SetLow(0).SetClose(0);
    auto chart = AddDailyChart(bars, 5);
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = true;
    chart->MutablePrefs().VAL_CHART_SHOW_LAST_LINE = 1;
    PaintSurface surface(800, 600);
    Paint(*chart, surface, true, CPoint(100, 100));
    chart->MutablePrefs().BOOL_CHART_SCALE_LOG[TIMEFRAME_DAILY] = false;
    chart->MutablePrefs().BOOL_CHART_H_SCALE_AUTO[TIMEFRAME_DAILY] = false;
    chart->MutablePrefs().VAL_CHART_VERT_RULING[TIMEFRAME_DAILY] = 0.0;
    Paint(*chart, surface, true, CPoint(100, 100));
    // The sanitizers fail the test on any undefined conversion; no text shows a broken number.
    for (const std::string& text : surface.Dc().Texts()) {
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    }
    EXPECT_FALSE(surface.Dc().Texts().empty());
}

TEST_F(PriceAxisTest, AxisLabelsKeepClearOfTheLastPriceBox)
{
    // The close on a label's row, just off it, and between two labels.
    for (const double close : {105.0, 105.1, 104.8, 104.75}) {
        SCOPED_TRACE(close);
        auto chart = RangeChart();
        chart->MutablePrefs().VAL_CHART_SHOW_LAST_LINE = 1;
        {
            const auto daily = chart->Daily();
            daily->back().SetClose(close);
        }
        chart->RebuildBars(qrn::test::FirstDailyBar(*chart).GetDate());
        PaintSurface surface(800, 600);
        Paint(*chart, surface);
        const CRect axis = chart->GetArea(11);
        std::optional<CRect> tag;
        std::vector<CRect> labels;
        for (const DcRecord& r : surface.Dc().RecordsOf("DrawText")) {
            if (r.text.rfind("$ ", 0) != 0 || r.rect.left != axis.left + 5)
                continue;
            if (r.rect.right == axis.right)
                tag = r.rect;
            else
                labels.push_back(r.rect);
        }
        ASSERT_TRUE(tag.has_value());
        EXPECT_GT(labels.size(), 3u);
        // At most the font's margin above or below a label's figures lies under the box.
        for (const CRect& label : labels) {
            const int overlap = std::min(label.bottom, tag->bottom) - std::max(label.top, tag->top);
            EXPECT_LE(overlap, label.Height() / 3)
                << label.top << ".." << label.bottom << " against " << tag->top << ".." << tag->bottom;
        }
        if (close == 105.0) {
            EXPECT_EQ(labels.end(), std::find_if(labels.begin(), labels.end(), [&](const CRect& label) {
                          return label.top < tag->bottom && label.bottom > tag->top;
                      })) << "the label on the close's own row is left to the box";
        }
    }
}

// The last-price box never covers the axis buttons, at any pane height and
// ruler font: where its price lies under a button, or the pane is too short
// to hold it between the buttons, it is left out. A caption it covers is
// not drawn.
TEST_F(PriceAxisTest, LastPriceBoxStaysClearOfTheAxisButtons)
{
    constexpr COLORREF kLast = RGB(250, 120, 0);
    struct Case {
        int height;      // of the whole chart
        LONG fontTenths; // the ruler font's size
        bool boxShown;   // the pane is tall enough to hold it
    };
    const Case cases[] = {{600, 80, true}, {300, 80, true}, {260, 85, true}, {200, 85, true},
                          {170, 80, false}, {150, 100, false}, {110, 85, false}};
    for (const Case& c : cases) {
        for (const double close : {100.0, 100.5, 105.0, 109.6, 110.0}) {
            SCOPED_TRACE(::testing::Message() << "height " << c.height << ", font " << c.fontTenths
                                              << ", close " << close);
            auto chart = RangeChart();
            ChartPrefsData& p = chart->MutablePrefs();
            p.VAL_CHART_SHOW_LAST_LINE = 1;
            p.PEN_CHART_LAST_LINE = LOGPEN{PS_SOLID, {1, 0}, kLast};
            p.FONT_RULER_FG.lfHeight = c.fontTenths;
            {
                const auto daily = chart->Daily();
                daily->back().SetClose(close);
            }
            chart->RebuildBars(qrn::test::FirstDailyBar(*chart).GetDate());
            PaintSurface surface(800, c.height);
            Paint(*chart, surface);
            const CRect axis = chart->GetArea(11);
            std::optional<CRect> box;
            for (const DcRecord& r : surface.Dc().RecordsOf("FillSolidRect"))
                if (r.color == kLast && r.rect.right == axis.right)
                    box = r.rect;
            // The buttons, their captions and the captions' text boxes above the lower buttons.
            const int h = chart->GetArea(28).Height();
            const int freeTop = std::max(chart->GetArea(18).bottom, chart->GetArea(22).bottom);
            const int freeFoot = std::min(chart->GetArea(17).top, chart->GetArea(21).top);
            const bool room = freeFoot - freeTop >= h;
            EXPECT_TRUE(room || !c.boxShown) << "no room between the buttons";
            const int row = chart->PriceToPoint(close);
            ASSERT_EQ(box.has_value(), room && freeTop <= row && row < freeFoot);
            if (!box)
                continue;
            std::vector<CRect> taken;
            for (int area : {17, 18, 21, 22})
                taken.push_back(chart->GetArea(area));
            for (const char* caption : {"Up", "Down", "Tall", "Short"})
                if (const DcRecord* r = surface.Dc().FindText(caption))
                    taken.push_back(r->rect);
            for (const CRect& other : taken) {
                CRect common;
                EXPECT_FALSE(common.IntersectRect(*box, other))
                    << "the box " << box->top << ".." << box->bottom << " covers " << other.top << ".." << other.bottom;
            }
            for (const DcRecord& r : surface.Dc().RecordsOf("Polygon")) {
                if (r.brush.lbColor != kLast)
                    continue;
                for (const CPoint& point : r.points)
                    for (const CRect& other : taken)
                        EXPECT_FALSE(other.top <= point.y && point.y < other.bottom && other.left <= point.x &&
                                     point.x < other.right)
                            << "the pointer reaches into a button at " << point.x << "," << point.y;
            }
            EXPECT_LE(std::abs((box->top + box->bottom) / 2 - row), h) << "the box stands off its price";
            int text = 0;
            for (int y = box->top; y < box->bottom; ++y)
                for (int x = box->left; x < box->right; ++x)
                    text += surface.Pixel(x, y) == p.COLOR_RULER_FG ? 1 : 0;
            EXPECT_GT(text, 20) << "the price is written in the box";
        }
    }
}

// In a short pane, whatever the last price, the box showing it stands on the
// dotted line of that price or is not drawn at all; the line reaches the axis
// in either case. (Painted and read back pixel by pixel.)
TEST_F(PriceAxisTest, LastPriceBoxStandsOnItsLineOrIsLeftOut)
{
    constexpr COLORREF kLast = RGB(250, 120, 0);
    for (const int height : {170, 200, 230, 260, 300}) {
        for (double close = 100.0; close <= 110.0; close += 0.5) {
            SCOPED_TRACE(::testing::Message() << "height " << height << ", close " << close);
            auto chart = RangeChart();
            ChartPrefsData& p = chart->MutablePrefs();
            p.VAL_CHART_SHOW_LAST_LINE = 1;
            p.PEN_CHART_LAST_LINE = LOGPEN{PS_DOT, {1, 0}, kLast};
            {
                const auto daily = chart->Daily();
                daily->back().SetClose(close);
            }
            chart->RebuildBars(qrn::test::FirstDailyBar(*chart).GetDate());
            PaintSurface surface(800, height);
            Paint(*chart, surface);
            const CRect axis = chart->GetArea(11);
            const CRect pane = chart->GetArea(5);
            const int row = chart->PriceToPoint(close);
            const int h = chart->GetArea(28).Height();
            ASSERT_GE(row, pane.top);
            ASSERT_LT(row, pane.bottom);
            // The dotted line: some of its dots in the last few pixels before the axis.
            int dots = 0;
            for (int x = axis.left - 6; x < axis.left; ++x)
                dots += surface.Pixel(x, row) == kLast ? 1 : 0;
            EXPECT_GT(dots, 0) << "the line reaches the axis";
            int far = 0, farthest = 0;
            for (int y = axis.top; y < pane.bottom; ++y) {
                for (int x = axis.left; x < axis.right; ++x) {
                    if (surface.Pixel(x, y) == kLast && std::abs(y - row) > h) {
                        ++far;
                        farthest = std::max(farthest, std::abs(y - row));
                    }
                }
            }
            EXPECT_EQ(far, 0) << "the box stands " << farthest << " px off its line at row " << row;
        }
    }
}

// Grid labels that a button or its caption would cut are left out.
TEST_F(PriceAxisTest, GridLabelsKeepClearOfTheAxisButtons)
{
    auto chart = RangeChart();
    chart->MutablePrefs().VAL_CHART_VERT_RULING[TIMEFRAME_DAILY] = 0.25;
    PaintSurface surface(800, 300);
    Paint(*chart, surface);
    const CRect axis = chart->GetArea(11);
    const int top = std::max({chart->GetArea(22).bottom, chart->GetArea(18).bottom, chart->GetArea(27).bottom,
                              chart->GetArea(29).bottom});
    const int foot = std::min(chart->GetArea(28).top, chart->GetArea(30).top);
    int labels = 0;
    for (const DcRecord& r : surface.Dc().RecordsOf("DrawText")) {
        if (r.text.rfind("$ ", 0) != 0 || r.rect.left != axis.left + 5)
            continue;
        ++labels;
        EXPECT_GE(r.rect.top + r.rect.Height() / 4, top) << r.text << " under the upper buttons";
        EXPECT_LE(r.rect.bottom - r.rect.Height() / 4, foot) << r.text << " under the lower buttons";
    }
    EXPECT_GT(labels, 3);
}

// Forex: the buy, last and sell boxes that would cover one another stand
// apart, in the order of their prices; a box moved off its price reaches
// back to its price row at the axis's edge.
TEST_F(PriceAxisTest, ForexPriceBoxesStandApartEachPointingAtItsPrice)
{
    constexpr COLORREF kLast = RGB(220, 20, 60);
    constexpr COLORREF kBidAsk = RGB(190, 180, 110);
    auto chart = ForexChart(1);  // half a pip either side of the close: a few pixels
    ChartPrefsData& p = chart->MutablePrefs();
    p.VAL_CHART_SHOW_BIDASK_LINE = 1;
    p.VAL_CHART_SHOW_LAST_LINE = 1;
    p.VAL_CHART_FXDISP_AS = 0;
    p.PEN_CHART_LAST_LINE = LOGPEN{PS_DOT, {1, 0}, kLast};
    p.PEN_CHART_BIDASK_LINE = LOGPEN{PS_DOT, {1, 0}, kBidAsk};
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRect axis = chart->GetArea(11);
    struct Box {
        CRect rect;
        std::string text;
    };
    std::vector<Box> boxes;
    for (const DcRecord& r : surface.Dc().RecordsOf("FillSolidRect"))
        if ((r.color == kLast || r.color == kBidAsk) && r.rect.right == axis.right)
            boxes.push_back({r.rect, {}});
    for (const DcRecord& r : surface.Dc().RecordsOf("DrawText"))
        for (Box& box : boxes)
            if (r.text.rfind("$ ", 0) == 0 && r.rect.top == box.rect.top && r.rect.right == axis.right)
                box.text = r.text;
    ASSERT_EQ(boxes.size(), 3u);
    const auto pointers = surface.Dc().RecordsOf("Polygon");
    int moved = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_FALSE(boxes[i].text.empty());
        const int row = chart->PriceToPoint(qrn::ClassicAtof(boxes[i].text.substr(2).c_str()));
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const bool apart = boxes[i].rect.bottom <= boxes[j].rect.top || boxes[j].rect.bottom <= boxes[i].rect.top;
            EXPECT_TRUE(apart) << boxes[i].text << " and " << boxes[j].text;
        }
        if (boxes[i].rect.left == axis.left)
            continue;  // in its own place
        ++moved;
        // (The text shows the price cut to its digits: its row may lie a pixel off the price's.)
        const bool pointed = std::any_of(pointers.begin(), pointers.end(), [&](const DcRecord& r) {
            return !r.points.empty() && r.points.front().x == axis.left && std::abs(r.points.front().y - row) <= 1;
        });
        EXPECT_TRUE(pointed) << boxes[i].text << " points at row " << row;
    }
    EXPECT_GT(moved, 0) << "the three boxes crowd one another in this scene";
    // Higher prices stand higher.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.rect.top < b.rect.top; });
    EXPECT_GT(qrn::ClassicAtof(boxes[0].text.substr(2).c_str()), qrn::ClassicAtof(boxes[2].text.substr(2).c_str()));
}

// The words "Buy" and "Sell" at the pane's right end stand apart, each on
// the chart's background, so neither they nor a line across them hide the other.
TEST_F(PriceAxisTest, BuyAndSellWordsStandApartOnTheBackground)
{
    auto chart = ForexChart(3);
    ChartPrefsData& p = chart->MutablePrefs();
    p.VAL_CHART_SHOW_BIDASK_LINE = 1;
    p.VAL_CHART_SHOW_LAST_LINE = 1;
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const DcRecord* buy = surface.Dc().FindText("Buy");
    const DcRecord* sell = surface.Dc().FindText("Sell");
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(sell, nullptr);
    for (const DcRecord* word : {buy, sell}) {
        EXPECT_EQ(word->bkMode, OPAQUE) << word->text;
        EXPECT_EQ(word->bkColor, p.COLOR_CHART_BACKGROUND) << word->text;
    }
    CFont font;
    font.CreateFontIndirect(&buy->font);
    surface.Dc().SelectObject(&font);
    const int height = surface.Dc().GetTextExtent("Buy").cy;
    EXPECT_LE(buy->points.front().y + height, sell->points.front().y) << "Buy above Sell, not over it";
}

// On a forex chart the grid labels show the pip digits (one fewer than the
// price's), while the last-price, buy and sell boxes show every digit of
// their prices: a box reads the quote itself, half pips included.
TEST_F(PriceAxisTest, ForexBoxesShowEveryDigitAndGridLabelsThePipDigits)
{
    const auto bars = SyntheticIntradayBars(80, 15);
    auto chart = ForexChart(3, bars);
    ChartPrefsData& p = chart->MutablePrefs();
    p.VAL_CHART_SHOW_BIDASK_LINE = 1;
    p.VAL_CHART_SHOW_LAST_LINE = 1;
    p.VAL_CHART_FXDISP_AS = 0;
    p.PEN_CHART_LAST_LINE = LOGPEN{PS_SOLID, {1, 0}, RGB(220, 20, 60)};
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRect axis = chart->GetArea(11);
    auto decimals = [](const std::string& text) { return text.size() - text.find('.') - 1; };
    int gridLabels = 0, boxes = 0;
    for (const DcRecord& r : surface.Dc().RecordsOf("DrawText")) {
        if (r.text.rfind("$ ", 0) != 0)
            continue;
        if (r.rect.right == axis.right) {
            ++boxes;
            EXPECT_EQ(decimals(r.text), 5u) << r.text;
        } else if (r.rect.left == axis.left + 5) {
            ++gridLabels;
            EXPECT_EQ(decimals(r.text), 4u) << r.text;
        }
    }
    EXPECT_GT(gridLabels, 2);
    EXPECT_EQ(boxes, 3) << "last, buy and sell";
    // The last box reads the close to its fifth digit.
    EXPECT_NE(surface.Dc().FindText(PriceAxis::PriceLabel(bars.back().GetCloseValue(), 5)), nullptr);
}
