// A new chart reads about 2,000 preferences from the settings file; the whole
// set must take no more than 20 ms. Runs against a settings file of its own
// in a temporary data folder.
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPrefs = 2000;

struct PrefName {
    std::string name;
    int type;
    int size;
};

// A private data folder holding a settings file with kPrefs preferences of the
// kinds a chart reads (ints, doubles, bools, colours, pens, fonts).
class BenchSettings {
public:
    BenchSettings()
    {
        char pattern[] = "/tmp/qrn-prefbench-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        SetDataFolderOverride(m_folder + "/data");
        const PrefName kinds[] = {{"", PREF_INT, 4},      {"", PREF_DOUBLE, 8},  {"", PREF_LITTLE_BOOL, 1},
                                  {"", PREF_COLORREF, 4}, {"", PREF_LOGPEN, 16}, {"", PREF_INT, 4},
                                  {"", PREF_BOOL, 4},     {"", PREF_LOGFONT, 60}};
        for (int i = 0; i < kPrefs; ++i) {
            PrefName pref = kinds[i % 8];
            pref.name = "VAL_CHART_SETTING_" + std::to_string(i);
            Write(pref, i);
            m_names.push_back(pref);
        }
    }
    ~BenchSettings()
    {
        SetDataFolderOverride({});
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::vector<PrefName>& Names() const { return m_names; }

private:
    static void Write(const PrefName& pref, int i)
    {
        int n = i;
        double d = i * 1.25;
        BYTE flag = static_cast<BYTE>(i & 1);
        COLORREF colour = RGB(i & 255, 3, 7);
        LOGPEN pen{PS_DOT, {2, 0}, colour};
        LOGFONT font{};
        font.lfHeight = -12;
        font.lfWeight = 400;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "Arial");
        const void* data = &n;
        switch (pref.type) {
        case PREF_DOUBLE: data = &d; break;
        case PREF_LITTLE_BOOL: data = &flag; break;
        case PREF_COLORREF: data = &colour; break;
        case PREF_LOGPEN: data = &pen; break;
        case PREF_LOGFONT: data = &font; break;
        default: break;
        }
        SetPref(pref.name, data, pref.size, pref.type, -1);
    }

    std::string m_folder;
    std::vector<PrefName> m_names;
};

// One iteration: 2,000 reads from the unchanged file. Target: 20 ms or less.
void BM_GetPref2000(benchmark::State& state)
{
    static BenchSettings settings;
    alignas(8) unsigned char buffer[64] = {};
    for (auto _ : state) {
        for (const PrefName& pref : settings.Names()) {
            benchmark::DoNotOptimize(GetPref(pref.name, buffer, pref.size, pref.type, -1));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPrefs);
}
BENCHMARK(BM_GetPref2000)->Unit(benchmark::kMillisecond);

} // namespace
