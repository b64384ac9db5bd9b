// The candlestick page's two shadow-to-body ratios on the kit's real-number
// spinner: 0 to 10 in steps of 0.1, each step stored through the ratio's edit.
#include "controls/CNumSpinCtrl.h"
#include "tests/prefs/pages/overlays/OverlayTestSupport.h"
#include "tests/support/UserDecimals.h"

namespace prefs {
namespace {

using namespace qrn::test;

class PatternRatioSpinTest : public OverlayFixture {};

TEST_F(PatternRatioSpinTest, EachRatioStepsByATenthWithinZeroToTen)
{
    const struct {
        int spin;
        int edit;
        const char* key;
    } ratios[] = {{1759, 1758, "VAL_PAT_3WS3BC_LBMM"}, {1764, 1763, "VAL_PAT_WICK_PERCENT"}};
    for (const auto& r : ratios) {
        SetReal(r.key, 9.9);
        OverlayPage& page = Show(OVERLAY_PAT);
        auto* spin = page.findChild<CNumSpinCtrl*>(QStringLiteral("ctl_%1").arg(r.spin));
        ASSERT_NE(spin, nullptr) << r.spin;
        EXPECT_TRUE(spin->isVisibleTo(&page));
        double minimum = 0, maximum = 0, delta = 0;
        spin->GetRangeAndDelta(minimum, maximum, delta);
        EXPECT_EQ(minimum, 0.0);
        EXPECT_EQ(maximum, 10.0);
        EXPECT_DOUBLE_EQ(delta, 0.1);
        // The spinner's text is the ratio's own edit.
        EXPECT_EQ(spin->Buddy(), page.Ctl<QLineEdit>(r.edit));
        EXPECT_EQ(spin->Buddy()->text(), UserText("9.9"));

        MarkAllComputed();
        spin->stepBy(1);
        EXPECT_DOUBLE_EQ(Real(r.key), 10.0) << r.key;
        EXPECT_FALSE(Computed(12)) << "the step recomputes the patterns";
        spin->stepBy(1);
        EXPECT_DOUBLE_EQ(Real(r.key), 10.0) << "held at the top";
        spin->stepBy(-3);
        EXPECT_NEAR(Real(r.key), 9.7, 1e-9);
    }
}

} // namespace
} // namespace prefs
