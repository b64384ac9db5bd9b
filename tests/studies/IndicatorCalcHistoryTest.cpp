// Every study kind over real daily history and over degenerate bars: finite
// values, full-length series, and identical results after an invalidation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "studies/IndSettings.h"
#include "studies/IndSettingsTable.h"
#include "studies/IndicatorCalc.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"

using namespace qrn::test;

namespace {

// The kinds that have a calculator (22 reads bar volume, 26 needs an
// intraday chart and is tested on its own).
std::vector<int> CalculatedKinds()
{
    // Evaluated when the suite is instantiated; a new kind joins the tests automatically once
    // kStudyKindCount grows.
    std::vector<int> kinds;
    for (int kind = 0; kind < kStudyKindCount; ++kind)
        if (kind != STUDY_VOL && kind != STUDY_PROFILE)
            kinds.push_back(kind);
    return kinds;
}

// Runs each test once per calculated kind, with the kind number as the parameter.
class EveryKindTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        m_ind.reset(CP_IndSettings::Create());
        ASSERT_NE(m_ind, nullptr);
        m_ind->m_studyId = GetParam();
        // A nonzero window and slot, so a signal written to the default cell (0, 0) by mistake can
        // be told apart.
        m_ind->m_window = 3;
        m_ind->m_slot = 1;
        // Arrows on for every kind, whatever its factory mode.
        IndSettingsFields& s = m_ind->m_settings;
        // Mode 2 on every arrow setting makes the calculators take their signal path as well; a
        // kind with no entry here has no arrows to switch on.
        for (int* mode : {&s.VAL_INDICATOR_SHOW_ARROWS_AD, &s.VAL_INDICATOR_SHOW_ARROWS_CCI,
                          &s.VAL_INDICATOR_SHOW_ARROWS_CMF, &s.VAL_INDICATOR_SHOW_ARROWS_DMI,
                          &s.VAL_INDICATOR_SHOW_ARROWS_KST, &s.VAL_INDICATOR_SHOW_ARROWS_MACD,
                          &s.VAL_INDICATOR_SHOW_ARROWS_MFI, &s.VAL_INDICATOR_SHOW_ARROWS_MOM,
                          &s.VAL_INDICATOR_SHOW_ARROWS_PPO, &s.VAL_INDICATOR_SHOW_ARROWS_PVO,
                          &s.VAL_INDICATOR_SHOW_ARROWS_PRCR, &s.VAL_INDICATOR_SHOW_ARROWS_RSI,
                          &s.VAL_INDICATOR_SHOW_ARROWS_SRSI, &s.VAL_INDICATOR_SHOW_ARROWS_FSTO,
                          &s.VAL_INDICATOR_SHOW_ARROWS_SSTO, &s.VAL_INDICATOR_SHOW_ARROWS_TRIX,
                          &s.VAL_INDICATOR_SHOW_ARROWS_ULT, &s.VAL_INDICATOR_SHOW_ARROWS_PRCB})
            *mode = 2;
    }

    // Calls the study runner directly on the chart view, bypassing GetValue and its cache check,
    // so every call recalculates.
    void RunKind(StudyChart& chart) { indcalc::RunStudy(*m_ind, chart.View(), GetParam()); }

    // Length and computed flag are checked for the main series only. The other series must merely
    // hold finite values, so an empty one passes.
    void ExpectAllFinite(std::size_t expectedLength)
    {
        const StudyInfo& info = GetStudyInfo(GetParam());
        EXPECT_EQ(m_ind->Series(info.mainSeries).size(), expectedLength);
        EXPECT_TRUE(m_ind->IsComputed(info.mainSeries));
        for (int id = 0; id < kIndSeriesCount; ++id)
            for (double v : m_ind->Series(id))
                ASSERT_TRUE(std::isfinite(v)) << "series " << id;
    }

    ScopedSettingsFolder m_settings;
    std::unique_ptr<CP_IndSettings> m_ind;
};

