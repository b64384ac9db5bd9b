// Main of every benchmark executable: a Qt GUI application on the offscreen
// platform (fonts and images need one), then Google Benchmark.
#ifdef QRN_BENCH_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_FONT_DPI", "96", 1);
#ifdef QRN_BENCH_WIDGETS
    QApplication app(argc, argv);  // the benchmarks build widgets
#else
    QGuiApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
