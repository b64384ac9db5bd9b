// The price-pane legend: the bar readout and the overlay rows.
#include "chart/Chart.h"
#include "foundation/NumberText.h"
#include "painter/overlays/PriceLegend.h"
#include "platform/core/ClassicNumbers.h"
#include "tests/painter/support/OverlayFixture.h"
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

constexpr COLORREF kReadout = RGB(100, 101, 102);

// Builds charts with the legend switched on and looks up the texts that were written, by row or by
// their beginning. The returned pointers lead into the surface's own records, so they must not
// outlive the surface.
class PriceLegendTest : public OverlayFixture {
protected:
    std::shared_ptr<CChart> LegendChart()
    {
        auto chart = OverlayChart(60, 10);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_CHART_SHOW_HUD = true;
        p.BOOL_CHART_SHOW_BAR_TEXT = true;
        p.COLOR_CHART_SHOW_SPLITS = kReadout;
        p.legendAtTop = true;
        chart->SetPriceDigits(2);
        return chart;
    }
    // Matches the exact y of the first point and keeps the order of drawing, so index 1 is the
    // second text written on that row.
    static std::vector<const DcRecord*> Row(PaintSurface& surface, int y)
    {
        std::vector<const DcRecord*> row;
        for (const DcRecord& r : surface.Dc().Records())
            if (r.op == "TextOut" && r.points.front().y == y)
                row.push_back(&r);
        return row;
    }
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. It returns the first match in drawing order, or null, for texts whose values
    // the test does not know beforehand.
    static const DcRecord* StartingWith(PaintSurface& surface, const std::string& prefix)
    {
        for (const DcRecord& r : surface.Dc().Records())
            if (r.op == "TextOut" && r.text.rfind(prefix, 0) == 0)
                return &r;
        return nullptr;
    }
};

std::string Price(double v)
{
    char text[32];
    qrn::ClassicSnprintf(text, sizeof text, "%.2f", v);
    return text;
}

} // namespace

TEST_F(PriceLegendTest, ReadoutOfTheClockBarWhenTheMouseIsAway)
{
    auto chart = LegendChart();
    doc->SetPlayToDate(qrn::test::DisplayedBarAt(*chart, 40).GetDate());
    PaintSurface surface(900, 500);
    // A mouse far outside the surface points at no bar, so the readout falls back to the bar of
    // the play-to date, here bar 40.
    Paint(*chart, surface, true, CPoint(-1000, -1000));
    const PriceBar& bar = chart->Bars()[40];
    const DcRecord* open = surface.Dc().FindText("Last Open: " + Price(bar.GetOpenValue()) + " ");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->textColor, kReadout);
    // The first item starts 10 pixels inside the pane's left edge, on its top row.
    EXPECT_EQ(open->points.front(), CPoint(chart->GetArea(5).left + 10, chart->GetArea(5).top));
    EXPECT_NE(surface.Dc().FindText("Close: " + Price(bar.GetCloseValue()) + " "), nullptr);
    // The difference to the previous close is divided by the bar's own close, not by the previous
    // one.
    const double change = (bar.GetCloseValue() - qrn::test::DisplayedBarAt(*chart, 39).GetCloseValue()) / bar.GetCloseValue() * 100;
    EXPECT_NE(surface.Dc().FindText("Change: " + Price(change) + "%"), nullptr);
}

TEST_F(PriceLegendTest, MouseOverAnOlderBarReadsItAsCurrent)
{
    auto chart = LegendChart();
    doc->SetPlayToDate(qrn::test::DisplayedBarAt(*chart, 50).GetDate());
    // The first paint fixes the layout that the pane's centre and SlotRight are read from.
    PaintSurface probe(900, 500);
    Paint(*chart, probe);
    const int y = chart->GetArea(5).CenterPoint().y;
    struct Case {
        long bar;
        long shown;
        const char* label;
    };
    // With the clock on bar 50, the mouse over bar 30 reads bar 30 as current. Bar 55 lies after
    // the clock, so the readout stays on bar 50 and keeps the label for the last bar.
    for (const Case c : {Case{30, 30, "Current Open: "}, Case{55, 50, "Last Open: "}}) {
        PaintSurface surface(900, 500);
        Paint(*chart, surface, true, CPoint(SlotRight(*chart, c.bar) - 5, y));
        const PriceBar& bar = chart->Bars()[static_cast<size_t>(c.shown)];
        EXPECT_NE(surface.Dc().FindText(c.label + Price(bar.GetOpenValue()) + " "), nullptr) << c.bar;
        EXPECT_NE(surface.Dc().FindText("High: " + Price(bar.GetHighValue()) + " "), nullptr) << c.bar;
    }
}

