// The exponential averages of TRIX, the % Price and % Volume Oscillators and
// the KST smoothing take their factor a = 2 / (n + 1) in single precision and
// do the rest of the step, 1 - a included, in double. Each test recomputes a
// study from bar 0 over real daily bars with the formula written out plainly
// and asks for the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "tests/studies/IndCalcTestSupport.h"
#include "tests/studies/IndTestSupport.h"

using namespace qrn::test;

namespace {

// The division is done in float and the result widened, which is exact: for n = 4 the factor is
// 0.4f, about 0.400000006 as a double. Casting it back to float therefore gives the same
// single-precision factor again.
double Factor(int n)
{
    return static_cast<double>(2.0f / static_cast<float>(n + 1));
}

// Drops the bits a float can't hold. The tests apply it wherever a running average is carried to
// the next bar in single precision.
double Rounded(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// Gives 0 for a zero divisor or a quotient that isn't finite. A NaN let through would stay in
// every later value of the signal average, and would never compare equal to itself.
double Ratio(double a, double b)
{
    if (b == 0.0 || !std::isfinite(a / b))
        return 0.0;
    return a / b;
}

class SingleFactorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ind.reset(CP_IndSettings::Create());
        ASSERT_NE(m_ind, nullptr);
        m_ind->SetDefaults(-1);
        m_ind->m_window = 0;
        m_ind->m_slot = 0;
        // The history loader returns no bars if its file can't be read, and the tests read bar 0
        // unconditionally. A fatal failure here keeps the test body from running.
        ASSERT_GT(m_chart.bars.size(), 1000u);
    }

    // Settings must be changed before this call. The returned reference is to a series held by
    // m_ind; the same run also fills the signal series, which the tests then read without running
    // again.
    const std::vector<double>& Run(int kind, int id)
    {
        m_ind->m_studyId = kind;
        m_ind->InvalidateSeries(-1, true);
        indcalc::RunStudy(*m_ind, m_chart.View(), kind);
        return m_ind->Series(id);
    }

    double C(int i) const { return m_chart.bars[static_cast<std::size_t>(i)].GetCloseValue(); }
    double V(int i) const
    {
        return static_cast<double>(m_chart.bars[static_cast<std::size_t>(i)].GetVolumeValue());
    }
    int Count() const { return static_cast<int>(m_chart.bars.size()); }

    // Asserts equal bits, bar by bar.
    static void ExpectSame(const std::vector<double>& actual, const std::vector<double>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "bar " << i;
    }

    // Declared before m_ind, so it is constructed first and outlives the settings object.
    ScopedSettingsFolder m_settings;
    StudyChart m_chart{LoadDailyHistory()};
    std::unique_ptr<CP_IndSettings> m_ind;
};

TEST_F(SingleFactorTest, ComplementInSinglePrecisionWouldDiffer)
{
    // The factory periods of the oscillators: 1 - a rounded to a float is
    // not 1 - a (for 10 and 15 it happens to be).
    for (int n : {4, 9, 12, 26})
        EXPECT_NE(static_cast<double>(1.0f - static_cast<float>(Factor(n))), 1.0 - Factor(n)) << n;
}

TEST_F(SingleFactorTest, VolumeOscillatorOnRealVolumes)
{
    const IndSettingsFields& s = m_ind->m_settings;
    const double a1 = Factor(s.VAL_INDICATOR_PERIOD_PVO1), a2 = Factor(s.VAL_INDICATOR_PERIOD_PVO2);
    const double a3 = Factor(s.VAL_INDICATOR_PERIOD_PVO3);
    const int n = Count();
    std::vector<double> pvo(n), signal(n);
    double e1 = V(0), e2 = V(0);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Here the volume and its product with the factor are both single precision, while the
            // carried averages stay double; the price oscillator does the reverse.
            const float v = static_cast<float>(V(i));
            e1 = static_cast<double>(static_cast<float>(a1) * v) + (1.0 - a1) * e1;
            e2 = static_cast<double>(static_cast<float>(a2) * v) + (1.0 - a2) * e2;
        }
        pvo[i] = Ratio(e1 - e2, e1) * 100.0;
        signal[i] = i == 0 ? pvo[0] : Rounded(a3 * pvo[i] + (1.0 - a3) * signal[i - 1]);
    }
    ExpectSame(Run(STUDY_PVO, 12), pvo);
    ExpectSame(m_ind->Series(47), signal);
}

