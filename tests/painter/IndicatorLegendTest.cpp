// The indicator-window legend: readout rows, scale texts, study boxes and
// their shades, and the boxes the chart's hit test finds.
#include "painter/studies/IndicatorLegend.h"
#include "platform/framework/KeyboardState.h"
#include "platform/gdi/ShellColors.h"
#include "tests/painter/IndicatorPaintSupport.h"

#include <random>

using namespace qrn::test;
using namespace painter;

namespace {

// Length of the RSI series set by hand in the first test.
constexpr int kBars = 120;

// Paints whole charts and compares the legend's records and pixels with a strip worked out again
// by StripOf, so the expected boxes follow the layout and need no fixed coordinates.
class IndicatorLegend : public IndicatorPaint {
protected:
    // The strip of a window with the ruler font's height as painted.
    LegendStrip StripOf(const CChart& chart, int window, CDC& dc)
    {
        // Measures the font on the painted surface's own context, since a point size turns into
        // pixels by the resolution of the context. The strip takes its columns from the axis area
        // and its rows from the window.
        CFont font;
        font.CreatePointFontIndirect(&chart.Prefs().FONT_RULER_FG, &dc);
        CFont* old = dc.SelectObject(&font);
        LegendStrip strip;
        const CRect axis = chart.GetArea(11);
        const CRect r = WindowRect(chart, window);
        strip.strip = CRect(axis.left, r.top, axis.right, r.bottom);
        strip.h2 = dc.GetTextExtent("Mg").cy;
        // The old font goes back in before the local one is destroyed, because GDI does not delete
        // a font that is still selected.
        dc.SelectObject(old);
        return strip;
    }
};

// Luminance on the shell's HLS scale, which runs from 0 for black to 240 for white.
WORD Luminance(COLORREF c)
{
    WORD h = 0, l = 0, s = 0;
    ColorRGBToHLS(c, &h, &l, &s);
    return l;
}

} // namespace

TEST_F(IndicatorLegend, RowsScaleTextsAndBoxesOfRsiAndMacd)
{
    auto chart = ChartWithWindows({{STUDY_RSI, STUDY_MACD}});
    chart->MutablePrefs().BOOL_CHART_SHOW_HUD = true;
    chart->MutablePrefs().legendAtTop = true;
    CP_IndSettings& rsi = Study(*chart, 0, 0);
    rsi.m_settings.VAL_INDICATOR_PERIOD_RSI = 14;
    SetSeries(rsi, STUDY_RSI, kBars, 0.6543);
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRecordingDC& dc = surface.Dc();
    const DcRecord* name = dc.FindText("RSI: [ 14 ]");
    const DcRecord* value = dc.FindText("65.43%");
    const DcRecord* macd = dc.FindText("MACD: [ 12,26 ]");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(macd, nullptr);
    const CRect w = WindowRect(*chart, 0);
    // A record with points gives its start by the first of them; otherwise the left edge of its
    // rectangle is used.
    EXPECT_EQ(name->points.empty() ? name->rect.left : name->points.front().x, w.left + 10);
    EXPECT_EQ(name->rect.top, w.top) << "row 0 at the window's top";
    EXPECT_GT(macd->rect.top, name->rect.top) << "row 1 below it";
    ASSERT_NE(dc.FindText("100%"), nullptr);
    ASSERT_NE(dc.FindText("0%"), nullptr);

    const LegendStrip strip = StripOf(*chart, 0, surface.Dc());
    const DcRecord* rsiBox = dc.FindText("RSI");
    const DcRecord* macdBox = dc.FindText("MACD");
    ASSERT_NE(rsiBox, nullptr);
    ASSERT_NE(macdBox, nullptr);
    // Box texts are the bare study names, so FindText("RSI") is meant to give the box and not the
    // readout, whose text goes on with a colon and the period.
    EXPECT_EQ(rsiBox->rect, strip.Box(0));
    EXPECT_EQ(macdBox->rect, strip.Box(1));
    // Slot 0 stands directly on the bottom row, and the following slots are stacked upwards from
    // there.
    EXPECT_EQ(strip.Box(0).bottom, strip.BottomRow().top);
}

