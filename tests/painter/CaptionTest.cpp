#include "chart/Chart.h"
#include "painter/ChartPainter.h"
#include "tests/painter/support/PaintFixture.h"
#include "tests/support/ChartTextFaults.h"
#include "tests/support/CountedList.h"

#include <optional>
#include <set>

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

TEST_F(CaptionTest, NarrowPaneShowsTheShortTitleWithoutTheName)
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

// However narrow the chart, the caption's texts stay whole and apart, inside
// the caption left of its buttons, and the change figure keeps its digits
// ("+1.23%", "-1.23% ", "0.00% ", never "+1%" or "-1% "): where it does not
// fit whole beside the short title it is left out, and a title wider than
// the caption is cut at a whole character with "...".
TEST_F(CaptionTest, TheFigureKeepsItsDigitsOrIsLeftOut)
{
    const std::pair<double, std::string> cases[] = {
        {158.5 * 1.01234, "+1.23%"},
        {158.5 * (1.0 - 0.01234), "-1.23% "},
        {158.5, "0.00% "},
    };
    for (const auto& [close, figure] : cases) {
        SCOPED_TRACE(figure);
        bool figureShown = false;
        bool figureLeftOut = false;
        bool titleCut = false;
        for (int width = 60; width <= 260; width += 3) {
            SCOPED_TRACE(width);
            auto chart = Chart(close);
            PaintSurface surface(width, 300);
            Paint(*chart, surface);
            CRecordingDC& dc = surface.Dc();
            const std::vector<std::string> faults = ChartTextFaults(dc, *chart);
            EXPECT_TRUE(faults.empty()) << CountedList(faults, "faults", 6);
            const CRect title = chart->GetArea(AREA_TITLE);
            std::optional<std::string> shownFigure;
            std::optional<std::string> shownTitle;
            for (const DcRecord& r : dc.RecordsOf("DrawText")) {
                if (r.rect.top != title.top || r.rect.bottom != title.bottom)
                    continue;
                if (r.flags & DT_RIGHT)
                    shownFigure = r.text;
                else if (r.rect.left == title.left)
                    shownTitle = r.text;
            }
            if (shownFigure) {
                EXPECT_EQ(*shownFigure, figure);
                EXPECT_EQ(shownTitle.value_or(""), "AAPL : DAILY") << "beside the figure";
                figureShown = true;
            } else {
                figureLeftOut = true;
            }
            if (shownTitle && *shownTitle != "AAPL : DAILY") {
                EXPECT_EQ(shownTitle->substr(shownTitle->size() - 3), "...") << *shownTitle;
                titleCut = true;
            }
        }
        EXPECT_TRUE(figureShown) << "the figure shows where it fits";
        EXPECT_TRUE(figureLeftOut) << "narrow captions leave the figure out";
        EXPECT_TRUE(titleCut) << "the narrowest captions cut the title";
    }
}
