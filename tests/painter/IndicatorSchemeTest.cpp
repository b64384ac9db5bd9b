// The shared parts of the indicator drawers: level labels and rows, the
// level mappings, histogram outlines, and the windows' separators and divider.
#include "painter/ChartPainter.h"
#include "painter/studies/HistogramBar.h"
#include "painter/studies/LevelLines.h"
#include "platform/gdi/ShellColors.h"
#include "tests/painter/IndicatorPaintSupport.h"

using namespace qrn::test;
using namespace painter;

namespace {

class IndicatorScheme : public IndicatorPaint {};

WORD Luminance(COLORREF c)
{
    WORD h = 0, l = 0, s = 0;
    ColorRGBToHLS(c, &h, &l, &s);
    return l;
}

} // namespace

TEST(LevelLabels, NegativeValuesStandInParentheses)
{
    struct Case {
        double value;
        bool percent;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {-12.5, false, 2, " (12.50)"}, {-25.0, true, 0, " (25%)"}, {70.0, true, 0, " 70%"},
        {-100.0, false, 0, " (100)"},  {3.0, false, 0, " 3"},      {100.0, false, 2, " 100.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelLabelText(c.value, c.percent, c.decimals), c.text) << c.value;
}

TEST(LevelLabels, MappingsPlaceTheLevelOnTheWindowScale)
{
    const CRect window(0, 100, 400, 201);  // H = 100
    const LOGPEN pen{};
    struct Case {
        LevelRule rule;
        double level, top, range;
        int row;
        const char* text;
    };
    const Case cases[] = {
        // Window-percent level 20: a fifth of the way down, labelled 80%; 100 lies on the last row and reads 0%.
        {{LevelMapping::WindowPercent, 1, 0}, 20, 7.0, 3.0, 120, " 80%"},
        {{LevelMapping::WindowPercent, 1, 0}, 100, 7.0, 3.0, 200, " 0%"},
        // Rate of change with max 5, min -10: 50 per cent of S = 10 lies at the value 5, the top row.
        {{LevelMapping::PeakPercent, 1, 0}, 50, 5.0, 15.0, 100, " 50%"},
        // A value level of 3 with factor 100 lies at the series value 0.03 and reads 3.
        {{LevelMapping::Value, 100, 0}, 3, 0.05, 0.04, 150, " 3"},
        // A fraction-scale level of 70 lies at 0.7 of an RSI window.
        {{LevelMapping::Fraction, 1, 0}, 70, 1.0, 1.0, 130, " 70%"},
        // Centred-percent level 50: half way from the middle to the top.
        {{LevelMapping::CentredPercent, 1, 0}, 50, 3.0, 6.0, 125, " 50%"},
    };
    for (const Case& c : cases) {
        const auto line = MapLevel(c.rule, c.level, c.top, c.range, window, pen);
        ASSERT_TRUE(line) << c.level;
        EXPECT_EQ(LevelLineRow(*line), c.row) << c.level;
        EXPECT_EQ(LevelLabelText(line->value, line->percent, line->decimals), c.text) << c.level;
    }
    // A peak of 0 gives the level no place.
    EXPECT_FALSE(MapLevel({LevelMapping::PeakPercent, 1, 0}, 50, 0.0, 0.0, window, pen));
}

TEST(HistogramBars, DarkFillsGetALighterOutlineAndLightFillsADarkerOne)
{
    EXPECT_GT(Luminance(HistogramOutline(RGB(20, 20, 20))), Luminance(RGB(20, 20, 20)));
    EXPECT_LT(Luminance(HistogramOutline(RGB(230, 230, 230))), Luminance(RGB(230, 230, 230)));
}

TEST_F(IndicatorScheme, SeparatorsLieOnTheLowerWindowsAndTheDividerIsRaised)
{
    auto chart = ChartWithWindows({{STUDY_RSI}, {STUDY_RSI}, {STUDY_RSI}});
    chart->MutablePrefs().COLOR_RULER_FG = RGB(1, 2, 3);
    for (int w = 0; w < 3; ++w)
        Study(*chart, w, 0).m_settings.LOGPEN_INDICATOR_RSI = Pen(RGB(200, 0, 0));
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    for (int w = 0; w < 3; ++w) {
        const CRect r = WindowRect(*chart, w);
        const int x = r.left + 3;
        EXPECT_EQ(surface.Pixel(x, r.top) == RGB(1, 2, 3), w < 2) << "window " << w;
    }
    const auto edges = surface.Dc().RecordsOf("DrawEdge");
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges.back().flags, EDGE_RAISED);
    const CRect divider = chart->GetArea(8);
    EXPECT_EQ(surface.Pixel(divider.left + divider.Width() / 2, divider.top + divider.Height() / 2),
              GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
}

TEST_F(IndicatorScheme, NoWindowsDrawNoDivider)
{
    auto chart = ChartWithWindows({});
    PaintSurface surface(800, 600);
    Paint(*chart, surface);
    EXPECT_TRUE(surface.Dc().RecordsOf("DrawEdge").empty());
}

TEST_F(IndicatorScheme, WindowStudiesAreDrawnInSlotOrderThenTheLegend)
{
    // MACD in slot 0 and RSI in slot 1: both write their scale texts, then the legend shows the selected one's.
    auto chart = ChartWithWindows({{STUDY_MACD, STUDY_RSI, 99}});
    PaintSurface surface(800, 600);
    ChartPainter painter(&surface.Dc(), surface.Rect(), chart->GetChartId(), false, host);
    painter.Draw(true, CPoint(-1000, -1000));
    EXPECT_FALSE(painter.Values().labels[8].empty());
    EXPECT_EQ(painter.Values().labels[14], "100");
    const auto texts = surface.Dc().Texts();
    const auto macd = std::find(texts.begin(), texts.end(), "MACD");
    const auto rsi = std::find(texts.begin(), texts.end(), "RSI");
    ASSERT_NE(macd, texts.end());
    ASSERT_NE(rsi, texts.end());
    EXPECT_LT(macd, rsi) << "boxes follow the slot order";
}