TEST_F(PriceLegendTest, MouseOverAnotherChartShowsTheClockBar)
{
    auto chart = LegendChart();
    doc->SetPlayToDate(qrn::test::DisplayedBarAt(*chart, 50).GetDate());
    PaintSurface surface(1200, 500);
    // The chart takes the left 800 columns; the mouse lies over the view right of it.
    Paint(*chart, surface, true, CPoint(1000, 200), false, CRect(0, 0, 800, 500));
    EXPECT_NE(surface.Dc().FindText("Last Open: " + Price(qrn::test::DisplayedBarAt(*chart, 50).GetOpenValue()) + " "), nullptr);
}

TEST_F(PriceLegendTest, ChangeInPercentOfTheBarsOwnClose)
{
    auto bars = SyntheticDailyBars(60);
    // The closes tell the two possible bases apart: (102 - 100) / 102 gives 1.96 per cent, while
    // dividing by the previous close would give 2.00.
    bars[58].SetClose(100);
    bars[59].SetClose(102).SetVolume(1234567);
    auto chart = LegendChart();
    {
        // The bars are replaced through the handle that Bars() returns, and the block ends that
        // handle's life before the chart is painted.
        const auto heldBars = chart->Bars();
        *heldBars = bars;
    }
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    EXPECT_NE(surface.Dc().FindText("Change: 1.96%"), nullptr);
    EXPECT_NE(surface.Dc().FindText("Volume: 1234567 "), nullptr);  // the tests' C locale groups nothing

    // In this mode the volume item is dropped and the change moves up to follow the close.
    SetAppMode(1);
    PaintSurface forex(900, 500);
    Paint(*chart, forex);
    EXPECT_EQ(StartingWith(forex, "Volume: "), nullptr);
    const DcRecord* close = StartingWith(forex, "Close: ");
    const DcRecord* change = forex.Dc().FindText("Change: 1.96%");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(change, nullptr);
    // The change starts where the close text ends, trailing space included, plus a gap of 3
    // pixels.
    EXPECT_EQ(change->points.front().x, close->points.front().x + forex.Dc().GetTextExtent(close->text).cx + 3);
}

TEST_F(PriceLegendTest, VolumeGroupedByTheUsersLocale)
{
    NumberFormat us;
    us.thousandsSeparator = ",";
    // The byte's value is the group size, as in the C library's locale data, so this is the number
    // 3 and not the character '3'. The single size repeats: 1234567 becomes 1,234,567.
    us.grouping = "\3";
    EXPECT_EQ(painter::overlays::VolumeItemText(1234567, us), "Volume: 1,234,567 ");
}

TEST_F(PriceLegendTest, RlglRowShowsSensitivityStateAndStop)
{
    struct Case {
        int state;
        double blue;
        const char* word;
        const char* stop;
    };
    // The second stop shows that digits are cut off and not rounded, as 1.239 must read 1.23. A
    // negative value is shown as 0.00.
    const Case cases[] = {{1, 1.23456, "Bullish ", "Stop 1.23"}, {0, 1.239, "Bearish ", "Stop 1.23"},
                          {2, -1.0, "Neutral ", "Stop 0.00"}};
    for (const Case& c : cases) {
        auto chart = LegendChart();
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_RLGL = true;
        p.VAL_OVERLAY_RLGL_PERIOD = 20;
        p.VAL_OVERLAY_RLGL_STYLE = 4;
        p.BOOL_OVERLAY_RLGL_SHOWBLUE = 1;
        p.COLOR_OVERLAY_RLGL_YELLOW = RGB(1, 2, 3);
        // There is one state for each of the 60 bars, and the set is marked as computed, so the
        // row reads the state of the case and not a calculated one.
        chart->MutablePrefs().rlglStates.assign(60, c.state);
        chart->MutablePrefs().rlglComputed = true;
        SetSeries(*chart, 54, std::vector<double>(60, c.blue));
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        // The period of 20 set above appears in the title as 80.
        EXPECT_NE(surface.Dc().FindText("Tidemark 80: "), nullptr);
        const DcRecord* word = surface.Dc().FindText(c.word);
        ASSERT_NE(word, nullptr) << c.state;
        // Only the neutral word's colour is checked, against the one colour this test sets itself.
        if (c.state == 2) {
            EXPECT_EQ(word->textColor, RGB(1, 2, 3));
        }
        EXPECT_NE(surface.Dc().FindText(c.stop), nullptr) << c.state;
    }
}

