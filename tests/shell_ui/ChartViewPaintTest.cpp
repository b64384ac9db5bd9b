// The chart view's start picture, grid geometry, back buffer and waiting timer.
#include "tests/shell_ui/ViewFixture.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/gdi/DC.h"
#include "shell_ui/StartLogo.h"

#include <QImage>

namespace qrn::test {
namespace {

COLORREF PixelOf(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QImage StartPicture(int width, int height, int mode)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    CDC dc(&image);
    ChartView::PaintStartPicture(dc, CRect(0, 0, width, height), mode);
    return image;
}

TEST(ChartViewStartPicture, FillsTheModesColourAndCentresTheLogo)
{
    struct Case {
        int mode;
        COLORREF colour;
        bool logo;
    };
    for (const Case& c : {Case{0, RGB(0x17, 0x28, 0x45), true}, Case{1, RGB(0x21, 0x3A, 0x24), true},
                          Case{2, RGB(0x3F, 0x11, 0x18), false}}) {
        SCOPED_TRACE(c.mode);
        const QImage picture = StartPicture(1000, 700, c.mode);
        EXPECT_EQ(PixelOf(picture, 0, 0), c.colour);
        EXPECT_EQ(PixelOf(picture, 999, 699), c.colour);
        EXPECT_EQ(PixelOf(picture, 179, 349), c.colour);  // left of the logo
        const QImage logo = StartLogo(c.mode);
        ASSERT_EQ(logo.isNull(), !c.logo);
        if (!c.logo)
            continue;
        ASSERT_EQ(logo.size(), QSize(640, 480));
        // The logo's pixels land at (180, 110): 1000/2 - 640/2, 700/2 - 480/2.
        for (const QPoint& at : {QPoint(0, 0), QPoint(320, 200), QPoint(639, 479), QPoint(330, 330)})
            EXPECT_EQ(picture.pixel(180 + at.x(), 110 + at.y()), logo.pixel(at)) << at.x() << "," << at.y();
    }
}

TEST(ChartViewStartPicture, ShrinksTheLogoIntoASmallWindowKeepingItsShape)
{
    // 320 by 400: the width limits; the logo becomes 320 by 240, centred at y = 80.
    const QImage picture = StartPicture(320, 400, 0);
    EXPECT_EQ(PixelOf(picture, 160, 79), RGB(0x17, 0x28, 0x45));
    EXPECT_EQ(PixelOf(picture, 160, 320), RGB(0x17, 0x28, 0x45));
    const QImage logo = StartLogo(0);
    EXPECT_EQ(picture.pixel(160, 80 + 150), logo.pixel(320, 300)) << "title text row scaled by one half";
}

TEST(ChartViewGeometry, CellsTruncateAndTheLastColumnAndRowTakeTheRemainderForTheMouse)
{
    // A 2-row by 3-column grid in 800 by 601.
    EXPECT_EQ(ChartView::CellSize(800, 601, 2, 3), CSize(266, 300));
    EXPECT_EQ(ChartView::CellPaintRect(CPoint(2, 1), 800, 601, 2, 3), CRect(532, 300, 798, 600));
    EXPECT_EQ(ChartView::CellHitRect(CPoint(2, 1), 800, 601, 2, 3), CRect(532, 300, 800, 601));
    EXPECT_EQ(ChartView::CellHitRect(CPoint(0, 0), 800, 601, 2, 3), CRect(0, 0, 266, 300));
    // No grid counts as one cell.
    EXPECT_EQ(ChartView::CellSize(800, 601, 0, 0), CSize(800, 601));
}

class ChartViewTest : public ViewFixture {};

TEST_F(ChartViewTest, AMoveAtTheRightEdgeOfThreeColumnsReachesTheLastColumn)
{
    // Seven charts make a 3 by 3 grid; taking out every row but the first leaves 1 by 3.
    for (int n = 0; n < 7; ++n)
        AddChart(30);
    for (const auto& chart : doc->GetCharts()) {
        if (chart->GetGridCell().y > 0)
            doc->RemoveChartFromGrid(chart->GetChartId());
    }
    ShowGrid();
    ASSERT_EQ(doc->GetGridRows(), 1);
    ASSERT_EQ(doc->GetGridColumns(), 3);
    view->resize(100, 50);
    EXPECT_EQ(view->HitCell(CPoint(99, 10)), CPoint(2, 0));
    EXPECT_FALSE(ChartView::CellPaintRect(CPoint(2, 0), 100, 50, 1, 3).PtInRect(CPoint(99, 10)));
    EXPECT_EQ(view->HitCell(CPoint(100, 10)), CPoint(-1, -1));
    // The move reaches the chart of column 2: entering its cell repaints it.
    const auto third = doc->GetChartAtCell(2, 0);
    ASSERT_TRUE(third);
    hints.drawn.clear();
    view->OnMouseMove(0, CPoint(99, 10));
    ASSERT_FALSE(hints.drawn.empty());
    for (const int id : hints.drawn)
        EXPECT_EQ(id, third->GetChartId()) << "no other chart is repainted";
}

TEST_F(ChartViewTest, OnlyTheActiveChartHasARaisedFrame)
{
    const auto first = AddChart();
    const auto second = AddChart();
    ShowGrid();
    doc->SetActiveChart(second->GetChartId(), 1);
    view->resize(800, 400);
    view->DrawChart(-1);
    const QImage& buffer = view->BackBuffer();
    const CPoint firstCell = first->GetGridCell();
    const CPoint secondCell = second->GetGridCell();
    ASSERT_NE(firstCell, secondCell);
    const CRect a = ChartView::CellPaintRect(firstCell, 800, 400, doc->GetGridRows(), doc->GetGridColumns());
    const CRect b = ChartView::CellPaintRect(secondCell, 800, 400, doc->GetGridRows(), doc->GetGridColumns());
    // A raised edge is light at its top-left corner, a sunken one dark.
    EXPECT_EQ(PixelOf(buffer, b.left, b.top), SystemColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelOf(buffer, a.left, a.top), SystemColor(COLOR_3DSHADOW));
}

// Cells are sized by whole pixels; the strips right of and below them are
// painted with the grid whenever a chart is drawn, so nothing an earlier,
// larger view left in the buffer shows there after a resize.
TEST_F(ChartViewTest, TheStripsBesideTheCellsArePaintedWithTheGrid)
{
    struct Case {
        int width;
        int height;
    };
    for (int n = 0; n < 4; ++n)
        AddChart(30);
    ShowGrid();
    ASSERT_EQ(doc->GetGridRows(), 2);
    ASSERT_EQ(doc->GetGridColumns(), 2);
    for (const Case c : {Case{801, 403}, Case{800, 401}, Case{803, 400}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " by " << c.height);
        view->resize(c.width + 40, c.height + 40);
        view->DrawChart(-1);
        view->BackDC().FillSolidRect(CRect(0, 0, c.width + 40, c.height + 40), RGB(255, 0, 255));
        view->resize(c.width, c.height);
        // One chart drawn, as a resize draws them one by one.
        view->DrawChart(doc->GetCharts().front()->GetChartId());
        const CSize cell = ChartView::CellSize(c.width, c.height, 2, 2);
        const std::vector<CRect> strips = ChartView::RemainderStrips(CRect(0, 0, c.width, c.height), 2, 2);
        EXPECT_EQ(strips.size(), static_cast<size_t>((c.width % 2 ? 1 : 0) + (c.height % 2 ? 1 : 0)));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (x >= 2 * cell.cx || y >= 2 * cell.cy) {
                    ASSERT_EQ(PixelOf(view->BackBuffer(), x, y), SystemColor(COLOR_BTNFACE)) << x << "," << y;
                }
    }
}

TEST_F(ChartViewTest, DrawingOneChartLeavesTheOtherCellsAlone)
{
    const auto first = AddChart();
    const auto second = AddChart();
    ShowGrid();
    view->resize(800, 400);
    view->DrawChart(first->GetChartId());
    const CRect other = ChartView::CellPaintRect(second->GetGridCell(), 800, 400, doc->GetGridRows(),
                                                 doc->GetGridColumns());
    const QImage before = view->BackBuffer().copy(other.left, other.top, other.Width(), other.Height());
    QImage marked = before;
    marked.fill(Qt::magenta);
    EXPECT_NE(before, marked) << "the first paint fills the whole grid";
    // Paint the second cell's place over with magenta, then repaint only the first chart.
    view->BackDC().FillSolidRect(other, RGB(255, 0, 255));
    view->DrawChart(first->GetChartId());
    EXPECT_EQ(PixelOf(view->BackBuffer(), other.left + other.Width() / 2, other.top + other.Height() / 2),
              RGB(255, 0, 255));
}

TEST_F(ChartViewTest, TheWaitingTimerRunsUntilNoChartWaitsForItsBars)
{
    const auto chart = AddChart();
    chart->SetDataLoaded(false);
    view->OnUpdate(nullptr, HINT_TIMEFRAME, nullptr);
    EXPECT_TRUE(view->IsWaitTimerActive());
    view->OnTimer(ChartView::kWaitTimerId);
    EXPECT_TRUE(view->IsWaitTimerActive()) << "the chart still waits";
    chart->SetDataLoaded(true);
    view->OnTimer(ChartView::kWaitTimerId);
    EXPECT_FALSE(view->IsWaitTimerActive());
}

} // namespace
} // namespace qrn::test
