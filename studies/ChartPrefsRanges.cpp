#include "studies/ChartPrefsRanges.h"

#include "studies/ChartPrefsTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace chartprefs {
namespace {

constexpr float kFactoryMargins[3] = {10.0f, 10.0f, 15.0f};

char* FieldAddress(ChartPrefsData& data, const SettingField& field)
{
    return reinterpret_cast<char*>(&data) + field.offset;
}

template <typename T>
void ForEachElement(ChartPrefsData& data, const SettingField& field, auto change)
{
    char* at = FieldAddress(data, field);
    for (int i = 0; i < field.count; ++i) {
        T value;
        std::memcpy(&value, at + i * sizeof(T), sizeof(T));
        change(value, i);
        std::memcpy(at + i * sizeof(T), &value, sizeof(T));
    }
}

// Non-finite numbers take the field's factory value (0 without one).
void ReplaceNonFinite(ChartPrefsData& data, const SettingField& field)
{
    if (field.type == kDouble || field.type == kDoubleArray) {
        ForEachElement<double>(data, field, [&](double& v, int i) {
            if (!std::isfinite(v)) v = field.factory.present ? field.factory.values[i] : 0.0;
        });
    }
}

void RaisePeriod(ChartPrefsData& data, const SettingField& field)
{
    ForEachElement<std::int32_t>(data, field, [](std::int32_t& v, int) { v = std::max<std::int32_t>(v, 1); });
}

void ClampBarSpacing(ChartPrefsData& data, const SettingField& field)
{
    ForEachElement<std::int32_t>(data, field,
                                 [](std::int32_t& v, int) { v = std::clamp(v, kMinBarSpacing, kMaxBarSpacing); });
}

} // namespace

void BringMarginsIntoRange(float margins[3])
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(margins[i])) margins[i] = kFactoryMargins[i];
        margins[i] = std::clamp(margins[i], kMinMargin, kMaxMargin);
    }
    // The first two share the pane's height and must leave some of it.
    if (margins[0] + margins[1] >= 100.0f) {
        margins[0] = std::min(margins[0], 100.0f - 2.0f * kMinMargin);
        margins[1] = kMaxMargin - margins[0];
    }
}

void BringIntoRange(ChartPrefsData& data, int section)
{
    for (const SettingField& field : SettingFields()) {
        if (!SectionCovers(section, field.block)) continue;
        ReplaceNonFinite(data, field);
        if (field.flags & kPeriod) RaisePeriod(data, field);
        if (field.flags & kBarSpacing) ClampBarSpacing(data, field);
    }
    if (SectionCovers(section, Block::kLook)) BringMarginsIntoRange(data.FLT_CHART_MARGINS);
}

} // namespace chartprefs
