// Encoding a screenshot of a 1280 × 800 main window in each of the six
// formats (what Print Screen does after the save dialog).
#include "shell/capture/ImageWriters.h"

#include <benchmark/benchmark.h>

namespace {

RgbImage Window()
{
    RgbImage image;
    image.width = 1280;
    image.height = 800;
    image.rows.resize(image.Stride() * image.height);
    // Flat panes with bars and grid lines, as a chart window looks.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.rows.data() + y * image.Stride() + 3 * x;
            const bool grid = x % 80 == 0 || y % 50 == 0;
            const bool bar = x % 7 < 3 && y > 200 + (x * 37 % 300);
            p[0] = grid ? 200 : bar ? 0 : 255;
            p[1] = grid ? 200 : bar ? 128 : 255;
            p[2] = grid ? 200 : bar ? 0 : 255;
        }
    return image;
}

template <bool (*Encode)(const RgbImage&, ImageBytes&, std::string&)>
void BM_Encode(benchmark::State& state)
{
    const RgbImage image = Window();
    ImageBytes bytes;
    std::string error;
    for (auto _ : state) {
        Encode(image, bytes, error);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(BM_Encode<EncodePng>)->Name("Screenshot/PNG")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode<EncodeJpeg>)->Name("Screenshot/JPEG")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode<EncodeTiff>)->Name("Screenshot/TIFF")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode<EncodeBmp>)->Name("Screenshot/BMP")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode<EncodeTga>)->Name("Screenshot/TGA")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode<EncodePsd>)->Name("Screenshot/PSD")->Unit(benchmark::kMillisecond);

} // namespace
