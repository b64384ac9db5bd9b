// Drawing-layer overhead: the same drawing done through the device context
// and with raw QPainter calls. Each benchmark reports the layer's time per
// batch and the raw time as counters, with their ratio.
#include "platform/gdi/DC.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Compares drawing through CDC with the same drawing through a bare QPainter. Each iteration runs
// both variants in turn on one image and times them separately with the steady clock. The layer's
// time alone is passed to the benchmark library as the iteration time, while both sums go to
// Report, which turns them into averages and a ratio. Points, labels and the label font are
// prepared before the loop, so neither variant pays for them.
constexpr int kSegments = 100000;
constexpr int kLabels = 1000;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// One-pixel steps zig-zagging across a 1920 x 1080 image.
std::vector<CPoint> SegmentPoints()
{
    std::vector<CPoint> pts;
    pts.reserve(kSegments + 1);
    for (int i = 0; i <= kSegments; ++i) {
        // A row holds 1900 points and the next lies 10 pixels lower: point 1899 is (1909, 6) and
        // point 1900 is (10, 15). The segment joining them runs back across the image, unlike the
        // short steps within a row.
        const int row = (i / 1900) * 10 % 1070;
        pts.emplace_back(10 + i % 1900, 5 + row + (i & 1));
    }
    return pts;
}

std::vector<std::string> Labels()
{
    std::vector<std::string> labels;
    for (int i = 0; i < kLabels; ++i)
        labels.push_back(std::to_string(1000 + i % 9000) + "." + std::to_string(i % 100));
    return labels;
}

// Takes summed seconds and gives milliseconds per batch: 0.5 s over 10 batches is 50 ms. A ratio
// above 1 means the layer is slower, and a raw time of zero gives 0 instead of a division by zero.
void Report(benchmark::State& state, double layer, double raw, std::int64_t batches)
{
    state.counters["layer_ms"] = layer * 1000.0 / static_cast<double>(batches);
    state.counters["raw_ms"] = raw * 1000.0 / static_cast<double>(batches);
    state.counters["ratio"] = raw > 0 ? layer / raw : 0;
}

void BM_LineTo100k(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<CPoint> pts = SegmentPoints();
    double layer = 0, raw = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            // The device context lives in its own block so that its destruction is timed too, as
            // the QPainter's is below.
            CDC dc(&image);
            CPen pen(PS_SOLID, 1, RGB(0, 0, 200));
            CPen* old = dc.SelectObject(&pen);
            dc.MoveTo(pts[0]);
            for (std::size_t i = 1; i < pts.size(); ++i)
                dc.LineTo(pts[i]);
            // The pen is declared after the context and so destroyed before it; the old pen goes
            // back first so that the context is not left with a dead one.
            dc.SelectObject(old);
        }
        const double t = Seconds(start);
        layer += t;
        // UseManualTime takes this value as the iteration's time, which keeps the raw half out of
        // the reported figure.
        state.SetIterationTime(t);

        start = Clock::now();
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, false);
            // A cosmetic pen of width 0 draws one pixel wide whatever the transform, the
            // counterpart of the solid one-pixel pen above.
            QPen pen(QColor(0, 0, 200), 0, Qt::SolidLine, Qt::FlatCap);
            pen.setCosmetic(true);
            p.setPen(pen);
            for (std::size_t i = 1; i < pts.size(); ++i)
                p.drawLine(QPoint(pts[i - 1].x, pts[i - 1].y), QPoint(pts[i].x, pts[i].y));
        }
        raw += Seconds(start);
    }
    Report(state, layer, raw, state.iterations());
}
BENCHMARK(BM_LineTo100k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrawText1000(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<std::string> labels = Labels();
    CFont font;
    // The size is in tenths of a point, so this is 8 point.
    font.CreatePointFont(80, "Arial");
    QFont qfont = gdi::ToQFont([&] {
        LOGFONT lf{};
        font.GetLogFont(&lf);
        return lf;
    }());
    // Lays the labels out in 20 columns and 50 rows of 80 by 18 pixel boxes. Label 999 gets (1720,
    // 990) to (1800, 1008), still inside the image.
    auto box = [](int i) { return CRect(10 + (i % 20) * 90, 10 + (i / 20) * 20, 90 + (i % 20) * 90, 28 + (i / 20) * 20); };
    double layer = 0, raw = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            CDC dc(&image);
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(0, 0, 0));
            for (int i = 0; i < kLabels; ++i) {
                CRect r = box(i);
                dc.DrawText(labels[static_cast<std::size_t>(i)], &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            dc.SelectObject(old);
        }
        const double t = Seconds(start);
        layer += t;
        state.SetIterationTime(t);

        start = Clock::now();
        {
            QPainter p(&image);
            p.setFont(qfont);
            p.setPen(Qt::black);
            for (int i = 0; i < kLabels; ++i) {
                const CRect r = box(i);
                // QRect takes a width and height, not the right and bottom edges. The conversion
                // to QString is part of the raw time.
                p.drawText(QRect(r.left, r.top, r.Width(), r.Height()), Qt::AlignCenter | Qt::TextSingleLine,
                           QString::fromStdString(labels[static_cast<std::size_t>(i)]));
            }
        }
        raw += Seconds(start);
    }
    Report(state, layer, raw, state.iterations());
}
BENCHMARK(BM_DrawText1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