TEST_F(SingleFactorTest, PriceOscillatorOnRealCloses)
{
    IndSettingsFields& s = m_ind->m_settings;
    s.VAL_INDICATOR_COMP_PPO = 3;
    const double a1 = Factor(s.VAL_INDICATOR_PERIOD_PPO1), a2 = Factor(s.VAL_INDICATOR_PERIOD_PPO2);
    const double aT = Factor(s.VAL_INDICATOR_PERIOD_PPOT);
    const int n = Count();
    std::vector<double> ppo(n), trigger(n);
    // Both averages start at the first close, so bar 0 of the oscillator and its trigger keep the
    // zeros the vectors were created with.
    double e1 = C(0), e2 = C(0);
    for (int i = 1; i < n; ++i) {
        e1 = Rounded(a1 * C(i) + (1.0 - a1) * e1);
        e2 = Rounded(a2 * C(i) + (1.0 - a2) * e2);
        ppo[i] = Ratio(e1 - e2, e1) * 100.0;
        trigger[i] = Rounded(aT * ppo[i] + (1.0 - aT) * trigger[i - 1]);
    }
    ExpectSame(Run(STUDY_PPO, 11), ppo);
    ExpectSame(m_ind->Series(48), trigger);
}

TEST_F(SingleFactorTest, TrixOnRealCloses)
{
    const IndSettingsFields& s = m_ind->m_settings;
    const double a = Factor(s.VAL_INDICATOR_PERIOD_TRIX), b = Factor(s.VAL_INDICATOR_SIGNAL_TRIX);
    const int n = Count();
    std::vector<double> trix(n), signal(n);
    double e1 = Rounded(C(0)), e2 = e1, e3 = e1;
    for (int i = 1; i < n; ++i) {
        // The change is divided by the new e3, not by this earlier value: a move from 100 to 101
        // gives 100 / 101, about 0.990, not 1.
        const double before = e3;
        // The order matters: each average is fed the value the one before it has just taken on
        // this bar.
        e1 = Rounded(a * C(i) + (1.0 - a) * e1);
        e2 = Rounded(a * e1 + (1.0 - a) * e2);
        e3 = Rounded(a * e2 + (1.0 - a) * e3);
        trix[i] = Ratio(e3 - before, e3) * 100.0;
        signal[i] = Rounded(b * trix[i] + (1.0 - b) * signal[i - 1]);
    }
    ExpectSame(Run(STUDY_TRIX, 20), trix);
    ExpectSame(m_ind->Series(46), signal);
}

TEST_F(SingleFactorTest, KstExponentialSmoothingOfRealRates)
{
    m_ind->m_settings.VAL_INDICATOR_KST_TYPE = 2;
    const int n = Count();
    std::vector<double> rates(n, 0.0);
    // The first ten bars have no close ten bars back and stay 0, so the smoothed line is 0 until
    // bar 10. With period 9, a rate of 10 there gives about 2.
    for (int i = 10; i < n; ++i)
        rates[i] = Ratio(C(i) - C(i - 10), C(i - 10)) * 100.0;
    for (int period : {9, 12, 26}) {
        const double f = Factor(period);
        std::vector<double> expected(n);
        expected[0] = rates[0];
        for (int i = 1; i < n; ++i)
            expected[i] = Rounded(f * rates[i] + (1.0 - f) * expected[i - 1]);
        std::vector<double> out;
        // Called directly on the prepared rates rather than through Run, so only the smoothing is
        // compared.
        indcalc::SmoothKST(*m_ind, 0, period, rates, out);
        ExpectSame(out, expected);
    }
}

} // namespace