TEST_F(PriceLegendTest, RowsStackUpFromTheBottomWhenNotFromTheTop)
{
    auto chart = LegendChart();
    ChartPrefsData& p = chart->MutablePrefs();
    p.legendAtTop = false;
    p.BOOL_OVERLAY_SHOW_ZZ = true;
    p.BOOL_OVERLAY_SHOW_BB = true;
    chart->SetAutoTrade(true);
    // System 2 puts the auto trading mark on the Zig Zag row, as the checks below show.
    chart->SetAutoTradeSystem(2);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const CRect pane = chart->GetArea(5);
    const DcRecord* readout = StartingWith(surface, "Last Open: ");
    const DcRecord* bollinger = StartingWith(surface, "Bollinger Bands: (");
    const DcRecord* mark = surface.Dc().FindText("*Auto Trading* ");
    ASSERT_NE(readout, nullptr);
    ASSERT_NE(bollinger, nullptr);
    ASSERT_NE(mark, nullptr);
    // The height of one row, taken as a negative offset from the pane's bottom. If the readout
    // starts 14 pixels above the bottom, h is -14, Bollinger Bands stand at -28 and the marked row
    // at -42.
    const int h = readout->points.front().y - pane.bottom;
    EXPECT_LT(h, 0);
    EXPECT_EQ(bollinger->points.front().y, pane.bottom + 2 * h);
    EXPECT_EQ(mark->points.front().y, pane.bottom + 3 * h);
    EXPECT_EQ(mark->points.front().x, pane.left + 10);
    EXPECT_EQ(mark->textColor, RGB(255, 0, 0));
    const auto zigZagRow = Row(surface, mark->points.front().y);
    // Stops the test before the second entry is read from a row that has only one.
    ASSERT_GE(zigZagRow.size(), 2u);
    // The mark is written first and takes the row's start, so the overlay's own title comes
    // second.
    EXPECT_EQ(zigZagRow[1]->text.rfind("Zig Zag: [", 0), 0u);
    EXPECT_EQ(bollinger->text.find("*Auto"), std::string::npos);
}

TEST_F(PriceLegendTest, AlligatorValuesFollowTheirOffsets)
{
    for (long clock : {5L, 20L}) {
        auto chart = LegendChart();
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_ALLIGATOR = true;
        p.VAL_OVERLAY_ALL_PERIOD_JAWS = 13;
        p.VAL_OVERLAY_ALL_OFFSET_JAWS = 8;
        doc->SetPlayToDate(qrn::test::DisplayedBarAt(*chart, static_cast<size_t>(clock)).GetDate());  // (drops computed series)
        // Each value names its own index, as bar 12 holds 112.00, so the printed price shows which
        // bar was read. The series must be set after the play-to date, which drops them.
        SetSeries(*chart, 49, Make(60, [](int i) { return 100.0 + i; }));
        SetSeries(*chart, 50, std::vector<double>(60, 1.0));  // the whole group, or the calculator runs
        SetSeries(*chart, 7, std::vector<double>(60, 2.0));
        PaintSurface surface(900, 500);
        Paint(*chart, surface);
        // The jaws are read 8 bars back: clock 20 gives bar 12 and 112.00. For clock 5 the shifted
        // index would be -3, before the first bar, so the value is taken at bar 5 itself and reads
        // 105.00.
        const double jaws = 100.0 + (clock == 5 ? 5 : 12);
        EXPECT_NE(surface.Dc().FindText("Alligator: [Jaws: (13,8) " + Price(jaws) + "] "), nullptr) << clock;
    }
}