// The row of the study the chart trades by (system 5 the MACD, 6 the slow
// stochastic) opens with the red mark; its own first item follows 3 px on.
TEST_F(IndicatorLegend, TheTradedStudysRowOpensWithTheAutoTradingMark)
{
    struct Case {
        bool trading;
        int system;
        int markedKind;  // -1: no row is marked
    };
    // Both marked systems are tried with trading on and off, and systems 2 and 4 show that trading
    // alone marks no row when the system belongs to no study shown.
    const Case cases[] = {{true, 5, STUDY_MACD}, {true, 6, STUDY_SSTO}, {false, 5, -1}, {false, 6, -1},
                          {true, 2, -1},         {true, 4, -1}};
    const std::pair<int, const char*> rows[] = {{STUDY_MACD, "MACD: [ "}, {STUDY_SSTO, "SSTO: [ "}, {STUDY_RSI, "RSI: [ "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trading " << c.trading << ", system " << c.system);
        auto chart = ChartWithWindows({{STUDY_MACD, STUDY_SSTO, STUDY_RSI}});
        chart->MutablePrefs().BOOL_CHART_SHOW_HUD = true;
        chart->MutablePrefs().legendAtTop = true;
        chart->SetAutoTrade(c.trading);
        chart->SetAutoTradeSystem(c.system);
        PaintSurface surface(900, 600);
        Paint(*chart, surface);
        const CRect w = WindowRect(*chart, 0);
        const std::vector<DcRecord> texts = surface.Dc().RecordsOf("TextOut");
        // These point into texts, which therefore has to stay unchanged while they are in use.
        std::vector<const DcRecord*> marks;
        for (const DcRecord& r : texts)
            if (r.text == "*Auto Trading* " && w.PtInRect(r.points.front()))
                marks.push_back(&r);
        // Stops the case on a wrong count, because the marked row below reads marks.front().
        ASSERT_EQ(marks.size(), c.markedKind >= 0 ? 1u : 0u);
        for (const auto& [kind, title] : rows) {
            const DcRecord* first = nullptr;
            for (const DcRecord& r : texts)
                if (r.text.rfind(title, 0) == 0)
                    first = &r;
            ASSERT_NE(first, nullptr) << title;
            // The other rows must not move: they start at the usual 10 px even when a row beside
            // them carries the mark.
            if (kind != c.markedKind) {
                EXPECT_EQ(first->points.front().x, w.left + 10) << title << " opens its row";
                continue;
            }
            const DcRecord& mark = *marks.front();
            EXPECT_EQ(mark.textColor, RGB(255, 0, 0));
            EXPECT_EQ(mark.points.front(), CPoint(w.left + 10, first->points.front().y)) << "the mark opens the row";
            CFont font;
            font.CreateFontIndirect(&mark.font);
            surface.Dc().SelectObject(&font);
            // Measured in the font recorded with the mark. If the mark is 90 px wide, the study's
            // first item starts at w.left + 10 + 90 + 3 = w.left + 103.
            EXPECT_EQ(first->points.front().x, mark.points.front().x + surface.Dc().GetTextExtent(mark.text).cx + 3)
                << title;
        }
    }
}

// In a window too narrow for a study's row, the items that do not fit are
// left out whole: none is cut.
TEST_F(IndicatorLegend, ItemsThatDoNotFitAreLeftOutWhole)
{
    std::size_t wideCount = 0;
    // The wide surface has to come first, since its number of items is what the narrow one is
    // compared with.
    for (const int width : {900, 300}) {
        SCOPED_TRACE(width);
        auto chart = ChartWithWindows({{STUDY_MACD}});
        chart->MutablePrefs().BOOL_CHART_SHOW_HUD = true;
        chart->MutablePrefs().legendAtTop = true;
        PaintSurface surface(width, 600);
        Paint(*chart, surface);
        const CRect w = WindowRect(*chart, 0);
        CRecordingDC& dc = surface.Dc();
        std::vector<DcRecord> row;
        // Row 0 is made of the texts that start on the window's top row and inside the window,
        // which leaves out texts of the price pane and the axis.
        for (const DcRecord& r : dc.RecordsOf("TextOut"))
            if (r.points.front().y == w.top && w.PtInRect(r.points.front()))
                row.push_back(r);
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(row.front().text.rfind("MACD: [ ", 0), 0u) << row.front().text;
        for (const DcRecord& r : row) {
            // Dots would mean that an item was shortened to fit instead of left out.
            EXPECT_EQ(r.text.find("..."), std::string::npos) << r.text;
            CFont font;
            font.CreateFontIndirect(&r.font);
            dc.SelectObject(&font);
            // The whole width of each item must end at least 2 px before the window's right edge.
            EXPECT_LE(r.points.front().x + dc.GetTextExtent(r.text).cx, w.right - 2) << r.text;
        }
        if (width == 900)
            wideCount = row.size();
        else
            EXPECT_LT(row.size(), wideCount) << "the narrow window leaves items out";
    }
}

TEST_F(IndicatorLegend, WithoutTheReadoutOnlyTheStripAndBoxesAreDrawn)
{
    auto chart = ChartWithWindows({{STUDY_PROFILE, STUDY_RSI}});
    chart->MutablePrefs().BOOL_CHART_SHOW_HUD = false;
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const auto texts = surface.Dc().Texts();
    // The colon and space tell a readout row from the box, which is expected to be drawn still and
    // reads just "RSI".
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("RSI: ", 0) == 0; }),
              0);
    EXPECT_EQ(surface.Dc().FindText("100%"), nullptr);
    const DcRecord* box = surface.Dc().FindText("RSI");
    ASSERT_NE(box, nullptr);
    // The profile holds slot 0 and its box has no text, yet it keeps its place, so the RSI stays
    // at box 1.
    EXPECT_EQ(box->rect, StripOf(*chart, 0, surface.Dc()).Box(1)) << "the profile's empty box sits below";
}

