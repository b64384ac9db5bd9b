/*
 * Checks how CP_IndSettings caches study series: which calculator a read runs, when a cached
 * series is reused, and what an invalidation drops. The calculators and the volume reader are
 * static hooks, so the series fixture installs spies in SetUp and removes them afterwards. A read
 * through GetValue reaches a spy, which logs its kind in g_ran and fills the series, and the tests
 * then compare the log, the values and the computed flags. The later tests cover the study name
 * and signal bit tables, and how arrows and signals depend on an instance's kind and placement.
 */
#include "studies/IndSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "chart/ChartBar.h"
#include "tests/studies/IndTestSupport.h"

namespace {

// The calculators and the chart are stood in for: the spy calculators record
// which kind ran and fill their kind's series the way a real one would, and
// the chart is an opaque address they never read.
std::vector<int> g_ran;
// Backs ReadVolume: the index is the bar number, and SetUp refills it for each test.
std::vector<std::int64_t> g_volumes;

StudyChartSource* FakeChart()
{
    // Static, so the address is non-null and stays the same for the whole run; it must never be
    // dereferenced as a chart.
    static int dummy = 0;
    return reinterpret_cast<StudyChartSource*>(&dummy);
}

// Series each kind's calculator fills (MACD leaves 8 and 35 alone).
std::vector<int> FilledBy(int kind)
{
    switch (kind) {
    case STUDY_WAD: return {1, 44};
    case STUDY_DMI: return {4, 40, 41, 42};
    case STUDY_GTR: return {5, 49};
    case STUDY_KST: return {7, 50};
    case STUDY_MACD: return {36, 37, 38, 39};
    case STUDY_MOM: return {10, 43};
    case STUDY_PPO: return {11, 48};
    case STUDY_PVO: return {12, 47};
    case STUDY_FSTO: return {18, 33};
    case STUDY_SSTO: return {19, 34};
    case STUDY_TRIX: return {20, 46};
    case STUDY_RBN: return {25, 51, 52, 53, 54, 55, 56, 57};
    // The remaining kinds own a single series whose id equals the kind number.
    default: return {kind};
    }
}

// The kind is a template argument because the calculator's parameters carry no kind; each
// instantiation is a separate function that knows which number to log.
template <int Kind>
void SpyCalculator(CP_IndSettings& ind, StudyChartSource&, int, int)
{
    g_ran.push_back(Kind);
    for (int id : FilledBy(Kind)) {
        // Three bars whose values encode id and bar, so a read from the wrong series or bar shows
        // up: series 40 at bar 1 is 20 + 40 = 60.
        ind.Series(id) = {10.0 + id, 20.0 + id, 30.0 + id};
        // Without this flag the next read of the series would run the calculator again.
        ind.SetComputed(id, true);
    }
    // Any nonzero progress would do; it lets the tests see an invalidation put it back to 0.
    ind.SetProgress(Kind, 2);
}

// Returns false for a bar outside g_volumes and leaves the output untouched; GetValue is expected
// to turn that into 0.
bool ReadVolume(const StudyChartSource&, int bar, std::int64_t& volume)
{
    if (bar < 0 || static_cast<std::size_t>(bar) >= g_volumes.size())
        return false;
    volume = g_volumes[static_cast<std::size_t>(bar)];
    return true;
}

// The fold expression instantiates and registers one spy per number in the sequence, which SetUp
// builds as 0 to kStudyKindCount - 1.
template <int... Kinds>
void InstallSpies(std::integer_sequence<int, Kinds...>)
{
    (CP_IndSettings::SetCalculator(Kinds, &SpyCalculator<Kinds>), ...);
}

// Gives each test a fresh instance with every calculator replaced by a spy.
class IndSeriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ran.clear();
        // The middle volume exceeds the signed 32-bit maximum of 2147483647, so narrowing on the
        // way to the result would be caught.
        g_volumes = {100, 2500000000LL, 7};
        InstallSpies(std::make_integer_sequence<int, kStudyKindCount>{});
        CP_IndSettings::SetBarVolumeReader(&ReadVolume);
        m_ind.reset(CP_IndSettings::Create());
        ASSERT_NE(m_ind, nullptr);
        // The tests read series of many other kinds from this RSI instance, so a read must be
        // dispatched by series id and not by the instance's own kind.
        m_ind->m_studyId = STUDY_RSI;
    }
    // The hooks are static and outlive the fixture. Clearing them leaves no spy behind, so a later
    // test that needs calculators has to install its own.
    void TearDown() override
    {
        for (int kind = 0; kind < kStudyKindCount; ++kind)
            CP_IndSettings::SetCalculator(kind, nullptr);
        CP_IndSettings::SetBarVolumeReader(nullptr);
    }

    std::set<int> ComputedIds() const
    {
        std::set<int> ids;
        for (int id = 0; id < kIndSeriesCount; ++id) {
            if (m_ind->IsComputed(id))
                ids.insert(id);
        }
        return ids;
    }

    // Declared before the instance, so the private folder exists when the instance is created and
    // is removed only after it is destroyed.
    qrn::test::ScopedSettingsFolder m_settings;
    std::unique_ptr<CP_IndSettings> m_ind;
};