TEST_F(PriceLegendTest, NoLegendWithoutTheSwitchOrABook)
{
    auto chart = LegendChart();
    // The bar text stays switched on, so it is this switch alone that takes the readout away.
    chart->MutablePrefs().BOOL_CHART_SHOW_HUD = false;
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    EXPECT_EQ(StartingWith(surface, "Last Open: "), nullptr);
}

TEST_F(PriceLegendTest, PivotRowShowsTheNewestBarWithLevels)
{
    auto chart = LegendChart();
    ChartPrefsData& p = chart->MutablePrefs();
    p.BOOL_OVERLAY_SHOW_PVT_WEEKLY = true;
    p.BOOL_OVERLAY_SHOW_PVT_PP = true;
    p.BOOL_OVERLAY_SHOW_PVT_SR = p.BOOL_OVERLAY_SHOW_PVT_FR = p.BOOL_OVERLAY_SHOW_PVT_FS = p.BOOL_OVERLAY_SHOW_PVT_SS = false;
    auto weekly = Make(60, [](int i) { return 100.0 + i; });
    // Zero counts as no level. The two newest bars have none, so the row goes back to bar 57,
    // whose value is 100 + 57 = 157.00.
    weekly[59] = weekly[58] = 0.0;
    SetSeries(*chart, 20, weekly);
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    const DcRecord* title = surface.Dc().FindText("Weekly Pivot Points: ");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(surface.Dc().FindText("[WPP: 157.00] "), nullptr);
}

// A per cent always has two decimals, whatever the chart's price digits.
TEST_F(PriceLegendTest, ChangeHasTwoDecimalsOnAFiveDigitChart)
{
    auto bars = SyntheticDailyBars(60);
    bars[58].SetClose(1.02);
    // (1.0143 - 1.02) / 1.0143 is -0.562 per cent, shown as -0.56, while the close itself is
    // written with five decimals.
    bars[59].SetClose(1.0143);
    auto chart = LegendChart();
    chart->SetPriceDigits(5);
    {
        const auto heldBars = chart->Bars();
        *heldBars = bars;
    }
    PaintSurface surface(900, 500);
    Paint(*chart, surface);
    EXPECT_NE(surface.Dc().FindText("Close: 1.01430 "), nullptr) << "prices keep the chart's digits";
    EXPECT_NE(surface.Dc().FindText("Change: -0.56%"), nullptr);
}

