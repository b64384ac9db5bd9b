// Corrupted copies of valid chart sections (bytes flipped, cut, repeated; a
// fixed seed) each either read or fail cleanly: a failure leaves the chart
// exactly as it was, a success leaves a chart in range whose section (checked
// on a sample) stores and reads back to the same bytes.
#include "tests/chart/ChartSerializeSupport.h"
#include "tests/chart/ChartTestSupport.h"
#include "foundation/PreferenceStore.h"

#include <algorithm>
#include <cstring>
#include <random>

using namespace qrn::test;

namespace {

constexpr int kCopies = 10000;
constexpr unsigned kSeed = 20261213;
// Every so many copies that read are stored and read back once more.
constexpr int kRoundTripEvery = 8;

class ChartSerializeFuzz : public ChartFixture {
protected:
    // Valid sections of a few shapes: empty, the factory chart, and one with
    // windows, tools and notes.
    std::vector<Bytes> ValidSections()
    {
        std::vector<Bytes> sections;
        CChart empty(true);
        empty.SetSymbol("EURUSD");
        sections.push_back(StoreSection(empty));

        CChart factory(false);
        factory.SetSymbol("^DJI");
        sections.push_back(StoreSection(factory));

        CChart full(true);
        full.SetSymbol("IBM");
        full.MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_MONTHLY;
        AddWindows(full, {{STUDY_RSI, STUDY_MACD}, {26}});
        // Every kind that stores extras.
        int seed = 0;
        for (int kind : {TOOL_LINE, TOOL_ONETWOTHREE, TOOL_PITCHFORK, TOOL_FLAG, TOOL_TEXT})
            NewTool(full, kind, seed++);
        full.SetNotes("notes");
        sections.push_back(StoreSection(full));
        return sections;
    }
};

// What a failed read must leave alone: the very tool and study objects, the
// frames, the look's bytes and the notes. Matching allocates nothing.
struct Held {
    explicit Held(const CChart& chart)
        : tools(chart.GetTools()), studies(Studies(chart)), frame(chart.GetTimeFrame()), notes(chart.GetNotes()),
          look(static_cast<const ChartPrefsData&>(chart.Prefs()))
    {
        std::copy_n(chart.GetCustomMinutes(), 5, minutes);
        std::copy_n(chart.GetShowTypes(), 5, offered);
    }

    static std::vector<CP_IndSettings*> Studies(const CChart& chart)
    {
        std::vector<CP_IndSettings*> studies;
        for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w) {
            for (int s = 0; s < chart.GetIndicatorWindow(w)->GetIndicatorCount(); ++s)
                studies.push_back(chart.GetIndicator(w, s));
        }
        return studies;
    }

    bool Matches(const CChart& chart) const
    {
        std::size_t n = 0;
        for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w) {
            for (int s = 0; s < chart.GetIndicatorWindow(w)->GetIndicatorCount(); ++s, ++n) {
                if (n >= studies.size() || studies[n] != chart.GetIndicator(w, s))
                    return false;
            }
        }
        return n == studies.size() && chart.GetTools() == tools && chart.GetTimeFrame() == frame &&
               chart.GetNotes() == notes && std::equal(minutes, minutes + 5, chart.GetCustomMinutes()) &&
               std::equal(offered, offered + 5, chart.GetShowTypes()) &&
               std::memcmp(&look, static_cast<const ChartPrefsData*>(&chart.Prefs()), sizeof look) == 0;
    }

    std::vector<DrawingTool*> tools;
    std::vector<CP_IndSettings*> studies;
    int frame;
    std::string notes;
    ChartPrefsData look;
    int minutes[5];
    bool offered[5];
};

// Writes a corrupted copy of source into out (whose memory is reused).
void Corrupt(const Bytes& source, std::mt19937& rng, Bytes& out)
{
    auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    out.assign(source.begin(), source.end());
    switch (below(3)) {
    case 0: {  // flip a few bytes
        const std::size_t flips = 1 + below(4);
        for (std::size_t i = 0; i < flips; ++i)
            out[below(out.size())] ^= static_cast<std::uint8_t>(1 + below(255));
        break;
    }
    case 1:  // cut
        out.resize(below(out.size()));
        break;
    default: {  // repeat a run of bytes somewhere
        std::uint8_t run[64];
        const std::size_t from = below(out.size());
        const std::size_t length = 1 + below(std::min<std::size_t>(sizeof run, out.size() - from));
        std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(from), length, run);
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(below(out.size() + 1)), run, run + length);
        break;
    }
    }
}

TEST_F(ChartSerializeFuzz, CorruptedSectionsReadOrFailCleanly)
{
    const std::vector<Bytes> sections = ValidSections();
    std::mt19937 rng(kSeed);
    const PrefReadBatch batch;  // the settings do not change: read each key once
    CChart victim(true);
    victim.SetSymbol("EURUSD");
    ASSERT_TRUE(LoadSection(victim, sections.back()));
    Held held(victim);
    CChart again(true);  // reading replaces all it holds, so one does for every copy
    again.SetSymbol("EURUSD");
    int readCount = 0;
    Bytes copy;
    copy.reserve(2 * sections.back().size());
    for (int i = 0; i < kCopies; ++i) {
        Corrupt(sections[static_cast<std::size_t>(i) % sections.size()], rng, copy);
        if (!LoadSection(victim, copy)) {
            ASSERT_TRUE(held.Matches(victim)) << "copy " << i << " failed but changed the chart";
            continue;
        }
        ++readCount;
        ASSERT_GE(victim.GetTimeFrame(), TIMEFRAME_DAILY) << i;
        ASSERT_LE(victim.GetTimeFrame(), TIMEFRAME_MONTHLY) << i;
        ASSERT_LE(victim.GetIndicatorWindowCount(), CChart::kMaxIndicatorWindows) << i;
        held = Held(victim);
        if (readCount % kRoundTripEvery != 0)
            continue;
        const Bytes stored = StoreSection(victim);
        ASSERT_TRUE(LoadSection(again, stored)) << i;
        ASSERT_EQ(StoreSection(again), stored) << "copy " << i << " does not store as it read";
    }
    // Both outcomes occur: flips in values read, damage in structure fails.
    EXPECT_GT(readCount, 0);
    EXPECT_LT(readCount, kCopies);
}

} // namespace