TEST_F(IndicatorLegend, BoxShadesOfAWhiteRuler)
{
    const int shades[] = {24, 30, 72};
    const WORD expected[] = {216, 210, 168};
    // White has luminance 240 and is darkened by the shade: 240 - 24 = 216, 240 - 30 = 210 and 240
    // - 72 = 168. Black cannot get darker, so it is lightened from 0 to 72.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Luminance(gdi::ShadeColor(RGB(255, 255, 255), shades[i])), expected[i]);
    EXPECT_EQ(Luminance(gdi::ShadeColor(RGB(0, 0, 0), 72)), 72);
}

TEST_F(IndicatorLegend, SelectedAndPressedBoxesTakeTheirShades)
{
    auto chart = ChartWithWindows({{STUDY_RSI, STUDY_MACD}});
    // On a white ruler an unshaded box is plain white, which gives the pixel checks a known colour
    // to compare with.
    chart->MutablePrefs().COLOR_RULER_BG = RGB(255, 255, 255);
    chart->SetSelectedWindow(0);
    PaintSurface probe(800, 600);
    // Painted once just to lay the chart out, so the boxes can be found before the mouse is placed
    // in one.
    Paint(*chart, probe);
    const LegendStrip strip = StripOf(*chart, 0, probe.Dc());
    const CRect rsiBox = strip.Box(0);
    const CRect macdBox = strip.Box(1);
    // A point near the box's lower left corner, where the pixel shows the box's fill and not a
    // letter of its text.
    const CPoint inMacd(macdBox.left + 3, macdBox.bottom - 2);
    const COLORREF selected = gdi::ShadeColor(RGB(255, 255, 255), 24);
    const COLORREF pressed = gdi::ShadeColor(RGB(255, 255, 255), 30);

    // Active chart, slot 0 selected: the RSI box in the selected shade; the button up.
    PaintSurface first(800, 600);
    Paint(*chart, first, true, inMacd);
    EXPECT_EQ(first.Pixel(rsiBox.left + 3, rsiBox.bottom - 2), selected);
    // The mouse alone over the box changes nothing; the pressed shade needs the button as well.
    EXPECT_EQ(first.Pixel(inMacd.x, inMacd.y), RGB(255, 255, 255));

    // The button held over the MACD box: the pressed shade there.
    host.keysDown.insert(VK_LBUTTON);
    PaintSurface second(800, 600);
    Paint(*chart, second, true, inMacd);
    EXPECT_EQ(second.Pixel(inMacd.x, inMacd.y), pressed);

    // An inactive chart shows no selection.
    host.keysDown.clear();
    // With the button up again, the inactive flag is the one thing that can take the selected
    // shade from the RSI box.
    PaintSurface third(800, 600);
    Paint(*chart, third, false, inMacd);
    EXPECT_EQ(third.Pixel(rsiBox.left + 3, rsiBox.bottom - 2), RGB(255, 255, 255));
}