// In a pane too narrow for the bar readout on one line (as a chart of a 2x2
// grid at a larger scale is), an item that does not fit starts the next line
// whole, and the rows after it move on by that line; no item is cut. Rows
// that run up from the bottom keep the readout's last line at the bottom.
TEST_F(PriceLegendTest, AnItemThatDoesNotFitStartsTheNextLineWhole)
{
    for (const bool fromTop : {true, false}) {
        SCOPED_TRACE(fromTop ? "rows down from the top" : "rows up from the bottom");
        auto chart = LegendChart();
        chart->MutablePrefs().legendAtTop = fromTop;
        chart->MutablePrefs().BOOL_OVERLAY_SHOW_BB = true;
        doc->SetPlayToDate(qrn::test::DisplayedBarAt(*chart, 40).GetDate());
        PaintSurface surface(420, 300);
        Paint(*chart, surface, true, CPoint(-1000, -1000));
        const CRect pane = chart->GetArea(5);
        const PriceBar& bar = chart->Bars()[40];
        const double change =
            (bar.GetCloseValue() - qrn::test::DisplayedBarAt(*chart, 39).GetCloseValue()) / bar.GetCloseValue() * 100;
        // The items stand in the order they are written, because the loop below compares each one
        // with its predecessor. The volume is formatted with the user's number format, as its
        // digits may be grouped.
        const std::vector<std::string> items = {
            "Last Open: " + Price(bar.GetOpenValue()) + " ", "High: " + Price(bar.GetHighValue()) + " ",
            "Low: " + Price(bar.GetLowValue()) + " ", "Close: " + Price(bar.GetCloseValue()) + " ",
            painter::overlays::VolumeItemText(static_cast<double>(bar.GetVolumeValue()), NumberFormat::User()),
            "Change: " + Price(change) + "%"};
        CRecordingDC& dc = surface.Dc();
        std::vector<const DcRecord*> readout;
        for (const std::string& item : items) {
            const DcRecord* record = dc.FindText(item);
            ASSERT_NE(record, nullptr) << "\"" << item << "\" is drawn whole";
            readout.push_back(record);
        }
        // Three dots would be the mark of a text that was shortened to fit.
        for (const DcRecord& r : dc.RecordsOf("TextOut")) {
            EXPECT_EQ(r.text.find("..."), std::string::npos) << r.text;
        }
        CFont font;  // the legend's font, as the row's texts were written in it
        // Text extents and the line height depend on the selected font, so the font recorded with
        // the first item is rebuilt and selected before anything is measured.
        font.CreateFontIndirect(&readout.front()->font);
        dc.SelectObject(&font);
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        const int h = metrics.tmHeight;
        // Left to right on a line, each new line at the row's start one text height on.
        int lines = 1;
        for (std::size_t i = 0; i < readout.size(); ++i) {
            const CPoint at = readout[i]->points.front();
            EXPECT_LE(at.x + dc.GetTextExtent(readout[i]->text).cx, pane.right) << readout[i]->text;
            // A change of y marks a new line. It must begin at the row's start and lie exactly one
            // text height lower, also when the rows run up from the bottom; otherwise the item
            // must stand further right.
            if (i == 0 || at.y != readout[i - 1]->points.front().y) {
                EXPECT_EQ(at.x, pane.left + 10) << readout[i]->text << " starts its line";
                if (i > 0) {
                    EXPECT_EQ(at.y, readout[i - 1]->points.front().y + h) << readout[i]->text;
                    ++lines;
                }
            } else {
                EXPECT_GT(at.x, readout[i - 1]->points.front().x) << readout[i]->text;
            }
        }
        EXPECT_GE(lines, 2) << "the readout does not fit on one line of this pane";
        // Running up from the bottom, the first line must leave room for all the others. With 2
        // lines of height 14 and the bottom at 200 it starts at 172, the second line at 186.
        const int first = fromTop ? pane.top : pane.bottom - lines * h;
        EXPECT_EQ(readout.front()->points.front().y, first);
        const DcRecord* bollinger = StartingWith(surface, "Bollinger Bands: (");
        ASSERT_NE(bollinger, nullptr);
        // From the top the next row comes after all the readout's lines; from the bottom it stands
        // one height above the first line, at 158 in the numbers above.
        EXPECT_EQ(bollinger->points.front().y, fromTop ? first + lines * h : first - h)
            << "the next row follows the readout's last line";
    }
}

// An item too wide for a line of its own is left out whole, with the items
// after it in its row; the other rows are written.
TEST_F(PriceLegendTest, AnItemWiderThanALineIsLeftOutWhole)
{
    auto chart = LegendChart();
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_BB = true;
    chart->MutablePrefs().BOOL_OVERLAY_SHOW_VOLBP = true;
    PaintSurface surface(240, 300);
    Paint(*chart, surface);
    const CRect pane = chart->GetArea(5);
    CRecordingDC& dc = surface.Dc();
    const DcRecord* title = StartingWith(surface, "Bollinger Bands: (");
    // Runs only if the title was written after all, and then reports whether it crosses the pane's
    // right edge, before the check below fails.
    if (title) {
        CFont font;
        font.CreateFontIndirect(&title->font);
        dc.SelectObject(&font);
        EXPECT_LE(title->points.front().x + dc.GetTextExtent(title->text).cx, pane.right);
    }
    EXPECT_EQ(title, nullptr) << "this pane is narrower than the Bollinger title";
    EXPECT_EQ(StartingWith(surface, "[M: "), nullptr) << "the items after it are left out";
    // Leaving out the rest of one row must not end the legend: a later row is still written, and
    // so is the readout.
    EXPECT_NE(dc.FindText("Volume By Price"), nullptr) << "the rows after it are written";
    EXPECT_NE(StartingWith(surface, "Last Open: "), nullptr);
    for (const DcRecord& r : dc.RecordsOf("TextOut")) {
        EXPECT_EQ(r.text.find("..."), std::string::npos) << r.text;
    }
}
