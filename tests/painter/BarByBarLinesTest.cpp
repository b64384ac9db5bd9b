// The overlays whose lines are drawn bar by bar (the ribbon, the Roduzoviv
// Avedo lines, the MAX line and the Red Light Green Light bands): every pixel
// of the price pane shows what drawing their segments one by one with MoveTo
// and LineTo leaves there, newest bar first and, at each bar, the lines in
// their order; with thin, wide and dashed pens alike.
#include "chart/Chart.h"
#include "painter/PaintObjects.h"
#include "foundation/TextForms.h"
#include "painter/overlays/OverlayDrawers.h"
#include "tests/painter/support/OverlayFixture.h"

#include <QImage>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace qrn::test;

namespace {

constexpr int kBars = 120;
constexpr int kWidth = 900;
constexpr int kHeight = 500;

struct PenCase {
    const char* name;
    int style;
    int width;
};

constexpr PenCase kPens[] = {{"thin", PS_SOLID, 1}, {"wide", PS_SOLID, 5}, {"dashed", PS_DASH, 1}};
// The ribbon and the Roduzoviv Avedo lines draw each segment on its own: any
// pen, however wide or styled, lies as the strict drawing leaves it.
constexpr PenCase kEveryPen[] = {{"thin", PS_SOLID, 1},    {"wide 3", PS_SOLID, 3},  {"wide 5", PS_SOLID, 5},
                                 {"wide 9", PS_SOLID, 9},  {"wide 14", PS_SOLID, 14}, {"dashed", PS_DASH, 1},
                                 {"dashed 2", PS_DASH, 2}, {"dotted", PS_DOT, 1},     {"dashed 5", PS_DASH, 5}};

// Bar spacings: the usual one and a dense one where many segments share a column.
struct Spacing {
    int bars;
    int tick;
};
constexpr Spacing kSpacings[] = {{kBars, 5}, {200, 2}};

std::vector<std::pair<Spacing, PenCase>> EverySpacingAndPen()
{
    std::vector<std::pair<Spacing, PenCase>> cases;
    for (const Spacing& spacing : kSpacings)
        for (const PenCase& pen : kEveryPen)
            cases.emplace_back(spacing, pen);
    return cases;
}

// One line of the strict drawing: its pen and the overlay series it follows.
struct StrictLine {
    LOGPEN pen;
    int series;
};

// Waves that cross one another again and again.
double Wave(long i, int k)
{
    return 130.0 + 10.0 * std::sin(i * (0.21 + 0.04 * k) + k * 0.9);
}

class BarByBarLines : public OverlayFixture {
protected:
    // What the price pane holds before and after the overlay step of one paint.
    struct Pictures {
        QImage before;
        QImage after;
        int bkMode = 0;  // the device context's background at the overlays (a dashed pen's gaps show it)
        COLORREF bkColor = 0;
        // The overlay series as the overlays drew them (later steps may bring them up to date).
        std::vector<std::vector<double>> series;
    };

    Pictures PaintOverlays(const CChart& chart)
    {
        PaintSurface surface(kWidth, kHeight);
        Pictures pictures;
        struct Capture {
            Pictures* pictures;
            PaintSurface* surface;
            const CChart* chart;
        } capture{&pictures, &surface, &chart};
        ChartPainter painter(&surface.Dc(), surface.Rect(), chart.GetChartId(), false, host);
        painter.SetStepObserver(
            [](void* user, int step, CDC& dc) {
                auto* c = static_cast<Capture*>(user);
                if (std::string(ChartPainter::StepName(step)) == "DrawOverlays") {
                    c->pictures->before = c->surface->Image().copy();
                    c->pictures->bkMode = dc.GetBkMode();
                    c->pictures->bkColor = dc.GetBkColor();
                }
                if (std::string(ChartPainter::StepName(step)) == "DrawPriceLegend") {
                    c->pictures->after = c->surface->Image().copy();
                    const auto& series = c->chart->Prefs().series;
                    c->pictures->series.assign(series.begin(), series.end());
                }
            },
            &capture);
        painter.Draw(true, CPoint(-1000, -1000));
        return pictures;
    }