TEST_F(IndSeriesTest, NewInstanceIsUnplacedEmptyAndNotComputed)
{
    EXPECT_EQ(m_ind->m_window, -1);
    EXPECT_EQ(m_ind->m_slot, -1);
    EXPECT_FALSE(m_ind->IsPlaced());
    EXPECT_TRUE(ComputedIds().empty());
    for (int id = 0; id < kIndSeriesCount; ++id) {
        EXPECT_TRUE(m_ind->Series(id).empty());
        EXPECT_EQ(m_ind->GetProgress(id), 0);
    }
    // Without a chart nothing is computed and every series reads 0.
    for (unsigned id = 0; id < kIndSeriesCount; ++id)
        EXPECT_EQ(m_ind->GetValue(nullptr, id, 0), 0.0);
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(IndSeriesTest, EachSeriesRunsTheCalculatorOfItsDispatchRow)
{
    // The dispatch table: series ids -> study kind whose calculator runs.
    const std::vector<std::pair<std::vector<int>, int>> rows = {
        {{0}, 0}, {{1, 44}, 1}, {{2}, 2}, {{3}, 3}, {{4, 40, 41, 42}, 4}, {{5, 49}, 5}, {{6}, 6},
        {{7, 50}, 7}, {{8, 35, 36, 37, 38, 39}, 8}, {{9}, 9}, {{10, 43}, 10}, {{11, 48}, 11},
        {{12, 47}, 12}, {{13}, 13}, {{14}, 14}, {{15}, 15}, {{16}, 16}, {{17}, 17}, {{18, 33}, 18},
        {{19, 34}, 19}, {{20, 46}, 20}, {{21}, 21}, {{23}, 23}, {{24}, 24},
        {{25, 51, 52, 53, 54, 55, 56, 57}, 25}, {{26}, 26},
    };
    for (const auto& [ids, kind] : rows) {
        for (int id : ids) {
            // Drops the results of the previous read. Otherwise reading 4 would already have
            // filled 40, 41 and 42, and those reads would log nothing.
            m_ind->InvalidateSeries(-1, true);
            g_ran.clear();
            m_ind->GetValue(FakeChart(), static_cast<unsigned>(id), 0);
            EXPECT_EQ(g_ran, std::vector<int>{kind}) << "series " << id;
        }
    }
    // Ids without a dispatch row run no calculator: 22 comes straight from the bar's volume, 100
    // at bar 0, and the others read 0.
    for (int id : {22, 27, 28, 29, 30, 31, 32, 45}) {
        g_ran.clear();
        const double value = m_ind->GetValue(FakeChart(), static_cast<unsigned>(id), 0);
        EXPECT_EQ(value, id == 22 ? 100.0 : 0.0) << "series " << id;
        EXPECT_TRUE(g_ran.empty()) << "series " << id;
    }
}

TEST_F(IndSeriesTest, ComputedSeriesIsReadWithoutRecomputing)
{
    // One DMI run fills the whole group 4, 40, 41 and 42, so the later read of series 4 at bar 2
    // gives 30 + 4 = 34 with no second run.
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 40, 1), 60.0);
    EXPECT_EQ(ComputedIds(), (std::set<int>{4, 40, 41, 42}));
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 4, 2), 34.0);
    EXPECT_EQ(g_ran.size(), 1u);
}

