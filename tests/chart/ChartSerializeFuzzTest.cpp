// Corrupted copies of valid chart sections (bytes flipped, cut, repeated; a
// fixed seed) each either read or fail cleanly: a failure leaves the chart
// exactly as it was, a success leaves a chart whose section stores and reads
// back to the same bytes.
#include "tests/chart/ChartSerializeSupport.h"
#include "tests/chart/ChartTestSupport.h"

#include <random>

using namespace qrn::test;

namespace {

constexpr int kCopies = 10000;
constexpr unsigned kSeed = 20261213;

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
        full.m_prefs.VAL_CHART_TYPE = TIMEFRAME_MONTHLY;
        AddWindows(full, {{STUDY_RSI, STUDY_MACD}, {STUDY_DMI}, {26}});
        // Every kind that stores extras, and a plain one.
        int seed = 0;
        for (int kind : {TOOL_LINE, TOOL_ONETWOTHREE, TOOL_PITCHFORK, TOOL_FLAG, TOOL_TEXT, TOOL_ARC})
            NewTool(full, kind, seed++);
        full.SetNotes("notes");
        sections.push_back(StoreSection(full));
        return sections;
    }
};

// What a failed read must leave alone: the very tool and study objects, the
// frames, the look's bytes and the notes.
struct Held {
    explicit Held(const CChart& chart)
        : tools(chart.GetTools()), frame(chart.GetTimeFrame()), notes(chart.GetNotes())
    {
        for (int w = 0; w < chart.GetIndicatorWindowCount(); ++w) {
            for (int s = 0; s < chart.GetIndicatorWindow(w)->GetIndicatorCount(); ++s)
                studies.push_back(chart.GetIndicator(w, s));
        }
        minutes.assign(chart.GetCustomMinutes(), chart.GetCustomMinutes() + 5);
        offered.assign(chart.GetShowTypes(), chart.GetShowTypes() + 5);
        const auto* look = reinterpret_cast<const std::uint8_t*>(static_cast<const ChartPrefsData*>(&chart.m_prefs));
        lookBytes.assign(look, look + sizeof(ChartPrefsData));
    }
    bool operator==(const Held&) const = default;

    std::vector<DrawingTool*> tools;
    std::vector<CP_IndSettings*> studies;
    int frame;
    std::string notes;
    std::vector<int> minutes;
    std::vector<bool> offered;
    Bytes lookBytes;
};

Bytes Corrupt(const Bytes& source, std::mt19937& rng)
{
    auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Bytes bytes = source;
    switch (below(3)) {
    case 0: {  // flip a few bytes
        const std::size_t flips = 1 + below(4);
        for (std::size_t i = 0; i < flips; ++i)
            bytes[below(bytes.size())] ^= static_cast<std::uint8_t>(1 + below(255));
        break;
    }
    case 1:  // cut
        bytes.resize(below(bytes.size()));
        break;
    default: {  // repeat a run of bytes somewhere
        const std::size_t from = below(bytes.size());
        const std::size_t length = 1 + below(std::min<std::size_t>(64, bytes.size() - from));
        const Bytes run(bytes.begin() + from, bytes.begin() + from + length);
        bytes.insert(bytes.begin() + below(bytes.size() + 1), run.begin(), run.end());
        break;
    }
    }
    return bytes;
}

TEST_F(ChartSerializeFuzz, CorruptedSectionsReadOrFailCleanly)
{
    const std::vector<Bytes> sections = ValidSections();
    std::mt19937 rng(kSeed);
    CChart victim(true);
    victim.SetSymbol("EURUSD");
    ASSERT_TRUE(LoadSection(victim, sections.back()));
    Held held(victim);
    CChart again(true);  // reading replaces all it holds, so one does for every copy
    again.SetSymbol("EURUSD");
    int readCount = 0;
    for (int i = 0; i < kCopies; ++i) {
        const Bytes copy = Corrupt(sections[static_cast<std::size_t>(i) % sections.size()], rng);
        if (!LoadSection(victim, copy)) {
            ASSERT_TRUE(Held(victim) == held) << "copy " << i << " failed but changed the chart";
            continue;
        }
        ++readCount;
        ASSERT_GE(victim.GetTimeFrame(), TIMEFRAME_DAILY) << i;
        ASSERT_LE(victim.GetTimeFrame(), TIMEFRAME_MONTHLY) << i;
        ASSERT_LE(victim.GetIndicatorWindowCount(), CChart::kMaxIndicatorWindows) << i;
        held = Held(victim);
        const Bytes stored = StoreSection(victim);
        ASSERT_TRUE(LoadSection(again, stored)) << i;
        ASSERT_EQ(StoreSection(again), stored) << "copy " << i << " does not store as it read";
    }
    // Both outcomes occur: flips in values read, damage in structure fails.
    EXPECT_GT(readCount, 0);
    EXPECT_LT(readCount, kCopies);
}

} // namespace