    // The picture before the overlays with the lines drawn over it segment by
    // segment: bars from the current bar `last` leftwards down to `first`,
    // while the bar's slot ends right of the pane's left edge, at each bar
    // the lines in turn; then the extra segments, in order.
    QImage Strict(const CChart& chart, const Pictures& pictures, long last, long first,
                  const std::vector<StrictLine>& lines,
                  const std::vector<std::pair<POINT, POINT>>& extra = {}, const std::vector<LOGPEN>& extraPens = {})
    {
        QImage image = pictures.before.copy();
        CDC dc(&image);
        dc.SetDpi(PaintSurface::kDpi);
        dc.SetBkMode(pictures.bkMode);
        dc.SetBkColor(pictures.bkColor);
        ClipTo(dc, chart.GetArea(5));
        const int t = chart.GetTickWidth();
        std::vector<CPen> pens(lines.size());
        for (size_t n = 0; n < lines.size(); ++n)
            PaintObjects::StoredPen(pens[n], lines[n].pen);
        auto centre = [&](long i) { return SlotRight(chart, i) - t / 2; };
        auto row = [&](double v) { return const_cast<CChart&>(chart).PriceToPoint(v); };
        // The values the paint drew from.
        auto value = [&](const StrictLine& line, long i) {
            return pictures.series[static_cast<size_t>(line.series)][static_cast<size_t>(i)];
        };
        const int left = chart.GetArea(5).left;
        for (long i = last; i >= first && SlotRight(chart, i) > left; --i) {
            for (size_t n = 0; n < lines.size(); ++n) {
                dc.SelectObject(&pens[n]);
                dc.MoveTo(centre(i - 1), row(value(lines[n], i - 1)));
                dc.LineTo(centre(i), row(value(lines[n], i)));
            }
        }
        std::vector<CPen> others(extraPens.size());
        for (size_t n = 0; n < extra.size(); ++n) {
            PaintObjects::StoredPen(others[n], extraPens[n]);
            dc.SelectObject(&others[n]);
            dc.MoveTo(extra[n].first.x, extra[n].first.y);
            dc.LineTo(extra[n].second.x, extra[n].second.y);
        }
        dc.SelectStockObject(BLACK_PEN);
        return image;
    }

    static LOGPEN PenOf(const PenCase& c, COLORREF color)
    {
        LOGPEN pen = Pen(color, c.width);
        pen.lopnStyle = static_cast<UINT>(c.style);
        return pen;
    }

    // Every pixel of the price pane as the strict drawing leaves it.
    static void ExpectSamePane(const CChart& chart, const Pictures& pictures, const QImage& strict,
                               const std::string& what)
    {
        const CRect pane = chart.GetArea(5);
        int inked = 0, mismatched = 0;
        for (int y = pane.top; y < pane.bottom; ++y)
            for (int x = pane.left; x < pane.right; ++x) {
                inked += strict.pixel(x, y) != pictures.before.pixel(x, y) ? 1 : 0;
                mismatched += pictures.after.pixel(x, y) != strict.pixel(x, y) ? 1 : 0;
            }
        EXPECT_GT(inked, 500) << what << ": the lines ink the pane";
        EXPECT_EQ(mismatched, 0) << what;
    }
};

} // namespace

TEST_F(BarByBarLines, RibbonLinesLieAsDrawnBarByBar)
{
    for (const auto& [spacing, c] : EverySpacingAndPen()) {
        const int bars = spacing.bars;
        auto chart = OverlayChart(bars, spacing.tick);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_RBN = true;
        p.LOGPEN_OVERLAY_RBN_FAST = PenOf(c, RGB(255, 0, 0));
        p.LOGPEN_OVERLAY_RBN_SLOW = PenOf(c, RGB(0, 0, 255));
        std::vector<StrictLine> lines;
        for (int k = 0; k < 8; ++k) {
            const int series = k == 0 ? 11 : 59 + k;
            SetSeries(*chart, series, Make(bars, [k](int i) { return Wave(i, k); }));
            LOGPEN pen = p.LOGPEN_OVERLAY_RBN_FAST;
            pen.lopnColor = InterpolateColor(k, 8, RGB(255, 0, 0), RGB(0, 0, 255));
            lines.push_back({pen, series});
        }
        const Pictures pictures = PaintOverlays(*chart);
        ExpectSamePane(*chart, pictures, Strict(*chart, pictures, bars - 1, 1, lines),
                       "ribbon, " + std::string(c.name) + ", spacing " + std::to_string(spacing.tick));
    }
}