TEST_F(IndSeriesTest, VolumeIsReadFromTheBarAndNeverMarkedComputed)
{
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 22, 0), 100.0);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 22, 1), 2500000000.0);
    // Volume is fetched on each read and leaves no cached series, so there is nothing to flag.
    EXPECT_FALSE(m_ind->IsComputed(22));
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(IndSeriesTest, VolumeOutsideTheBarsIsZero)
{
    // Four separate ways to get 0: a bar past the three volumes, a negative bar, a null chart and
    // no installed reader.
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 22, 3), 0.0);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 22, -1), 0.0);
    EXPECT_EQ(m_ind->GetValue(nullptr, 22, 0), 0.0);
    CP_IndSettings::SetBarVolumeReader(nullptr);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 22, 0), 0.0);
}

TEST_F(IndSeriesTest, BarsPastTheEndOrNegativeReadZero)
{
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 16, 2), 46.0);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 16, 3), 0.0);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 16, -1), 0.0);
    // A huge index must be rejected by the bounds check and not make the series grow.
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 16, 1 << 30), 0.0);
    // Series ids end at 57. 0xFFFFFFFF is the unsigned form of -1, which means all series to
    // InvalidateSeries but is just an unknown id to a read.
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 58, 0), 0.0);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 0xFFFFFFFFu, 0), 0.0);
}

// Ids 8 and 35 select the MACD calculator but are not among the series it fills. Their flags stay
// clear, so each read runs it again and returns 0, while 37 is served from the cache as 10 + 37 =
// 47.
TEST_F(IndSeriesTest, MacdKeysAreNeverFilledSoEveryReadRunsTheCalculator)
{
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 8, 0), 0.0);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 35, 0), 0.0);
    EXPECT_EQ(g_ran, (std::vector<int>{8, 8}));
    EXPECT_EQ(ComputedIds(), (std::set<int>{36, 37, 38, 39}));
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 37, 0), 47.0);
    EXPECT_EQ(g_ran.size(), 2u);
}

TEST_F(IndSeriesTest, KindWithoutCalculatorStaysNotComputed)
{
    CP_IndSettings::SetCalculator(STUDY_CCI, nullptr);
    EXPECT_EQ(m_ind->GetValue(FakeChart(), 2, 0), 0.0);
    EXPECT_FALSE(m_ind->IsComputed(2));
    EXPECT_EQ(CP_IndSettings::GetCalculator(STUDY_CCI), nullptr);
    // Kind 27 is out of range: the call returns null and stores nothing, as the next lookup shows.
    EXPECT_EQ(CP_IndSettings::SetCalculator(27, &SpyCalculator<0>), nullptr);
    EXPECT_EQ(CP_IndSettings::GetCalculator(27), nullptr);
}

TEST_F(IndSeriesTest, InvalidatingOneSeriesClearsItsWholeGroup)
{
    // Each pair is the id passed to InvalidateSeries and the ids that must be cleared. Asking for
    // any member clears the group, except that WAD's 1 and 44 are cleared one at a time.
    const std::vector<std::pair<int, std::set<int>>> groups = {
        {41, {4, 40, 41, 42}}, {49, {5, 49}}, {7, {7, 50}}, {35, {36, 37, 38, 39}},
        {43, {10, 43}}, {11, {11, 48}}, {47, {12, 47}}, {33, {18, 33}}, {19, {19, 34}},
        {46, {20, 46}}, {54, {25, 51, 52, 53, 54, 55, 56, 57}}, {16, {16}}, {1, {1}}, {44, {44}},
    };
    for (const auto& [asked, group] : groups) {
        m_ind->InvalidateSeries(-1, true);
        // Fills every series that has a calculator, so a clear that reaches too far is visible.
        // MACD is read through 36, one of the series its spy fills.
        for (int kind = 0; kind < kStudyKindCount; ++kind) {
            if (kind != STUDY_VOL)
                m_ind->GetValue(FakeChart(), static_cast<unsigned>(kind == STUDY_MACD ? 36 : kind), 0);
        }
        const std::set<int> before = ComputedIds();
        const int kind = GetSeriesOwnerKind(asked);

        m_ind->InvalidateSeries(asked, true);
        for (int id = 0; id < kIndSeriesCount; ++id) {
            const bool inGroup = group.count(id) != 0;
            // Only series computed before and outside the group may remain. Ids such as 8 and 35
            // were never computed, so they must be neither flagged nor filled.
            EXPECT_EQ(m_ind->IsComputed(id), before.count(id) != 0 && !inGroup) << "asked " << asked << " id " << id;
            EXPECT_EQ(m_ind->Series(id).empty(), inGroup || before.count(id) == 0) << "asked " << asked << " id " << id;
        }
        for (int k = 0; k < kStudyKindCount; ++k) {
            // Clearing a group resets the progress of its owner kind, but clearing 44 alone leaves
            // WAD's progress at 2. Volume has no calculator run, so its progress is 0 throughout.
            const bool zeroed = (asked == 44) ? false : k == kind;
            EXPECT_EQ(m_ind->GetProgress(k), (zeroed || k == STUDY_VOL) ? 0 : 2) << "asked " << asked << " kind " << k;
        }
    }
}

