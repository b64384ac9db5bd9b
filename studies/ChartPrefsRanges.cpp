/*
 * Clamps chart settings in two passes: every covered row against its own range, then the margins,
 * where the first two also limit each other.
 */
#include "studies/ChartPrefsRanges.h"

#include "foundation/SettingRows.h"
#include "studies/ChartPrefsTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace chartprefs {
namespace {

constexpr float kFactoryMargins[3] = {10.0f, 10.0f, 15.0f};

} // namespace

void BringMarginsIntoRange(float margins[3])
{
    for (int i = 0; i < 3; ++i) {
        // std::clamp would let NaN through, so it is replaced first.
        if (!std::isfinite(margins[i])) margins[i] = kFactoryMargins[i];
        margins[i] = std::clamp(margins[i], kMinMargin, kMaxMargin);
    }
    // The first two share the pane's height and must leave some of it.
    if (margins[0] + margins[1] >= 100.0f) {
        // Margins of 98 and 98 become 96 and 2; 60 and 45 become 60 and 38.
        margins[0] = std::min(margins[0], 100.0f - 2.0f * kMinMargin);
        margins[1] = kMaxMargin - margins[0];
    }
}

void BringIntoRange(ChartPrefsData& data, int section)
{
    for (const SettingField& field : SettingRows()) {
        if (SectionCovers(section, BlockOf(field))) settings::BringIntoRange(&data, field);
    }
    if (SectionCovers(section, Block::kLook)) BringMarginsIntoRange(data.FLT_CHART_MARGINS);
}

} // namespace chartprefs