TEST_F(IndicatorLegend, HitTestAgreesWithTheDrawnBoxes)
{
    auto chart = ChartWithWindows({{STUDY_RSI, STUDY_MACD, STUDY_VOL}, {STUDY_CCI, STUDY_KST}});
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    std::vector<LegendStrip> strips;
    for (int w = 0; w < 2; ++w)
        strips.push_back(StripOf(*chart, w, surface.Dc()));
    // A fixed seed repeats the same points on each run with one standard library; the
    // distributions may give other points with another library.
    std::mt19937 random(22);
    const CRect axis = chart->GetArea(11);
    // The range goes 20 px past the axis on both sides, so points beside the boxes are tried as
    // well as points in them.
    std::uniform_int_distribution<int> xs(axis.left - 20, axis.right + 20);
    std::uniform_int_distribution<int> ys(0, 600);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        const CPoint pt(xs(random), ys(random));
        int drawnWindow = -1, drawnSlot = -1;
        for (int w = 0; w < 2; ++w) {
            const int n = chart->GetIndicatorWindow(w)->GetIndicatorCount();
            // Box positions are compared only on the condition that all n boxes fit in the strip.
            ASSERT_TRUE(strips[static_cast<size_t>(w)].BoxesFit(n));
            for (int j = 0; j < n; ++j)
                if (strips[static_cast<size_t>(w)].Box(j).PtInRect(pt)) {
                    drawnWindow = w;
                    drawnSlot = j;
                }
        }
        // Reset for each point, so a result left from the previous one cannot pass as this one's.
        int slot = -1, window = -1;
        const bool hit = chart->HitTestIndicatorLegend(pt, slot, window);
        if (drawnSlot >= 0) {
            ++hits;
            EXPECT_TRUE(hit);
            EXPECT_EQ(slot, drawnSlot);
            EXPECT_EQ(window, drawnWindow);
        } else {
            // Off the boxes the chart may still report a hit on the legend, but then without a
            // slot.
            EXPECT_TRUE(!hit || slot == -1) << pt.x << "," << pt.y;
        }
    }
    // Guards against a layout in which hardly any point falls in a box, where the checks above
    // would prove next to nothing.
    EXPECT_GT(hits, 20);
}

// The volume readout stands on the window's background over the volume
// bars: every item of the row is written where the background was filled
// after the bars, so no bar crosses its text.
TEST_F(IndicatorLegend, VolumeReadoutStandsOnTheBackgroundOverTheBars)
{
    auto chart = ChartWithWindows({{STUDY_VOL}});
    chart->MutablePrefs().BOOL_CHART_SHOW_HUD = true;
    chart->MutablePrefs().legendAtTop = true;
    CP_IndSettings& volume = Study(*chart, 0, 0);
    volume.m_settings.BOOL_INDICATOR_SHOW_TWOCOLOR = true;
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    const CRect window = WindowRect(*chart, 0);
    const COLORREF background = chart->Prefs().COLOR_CHART_BACKGROUND;
    // Records stand in the order of drawing, so a lower index means drawn earlier and possibly
    // covered by what follows.
    const auto records = surface.Dc().Records();
    int items = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const DcRecord& text = records[i];
        if (text.op != "TextOut" || !window.PtInRect(text.points.front()) || text.points.front().y != window.top)
            continue;
        ++items;
        CFont font;
        font.CreateFontIndirect(&text.font);
        surface.Dc().SelectObject(&font);
        // The text's cell: its starting point and its size in the font it was written with.
        const CRect box(text.points.front(), surface.Dc().GetTextExtent(text.text));
        bool filled = false;
        // Looks only at what was drawn before the text, since a later fill would cover the text
        // itself.
        for (size_t j = 0; j < i; ++j) {
            const DcRecord& fill = records[j];
            CRect common;
            // The fill of the whole window is left out, as it would satisfy every text without
            // clearing the bars. The intersection must equal the text's box, so a fill that covers
            // just part of the text does not count.
            filled = filled || (fill.op == "FillSolidRect" && fill.color == background && fill.rect != window &&
                                common.IntersectRect(fill.rect, box) && common == box);
        }
        EXPECT_TRUE(filled) << text.text;
    }
    EXPECT_GE(items, 3);  // "VOL:  ", the comparison and the volume
    EXPECT_NE(surface.Dc().FindText("[ Previous Close ]"), nullptr);
}
