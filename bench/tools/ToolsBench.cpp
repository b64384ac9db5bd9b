// A chart asks every tool whether the mouse lies on it; with 1,000 tools on a
// chart one such pass must take no more than 100 microseconds. The tools'
// handles are filled as the painter leaves them; the pass runs at a point
// that misses every tool, so each tool runs its whole test.
#include "foundation/DataFolder.h"
#include "tools/ToolFactory.h"
#include "tools/ToolMapping.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

class BenchMap : public ToolMapping {
public:
    int TimeToPoint(const COleDateTime& t) override { return static_cast<int>(std::lround((t.m_dt - 40000.0) * 10)); }
    COleDateTime PointToTime(int x) override { return COleDateTime(40000.0 + std::floor((x + 5.0) / 10)); }
    int PriceToPoint(double price) override { return static_cast<int>(std::lround(1000.0 - price * 10.0)); }
    double PointToPrice(int, int y) override { return (1000.0 - y) / 10.0; }
    int GetTickWidth() override { return 10; }
    CRect GetPricePaneRect() override { return CRect(0, 0, 1600, 1000); }
    bool GetScaleValue(const COleDateTime&, double& value) override
    {
        value = 100.0;
        return true;
    }
};

struct ToolSet {
    ToolSet()
    {
        // The defaults come from a settings file of the benchmark's own.
        folder = std::filesystem::temp_directory_path() / ("qrn-toolbench-" + std::to_string(getpid()));
        SetDataFolderOverride(folder.string());
        for (int i = 0; i < 1000; ++i) {
            int kind = i % TOOL_ZOOM;
            auto tool = CreateDrawingTool(kind, nullptr);
            tool->SetMapping(&map);
            tool->SetFlags(tool->GetFlags() & ~0x80000u & ~0x80u);
            tool->SetReference(COleDateTime(40000.0));
            const int x = 13 + (i * 37) % 1400;
            const int y = 100 + (i * 53) % 700;
            for (int p = 0; p < 5; ++p) {
                tool->MovePoint(-1, x + 20 * p, y + ((p % 2) ? 40 : -30), false);
                tool->MovePoint(-1, x + 20 * p, y + ((p % 2) ? 40 : -30), true);
            }
            tool->UpdateHandles();
            tools.push_back(std::move(tool));
        }
    }
    ~ToolSet()
    {
        tools.clear();
        SetDataFolderOverride({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    BenchMap map;
    std::filesystem::path folder;
    std::vector<std::unique_ptr<DrawingTool>> tools;
};

void BM_HitTestThousandTools(benchmark::State& state)
{
    ToolSet set;
    for (auto _ : state) {
        int hits = 0;
        for (const auto& tool : set.tools) {
            if (tool->HitTestHandle(1590, 990) >= 0 || tool->HitTest(1590, 990))
                ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_HitTestThousandTools)->Unit(benchmark::kMicrosecond);

void BM_RefillHandlesThousandTools(benchmark::State& state)
{
    ToolSet set;
    for (auto _ : state) {
        for (const auto& tool : set.tools)
            tool->UpdateHandles();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefillHandlesThousandTools)->Unit(benchmark::kMicrosecond);

} // namespace
