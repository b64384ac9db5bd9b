// The simple smoothing of the Know Sure Thing: the first element stands in up
// to the period, then a window sum that slides one element at a time, equal
// bit for bit to a SlidingSum over the same windows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "studies/IndSettings.h"
#include "studies/IndicatorCalc.h"
#include "tests/studies/IndTestSupport.h"

namespace {

TEST(KstSmoothing, SimpleWindowsMatchASlidingSum)
{
    qrn::test::ScopedSettingsFolder settings;
    std::unique_ptr<CP_IndSettings> ind(CP_IndSettings::Create());
    ASSERT_NE(ind, nullptr);
    ind->m_settings.VAL_INDICATOR_KST_TYPE = 0;
    std::vector<double> in;
    for (int i = 0; i < 40; ++i) in.push_back(0.1 * ((i * 7919) % 13) - 0.3 * (i % 5));
    const int size = static_cast<int>(in.size());
    for (int period : {1, 2, 5, 39, 45}) {
        for (int start : {0, 3, 7, 39, 40}) {
            std::vector<double> out(in.size(), -9.0);
            indcalc::SmoothKST(*ind, start, period, in, out);
            indcalc::SlidingSum sum(in.data());
            for (int e = 0; e < size; ++e) {
                double expected = -9.0;
                if (e >= start) expected = e <= period ? in[0] : indcalc::Finite(sum.Sum(e - period + 1, e) / period);
                ASSERT_EQ(out[e], expected) << period << " " << start << " " << e;
            }
        }
    }
}

} // namespace
