// The controls kit's own work that runs per load or per paint: walking and
// cutting an animation as long as the logon strip (55 frames of 298 x 31),
// decoding its frames, and formatting tagged cells and spinner values.
#include "controls/CExtendedListCtrl.h"
#include "controls/CNumSpinCtrl.h"
#include "controls/GifBlocks.h"
#include "tests/controls/GifTestData.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// Times the parsing and text formatting behind the controls, with no widget created. The two
// animation benchmarks share one GIF, built in memory on first use and then kept: one only walks
// its blocks to find the frames, the other takes that layout as given and cuts out and decodes
// each frame. The two formatting benchmarks feed fixed cells and a rising number to the text
// functions.
const std::string& LogonStrip()
{
    static const std::string gif = [] {
        std::vector<qrn::test::TestGifFrame> frames;
        // The fifth value cycles through 1, 2 and 3, so neighbouring frames aren't described
        // alike.
        for (int i = 0; i < 55; ++i)
            frames.push_back({0, 0, 298, 31, 1 + i % 3, 7, 2, true});
        return qrn::test::MakeGif(298, 31, frames);
    }();
    return gif;
}

void BM_WalkAnimation(benchmark::State& state)
{
    const std::string& gif = LogonStrip();
    for (auto _ : state) {
        GifLayout layout = WalkGif(gif);
        benchmark::DoNotOptimize(layout.frames.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(gif.size()));
}
BENCHMARK(BM_WalkAnimation);

void BM_CutAndDecodeAnimation(benchmark::State& state)
{
    const std::string& gif = LogonStrip();
    // Walked once before the loop, so only cutting and decoding are timed; one pass covers all 55
    // frames.
    const GifLayout layout = WalkGif(gif);
    for (auto _ : state) {
        for (const GifFrameSpan& frame : layout.frames) {
            const std::string cut = CutGifFrame(gif, layout, frame);
            // The size is given explicitly because GIF data can hold zero bytes, at which a plain
            // C string would end.
            QImage image = QImage::fromData(QByteArray(cut.data(), static_cast<qsizetype>(cut.size())), "GIF");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_CutAndDecodeAnimation)->Unit(benchmark::kMillisecond);

void BM_FormatTaggedCells(benchmark::State& state)
{
    // Tagged and plain cells are mixed, and one pass formats all six, so the reported time is for
    // the set and not for a single cell.
    const std::string cells[] = {"~$+~12.50", "~$+~-3.10", "~-~-3.10", "Balance", "~R~1,234.00", "~~abc"};
    for (auto _ : state) {
        for (const std::string& cell : cells) {
            CellFormat format = FormatCellText(cell, CellAlign::Right, RGB(0, 128, 0), RGB(175, 0, 0));
            benchmark::DoNotOptimize(format.value.data());
        }
    }
}
BENCHMARK(BM_FormatTaggedCells);

void BM_FormatSpinValues(benchmark::State& state)
{
    double v = 0;
    for (auto _ : state) {
        std::string text = FormatSpinValue(v, 2, true, '.');
        benchmark::DoNotOptimize(text.data());
        // The step matches the two decimals shown, so each pass formats a new value, and the text
        // grows longer as the run goes on: after 100,000 passes the value is about 1,000.
        v += 0.01;
    }
}
BENCHMARK(BM_FormatSpinValues);

} // namespace