TEST_F(IndSeriesTest, InvalidatingWadLineKeepsItsAverage)
{
    m_ind->GetValue(FakeChart(), 1, 0);
    m_ind->InvalidateSeries(1, true);
    EXPECT_FALSE(m_ind->IsComputed(1));
    EXPECT_TRUE(m_ind->IsComputed(44));
    // The untouched spy values of series 44: 10 + 44, 20 + 44 and 30 + 44.
    EXPECT_EQ(m_ind->Series(44), (std::vector<double>{54.0, 64.0, 74.0}));
}

TEST_F(IndSeriesTest, InvalidatingAllEmptiesEverything)
{
    for (unsigned id : {0u, 4u, 36u, 25u})
        m_ind->GetValue(FakeChart(), id, 0);
    m_ind->InvalidateSeries(-1, true);
    EXPECT_TRUE(ComputedIds().empty());
    for (int id = 0; id < kIndSeriesCount; ++id) {
        EXPECT_TRUE(m_ind->Series(id).empty());
        EXPECT_EQ(m_ind->GetProgress(id), 0);
    }
}

TEST_F(IndSeriesTest, InvalidatingWithoutClearKeepsValuesAndProgress)
{
    m_ind->GetValue(FakeChart(), 4, 0);
    // With false only the computed flags go, for the whole DMI group, while the stored values and
    // the progress remain.
    m_ind->InvalidateSeries(42, false);
    EXPECT_FALSE(m_ind->IsComputed(4));
    EXPECT_FALSE(m_ind->IsComputed(40));
    EXPECT_EQ(m_ind->Series(40).size(), 3u);
    EXPECT_EQ(m_ind->GetProgress(STUDY_DMI), 2);
}

TEST_F(IndSeriesTest, InvalidatingAnUnknownIdDoesNothing)
{
    m_ind->GetValue(FakeChart(), 4, 0);
    // Only -1 stands for all series; other ids outside the range, negative or too large, are
    // ignored.
    for (int id : {58, -2, 1000})
        m_ind->InvalidateSeries(id, true);
    EXPECT_EQ(ComputedIds(), (std::set<int>{4, 40, 41, 42}));
}

TEST(StudyIdTest, NamesSeriesAndSignalBitsOfEveryKind)
{
    const char* shortNames[] = {"ATR", "WAD", "CCI", "CMF", "DMI", "GTR", "HVOL", "KST", "MACD",
                                "MFI", "MOM", "PPO", "PVO", "OBV", "WPR", "ROC", "RSI", "SRSI",
                                "FSTO", "SSTO", "TRIX", "ULT", "VOL", "%B", "BW", "RBN"};
    // Kinds 0 to 25 have real names, 26 has a placeholder text, and numbers outside the table give
    // null.
    for (int kind = 0; kind < 26; ++kind)
        EXPECT_STREQ(GetStudyShortName(kind), shortNames[kind]);
    EXPECT_STREQ(GetStudyShortName(26), "Reserved for future expansion.");
    EXPECT_STREQ(GetStudyLongName(26), "Reserved for future expansion.");
    EXPECT_STREQ(GetStudyLongName(8), "Moving Average Conv. / Div.");
    EXPECT_STREQ(GetStudyLongName(1), "Williams' Accumulation / Distribution");
    EXPECT_EQ(GetStudyShortName(27), nullptr);
    EXPECT_EQ(GetStudyShortName(-1), nullptr);

    // The main series is not always the kind number: MACD uses 37, because its own id 8 is never
    // filled.
    EXPECT_EQ(GetStudyInfo(STUDY_MACD).mainSeries, 37);
    EXPECT_EQ(GetStudyInfo(STUDY_RBN).furtherFirst, 51);
    EXPECT_EQ(GetStudyInfo(STUDY_RBN).furtherLast, 57);

    // Bits do not follow kind order throughout: kind 9 has 0x10000 and kind 7 has 0x40000. 0x20000
    // belongs to no study here.
    const std::pair<int, std::uint32_t> bits[] = {
        {1, 0x1}, {2, 0x2}, {3, 0x4}, {4, 0x8}, {8, 0x10}, {10, 0x20}, {11, 0x40}, {12, 0x80},
        {14, 0x100}, {16, 0x200}, {17, 0x400}, {18, 0x800}, {19, 0x1000}, {20, 0x2000},
        {21, 0x4000}, {23, 0x8000}, {9, 0x10000}, {7, 0x40000}};
    std::uint32_t seen = 0;
    for (auto [kind, bit] : bits) {
        EXPECT_EQ(GetStudySignalBit(kind), bit) << kind;
        seen |= bit;
    }
    for (int kind : {0, 5, 6, 13, 15, 22, 24, 25, 26})
        EXPECT_EQ(GetStudySignalBit(kind), 0u) << kind;
    // Study bits never collide with the overlays' bits in the price pane.
    EXPECT_EQ(seen & (kSignalZigZag | kSignalRedLightGreenLight | kSignalAdvantageLines | kSignalParabolicSar |
                      kSignalCandlePatterns),
              0u);
    // Resource ids are a base plus the kind. RSI is kind 16, so 1145 implies a long name base of
    // 1129.
    EXPECT_EQ(kStudyLongNameStringBase + STUDY_RSI, 1145);
    EXPECT_EQ(kStudyShortNameStringBase + STUDY_RSI, 1196);
    EXPECT_EQ(kStudyHelpTopicBase + STUDY_RSI, 156);
}

} // namespace