TEST_F(BarByBarLines, AdvantageLinesLieAsDrawnBarByBarThenTheirProjections)
{
    for (const auto& [spacing, c] : EverySpacingAndPen()) {
        const int count = spacing.bars;
        auto chart = OverlayChart(count, spacing.tick);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_ADV = true;
        p.BOOL_OVERLAY_ADV_PERIOD = 3;
        p.BOOL_OVERLAY_ADV_PERIOD2 = 5;
        p.LOGPEN_OVERLAY_ADV_1 = PenOf(c, RGB(255, 128, 0));
        p.LOGPEN_OVERLAY_ADV_2 = PenOf(c, RGB(0, 160, 255));
        SetSeries(*chart, 10, Make(count, [](int i) { return Wave(i, 0); }));
        SetSeries(*chart, 57, Make(count, [](int i) { return Wave(i, 3); }));
        const std::vector<StrictLine> lines = {{p.LOGPEN_OVERLAY_ADV_1, 10}, {p.LOGPEN_OVERLAY_ADV_2, 57}};
        // The projections one bar ahead of the last bar, from the bars' own prices.
        const long a = count - 1;
        const std::vector<PriceBar> bars = *chart->Bars();
        const Pictures pictures = PaintOverlays(*chart);
        const std::vector<double>& line1 = pictures.series[10];
        const std::vector<double>& line2 = pictures.series[57];
        const bool up = line2[a] > line1[a];
        const double f = painter::overlays::AdvantageProjection(bars, a, 3, 0);
        const double g = painter::overlays::AdvantageProjection(bars, a, 5, up ? 1 : 2);
        const int t = chart->GetTickWidth();
        const int x0 = SlotRight(*chart, a) - t / 2;
        const std::vector<std::pair<POINT, POINT>> projections = {
            {POINT{x0, Row(*chart, line1[a])}, POINT{x0 + t, Row(*chart, f)}},
            {POINT{x0, Row(*chart, line2[a])}, POINT{x0 + t, Row(*chart, g)}}};
        const QImage strict = Strict(*chart, pictures, a, 6, lines, projections,
                                     {p.LOGPEN_OVERLAY_ADV_1, p.LOGPEN_OVERLAY_ADV_2});
        ExpectSamePane(*chart, pictures, strict,
                       "advantage lines, " + std::string(c.name) + ", spacing " + std::to_string(spacing.tick));
    }
}

TEST_F(BarByBarLines, MaxLineLiesAsDrawnBarByBar)
{
    for (const PenCase& c : kPens) {
        auto chart = OverlayChart(kBars, 5);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_MA = true;
        p.BOOL_OVERLAY_SHOW_MA_1 = p.BOOL_OVERLAY_SHOW_MA_2 = p.BOOL_OVERLAY_SHOW_MA_3 = false;
        p.BOOL_OVERLAY_SHOW_MA_4 = p.BOOL_OVERLAY_SHOW_MA_5 = p.BOOL_OVERLAY_SHOW_MA_6 = false;
        p.BOOL_OVERLAY_SHOW_MAX = true;
        p.VAL_OVERLAY_MAX_PERIOD = 10;
        p.LOGPEN_OVERLAY_MAX = PenOf(c, RGB(200, 200, 0));
        // A zigzag: every segment turns, so the joins of one polyline differ from separate segments.
        SetSeries(*chart, 41, Make(kBars, [](int i) { return 125.0 + (i % 2 ? 8.0 : 0.0) + Wave(i, 1) * 0.1; }));
        const std::vector<StrictLine> lines = {{p.LOGPEN_OVERLAY_MAX, 41}};
        const Pictures pictures = PaintOverlays(*chart);
        ExpectSamePane(*chart, pictures, Strict(*chart, pictures, kBars - 1, 11, lines), std::string("MAX, ") + c.name);
    }
}

TEST_F(BarByBarLines, RlglBandsLieAsDrawnBarByBar)
{
    for (const PenCase& c : kPens) {
        auto chart = OverlayChart(kBars, 5);
        ChartPrefsData& p = chart->MutablePrefs();
        p.BOOL_OVERLAY_SHOW_RLGL = true;
        p.VAL_OVERLAY_RLGL_STYLE = 1;        // dots above the bars, but on none of them:
        p.BOOL_OVERLAY_RLGL_HIST = false;
        p.VAL_OVERLAY_RLGL_NUMBARS = 0;
        p.BOOL_OVERLAY_RLGL_SHOWBLUE = 2;    // no blue light
        p.VAL_OVERLAY_RLGL_FORMULA = 3;      // a band formula
        p.BOOL_OVERLAY_RLGL_SHOWBANDS = true;
        p.PEN_OVERLAY_RLGL_BANDS = PenOf(c, RGB(0, 200, 200));
        SetSeries(*chart, 55, Make(kBars, [](int i) { return Wave(i, 0); }));
        SetSeries(*chart, 56, Make(kBars, [](int i) { return Wave(i, 2); }));
        const std::vector<StrictLine> lines = {{p.PEN_OVERLAY_RLGL_BANDS, 55}, {p.PEN_OVERLAY_RLGL_BANDS, 56}};
        const Pictures pictures = PaintOverlays(*chart);
        ExpectSamePane(*chart, pictures, Strict(*chart, pictures, kBars - 1, 1, lines),
                       std::string("RLGL bands, ") + c.name);
    }
}
