#include "chart/Chart.h"
#include "painter/ChartPainter.h"
#include "tests/painter/support/PaintFixture.h"

#include <optional>

using namespace qrn::test;

namespace {

class CaptionTest : public PaintFixture {
protected:
    std::shared_ptr<CChart> Chart(double lastClose)
    {
        auto bars = SyntheticDailyBars(60);
        bars.back().SetClose(lastClose);
        auto chart = AddDailyChart(bars, 5, "AAPL");
        chart->SetSecurityName("A&B Corp");
        return chart;
    }
};

} // namespace

TEST_F(CaptionTest, ActiveAndInactiveColours)
{
    auto chart = Chart(160.0);
    for (bool active : {true, false}) {
        PaintSurface surface(600, 400);
        Paint(*chart, surface, active);
        const CRect title = chart->GetArea(1);
        EXPECT_EQ(surface.Pixel(title.left + 1, title.top + 1), active ? RGB(0, 0, 205) : RGB(128, 128, 128));
        // The close glyph is white on the caption colour.
        const CRect close = chart->GetArea(2);
        EXPECT_GT(surface.CountPixels(close, RGB(255, 255, 255)), 0);
        EXPECT_GT(surface.CountPixels(close, active ? RGB(0, 0, 205) : RGB(128, 128, 128)), 0);
    }
}

TEST_F(CaptionTest, TitleNameAndReadout)
{
    // Close before the last bar is 100.5 + 58 = 158.5; 160.456 is a rise of 1.234%.
    auto chart = Chart(158.5 * 1.01234);
    PaintSurface surface(800, 400);
    Paint(*chart, surface);
    const CRecordingDC& dc = surface.Dc();
    const DcRecord* title = dc.FindText("AAPL : DAILY");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->flags, UINT(DT_SINGLELINE | DT_VCENTER | DT_LEFT));
    EXPECT_EQ(title->rect.left, chart->GetArea(1).left);  // the moved edge
    EXPECT_NE(dc.FindText("A&&B Corp"), nullptr);
    const DcRecord* readout = dc.FindText("+1.23%");
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->rect.right, chart->GetArea(1).right);
}

TEST_F(CaptionTest, UnchangedCloseReadsWithoutPlusSign)
{
    auto chart = Chart(158.5);
    PaintSurface surface(800, 400);
    Paint(*chart, surface);
    EXPECT_NE(surface.Dc().FindText("0.00% "), nullptr);
}

TEST_F(CaptionTest, NarrowPaneDropsTheReadoutAndName)
{
    auto chart = Chart(160.0);
    PaintSurface surface(150, 300);
    Paint(*chart, surface);
    EXPECT_NE(surface.Dc().FindText("AAPL : DAILY"), nullptr);
    EXPECT_EQ(surface.Dc().FindText("A&&B Corp"), nullptr);
}

TEST_F(CaptionTest, SoloBookShowsTheRestoreGlyph)
{
    auto chart = Chart(160.0);
    PaintSurface grid(600, 400), solo(600, 400);
    Paint(*chart, grid);
    doc->SetSoloChartId(chart->GetChartId());
    Paint(*chart, solo);
    const CRect maximize = chart->GetArea(4);
    EXPECT_NE(grid.Image().copy(maximize.left, maximize.top, maximize.Width(), maximize.Height()),
              solo.Image().copy(maximize.left, maximize.top, maximize.Width(), maximize.Height()));
}

// A security name longer than the room between the title and the change
// figure is cut at a whole character and ends with "...": no letter is cut
// through beside the figure, and the figure stays whole, at every width.
TEST_F(CaptionTest, LongNameIsCutWholeBeforeTheFigure)
{
    for (int width = 230; width <= 420; width += 7) {
        SCOPED_TRACE(width);
        auto chart = Chart(158.5 * 1.01234);
        chart->SetSecurityName("MICROSOFT CORPORATION COMMON STOCK");
        PaintSurface surface(width, 300);
        Paint(*chart, surface);
        CRecordingDC& dc = surface.Dc();
        const DcRecord* readout = dc.FindText("+1.23%");
        ASSERT_NE(readout, nullptr) << "the figure is kept";
        std::optional<DcRecord> name;
        for (const DcRecord& r : dc.RecordsOf("DrawText"))
            if (r.text.rfind("MICRO", 0) == 0)
                name = r;
        if (!name)
            continue;  // no room for any of it
        EXPECT_LE(dc.GetTextExtent(name->text).cx, name->rect.Width()) << name->text << " runs past its box";
        EXPECT_LE(name->rect.right, readout->rect.left) << name->text;
        if (name->text != "MICROSOFT CORPORATION COMMON STOCK") {
            EXPECT_EQ(name->text.substr(name->text.size() - 3), "...") << name->text;
        }
    }
}