TEST_P(EveryKindTest, DailyHistoryGivesFiniteFullLengthSeries)
{
    StudyChart chart(LoadDailyHistory());
    // Guards against a missing or shortened data file, which would let the checks below pass on
    // almost nothing.
    ASSERT_GT(chart.bars.size(), 1000u);
    RunKind(chart);
    ExpectAllFinite(chart.bars.size());
    // Signals appear only in the instance's own cell, with its own bit.
    const int bit = static_cast<int>(GetStudySignalBit(GetParam()));
    for (const ChartBar& bar : chart.marks) {
        // The mask covers every bit except the kind's own. For a kind without a signal bit it is
        // all ones, so the bar must carry no signal at all.
        EXPECT_FALSE(bar.HasSignal(~bit));
        if (bit != 0) {
            // The instance sits in cell (3, 1), so its bit must be absent from (0, 0).
            EXPECT_EQ(bar.GetSignal(bit, 0, 0), 0);
        }
    }
}

TEST_P(EveryKindTest, InvalidatingAndRecomputingGivesIdenticalValues)
{
    StudyChart chart(LoadDailyHistory());
    RunKind(chart);
    std::vector<std::vector<double>> first;
    for (int id = 0; id < kIndSeriesCount; ++id)
        first.push_back(m_ind->Series(id));
    // Copied before the second run, which writes to the same marks.
    const SignalStore firstMarks = chart.marks;
    const int progress = m_ind->GetProgress(GetParam());

    // Clears the series and the progress but not chart.marks, so the second run works over the old
    // signals and has to end with the same ones.
    m_ind->InvalidateSeries(-1, true);
    EXPECT_EQ(m_ind->GetProgress(GetParam()), 0);
    RunKind(chart);
    for (int id = 0; id < kIndSeriesCount; ++id)
        EXPECT_EQ(m_ind->Series(id), first[static_cast<std::size_t>(id)]) << "series " << id;
    EXPECT_EQ(m_ind->GetProgress(GetParam()), progress);
    for (std::size_t i = 0; i < chart.marks.size(); ++i)
        for (int bit = 1; bit != 0; bit <<= 1)
            ASSERT_EQ(chart.marks[i].GetSignal(bit, 3, 1), firstMarks[i].GetSignal(bit, 3, 1)) << i;
}

// Constant bars drive the divisors built from price changes, ranges or volume sums to 0. The
// all-zero chart also covers division by a price, and the flat one at 7.25 covers a nonzero price
// that never moves.
TEST_P(EveryKindTest, ZeroPricesAndVolumesGiveZeroDivisorsNoNaN)
{
    StudyChart zeros(MakeCloses(std::vector<double>(60, 0.0), 0));
    RunKind(zeros);
    ExpectAllFinite(60);

    m_ind->InvalidateSeries(-1, true);
    StudyChart flat(MakeCloses(std::vector<double>(60, 7.25), 0));
    RunKind(flat);
    ExpectAllFinite(60);
}

TEST_P(EveryKindTest, OneBarAndNoBars)
{
    // A single bar is shorter than the usual periods, so no window can fill, yet the series must
    // still have length 1.
    StudyChart one(MakeCloses({12.5}));
    RunKind(one);
    ExpectAllFinite(1);

    m_ind->InvalidateSeries(-1, true);
    StudyChart none(std::vector<PriceBar>{});
    RunKind(none);
    // With no bars the main series is empty but still flagged computed, so an empty result counts
    // as a finished one.
    ExpectAllFinite(0);
}

TEST_P(EveryKindTest, PeriodsOfZeroCountAsOne)
{
    // A working copy: the fields are located by address inside it, and the whole struct is
    // assigned back once all are zeroed.
    IndSettingsFields zero = m_ind->m_settings;
    for (const IndField& field : GetIndFields(GetParam())) {
        // Only fields flagged as a period or an offset are touched. The cast relies on such fields
        // being 32-bit integers.
        if ((field.flags & (kPeriod | kOffset)) != 0)
            *static_cast<std::int32_t*>(IndFieldAddress(zero, field)) = 0;
    }
    m_ind->m_settings = zero;
    StudyChart chart(LoadDailyHistory());
    RunKind(chart);
    // Checks only that the output is finite and full length; it does not compare it with a run
    // whose periods are one.
    ExpectAllFinite(chart.bars.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKindTest, ::testing::ValuesIn(CalculatedKinds()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test names may not contain a percent sign, so the kind whose short
                             // name is %B is listed as PRCB.
                             return std::string(GetStudyShortName(info.param)) == "%B"
                                        ? std::string("PRCB")
                                        : std::string(GetStudyShortName(info.param));
                         });

} // namespace
