// The trailing-stop systems that read overlays: parabolic SAR, zig-zag and the
// Red Light Green Light line, with stand-in overlay values.
#include "tests/chart/ChartTestSupport.h"

#include <vector>
#include "tests/support/SeriesCopies.h"

using namespace qrn::test;

namespace {

std::vector<Ziggy> g_pivots;
std::vector<int> g_zigZagBars;  // bars whose series 53 value is positive

bool StandInOverlays(ChartPreferences& prefs, StudyChartSource* source, OverlayCalc calc, int)
{
    auto* chart = static_cast<CChart*>(source);
    const int n = static_cast<int>(chart->Bars()->size());
    switch (calc) {
    case OverlayCalc::kParabolicSar:
        for (int i = 0; i < n; ++i)
            prefs.SetSeriesValue(3, i, 99.123456);
        return true;
    case OverlayCalc::kRlgl:
        for (int i = 0; i < n; ++i)
            prefs.SetSeriesValue(54, i, 97.98765);
        return true;
    case OverlayCalc::kZigZag:
        prefs.zigZagPivots = g_pivots;
        prefs.zigZagComputed = true;
        // The whole series is zeroed first, so only the listed bars are positive. Bar 0 could not
        // be marked this way, since the value written is the bar's own index.
        for (int i = 0; i < n; ++i)
            prefs.SetSeriesValue(53, i, 0.0);
        for (int bar : g_zigZagBars)
            prefs.SetSeriesValue(53, bar, bar);
        return true;
    default:
        return false;
    }
}

class TrailingStopSystems : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        ChartPreferences::SetCalculatorHook(&StandInOverlays);
        chart = NewChart("IBM");
        chart->SetPriceDigits(2);
        // highs 101 105 99 102, lows 99 103 97 100
        *chart->Bars() = DailyBars(2008, 3, 3, {100, 104, 98, 101});
        chart->MutablePrefs().VAL_OVERLAY_ZZ_CHANGE = 5.0;
    }
    void TearDown() override
    {
        // The hook is global to ChartPreferences, so it is taken out again before later tests run.
        ChartPreferences::SetCalculatorHook(nullptr);
        chart.reset();
        ChartFixture::TearDown();
    }
    double Stop(int system, int bar)
    {
        // Clearing the flag keeps a zig-zag marked as computed by an earlier call from standing in
        // for the pivots set now.
        chart->MutablePrefs().zigZagComputed = false;
        return chart->GetTrailingStopPrice("IBM", qrn::test::DisplayedBarAt(*chart, bar).GetDate(), system, 0, true);
    }
    std::shared_ptr<CChart> chart;
};

} // namespace

TEST_F(TrailingStopSystems, OverlayValuesAreCutToThePriceDigits)
{
    // The second value shows that digits are cut, not rounded: 97.98765 gives 97.98, where
    // rounding would give 97.99.
    EXPECT_DOUBLE_EQ(Stop(3, 3), 99.12);
    EXPECT_DOUBLE_EQ(Stop(5, 3), 97.98);
}

TEST_F(TrailingStopSystems, ZigZagFromALaterBar)
{
    g_pivots = {Ziggy{2, 0}};
    g_zigZagBars = {3};
    // Bar 3 is marked positive, so the stop is its high of 102 less 5 percent, 96.9.
    EXPECT_NEAR(Stop(4, 3), 102.0 - 5.1, 1e-9);
}

TEST_F(TrailingStopSystems, ZigZagFromThePivotBar)
{
    g_pivots = {Ziggy{2, 0}};
    g_zigZagBars = {};
    // With no bar marked, the stop starts from the low of pivot bar 2: 97 plus 5 percent, 101.85.
    EXPECT_NEAR(Stop(4, 3), 97.0 + 4.85, 1e-9);
}

TEST_F(TrailingStopSystems, ZigZagSkipsPivotsAfterTheBar)
{
    g_pivots = {Ziggy{1, 1}, Ziggy{3, 0}};
    g_zigZagBars = {};
    // Asked for bar 2, the pivot on bar 3 is passed over. The one on bar 1 counts from its high,
    // 105 less 5 percent, or 99.75.
    EXPECT_NEAR(Stop(4, 2), 105.0 - 5.25, 1e-9);
}

TEST_F(TrailingStopSystems, ZigZagWithoutPivotHasNoPrice)
{
    g_pivots = {};
    g_zigZagBars = {};
    // Without a pivot the result is -1, which callers must not take for a price.
    EXPECT_EQ(Stop(4, 3), -1.0);
}