namespace {

class IndArrowTest : public ::testing::Test {
protected:
    // Must precede m_ind, whose constructor runs as soon as the fixture is built and should
    // already find the private folder.
    qrn::test::ScopedSettingsFolder m_settings;
    CP_IndSettings m_ind;
};

TEST_F(IndArrowTest, ArrowsFollowTheModeAndTheInstancesKind)
{
    struct Case {
        int instanceKind;
        int mode;
        bool expected;
    };
    // Mode 1 shows arrows only on an instance of the same kind, mode 2 on an instance of another
    // kind too, and both 0 and 3 count as off.
    for (const Case c : {Case{STUDY_RSI, 1, true}, Case{STUDY_SRSI, 1, false}, Case{STUDY_SRSI, 2, true},
                         Case{STUDY_RSI, 0, false}, Case{STUDY_RSI, 3, false}}) {
        m_ind.m_studyId = c.instanceKind;
        m_ind.m_settings.VAL_INDICATOR_SHOW_ARROWS_RSI = c.mode;
        EXPECT_EQ(m_ind.ArrowsOn(STUDY_RSI), c.expected) << c.instanceKind << " mode " << c.mode;
    }
    m_ind.m_studyId = STUDY_ATR;
    EXPECT_FALSE(m_ind.ArrowsOn(STUDY_ATR)); // no arrows at all
    EXPECT_FALSE(m_ind.ArrowsOn(26));
    m_ind.m_studyId = STUDY_PRCB;
    EXPECT_TRUE(m_ind.ArrowsOn(STUDY_PRCB));
}

TEST_F(IndArrowTest, SignalsMarkTheInstancesOwnCell)
{
    ChartBar bar;
    // Window and slot are still -1, so there is no cell to write to and the call must leave the
    // bar unmarked.
    m_ind.MarkSignal(bar, STUDY_RSI, 1); // not placed yet
    EXPECT_FALSE(bar.HasSignal(-1));

    m_ind.m_window = 3;
    m_ind.m_slot = 2;
    m_ind.MarkSignal(bar, STUDY_RSI, 1);
    EXPECT_EQ(bar.GetSignal(0x200, 3, 2), 1);
    // A value of 0 erases the mark set just before.
    m_ind.MarkSignal(bar, STUDY_RSI, 0);
    EXPECT_FALSE(bar.HasSignal(-1));
    m_ind.MarkSignal(bar, STUDY_KST, -1);
    EXPECT_EQ(bar.GetSignal(0x40000, 3, 2), -1);
    m_ind.MarkSignal(bar, STUDY_ATR, 1); // no signal bit
    // The KST mark still on the bar points down, so an up mark could only have come from the ATR
    // call.
    EXPECT_FALSE(bar.HasAnyUp());
}

} // namespace
